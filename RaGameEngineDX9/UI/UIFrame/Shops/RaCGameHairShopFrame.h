// RaCGameHairShopFrame: the hair shop of page "HairShop.mpd" (group 25). The player pages through
// the hair styles the server offers, sees each on the preview avatar (an engine object the shop
// makes once per game, whose id game detail 2 keeps, driven only by engine messages) and buys one
// for game money after the confirm box. The shop owns a copy of the offers, replaced whole by each
// list, and a copy of the offer a purchase asks about, so that the confirmation sends what was asked
// even when a new list came in meanwhile. Its controls are children found by id at set-up.
#pragma once

#include "RaCFrameCommon.h"

#include "SBMSGPlainRecords.h"
#include "WQMsgList.h"

#include <cstdint>
#include <optional>
#include <vector>

class MButton;
class MEditBox;

class RaCGameHairShopFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        GROUP = 25,
        ID_CLOSE = 259,
        ID_CLOSE_2 = 26464,
        ID_VIEW_ON = 26450,  // shown in view state 0, switches to 1
        ID_VIEW_OFF = 26451, // shown in view state 1, switches to 0
        ID_PREVIOUS = 26452,
        ID_NEXT = 26453,
        ID_PAGE = 26454,
        ID_NOTICE = 26455,
        ID_OPEN_POPUP = 26456,
        ID_BUY = 26457,
        ID_PRICE = 26465,
        DETAIL_PREVIEW = 2, // game detail: the preview avatar's object id, 0 none
        KIND_PREVIEW = 32,  // the object factory's kind of the preview avatar
        TEXT_NOTICE = 1445,
        TEXT_PRICE = 1446,
        KIND_CONFIRM_CHANGE = 40,
        KIND_NO_MONEY = 53,
        KIND_CHANGE_FAILED = 55,
        POPUP_LEFT = 4,
        POPUP_DOWN = 15,
    };

    static MClassRecord s_Class; // "RaCGameHairShopFrame", class id 0x2086750, made from page data

    RaCGameHairShopFrame();

    const MClassRecord *GetRuntimeClass() const override;
    // The base's; centred, the controls found, the preview avatar made when game detail 2 has none,
    // the view toggle set to 0.
    void InitFrame() override;
    int GetGroup() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    bool OnLButtonDown(const POINT *pt) override;
    // The preview avatar loads or unloads its models when the shown state changes.
    void Show(bool show) override;

    // The offers replace the shown ones and offer 0 shows.
    void SetHairList(const WQMsgList<SBMSG::HAIR_INFO> &offers);
    // Past either end the other end shows; nothing without offers.
    void ShowPage(int index);
    void SetViewToggle(int state);
    // Asks the confirm box (kind 40) when the money reaches the shown price, else notice kind 53.
    void BuyHair();
    // The confirm box's answer: 1 sends the change of the asked offer and disables the shop.
    void OnConfirmChange(int confirmed);
    // The change answer: 0 ends the visit, another code shows notice kind 55.
    void OnChangeHairAns(int result);
    // The notice box closed (kinds 53 to 55).
    void OnErrorClosed();
    void ClosePopup();

    const std::vector<SBMSG::HAIR_INFO> &GetOffers() const;
    int32_t GetIndex() const;
    bool IsPopupOpen() const;
    int32_t GetViewState() const;

  private:
    void SendToPreview(int msg, int param, DWORD_PTR value);
    void Reactivate();

    std::vector<SBMSG::HAIR_INFO> m_Offers;
    int32_t m_nIndex;
    bool m_bPopupOpen;
    int32_t m_nViewState;
    std::optional<SBMSG::HAIR_INFO> m_Asked; // the offer the confirm box asks about
    MButton *m_pBuy;                         // children; null when the page lacks them
    MButton *m_pViewOn;
    MButton *m_pViewOff;
    MEditBox *m_pPage;
    MEditBox *m_pNotice;
    MEditBox *m_pPrice;
};
