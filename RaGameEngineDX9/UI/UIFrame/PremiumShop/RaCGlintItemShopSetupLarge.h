// RaCGlintItemShopSetupLarge: the premium shop's product present dialog of page "ItemShop.mpd"
// (group 14, shared with the small dialog): the product's icon, name, description, price and the
// balance before and after, the recipient's name, phone number and a memo, and the present request.
// The main window opens it from a product slot (tease id 0); the small dialog opens it to answer a
// received tease, with the teaser filled in and the recipient locked. Its radio panel
// (RaCGlintItemShopSetupLargeRadio) registers itself and stays hidden.
//
// The shown product is the dialog's own copy with the icon references taken for it (see
// RaCGlintItemShopSetupDialog.h); the request sends only the copy's id.
#pragma once

#include "RaCGlintItemShopSetupDialog.h"

#include <cstdint>
#include <string>

class MEditBox;
class RaCGlintItemShopSetupLargeRadio;

class RaCGlintItemShopSetupLarge : public RaCGlintItemShopSetupDialog
{
  public:
    enum : int32_t
    {
        ID_ICON = 102992,
        ID_PICTURE = 102993,
        ID_FRAME_PICTURE = 102994,
        ID_NAME = 103000,
        ID_PRICE = 103001,
        ID_DESCRIPTION = 103002,
        ID_CURRENCY_1 = 103003,
        ID_CURRENCY_2 = 103004,
        ID_BEFORE = 103005,
        ID_AFTER = 103006,
        ID_PHONE_BOOK = 103007,
        ID_RECIPIENT = 103008,
        ID_PHONE = 103009,
        ID_MEMO = 103010,
        ID_LABEL = 103015,
        ID_PRESENT = 103016,
        ID_CLOSE = 103017,
        ID_CHARGE = 103018,
        ID_TITLE = 103019,
        ID_HIDDEN = 103021,
        ID_CLOSE_BOX = 259,
        TEXT_LABEL = 2731,
        ERROR_NO_NAME = 26,
        ERROR_PHONE = 37,
        ERROR_SELF = 40,
        TAB_CHARGE = 0,
    };
    static constexpr uint32_t CLASS_ID = 0x2087220;

    static MClassRecord s_Class; // "RaCGlintItemShopSetupLarge", class id 0x2087220, made from page data

    RaCGlintItemShopSetupLarge();
    ~RaCGlintItemShopSetupLarge() override;

    const MClassRecord *GetRuntimeClass() const override;
    // Centred; edit boxes emptied, 103021 hidden, child frames set up (the radio panel registers);
    // order 171.
    void InitFrame() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // 0 for a product priced in Glint, 1 in game money.
    void SetMode(int mode);
    int GetMode() const;
    // A product of the shop's lists (copied; null keeps what is shown) and the tease it answers (0
    // none).
    void SetProduct(const RaGlintProductEntry *product, int teaseId);
    void ShowPriceAndBalance(int64_t price, int priceType);
    void SetRecipient(const char *name, const char *phone);
    // The number as eight digits with leading zeros.
    void SetRecipientFromTease(const char *name, int32_t phone);
    void SetRecipientReadOnly(int flag);
    void EnablePhoneBook(int flag);
    bool IsSelfRecipient();
    void RegisterRadio(RaCGlintItemShopSetupLargeRadio *radio);
    int32_t GetTeaseId() const;

  private:
    std::string BoxText(int32_t id);
    void Present();
    void Close();
    void Charge();

    int32_t m_nMode;
    RaCGlintItemShopSetupLargeRadio *m_pRadio; // borrowed: a child of the dialog
    int32_t m_nTeaseId;                        // -1 at creation, 0 opened from the main window
};

// The dialog's hidden child panel: it registers itself with the dialog, its kit parent.
class RaCGlintItemShopSetupLargeRadio : public RaCFrameCommon
{
  public:
    static MClassRecord s_Class; // "RaCGlintItemShopSetupLargeRadio", class id 0x2087226

    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    void BringToFront() override;
};
