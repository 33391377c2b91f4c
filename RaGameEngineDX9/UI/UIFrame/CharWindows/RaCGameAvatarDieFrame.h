// RaCGameAvatarDieFrame: the window shown when the own character dies in an episode. It shows the
// revivals used and allowed (all and free) in digit pictures of "print_rank.tga" and offers three
// ways back, each confirmed in the confirm box: back to school, a revival at the episode start
// (free while free revivals are left, else paid) and a paid revival in place (the emergency
// service). The figures and prices are the episode-info manager's, as the server sent them.
#pragma once

#include "RaCFrameCommon.h"

#include "Platform/Base/WinDef.h"

#include <cstdint>

class MIBase2D;

class RaCGameAvatarDieFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_SCHOOL = 82945,
        ID_EPISODE_START = 82946,
        ID_EMERGENCY = 82947,
        ID_TOTAL_TEXT = 82948,
        ID_FREE_TEXT = 82949,
        ORDER = 130,
        GLYPH_COUNT = 13,
        GLYPH_SLASH = 10,
        GLYPH_HUNDRED = 11, // a number of 100 or more, drawn alone
        GLYPH_WIDTH = 28,
        GLYPH_HEIGHT = 32,
        GLYPH_STEP = 14,
        TOTAL_X = 700,
        TOTAL_Y = 233,
        FREE_X = 874,
        FREE_Y = 614,
        BUTTONS_Y = 441,
        SCHOOL_X = 108,
        START_X = 395,
        EMERGENCY_X = 680,
        DIGITS_WIDTH = 256,
        DIGITS_HEIGHT = 512,
        ZONE_NO_DIGITS = 4,
        SLOT_INVENTORY = 1,
        DETAIL_OPEN = 7, // game detail 7: 3 while the window shows
        DETAIL_EPISODE = 11,
        QUESTION_SCHOOL = 4,
        QUESTION_FREE_START = 5,
        QUESTION_PAID_START = 6,
        QUESTION_EMERGENCY = 7,
        ERROR_EMERGENCY_MONEY = 7,
        ERROR_START_MONEY = 8,
    };
    // The four numbers as glyph indexes, tens then units.
    enum Number : int
    {
        USED_TOTAL,
        ALLOWED_TOTAL,
        USED_FREE,
        ALLOWED_FREE,
        NUMBER_COUNT
    };

    static MClassRecord s_Class; // "RaCGameAvatarDieFrame", class id 0x2087048, made from page data

    RaCGameAvatarDieFrame();
    ~RaCGameAvatarDieFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // Order 130, centred on the screen, the five controls found, the glyph table filled.
    void InitFrame() override;
    // The digits picture given back.
    void FinishFrame() override;
    // The figures into digits, then the buttons: all three offered while revivals are left, else
    // only the school button, centred.
    void BringToFront() override;
    // The flag on the frame and its three buttons, then refreshed.
    void Enable(bool enable) override;
    // Nothing when the visibility does not change. Shown: game detail 7 is 3, the frame enabled and
    // the chat window locked to its smallest size; hidden after being shown: no longer active,
    // detail 7 is 0, the chat window's size free.
    void Show(bool show) override;
    // The digits through the 3D library's sprite (none in zone 4), then the kit's drawing.
    void Draw(MRenderer *renderer, const POINT *offset) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // "print_rank.tga" from the UI archive, once.
    void LoadDigits();
    void ReleaseDigits();

    // What the glyph table and the numbers hold (for the tests and the fuzz case).
    const RECT &GetGlyph(int glyph) const;
    int GetDigit(Number number, int place) const;
    int GetDigitsPicture() const;

    // A count from the server as two glyphs: below 0 as 0; with hundred, 100 or more is glyph 11
    // alone, else anything above 99 is 9 9.
    static void ToDigits(int64_t count, bool hundred, int32_t digits[2]);
    // The price times the factor, truncated; a factor that is not finite counts as 1 and the cost
    // stays within 0 to 2^31 - 1.
    static int32_t RevivalCost(float factor, int32_t price);

  private:
    void FillGlyphs();
    void UpdateDigits();
    void UpdateButtons();
    MIBase2D *Control(int32_t id) const;
    void PlaceButton(int32_t id, int32_t x);
    void ShowControl(int32_t id, bool show);
    void EnableControl(int32_t id, bool enable);
    void AskStart();
    void AskEmergency();
    // The paid revivals: the error box (too little money) or the confirm box, with the cost.
    void AskPaid(int32_t cost, int error, int question);
    void Ask(int question);

    RECT m_Glyphs[GLYPH_COUNT];
    int32_t m_Digits[NUMBER_COUNT][2];
    int32_t m_nDigitsPicture; // UI texture table id, 0 while none is held
    bool m_bShown = false;    // shown by the game since the page's set-up
    MIBase2D *m_pControls[5]; // children: school, start, emergency, the two texts
};
