// The five frames of the alarm page (frame group 12) that the alarm-message manager drives: the
// popups with a title (T1), plain (T2) and with an item picture (T4), the list of remembered
// messages with its answer buttons (T3) and the blinking button that opens it. The popups hide
// themselves at their hide time. Times are timeGetTime milliseconds compared by signed difference,
// so nothing fires early or never across the clock's wrap.
#pragma once

#include "RaCCustomFrame.h"

#include <cstdint>

class MButton;
class RaCCustomTRLView;
class RaCCustomTexImage;
class RaCRenderStatic;

enum : int32_t
{
    RA_ALMMSG_GROUP = 12,
    RA_ALMMSG_ORDER = 160,
};

// The rich-text view named in the frame, or null (logged).
RaCCustomTRLView *RaFindAlmMsgView(RaCFrameCommon *frame, const char *name);

class RaCAlmMsgT1Frame : public RaCCustomFrame
{
  public:
    static MClassRecord s_Class; // "RaCAlmMsgT1Frame", class id 0x2087097, made from page data

    RaCAlmMsgT1Frame();
    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    int GetGroup() override;
    // Both texts; hides itself ms from now; shown in front.
    void Show(const char *title, const char *text, int ms);
    using RaCCustomFrame::Show;

    RaCCustomTRLView *m_pTitle;
    RaCCustomTRLView *m_pMessage;
};

class RaCAlmMsgT2Frame : public RaCCustomFrame
{
  public:
    static MClassRecord s_Class; // "RaCAlmMsgT2Frame", class id 0x2087098, made from page data

    RaCAlmMsgT2Frame();
    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    int GetGroup() override;
    void Show(const char *text, int ms);
    using RaCCustomFrame::Show;

    RaCCustomTRLView *m_pMessage;
};

class RaCAlmMsgT4Frame : public RaCCustomFrame
{
  public:
    enum : int32_t
    {
        ID_PICTURE = 0x1600A,
    };

    static MClassRecord s_Class; // "RaCAlmMsgT4Frame", class id 0x2087101, made from page data

    RaCAlmMsgT4Frame();
    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    int GetGroup() override;
    // The picture's icon is given back first.
    bool Destroy() override;
    // The text and the item's icon (animated when extra is not 0); hides itself ms from now.
    void Show(const char *text, int ms, int iconType, int iconIndex, int iconExtra);
    using RaCCustomFrame::Show;

    RaCCustomTRLView *m_pMessage;
    RaCRenderStatic *m_pPicture;
};

class RaCAlmMsgT3Frame : public RaCCustomFrame
{
  public:
    enum : int32_t
    {
        ICONS = 8,
        ID_FIRST_ICON = 0x1300,
        MODE_CLOSED = 0,
        MODE_BROWSING = 1,
        MODE_SELECTED = 2,
        IDLE_MS = 5000,
        REFRESH_MS = 1000,
        HELP_PAGE = 351,
        TEXT_EMPTY = 2001,
        TEXT_PAGE = 2002,
        CELL = 16,
        CELLS_PER_ROW = 12,
        TEXTURE_WIDTH = 256,
        TEXTURE_HEIGHT = 64,
        TEXTURE_KIND = 20,
        SINGLE_X = 93, // a lone answer button's place
        SINGLE_Y = 60,
    };

    static MClassRecord s_Class; // "RaCAlmMsgT3Frame", class id 0x2087099, made from page data

    RaCAlmMsgT3Frame();
    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    int GetGroup() override;
    bool Destroy() override;
    // Shown: help page 351, the pointer counts as active, a closed list starts browsing. Hidden:
    // the list closes and forgets its view.
    void Show(bool show) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // Notes the pointer's activity; the message view is never hit.
    uint32_t HitTest(const POINT *pt, MIBase2D **control) override;
    using RaCCustomFrame::HitTest;
    // The shown message again once a second; in browsing mode the list hides itself after its
    // auto-hide time and 5000 ms without pointer activity.
    void Draw(MRenderer *renderer, const POINT *offset) override;

    void Refresh();
    void ShowMessage(int id);
    void Select(int id);
    int FillIcons(int first);
    void Answer(int answer);
    void ClearView();
    void SetAutoHide(int ms);

    // The texture cell of the message's icon: group x 6 + state + highlight.
    int IconCell(int icon, int seen, bool active, bool selected, bool current) const;

    int m_nFirst;
    int m_nCurrentId;
    int m_nSelectedId;
    int m_nMode;
    uint32_t m_AutoHide;
    uint32_t m_LastActivity;
    uint32_t m_LastRefresh;
    bool m_bPointerOver;
    int m_nTexture; // "almmsg_icon.tga" of the UI texture table; 0 none
    int m_IconIds[ICONS];
    RaCCustomTRLView *m_pMessage;
    MButton *m_pNext;
    MButton *m_pYes;
    MButton *m_pNo;
    POINT m_YesAt;
    POINT m_NoAt;
    RaCCustomTexImage *m_pIcons[ICONS];

  private:
    int IconIndex(MIBase2D *sender) const;
    void OnIconNotice(int index, uint32_t code);
    void DeleteMessage(int id);
    void NextPage();
    void PlaceAnswerButtons(int buttons);
    void ReleaseTexture();
};

class RaCAlmMsgBtnFrame : public RaCCustomFrame
{
  public:
    enum : int32_t
    {
        BLINK_PHASE_MS = 300,
        TOOLTIP_PLACEMENT = 0xA0,
        TEXT_COUNTS = 2003,
        TEXT_EMPTY = 2004,
    };

    static MClassRecord s_Class; // "RaCAlmMsgBtnFrame", class id 0x2087100, made from page data

    RaCAlmMsgBtnFrame();
    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    int GetGroup() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;
    // The lit button follows the blink's phase while the blink lasts, then the light again.
    void Draw(MRenderer *renderer, const POINT *offset) override;

    void SetLight(bool on);
    void BlinkFor(int ms);
    void StopBlink();

    bool m_bLight;
    uint32_t m_BlinkEnd; // 0 none
    int m_nPhase;
    MButton *m_pOff;
    MButton *m_pOn;
};
