// RaCGameAvatarMakeSelectSchoolFrame: the second screen of character creation, where the player
// picks one of the schools the server lists for the chosen world: a picture with one state per
// school, next and previous, a radio button for each of the first two schools, and OK, which keeps
// the school in the creation record and asks the listener to start the creation preview.
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>
#include <string>
#include <vector>

class RaCLoginEventProcess;

class RaCGameAvatarMakeSelectSchoolFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_OK = 30721,
        ID_PICTURE = 30722, // the picture's state is the shown school's index
        ID_NEXT = 30723,
        ID_PREV = 30724,
        ID_FIRST = 30727, // radio buttons of the first and the second school
        ID_SECOND = 30728,
        GROUP = 2,
        TOP = 144,
    };
    // A school of the server's list: its id and name (the frame reads only the id).
    struct SchoolEntry
    {
        int32_t idSchool;
        std::string strName;
    };

    static MClassRecord s_Class; // "RaCGameAvatarMakeSelectSchoolFrame", class id 0x2087800, made from page data

    RaCGameAvatarMakeSelectSchoolFrame();
    ~RaCGameAvatarMakeSelectSchoolFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    int GetGroup() override;
    // At (0, 144).
    void InitFrame() override;
    void BringToFront() override;
    // Showing takes the keyboard focus, so that the arrow keys reach the frame.
    void Show(bool show) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // While shown: Enter confirms, left and down go back, up and right forward.
    void KeyInput(int32_t key, uint32_t flags) override;

    void AddSchool(const SchoolEntry &school);
    // The listener set after the last school: the first school selected, its radio checked.
    void SetListener(RaCLoginEventProcess *listener);
    // One school on or back, round the list; nothing to move in an empty list.
    void NextSchool();
    void PrevSchool();
    // The shown school into the creation record, the listener's creation fade, the list emptied;
    // nothing while no school is shown.
    void ConfirmSchool();

    int GetSelected() const;
    int GetSchoolCount() const;

  private:
    // The picture's state and the radios follow the selection; nothing without the picture.
    void ShowSelected();
    void SetCheck(int32_t id, bool check);
    void SetPictureState(int32_t state);

    std::vector<SchoolEntry> m_Schools;
    int32_t m_Selected;
    int32_t m_SchoolCount;
    RaCLoginEventProcess *m_Listener; // borrowed
};
