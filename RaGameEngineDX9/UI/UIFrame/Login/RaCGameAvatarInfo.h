// RaCGameAvatarInfo and RaCGameAnnaWarning: two small frames of the login screen's character step
// (frame group 1). The info panel is a strip at the top centre with the world name, the school
// name, the character name and the school-year picture of the logged-in character; the guide
// warning slides in from the left edge at half height, recoils, then has the login warning show
// its message kind 13.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCFrameCommon.h"

#include <cstdint>
#include <string>

class RaCGameAvatarInfo : public RaCFrameCommon, public RaCAccessGameDetails
{
  public:
    enum : int32_t
    {
        ID_WORLD = 99328,
        ID_SCHOOL = 99329,
        ID_NAME = 99330,
        GROUP = 1,
        TOP = 30,
        SLOT_AVATAR_INFO = 6, // the own avatar's display record
        SCHOOL_NAME_BYTES = 256,
    };

    static MClassRecord s_Class; // "RaCGameAvatarInfo", class id 0x2087089, made from page data

    RaCGameAvatarInfo();
    ~RaCGameAvatarInfo() override;

    const MClassRecord *GetRuntimeClass() const override;
    int GetGroup() override;
    // Centred at the screen's top, 30 below it.
    void InitFrame() override;
    // The base's, then the texts and the picture from the own avatar.
    void BringToFront() override;

    // Every text emptied, then, with the own avatar and its display record, the world, school and
    // character names and the school-year picture (frame grade - 1; a grade below 1 sets none).
    void Refresh();
};

// A school's name in the code page within bytes (its end included); empty for an unknown school.
std::string RaSchoolName(int schoolID, int bytes);

class RaCGameAnnaWarning : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        GROUP = 1,
        KIND_GUIDE_MESSAGE = 13, // the login warning's message without buttons
    };

    static MClassRecord s_Class; // "RaCGameAnnaWarning", class id 0x2087096, made from page data

    RaCGameAnnaWarning();
    ~RaCGameAnnaWarning() override;

    const MClassRecord *GetRuntimeClass() const override;
    int GetGroup() override;
    // Its width kept; placed left of the screen (x = -width) at half height.
    void InitFrame() override;
    // Only the children shown: the frame is not brought to the front.
    void BringToFront() override;
    // Showing restarts the animation from the left edge.
    void Show(bool show) override;

    // The per-frame step with the frame's seconds: half a second of waiting, 0.2 s of sliding in,
    // 0.1 s of recoil, then once the login warning's message. Hidden, it does not advance.
    void Update(float seconds);
    // from + (to - from) * f truncated toward zero as x, the y kept; answers x.
    int32_t MoveToLerp(int32_t from, int32_t to, float f);

    float GetElapsed() const;
    int32_t GetLastX() const;
    int32_t GetWidth() const;
    int32_t IsDone() const;

  private:
    void MoveToX(int32_t x);

    float m_Elapsed; // seconds since the frame was last shown
    int32_t m_LastX; // the last x the animation set
    int32_t m_Width;
    int32_t m_Done; // the final step ran
};
