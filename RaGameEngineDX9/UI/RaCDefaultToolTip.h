// RaCDefaultToolTip and its six members: the tooltips a frame gets when it names none. Each member
// shows the marked-up text in its rich-text child "trl_text", at the size the page gives it; a
// member too narrow (10, 12 and 14 double-byte characters: 20, 24 and 28 visible bytes a line) or
// too short (x1 one line, x2 several) for a text hands it on to a wider or taller member, so a text
// ends in 14x2 at the latest. A member the page does not hold is skipped: the text stays where it
// is. The members are found through the tooltip manager by their class ids; the page owns them.
#pragma once

#include "RaCCustomFrame.h"

#include <cstdint>

class RaCCustomTRLView;

class RaCDefaultToolTip : public RaCCustomToolTip
{
  public:
    enum : uint32_t
    {
        ID_10X1 = 0x2080910,
        ID_12X1 = 0x2080911,
        ID_10X2 = 0x2080912,
        ID_12X2 = 0x2080913,
        ID_14X1 = 0x2080914,
        ID_14X2 = 0x2080915,
    };
    enum : int32_t
    {
        TEXT_FONT_TYPE = 7,
        TEXT_FONT_SIZE = 13,
        TEXT_ALIGN = 2,      // centred
        TEXT_VERT_ALIGN = 4, // centred
    };
    static constexpr uint32_t TEXT_COLOUR = 0xFF15FF85;

    static MClassRecord s_Class; // "RaCDefaultToolTip", no class id and no factory

    RaCDefaultToolTip();

    const MClassRecord *GetRuntimeClass() const override;
    // The tooltip's set-up, then the text view "trl_text" with the tooltip font and centred text.
    void InitFrame() override;
    // Shows the text in this frame's view.
    RaCCustomToolTip *SetToolTipText(const char *text) override;
    // Null when the page gave the frame no "trl_text".
    RaCCustomTRLView *GetTextView() const;

    // The bytes of text outside tags: "<" opens a tag and ">" closes it; a ">" outside a tag counts.
    static int32_t CountVisibleBytes(const char *text);

  protected:
    // How a member decides: a one-line member hands a text with a line break to its taller member
    // and one longer than a line to its wider member; a multi-line member keeps a text without a
    // break or whose first line (raw bytes) and rest (visible bytes) each fit a line, else hands it
    // to its wider member. A member without a wider one keeps every text.
    struct Fit
    {
        int32_t lineBytes;
        bool multiLine;
        uint32_t tallerId;
        uint32_t widerId;
    };
    RaCCustomToolTip *Place(const char *text, const Fit &fit);
    // The member of that class id shows the text; this one when the page has no such member.
    RaCCustomToolTip *HandOn(uint32_t memberId, const char *text);

    RaCCustomTRLView *m_TextView; // a child; borrowed
};

class RaCDefaultToolTip_10x1 : public RaCDefaultToolTip
{
  public:
    static MClassRecord s_Class; // "RaCDefaultToolTip_10x1", class id 0x2080910
    const MClassRecord *GetRuntimeClass() const override;
    RaCCustomToolTip *SetToolTipText(const char *text) override;
};

class RaCDefaultToolTip_12x1 : public RaCDefaultToolTip
{
  public:
    static MClassRecord s_Class; // "RaCDefaultToolTip_12x1", class id 0x2080911
    const MClassRecord *GetRuntimeClass() const override;
    RaCCustomToolTip *SetToolTipText(const char *text) override;
};

class RaCDefaultToolTip_10x2 : public RaCDefaultToolTip
{
  public:
    static MClassRecord s_Class; // "RaCDefaultToolTip_10x2", class id 0x2080912
    const MClassRecord *GetRuntimeClass() const override;
    RaCCustomToolTip *SetToolTipText(const char *text) override;
};

class RaCDefaultToolTip_12x2 : public RaCDefaultToolTip
{
  public:
    static MClassRecord s_Class; // "RaCDefaultToolTip_12x2", class id 0x2080913
    const MClassRecord *GetRuntimeClass() const override;
    RaCCustomToolTip *SetToolTipText(const char *text) override;
};

class RaCDefaultToolTip_14x1 : public RaCDefaultToolTip
{
  public:
    static MClassRecord s_Class; // "RaCDefaultToolTip_14x1", class id 0x2080914
    const MClassRecord *GetRuntimeClass() const override;
    RaCCustomToolTip *SetToolTipText(const char *text) override;
};

class RaCDefaultToolTip_14x2 : public RaCDefaultToolTip
{
  public:
    static MClassRecord s_Class; // "RaCDefaultToolTip_14x2", class id 0x2080915
    const MClassRecord *GetRuntimeClass() const override;
    RaCCustomToolTip *SetToolTipText(const char *text) override;
};
