// RaCGameContinueFrame and RaCGameIntro: the full-screen frames between the character menu and
// play, both driven by the login event process, which they know as their listener. The continue
// screen starts playing with the character (mode 0) or deletes it (mode 1): either choice plays an
// animation of the character and, 1.5 seconds later, asks the listener for the matching fade. The
// intro shows "intro.jpg" after a character was made, with a skip button.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCFrameCommon.h"

#include "KoTimer.h"

#include <cstdint>

class RaCLoginEventProcess;

class RaCGameContinueFrame : public RaCFrameCommon, public RaCAccessGameDetails
{
  public:
    enum : int32_t
    {
        ID_START = 99072,       // mode 0
        ID_BACK = 99073,        // mode 0
        ID_DELETE = 99074,      // mode 1
        ID_DELETE_BACK = 99075, // mode 1
        MODE_JOIN = 0,
        MODE_DELETE = 1,
        GROUP = 1,
        BACKGROUND_SIZE = 1024,
        BACKGROUND_X = 300,
        BACKGROUND_Y = -44,
        ABOVE_BOTTOM = 150,
    };

    static MClassRecord s_Class; // "RaCGameContinueFrame", class id 0x2087088, made from page data

    RaCGameContinueFrame();
    ~RaCGameContinueFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    int GetGroup() override;
    // Centred at the screen's bottom (150 above it); the background asked for.
    void InitFrame() override;
    void FinishFrame() override;
    // All buttons shown, then the other mode's pair hidden.
    void BringToFront() override;
    // Showing takes the keyboard focus and makes the screen's mist afresh, hiding takes it away.
    void Show(bool show) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    void KeyInput(int32_t key, uint32_t flags) override;
    // The background, the frame, then the listener's fade once 1.5 s of the animation passed.
    void Draw(MRenderer *renderer, const POINT *offset) override;

    void SetListener(RaCLoginEventProcess *listener);
    int GetMode() const;
    // Mode 0 shows the start and back buttons, any other mode the delete and back buttons.
    void SetMode(int mode);
    void CreateScene();
    void DestroyScene();
    // The own avatar's start (or delete) animation; the fade follows 1.5 s later.
    void StartJoin();
    void StartDelete();

    int GetSceneObject() const;
    int GetBackground() const;

  private:
    void LoadBackground();
    void ReleaseBackground();
    void ShowButton(int32_t id, bool show);
    bool IsButtonShown(int32_t id);
    // Back to the character menu; the guide warning (and with the login warning set, that one
    // too) hidden.
    void GoBack(bool loginWarning);
    // The deletion's question of the confirm box (kind 0).
    void AskDelete();
    void HideRootFrame(const char *className);

    int32_t m_State;
    RaCLoginEventProcess *m_Listener; // borrowed
    KoTimer m_Timer;
    int32_t m_SceneObject; // the screen's mist, 0 for none
    int32_t m_Background;  // UI texture table id, 0 until loaded
};

class RaCGameIntro : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_SKIP = 82432,
        GROUP = 2,
        PICTURE_WIDTH = 1024,
        PICTURE_HEIGHT = 768,
        RIGHT_MARGIN = 10,
        BOTTOM_MARGIN = 20,
    };

    static MClassRecord s_Class; // "RaCGameIntro", class id 0x2087109, made from page data

    RaCGameIntro();
    ~RaCGameIntro() override;

    const MClassRecord *GetRuntimeClass() const override;
    int GetGroup() override;
    // In the lower right corner, enabled, the picture asked for.
    void InitFrame() override;
    // The picture over the screen, then the frame; nothing at all without the picture.
    void Draw(MRenderer *renderer, const POINT *offset) override;
    // The skip button skips once: the frame then disables itself.
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // Enter skips while the frame shows, the frame staying enabled.
    void KeyInput(int32_t key, uint32_t flags) override;
    // A press neither brings the intro to the front nor drags it.
    bool OnLButtonDown(const POINT *pt) override;

    void LoadPicture();
    void ReleasePicture();
    void SetListener(RaCLoginEventProcess *listener);
    // The listener's end of the intro; nothing without a listener.
    void Skip();

    int GetPicture() const;

  private:
    RaCLoginEventProcess *m_Listener; // borrowed
    int32_t m_Picture;                // UI texture table id, 0 until loaded
};
