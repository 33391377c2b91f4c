// RaCGameAvatarMakeMenuFrame: the character menu after the login, with the title scene (title,
// mist and logo objects) and its music behind it. Mode 1 (no character yet) starts creating one,
// mode 2 (a character exists) continues with it or deletes it; both offer the credits and quitting.
// The login event process drives it as its listener; while the account waits in the login queue the
// menu's buttons but quitting are disabled.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCFrameCommon.h"

#include <cstdint>

class RaCLoginEventProcess;

class RaCGameAvatarMakeMenuFrame : public RaCFrameCommon, public RaCAccessGameDetails
{
  public:
    enum : int32_t
    {
        ID_NEW_OR_DELETE = 30982, // mode 1 a new character, mode 2 delete it
        ID_CONTINUE = 30983,      // mode 2 only
        ID_CREDITS = 30985,
        ID_QUIT = 30992,
        MODE_NONE = 0,
        MODE_NEW = 1,
        MODE_EXISTING = 2,
        GROUP = 1,
        LEFT_OF_CENTRE = 240,
        ABOVE_BOTTOM = 240,
    };

    static MClassRecord s_Class; // "RaCGameAvatarMakeMenuFrame", class id 0x2087900, made from page data

    RaCGameAvatarMakeMenuFrame();
    ~RaCGameAvatarMakeMenuFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    int GetGroup() override;
    // Placed at (W / 2 - 240, H - 240) of the screen.
    void InitFrame() override;
    // The frame root's release: the title scene goes.
    void FinishFrame() override;
    // Every button shown, the continue button enabled only in mode 2, the waiting applied again.
    void BringToFront() override;
    // Hiding takes the title scene away; showing takes the keyboard focus, makes the scene (in a
    // mode), sets the frame bar and asks the listener for the title music.
    void Show(bool show) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // Enter continues while the continue button is enabled, else starts a new character.
    void KeyInput(int32_t key, uint32_t flags) override;

    // A nonzero mode makes the title scene and brings the menu to the front; mode 0 takes it away.
    void SetMenuMode(int mode);
    int GetMenuMode() const;
    void SetListener(RaCLoginEventProcess *listener);
    // 1 disables every button but quitting; any other value enables all four.
    void SetWaiting(int waiting);
    int GetWaiting() const;
    // The menu again after the credits, in the mode of the step, with the keyboard focus.
    void Restart(int step);
    void CreateTitleScene();
    void ReleaseTitleScene();

    int GetTitleObject() const;
    int GetMistObject() const;
    int GetLogoObject() const;

  private:
    // The record cleared, the world list asked for, the buttons hidden.
    void StartNewCharacter();
    // The continue screen in the mode (when the page holds it), then the listener's fade.
    void OpenContinue(int mode);

    int32_t m_Mode;
    RaCLoginEventProcess *m_Listener; // borrowed
    int32_t m_TitleObject;            // engine object ids, 0 for none
    int32_t m_LogoObject;
    int32_t m_MistObject;
    int32_t m_Waiting;
};
