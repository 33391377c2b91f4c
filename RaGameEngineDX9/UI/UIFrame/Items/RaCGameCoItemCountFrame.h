// RaCGameCoItemCountFrame: the one popup that asks how many of a stack a window moves (its name, a
// count field, a slider from 0 to the maximum, OK and cancel), its count field
// RaCCoItemCountEditBox, which opens and closes the number pad RaCGameCoitemCountPopupFrame, and
// the listener through which the opening window hears the count. The popup never acts on the item.
#pragma once

#include "RaCFrameCommon.h"

#include "MEditBox.h"

#include <cstdint>
#include <string>

class MScrollBar;

// Implemented by every window that opens the popup.
class RaICoItemCountListener
{
  public:
    virtual void OnCountEntered(int32_t index, int64_t count) = 0;
    virtual void OnCountCanceled(int32_t index) = 0;

  protected:
    ~RaICoItemCountListener() = default;
};

// The count field: a click opens the number pad below the popup (the field then starts empty) or
// closes it when it shows. Given the focus as the popup opens, the first digit typed replaces the
// count it opened with.
class RaCCoItemCountEditBox : public MEditBox
{
  public:
    static MClassRecord s_Class; // "RaCCoItemCountEditBox", class id 0x2063100, made from page data

    const MClassRecord *GetRuntimeClass() const override;
    bool OnLButtonDown(const POINT *pt) override;
    void OnText(MIIme *ime, uint32_t flags, const char *text, int32_t length) override;

    // The keyboard's focus, the count shown to be replaced by the first digit typed.
    void TakeFocusForTyping();
    void SetMaximum(int64_t maximum);
    void SetSlider(MScrollBar *slider);
    void SetFrameRoot(RaCFrameRoot *root);
    // The field's text read as a count: 0 for no number, saturated beyond 64 bits.
    int64_t GetValue();

  private:
    int64_t m_nMaximum = 0;
    MScrollBar *m_pSlider = nullptr;      // borrowed, a sibling
    RaCFrameRoot *m_pFrameRoot = nullptr; // borrowed
    uint8_t m_bPadShown = 0;
    uint8_t m_bReplaceOnType = 0;
};

class RaCGameCoItemCountFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_NAME = 0x6501,
        ID_COUNT = 0x6502,
        ID_OK = 0x6503,
        ID_SLIDER = 0x6504,
        ID_CANCEL = 0x103,
        ORDER = 170,
        PAD_ROOM = 125,    // the number pad's room below the popup
        PAD_OFFSET_X = 38, // where the pad opens, from the popup's corner
        PAD_OFFSET_Y = 108,
        KEY_MAXIMUM = 10,
        KEY_ONE = 11,
        KEY_CLEAR = 12,
    };

    static MClassRecord s_Class; // "RaCGameCoItemCountFrame", class id 0x2086500, made from page data

    RaCGameCoItemCountFrame();
    ~RaCGameCoItemCountFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // Order 170, centred on the screen, every edit box emptied, the slider and the count field kept.
    void InitFrame() override;
    // The name and count boxes show their texts; the popup comes to the front.
    void BringToFront() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    void Open(RaICoItemCountListener *listener, int32_t index, const char *name, int64_t count, int64_t maximum);
    // Kept on the screen with room for the number pad below it, then shown with the keyboard's
    // focus in the count field.
    void ShowAt(int32_t x, int32_t y);
    // OK and cancel, from their buttons and from Enter and Esc while the popup shows.
    void Confirm();
    void Cancel();
    // 0 empties the count; the slider follows (saturated at 2^31 - 1).
    void SetValue(int64_t count);
    // The number pad's keys: digits 0 to 9, 10 the maximum, 11 one, 12 clear. (The keyboard's keys
    // come through the kit's two-argument form.)
    void KeyInput(int32_t key);
    using RaCFrameCommon::KeyInput;
    void HideNumberPad();
    // A window that goes away while the popup may still call it: the popup forgets it and hides.
    void DetachListener(RaICoItemCountListener *listener);

    const std::string &GetCountText() const;
    int64_t GetMaximum() const;
    RaCCoItemCountEditBox *GetCountField() const;

  private:
    void SetSliderPos(int64_t count);
    void HidePad();

    MScrollBar *m_pSlider;
    std::string m_Name;
    std::string m_Count;
    std::string m_MaximumText;
    int32_t m_nIndex;
    int64_t m_nMaximum;
    RaICoItemCountListener *m_pListener; // borrowed; detached by its window
    RaCCoItemCountEditBox *m_pCountField;
};

// The number pad: digits, the maximum, one and clear typed into the popup; its close button hides it.
class RaCGameCoitemCountPopupFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_DIGIT_1 = 0x13800, // to 0x13808 for 9
        ID_DIGIT_0 = 0x13809,
        ID_MAXIMUM = 0x13810,
        ID_ONE = 0x13811,
        ID_CLEAR = 0x13812,
        ID_CLOSE = 0x13813,
    };

    static MClassRecord s_Class; // "RaCGameCoitemCountPopupFrame", class id 0x2087041, made from page data

    const MClassRecord *GetRuntimeClass() const override;
    // Hidden, order 170.
    void InitFrame() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // Placed at the point, activated, shown and brought to the front.
    void MoveTo(int32_t x, int32_t y);
    // The key a button types, or -1.
    static int32_t KeyOf(int32_t id);
    // The pad and its popup take the mouse as one window: while the pad is the active window, what
    // falls on the popup beside it (the count field, OK, cancel, the slider) reaches the popup.
    bool DispatchMouse(const POINT *pt, ChildEvent childEvent, Handler handler) override;
    bool MouseMove(const POINT *pt, int32_t buttons) override;

  private:
    // The shown popup under the point (in the parent's coordinates) while the pad is active, holds
    // no capture and is not itself under it; null else.
    RaCGameCoItemCountFrame *PopupBeside(const POINT *pt);
};

// The saturating decimal read of a typed count: leading blanks and a sign allowed, digits up to the
// first other character, 0 for no digits, INT64_MAX or INT64_MIN beyond 64 bits.
int64_t RaParseCount(const char *text);
