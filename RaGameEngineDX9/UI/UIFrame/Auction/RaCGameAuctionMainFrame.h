// RaCGameAuctionMainFrame: the auction's main window of page "Auction.mpd" (frame group 15) - three
// tabs (search, my sales, my bids), seven category radios with three filter groups, 11 goods rows
// with item icons and paging, the list requests and the filling of the goods list from the answers.
// It binds itself to the auction manager (RaCAuctionMgr) when made and unbinds when closed; its
// controls are children found by id and borrowed.
//
// While a list request is out (busy) the window is disabled and only the close button acts; any
// answer unlocks it through the manager.
#pragma once

#include "RaCFrameCommon.h"
#include "SbMsgRecords.h"

#include <cstdint>
#include <string>
#include <vector>

class MEditBox;
class MStatic;
class RaCGameAuctionGoodsList;
class RaCRenderStatic;
struct AuctionGoods;

class RaCGameAuctionMainFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        GROUP = 15,
        ID_CLOSE = 259,
        ID_CATEGORY_0 = 104193,
        ID_CATEGORY_5 = 104194,
        ID_CATEGORY_6 = 104195,
        ID_SUB_CATEGORY_1 = 104196, // to 104199: categories 1 to 4
        ID_TAB_0 = 104200,          // to 104202
        ID_FILTER_A = 104203,       // six radios each
        ID_FILTER_B = 104209,
        ID_FILTER_C = 104215,
        ID_PREV = 104221,
        ID_NEXT = 104222,
        ID_UNUSED_EDIT = 104223,
        ID_REGISTER = 104224,
        ID_GOODS = 104225,
        ID_FIRST_ICON = 104226, // to 104236
        ID_NAME_EDIT = 104237,
        ID_NAME_FILTER = 104238,
        ID_KEYWORD_BUTTON = 104239,
        ID_TAB_PICTURE = 104243,
        ROWS = 11,
        CATEGORY_NONE = 8,
        NAME_CHARS = 14,
        TOOLTIP_X = 735,
        TOOLTIP_Y = 80,
        TOOLTIP_PLACEMENT = 255,
        STONE_TOOLTIP_SIDE = 14,
        CONTEXT_ON_SALE = 17,
        CONTEXT_COMMON = 16,
        TEXT_BID_OPEN = 5016,
        TEXT_BID_CLOSED = 5017,
        TEXT_RETURNED = 5018,
        TEXT_WON = 5019,
        TEXT_NOT_SOLD = 5025,
        NAME_BYTES = 65,
    };

    static MClassRecord s_Class; // "RaCGameAuctionMainFrame", class id 0x2086000, made from page data

    RaCGameAuctionMainFrame();
    ~RaCGameAuctionMainFrame() override;
    const MClassRecord *GetRuntimeClass() const override;

    // Binds to the manager, finds the controls, at (0, 0), tab 0 with category 0 (one search
    // request for page 1).
    void InitFrame() override;
    // Goods and icons given back; unbound from the manager.
    void FinishFrame() override;
    int GetGroup() override;
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // UI sound 3, hidden, the leave request; the page goes with the leave answer.
    void Close();
    void SelectTab(int tab);
    void SelectCategory(int category);
    void SelectFilterA(int value);
    void SelectFilterB(int value);
    void SelectFilterC(int value);
    void ResetCategoryRadios(bool enable);
    void ShowSubCategories(bool show);
    void ShowFilterGroup(int category);
    void HideKeywordRow();
    void ShowRegisterButton(bool show);
    void ReapplyTabLock();
    void RequestPage(int page);
    void Lock();
    void Unlock();
    void NextPage();
    void PrevPage();
    void Repaginate();
    void UpdateRowIcons();
    void ReleaseRowIcons();
    void ClearGoods();
    void FillProducts(const std::vector<SBMSG::AUCTION_PRODUCT_INFO> &products);
    void FillBids(const std::vector<SBMSG::AUCTION_BID_INFO> &bids,
                  const std::vector<SBMSG::AUCTION_PRODUCT_INFO> &products);
    static std::string GetBidStatusText(int bidState);
    void RemoveGoods(uint64_t key);
    void SetPageNumber(int page);
    void ApplyNameFilter();

    // The search request's category code of the category and its filter.
    int32_t CategoryCode() const;
    int GetTab() const;
    int GetCategory() const;
    int GetPage() const;
    bool IsBusy() const;
    RaCGameAuctionGoodsList *GetGoodsList() const;

  private:
    void FindControls();
    MIBase2D *Child(int32_t id);
    void CheckRadio(int32_t id, bool check);
    void ShowControl(int32_t id, bool show);
    void MoveControl(int32_t id, int32_t x, int32_t y);
    static AuctionGoods GoodsOf(const SBMSG::AUCTION_PRODUCT_INFO &product, int tab);

    int32_t m_nTab;
    int32_t m_nCategory;
    int32_t m_nFilterA;
    int32_t m_nFilterB;
    int32_t m_nFilterC;
    bool m_bBusy;
    int32_t m_nPage;
    std::string m_Text;
    RaCGameAuctionGoodsList *m_pGoods; // a child
    // The icon each row's static holds a reference on (kind, type); kind 0 for none.
    int32_t m_HeldIcons[ROWS][2];
};
