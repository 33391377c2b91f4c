// The four sub-panels of the premium shop's small dialog (RaCGlintItemShopSetupSmall), child frames
// the page places inside it: the message panel (two lines about a received present or tease), the
// recipient panel (name, phone number and memo, the phone-book button), the confirm panel (currency,
// operation and the balance before and after) and the amount panel (five fixed Glint amounts). Each
// registers itself with the dialog, its kit parent, at its set-up; they keep nothing but their
// controls' contents, so the typed recipient stays while the panel is hidden.
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>
#include <string>

class MEditBox;
class RaCGlintItemShopSetupSmall;

// The base of the four: the set-up registers the panel under its index; refresh to the front.
class RaCGlintItemShopSetupSmallPanel : public RaCFrameCommon
{
  public:
    void InitFrame() override;
    void BringToFront() override;

  protected:
    explicit RaCGlintItemShopSetupSmallPanel(int index);
    // The kit parent as the dialog; null under another frame.
    RaCGlintItemShopSetupSmall *Dialog();
    void SetPicture(int32_t id, int state);

  private:
    int m_nIndex;
};

class RaCGlintItemShopSetupSmallMessage : public RaCGlintItemShopSetupSmallPanel
{
  public:
    enum : int32_t
    {
        ID_LINE_1 = 103168,
        ID_LINE_2 = 103169,
    };
    static MClassRecord s_Class; // "RaCGlintItemShopSetupSmallMessage", class id 0x2087222

    RaCGlintItemShopSetupSmallMessage();
    const MClassRecord *GetRuntimeClass() const override;

    void SetText1(const char *text);
    void SetText2(const char *text);
};

class RaCGlintItemShopSetupSmallRequest : public RaCGlintItemShopSetupSmallPanel
{
  public:
    enum : int32_t
    {
        ID_PHONE_BOOK = 103184,
        ID_NAME = 103185,
        ID_PHONE = 103186,
        ID_MEMO = 103187,
        ID_TITLE = 103192,
    };
    static MClassRecord s_Class; // "RaCGlintItemShopSetupSmallRequest", class id 0x2087223

    RaCGlintItemShopSetupSmallRequest();
    const MClassRecord *GetRuntimeClass() const override;
    // Registered, the controls found, the three boxes emptied.
    void InitFrame() override;
    // The phone-book button opens the phone book over the inventory.
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    void SetNameAndPhone(const char *name, const char *phone);
    std::string GetName();
    std::string GetPhone();
    void SetMemo(const char *text);
    std::string GetMemo();
    void SetMemoReadOnly(int flag);
    void SetTitleState(int state);

  private:
    MIBase2D *m_pPhoneBook; // borrowed
    MEditBox *m_pName;
    MEditBox *m_pPhone;
    MEditBox *m_pMemo;
    MIBase2D *m_pTitle;
};

class RaCGlintItemShopSetupSmallConfirm : public RaCGlintItemShopSetupSmallPanel
{
  public:
    enum : int32_t
    {
        ID_CURRENCY = 103200,
        ID_OPERATION = 103201,
        ID_BEFORE = 103202,
        ID_AFTER = 103203,
        ID_TEXT = 103204,
    };
    static MClassRecord s_Class; // "RaCGlintItemShopSetupSmallConfirm", class id 0x2087224

    RaCGlintItemShopSetupSmallConfirm();
    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;

    // Currency 0 Glint, 1 game money; kind 0 purchase, 1 present, 2 tease. Another currency changes
    // nothing; another kind sets only the currency picture.
    void SetConfirmKind(int currency, int kind);
    // Both grouped by three with commas.
    void ShowBalances(int64_t before, int64_t after);
    void SetConfirmText(const char *text);

  private:
    MIBase2D *m_pCurrency; // borrowed
    MIBase2D *m_pOperation;
    MEditBox *m_pBefore;
    MEditBox *m_pAfter;
    MEditBox *m_pText;
};

class RaCGlintItemShopSetupSmallRadio : public RaCGlintItemShopSetupSmallPanel
{
  public:
    enum : int32_t
    {
        ID_FIRST_AMOUNT = 103046, // to 103050
        AMOUNTS = 5,
    };
    static MClassRecord s_Class; // "RaCGlintItemShopSetupSmallRadio", class id 0x2087225

    RaCGlintItemShopSetupSmallRadio();
    const MClassRecord *GetRuntimeClass() const override;
    // Registered and disabled: the dialog enables it for the Glint present's entry.
    void InitFrame() override;
    // While the dialog's cover shows, a click is dropped and the checked amount put back.
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // 500, 1000, 3000, 5000 or 10000 for the first checked amount button; 0 when none is checked.
    int32_t GetSelectedAmount();
    // The first amount checked, the others not.
    void ResetAmount();

  private:
    void CheckOnly(int32_t id);

    int32_t m_nChosenId; // the amount button last accepted, 0 none
};
