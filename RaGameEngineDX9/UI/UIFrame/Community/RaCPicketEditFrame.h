// RaCPicketEditFrame: the picket page's editor, where the player writes the picket's text and
// chooses whether the sign shows; accept sends both to the server. It lives only while the picket
// page is loaded: accept and cancel ask the in-game control to unload the page.
#pragma once

#include "RaCCustomFrame.h"

#include <cstdint>

class MButton;
class MCheckButton;
class MEditBox;

class RaCPicketEditFrame : public RaCCustomFrame
{
  public:
    enum : int32_t
    {
        GROUP = 19,
        MSG_UNLOAD_PICKET = 250,
        TEXT_BYTES = 73, // the own avatar's picket record
    };

    static MClassRecord s_Class; // "RaCPicketEditFrame", class id 0x2081280, made from page data

    RaCPicketEditFrame();
    ~RaCPicketEditFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The base's, the four controls found, the text box emptied and the check button checked.
    void InitFrame() override;
    int GetGroup() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // When not shown: the check button checked when forced or when the own avatar's picket shows,
    // the box given the avatar's text, the editor shown with the focus in the box.
    void Open(bool forceShow);
    // The status (check button), then the filtered text; the page's unload asked.
    void Accept();
    void Cancel();

  private:
    MEditBox *m_pText;
    MButton *m_pAccept;
    MButton *m_pCancel;
    MCheckButton *m_pShown;
};
