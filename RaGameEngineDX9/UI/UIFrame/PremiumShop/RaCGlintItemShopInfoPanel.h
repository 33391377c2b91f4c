// The small panels of the premium shop's info body (RaCGlintItemShopInfoBody): the account, the
// Glint balance, the charge notice, the charge tab body with its two radios, the charge result and
// the present tab body with its four tab buttons. Each is a frame of page "ItemShop.mpd" inside the
// body, set up by the body and registered with it under a fixed panel index; a panel outside the
// body registers nowhere and is never shown by a tab. Controls are borrowed from the page.
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>

class MRadioButton;
class RaCGlintItemShopInfoBody;

// The shared set-up: the common frame's, then the registration with the body above.
class RaCGlintItemShopInfoPanel : public RaCFrameCommon
{
  public:
    void BringToFront() override;
    int GetGroup() override;

  protected:
    // The body the panel registered with, or null.
    RaCGlintItemShopInfoBody *Register(MIBase2D *parent, int index);
};

class RaCGlintItemShopInfoAccount : public RaCGlintItemShopInfoPanel
{
  public:
    enum : int32_t
    {
        ID_ACCOUNT = 102736,
        ID_NAME = 102737,
        SLOT_NAME = 4,
    };
    static MClassRecord s_Class; // "RaCGlintItemShopInfoAccount", class id 0x2087140
    const MClassRecord *GetRuntimeClass() const override;
    // The login account and the own character's name (empty without it).
    void InitFrame() override;
    void SetAccountText(const char *text);
    void SetNameText(const char *text);
};

class RaCGlintItemShopInfoGlint : public RaCGlintItemShopInfoPanel
{
  public:
    enum : int32_t
    {
        ID_AMOUNT = 102738,
        TEXT_AMOUNT = 2703,
    };
    static MClassRecord s_Class; // "RaCGlintItemShopInfoGlint", class id 0x2087150
    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    // Showing writes the balance of that moment first.
    void Show(bool show) override;
    void SetGlintAmount(int32_t amount);
};

class RaCGlintItemShopInfoChargeNotice : public RaCGlintItemShopInfoPanel
{
  public:
    enum : int32_t
    {
        ID_MEMBER_PAGE = 102768,
        ID_TEXT_1 = 102769,
        ID_TEXT_2 = 102770,
        TEXT_1 = 2705,
        TEXT_2 = 2706,
        CONFIRM_MEMBER_PAGE = 34,
    };
    static MClassRecord s_Class; // "RaCGlintItemShopInfoChargeNotice", class id 0x2087170
    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    // The member page button asks the confirm box of kind 34.
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
};

class RaCGlintItemShopInfoChargeTabBody : public RaCGlintItemShopInfoPanel
{
  public:
    enum : int32_t
    {
        ID_CHARGE = 102784,
        ID_HISTORY = 102785,
        LIST_GLINT_HISTORY = 4,
        TAB_CHARGE = 0,
        TAB_GLINT_HISTORY = 4,
    };
    static MClassRecord s_Class; // "RaCGlintItemShopInfoChargeTabBody", class id 0x2087180
    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    // The charge radio opens tab 0; the history radio tab 4 once the history is here, else asks
    // for it and leaves the radios to the answer's tab.
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // 0 the charge radio checked, 1 the history radio; another kind changes no radio.
    void SetKind(int kind);
    int GetKind() const;

  private:
    MRadioButton *m_pChargeRadio = nullptr;
    MRadioButton *m_pHistoryRadio = nullptr;
    RaCGlintItemShopInfoBody *m_pInfoBody = nullptr;
    uint8_t m_Kind = 0;
};

class RaCGlintItemShopInfoPurchaseResult : public RaCGlintItemShopInfoPanel
{
  public:
    enum : int32_t
    {
        ID_TITLE = 102752,
        ID_PAID = 102753,
        ID_ADDED = 102754,
        ID_BALANCE = 102755,
        TEXT_TITLE = 2702,
        TEXT_BALANCE = 2701,
        SLOT_NAME = 4,
    };
    static MClassRecord s_Class; // "RaCGlintItemShopInfoPurchaseResult", class id 0x2087160
    const MClassRecord *GetRuntimeClass() const override;
    // Registered with the body two levels up, the texts of nothing, hidden.
    void InitFrame() override;
    // Amounts of any size: the body works them out in 64 bits.
    void SetResult(int64_t paid, int64_t added, int64_t balance);
};

class RaCGlintItemShopInfoPresentTabBody : public RaCGlintItemShopInfoPanel
{
  public:
    enum : int32_t
    {
        BUTTONS = 4,
        ID_FIRST_BUTTON = 102976, // to 102979
        FIRST_TAB = 5,            // the body's tabs 5 to 8
    };
    static MClassRecord s_Class; // "RaCGlintItemShopInfoPresentTabBody", class id 0x2087200
    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    // A loaded list switches the body's tab; an unloaded one is asked for, its answer opens it.
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // Index 0 checks the first button only; another index changes nothing.
    void SelectPresentTab(int index);

  private:
    MRadioButton *m_pButtons[BUTTONS] = {};
    RaCGlintItemShopInfoBody *m_pInfoBody = nullptr;
};
