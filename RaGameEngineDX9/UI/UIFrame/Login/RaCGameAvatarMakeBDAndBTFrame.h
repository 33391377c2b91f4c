// RaCGameAvatarMakeBDAndBTFrame: the birthday and blood type step of character creation. The month
// and day boxes take no typed text: a click opens the month picker (RaCGameAvatarMakeBirthMonth, 12
// buttons) or the day picker (RaCGameAvatarMakeBirthDay, 31 buttons, as many enabled as the month
// has days) beside the box, and a choice writes the value back and closes the picker. The boxes
// start with today's date; the blood type is one of four pictures. OK checks the date and hands the
// step to the login event process.
#pragma once

#include "RaCFrameCommon.h"

#include "MEditBox.h"

#include <cstdint>

class RaCLoginEventProcess;

// True for a month outside 1 to 12, a day below 1 or beyond the month (February has 29).
bool IsInvalidBirthday(int month, int day);

class RaCGameAvatarMakeBDAndBTFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_MONTH = 38145,
        ID_DAY = 38146,
        ID_FIRST_BLOOD_TYPE = 38147, // 38147 + i shows blood type i
        BLOOD_TYPE_COUNT = 4,
        ID_OK = 38151,
        GROUP = 2,
        KIND_BAD_DATE = 5, // login notice kind
    };

    static MClassRecord s_Class; // "RaCGameAvatarMakeBDAndBTFrame", class id 0x2089500, made from page data

    RaCGameAvatarMakeBDAndBTFrame();
    ~RaCGameAvatarMakeBDAndBTFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    int GetGroup() override;
    // Placed by the school (1 at (650, 450), 2 at (370, 530)), the boxes showing today's month and
    // day, OK focused, enabled.
    void InitFrame() override;
    // The pictures show the chosen blood type (state 1), every other static state 0.
    void BringToFront() override;
    // A disabled frame makes its edit boxes read-only and takes no presses or notifications.
    void Enable(bool enable) override;
    // While enabled: the pickers close; a blood-type picture is chosen, the background drags.
    bool OnLButtonDown(const POINT *pt) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // Enter confirms while the frame shows, also while it is disabled.
    void KeyInput(int32_t key, uint32_t flags) override;

    // The process kept, then the set-up again.
    void SetListener(RaCLoginEventProcess *listener);
    void SetMonthText(int month);
    void SetDayText(int day);
    // An invalid date shows login notice kind 5; a valid one goes into the creation record and to
    // the process.
    void ConfirmBirthday();

    int GetBloodType() const;
    bool IsStepEnabled() const;

  private:
    void SetBoxNumber(int32_t id, int value);

    int32_t m_BloodType;
    int32_t m_Enabled;
    RaCLoginEventProcess *m_Listener; // borrowed
};

// The month picker: a popup of 12 buttons.
class RaCGameAvatarMakeBirthMonth : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_BASE = 0x13500, // month v is base + 16 * ((v - 1) / 10) + (v - 1) % 10
        MONTH_COUNT = 12,
        GROUP = 2,
        ORDER = 110,
    };

    static MClassRecord s_Class; // "RaCGameAvatarMakeBirthMonth", class id 0x2087038, made from page data

    RaCGameAvatarMakeBirthMonth();
    ~RaCGameAvatarMakeBirthMonth() override;

    const MClassRecord *GetRuntimeClass() const override;
    int GetGroup() override;
    void InitFrame() override;
    // A release in the popup does nothing.
    bool OnLButtonUp(const POINT *pt) override;
    // A click writes the month (the stored one when no month button was clicked) into the birthday
    // step and the day picker, and closes the picker.
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    int GetMonth() const;

  private:
    int32_t m_Month;
};

// The day picker: a popup of 31 buttons, the days beyond the month disabled.
class RaCGameAvatarMakeBirthDay : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_BASE = 0x13400, // day v is base + 16 * ((v - 1) / 10) + (v - 1) % 10
        DAY_COUNT = 31,
        GROUP = 2,
        ORDER = 110,
    };

    static MClassRecord s_Class; // "RaCGameAvatarMakeBirthDay", class id 0x2087037, made from page data

    RaCGameAvatarMakeBirthDay();
    ~RaCGameAvatarMakeBirthDay() override;

    const MClassRecord *GetRuntimeClass() const override;
    int GetGroup() override;
    // Today's day, then the base set-up.
    void InitFrame() override;
    // Every day button enabled but those beyond the month's day count.
    void BringToFront() override;
    bool OnLButtonUp(const POINT *pt) override;
    // A click on an enabled button writes the day (the stored one for another control) into the
    // birthday step and closes the picker; a disabled button changes nothing.
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // The month's day count; a day beyond February's 28 or a 30-day month's 30 is lowered and the
    // birthday step's day box rewritten.
    void SetMonth(int month);

    int GetDay() const;
    int GetDayCount() const;

  private:
    int32_t m_Day;
    int32_t m_DayCount;
};

// The value of a picker's button id (base + two decimal digits of value - 1 read as a hexadecimal
// byte), or 0 when the id is not one of count values.
int RaPickerValue(int32_t id, int32_t base, int count);
// The button id of a picker's value.
int32_t RaPickerId(int32_t base, int value);

// The month box: a click opens the month picker above it, then places the caret.
class RaCGameMonthEditBox : public MEditBox
{
  public:
    static MClassRecord s_Class; // "RaCGameMonthEditBox", class id 0x2063301, made from page data

    const MClassRecord *GetRuntimeClass() const override;
    bool OnLButtonDown(const POINT *pt) override;
    // Typed text is dropped: the pickers write the box.
    void OnText(MIIme *ime, uint32_t flags, const char *text, int32_t length) override;
};

// The day box: a click opens the day picker above it, or below it near the top of the screen.
class RaCGameDayEditBox : public MEditBox
{
  public:
    static MClassRecord s_Class; // "RaCGameDayEditBox", class id 0x2063302, made from page data

    const MClassRecord *GetRuntimeClass() const override;
    bool OnLButtonDown(const POINT *pt) override;
    void OnText(MIIme *ime, uint32_t flags, const char *text, int32_t length) override;
};
