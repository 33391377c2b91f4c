// RaCGameOptionFrame: the in-game options window, made from page data. Seven radio pairs, two check
// buttons and five scroll bars edit 17 of the options; there is no apply step: each change is posted
// at once to the engine as its option message (UI manager -7 to the engine -1), which stores the
// option, writes the options file and applies it. Each opening sets the controls again from the
// stored options; the first change of the graphics quality in an opening shows a restart notice.
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>

class RaCGameOptionFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_CLOSE = 259,
        ID_MUSIC_OFF = 35077,   // check button: checked means option 14 (music) is 0
        ID_EFFECTS_OFF = 35078, // check button: checked means option 13 (sound effects) is 0
        ID_QUALITY = 35136,     // scroll bar of three positions: options 9, 6, 7 and 11 together
        QUALITY_POSITIONS = 3,
        OPTION_QUALITY_TERRAIN = 9,
        OPTION_QUALITY_6 = 6,
        OPTION_QUALITY_7 = 7,
        OPTION_QUALITY_11 = 11,
        MSG_QUALITY_TERRAIN = 34,
        MSG_QUALITY_6 = 48,
        MSG_QUALITY_7 = 47,
        MSG_QUALITY_11 = 49,
        TEXT_RESTART = 801,
        NOTICE_TYPE = 2,
        NOTICE_MS = 2300,
    };

    // A radio pair: the "on" button posts its check state, the "off" one 1 minus it.
    struct RadioPair
    {
        int32_t on;
        int32_t off;
        int32_t option;
        int32_t msg;
    };
    // A scroll bar that posts its position.
    struct Bar
    {
        int32_t id;
        int32_t positions;
        int32_t option;
        int32_t msg;
    };
    static constexpr RadioPair RADIO_PAIRS[7] = {{35073, 35074, 8, 32},  {35075, 35076, 19, 43}, {35089, 35090, 17, 39},
                                                 {35093, 35094, 20, 44}, {35095, 35096, 21, 45}, {35144, 35145, 23, 50},
                                                 {35153, 35152, 18, 42}};
    static constexpr Bar BARS[4] = {
        {35097, 256, 10, 33}, {35111, 256, 16, 38}, {35121, 256, 15, 36}, {35140, 5, 12, 40}};
    // The values of options 9, 6, 7 and 11 for quality positions 0, 1 and 2.
    static constexpr int32_t QUALITY_VALUES[QUALITY_POSITIONS][4] = {{1, 0, 1, 0}, {1, 0, 0, 2}, {4, 1, 0, 4}};

    static MClassRecord s_Class; // "RaCGameOptionFrame", class id 0x2088900, made from page data

    RaCGameOptionFrame();
    ~RaCGameOptionFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The base's, placed at (W - right, 0), every radio button unchecked, every scroll bar at 0 with
    // the range its id gives.
    void InitFrame() override;
    // The controls from the stored options.
    void ResetFrame() override;
    // Showing arms the restart notice for this opening.
    void Show(bool show) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // The alarm with text 801 once per opening.
    void ShowRestartNotice();
    bool IsNoticePending() const;

    // The quality bar's position for options 9, 6, 7 and 11: 0 and 2 for their exact sets, else 1.
    static int32_t QualityPosition(unsigned long terrain, unsigned long option6, unsigned long option7,
                                   unsigned long option11);

  private:
    void PostOption(int32_t msg, int32_t value);

    bool m_NoticePending;
};
