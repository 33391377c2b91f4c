// RaCChatMacroFrame: the window of the macro page where the player edits the ten chat macros that
// the number pad's keys send. The macros live in the frame; the file of the account keeps them
// between games (LoadMacros and SaveMacros, run through the macro manager). The frame owns the
// macro manager it makes at its set-up.
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>
#include <string>

class MButton;
class MEditBox;
class RaCChatMacroMgr;

class RaCChatMacroFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        MACROS = 10,
        MACRO_BYTES = 30, // the most bytes of a macro the file keeps
        ID_FIRST_BOX = 0x1251,
        ID_LAST_BOX = 0x1260, // the ids count in tens: 0x1259 is macro 8, 0x1260 macro 9
        ID_SAVE = 0x1261,
        ID_CLOSE = 0x1262,
        ID_CLOSE_CORNER = 0x103,
        GROUP = 17,
        ORDER = 120,
        POS_X = 50,
        POS_Y = 200,
    };

    static MClassRecord s_Class; // "RaCChatMacroFrame", class id 0x2081250, made from page data

    RaCChatMacroFrame();
    ~RaCChatMacroFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The base's, order 120, placed at (50, 200), the ten boxes bound by their ids and the macros
    // emptied, the buttons found, and a macro manager bound to this frame.
    void InitFrame() override;
    int GetGroup() override;
    // Each box gets the text of its macro.
    void BringToFront() override;
    // Shown, the first macro's box takes the focus.
    void Show(bool show) override;
    // Save copies every box into its macro and hides; close and the corner button only hide.
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // Enter and Tab: from a macro box to the next one, from the last one or from elsewhere to the
    // first one.
    void FocusNext();

    // The macros from the file (all empty first; a missing file leaves them so), and to the file.
    void LoadMacros(const char *path);
    void SaveMacros(const char *path) const;
    // Empty outside 0 to 9.
    std::string GetMacro(int index) const;
    RaCChatMacroMgr *GetMacroMgr() const;

    // The macro that a file record's bytes give: at most 30 bytes, never half a double-byte
    // character, without trailing blanks.
    static std::string TextOfRecord(const char *bytes, size_t length);

  private:
    MEditBox *m_pBoxes[MACROS];
    std::string m_Macros[MACROS];
    MButton *m_pSave;
    MButton *m_pClose;
    RaCChatMacroMgr *m_pMgr; // owned
};
