// RaCGlintItemShopSetupSmall: the premium shop's small modal dialog of page "ItemShop.mpd" (group
// 14). One dialog in ten modes: buying a product, presenting Glint to another character, asking
// another character for a product (a tease), a received present to open or a received tease to
// answer, and the screens of the server's answers. Its four sub-panels (message, recipient, confirm,
// amount; RaCGlintItemShopSetupSmallPanel.h) register themselves at its set-up; it shows and hides
// them per mode and forwards to them.
//
// The shown product is the dialog's own copy with the icon references taken for it (see
// RaCGlintItemShopSetupDialog.h); the requests send only the copy's id.
#pragma once

#include "RaCGlintItemShopSetupDialog.h"

#include <cstdint>
#include <string>

class MEditBox;
class MIBase2D;
struct RaGlintProduct;
class RaCGlintItemShopSetupSmallMessage;
class RaCGlintItemShopSetupSmallRequest;
class RaCGlintItemShopSetupSmallConfirm;
class RaCGlintItemShopSetupSmallRadio;

class RaCGlintItemShopSetupSmall : public RaCGlintItemShopSetupDialog
{
  public:
    enum : int32_t
    {
        PANELS = 4,
        PANEL_MESSAGE = 0,
        PANEL_REQUEST = 1,
        PANEL_CONFIRM = 2,
        PANEL_AMOUNT = 3,
        // Modes.
        MODE_GLINT_CONFIRM = 1,
        MODE_GLINT_DONE = 2,
        MODE_PRESENT_RECEIVED = 3,
        MODE_TEASE = 4,
        MODE_TEASE_DONE = 5,
        MODE_BUY = 6,
        MODE_BUY_DONE = 7,
        MODE_GLINT_ENTRY = 8,
        MODE_PRESENT_DONE = 9,
        MODE_TEASE_RECEIVED = 10,
        // Controls.
        ID_ICON = 103040,
        ID_PICTURE = 103041,
        ID_PRICE_LABEL = 103042,
        ID_NAME = 103043,
        ID_PRICE = 103044,
        ID_DESCRIPTION = 103045,
        ID_OK = 103051,
        ID_TEASE_CLOSE = 103052,
        ID_SEND_TEASE = 103053,
        ID_CLOSE = 103054,
        ID_BUY = 103055,
        ID_UNUSED = 103056,
        ID_TITLE = 103066,
        ID_RESULT_CLOSE = 103067,
        ID_COVER = 103070,
        ID_OPEN_PRESENT = 103178,
        ID_CLOSE_BOX = 259,
        BUTTONS = 6, // 103051 to 103056
        // Texts, sounds, error box kinds.
        TEXT_GLINT_CONFIRM = 2709,
        TEXT_GLINT_MEMO = 2732,
        TEXT_GLINT_NOTE = 2733,
        TEXT_BUY_CONFIRM = 2734,
        TEXT_DONE = 2735,
        ERROR_NO_RECIPIENT = 26,
        ERROR_NO_AMOUNT = 28,
        CONFIRM_BUY = 33,
        ERROR_PHONE = 37,
        ERROR_SELF = 40,
    };
    static constexpr uint32_t CLASS_ID = 0x2087221;

    static MClassRecord s_Class; // "RaCGlintItemShopSetupSmall", class id 0x2087221, made from page data

    RaCGlintItemShopSetupSmall();
    ~RaCGlintItemShopSetupSmall() override;

    const MClassRecord *GetRuntimeClass() const override;
    // Centred; every edit box emptied and every child frame set up (the panels register); the six
    // buttons hidden; order 171.
    void InitFrame() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    void SetMode(int mode);
    int GetMode() const;
    // A product of the shop's lists (copied; null keeps what is shown), with its present or tease id.
    void SetProduct(const RaGlintProductEntry *product, int id);
    // A product of the premium table, for a received present: no price, no copy.
    void SetProductRecord(const RaGlintProduct *record, int id);
    void ShowPriceAndBalance(int64_t price, int priceType);
    void SetProductName(const char *text);
    void SetDescription(const char *text);
    void SetConfirmText(const char *text);
    void SetConfirmKind(int currency, int kind);
    void ShowBalances(int64_t before, int64_t after);
    void SetRecipient(const char *name, const char *phone);
    void ClearRecipient();
    void SetMessageText1(const char *text);
    void SetMessageText2(const char *text);
    std::string GetRecipientName();
    std::string GetRecipientPhone();
    std::string GetMemo();
    void SetMemo(const char *text);
    void SetMemoReadOnly(int flag);
    void SetRequestTitle(int state);
    int32_t GetSelectedAmount();
    void ResetAmount();
    // Flag 0 shows the cover over the amount panel, any other hides it.
    void LockAmount(int flag);
    int IsAmountUnlocked();
    void SetTitlePicture(int state);
    void ShowSubPanel(int index, int flag);
    void ShowButton(int index, int flag);
    // The confirm box's answer to the purchase question: the shown product bought once; nothing
    // while none is shown.
    void ConfirmBuy();
    bool IsSelfRecipient();
    void RegisterPanel(int index, RaCFrameCommon *panel);
    int32_t GetEntryId() const;

  private:
    void ShowControl(int32_t id, bool show = true);
    void SetBoxText(MEditBox *box, const char *text);
    void ShowIcon();
    void OnOk();
    void OnGlintEntryOk();
    void OnGlintConfirmOk();
    void OnTeaseAnswer();
    void OnSendTease();
    void Close();
    std::string ShownName() const;

    RaCGlintItemShopSetupSmallMessage *m_pMessage; // the panels, borrowed: children of the dialog
    RaCGlintItemShopSetupSmallRequest *m_pRequest;
    RaCGlintItemShopSetupSmallConfirm *m_pConfirm;
    RaCGlintItemShopSetupSmallRadio *m_pAmount;
    MIBase2D *m_pButtons[BUTTONS]; // controls, borrowed
    MIBase2D *m_pResultClose;
    MIBase2D *m_pOpenPresent;
    MIBase2D *m_pTitle;
    MIBase2D *m_pPicture;
    MIBase2D *m_pPriceLabel;
    MEditBox *m_pName;
    MEditBox *m_pPrice;
    MEditBox *m_pDescription;
    int32_t m_nMode;
    int32_t m_nEntryId; // the present or tease id of the shown product, -1 none
};
