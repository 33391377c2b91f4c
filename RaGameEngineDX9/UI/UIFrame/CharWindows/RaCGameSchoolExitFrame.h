// RaCGameSchoolExitFrame: the exit window of the school zones, opened by the exit key through the
// exit-frame manager: quit the game, leave to the server selection, or cancel. The first two ask the
// confirm box.
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>

class RaCGameSchoolExitFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_LEAVE_SERVER = 29441,
        ID_LEAVE_SCHOOL = 29442,
        ID_CANCEL = 29443,
        QUESTION_LEAVE_SCHOOL = 1,
        QUESTION_LEAVE_SERVER = 2,
        DETAIL_OPEN = 7, // game detail 7: 3 while the window shows
    };

    static MClassRecord s_Class; // "RaCGameSchoolExitFrame", class id 0x2087300, made from page data

    RaCGameSchoolExitFrame();
    ~RaCGameSchoolExitFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // Centred on the screen.
    void InitFrame() override;
    // The kit's only.
    void BringToFront() override;
    // Shown, game detail 7 is 3; hidden after being shown, the window stops being the active one and
    // detail 7 is 0.
    void Show(bool show) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // The confirm box's yes to leaving the server, in its place among the box's steps: the club's
    // members emptied and the main menu's entry closed (SelectMenu 0, 1).
    void ConfirmLeaveServer();

  private:
    void Leave(int question);

    bool m_bShown = false; // shown by the game since the page's set-up
};
