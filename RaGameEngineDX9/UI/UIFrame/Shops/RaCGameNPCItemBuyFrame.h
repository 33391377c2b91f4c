// RaCGameNPCItemBuyFrame: the NPC buy window of page "Trade.mpd" (group 3). It lists what an NPC
// offers, items for money or skills the player may learn, six rows at a time (icon, name, price),
// hands offers to the trade cart by drag or right click, describes them with the item and skill
// tooltips and, when the cart confirms, sends the purchase. Closing without buying ends the NPC
// action. The window owns copies of the offers; the icon table's references it takes for them are
// given back by the next list and by the close.
#pragma once

#include "RaCFrameCommon.h"
#include "RaITEMINFO.h"

#include "SBMSGPlainRecords.h"
#include "WQMsgList.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class MScrollBar;
class MStatic;

// total + price x count, each step held within the 64-bit limits: a server's price must not wrap a
// cart's total into an affordable negative one.
int64_t RaAddPriceTimes(int64_t total, int64_t price, int64_t count);

// The shop windows' tooltip of an item at (x, y) of the owner window (placement 255): by its layout
// kind the status tooltip (the description record filled with the stone side and context 16, kind 9
// shown as 10) or, for kind 12, the item tooltip. False, the request untouched, for another kind or
// when the page lacks the tooltip.
bool RaPrepareShopItemToolTip(RaCFrameCommon *owner, const RaITEMINFO &item, int side, POINT at,
                              RaSToolTipRequest *request);
// The skill tooltip of a skill at (x, y) of the owner window; false without the tooltip.
bool RaPrepareShopSkillToolTip(RaCFrameCommon *owner, int32_t skill, POINT at, RaSToolTipRequest *request);

class RaCGameNPCItemBuyFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        GROUP = 3,
        ROWS = 6,
        ID_FIRST_ICON = 0x15300,  // to 0x15305
        ID_FIRST_NAME = 0x15306,  // to 0x15311
        ID_FIRST_PRICE = 0x15312, // to 0x15317
        ID_SCROLL = 0x15318,
        ID_MODE_PICTURE = 0x15322,
        ID_CLOSE = 259,
        MODE_ITEMS = 0,
        MODE_SKILLS = 1,
        NAME_SHOWN_BYTES = 20, // longer names are cut to 17 bytes and "..."
        NAME_CUT_BYTES = 17,
    };
    enum Column
    {
        COLUMN_NONE = -1,
        COLUMN_ICON = 0,
        COLUMN_NAME = 1,
        COLUMN_PRICE = 2,
    };

    static MClassRecord s_Class; // "RaCGameNPCItemBuyFrame", class id 0x2087058, made from page data

    RaCGameNPCItemBuyFrame();
    ~RaCGameNPCItemBuyFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    bool OnLButtonDown(const POINT *pt) override;
    bool OnLButtonUp(const POINT *pt) override;
    bool OnRButtonUp(const POINT *pt) override;
    // The base's, at (0, 0); icons sized, boxes emptied, the scroll bar and the mode picture found.
    void InitFrame() override;
    // The open: the trade cart attaches to this window.
    void ResetFrame() override;
    // The close: details 7, 8 and 14 to 0, the offers given back, hidden with the count popups, 223.
    void FinishFrame() override;
    // The refresh: RefreshList.
    void BringToFront() override;
    int GetGroup() override;
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    void ShowSaleList(int32_t npc, const WQMsgList<SBMSG::SALE_ITEM> &list);
    void ShowSkillSaleList(int32_t npc, const WQMsgList<SBMSG::SALE_SKILL> &list);
    void RefreshList();
    // The cart's confirm: its entries, each count the amount wanted.
    void Buy(const std::vector<const RaITEMINFO *> &entries);
    void EndBuy();
    // The first offer's price of the item's kind and type, 0 without one.
    int64_t GetUnitPrice(const RaITEMINFO *item) const;
    // Unit price x count over the entries, held within the 64-bit limits.
    int64_t GetTotalPrice(const std::vector<const RaITEMINFO *> &entries) const;
    int32_t GetMode() const;

    // The row (0 to 5) and column of a row control's id, COLUMN_NONE for another id.
    static Column RowOf(int32_t id, int *row);

    int32_t GetNpc() const;
    int32_t GetOfferCount() const;
    const std::vector<RaITEMINFO> &GetOffers() const;
    const std::vector<int64_t> &GetPrices() const;
    const std::vector<int32_t> &GetLearnable() const;
    MScrollBar *GetScrollBar() const;

  private:
    void ReleaseOffers();
    void TakeIcons();
    void StartList(int32_t npc, int32_t mode, int32_t count);
    void EndList(int32_t situationPage);
    void Close();
    // The offer a row control shows, or null; its index in *index.
    const RaITEMINFO *OfferOf(int32_t id, size_t *index) const;
    // An offer the cart may take: a row with an offer, in skill mode a learnable one.
    const RaITEMINFO *TakeableOffer(MIBase2D *control, size_t *index) const;
    MIBase2D *ChildAt(const POINT *pt);
    // The offer's display name and the whole name its tooltip shows.
    void OfferName(size_t index, std::string *shown, std::string *whole) const;
    RaCFrameCommon *FindWindow(const char *className);

    int32_t m_nNpc;
    int32_t m_nOfferCount;
    std::vector<RaITEMINFO> m_Offers;
    std::vector<int64_t> m_Prices;
    std::vector<int32_t> m_Learnable; // skills only
    int32_t m_nMode;
    MScrollBar *m_pScroll;                            // a child; null when the page lacks it
    MStatic *m_pModePicture;                          // a child; null when the page lacks it
    RaITEMINFO m_DragItem;                            // the dragged offer: the drag manager keeps a pointer to it
    std::vector<std::pair<int32_t, int32_t>> m_Icons; // kind and number of each icon reference taken
};
