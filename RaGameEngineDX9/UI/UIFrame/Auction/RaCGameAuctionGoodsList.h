// RaCGameAuctionGoodsList: the goods list of the auction main window (control 104225). It owns the
// goods rows of the current tab as copies, deals them into pages of 11 rows, gives the kit list each
// cell's text and colour, filters the loaded rows by item name and category, and turns a click on a
// row into the auction action that fits the tab and the goods' state.
//
// Made by the UI kit from page data under its class record. The rows are copies of the received
// records; a collected row's item is copied into the auction manager (RaCAuctionMgr), never pointed
// at, so clearing the rows while the collect answer is awaited leaves nothing dangling.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaITEMINFO.h"

#include "MListBox.h"

#include <cstdint>
#include <string>
#include <vector>

// One goods row: a product of the search or my sales, or a bid of my bids with its product.
struct AuctionGoods
{
    int32_t sellerSerial = 0;
    int32_t topBidderSerial = 0;
    uint64_t productKey = 0;
    std::string itemName; // at most 64 bytes
    int64_t price = 0;
    int64_t instantPrice = 0; // 0: none
    std::string statusText;   // at most 64 bytes
    int32_t bidState = -1;    // -1 rows of products; 0-5 rows of my bids
    int32_t periodIndex = 0;  // 1 a 12-hour sale, 2 a 24-hour sale, else 0
    uint64_t endTime = 0;     // a file time in local time
    int32_t status = 0;       // the product status 1-6
    RaITEMINFO item;          // all zero when the wire item was refused
};

class RaCGameAuctionGoodsList : public MListBox, public RaCAccessGameDetails
{
  public:
    enum : int32_t
    {
        ROWS = 11,
        TEXT_OWN_GOODS = 5013,
        TEXT_CLOSED = 5015,
        TEXT_ENDED = 5026,
        CONSUMABLE_ANY = 255,
        CRYSTAL_KIND_OFFSET = 6,
        FILTER_NAME_BYTES = 80, // 79 bytes and the terminator
    };

    static constexpr uint32_t RED = 0xFFFF0000u;
    static MClassRecord s_Class; // "RaCGameAuctionGoodsList", class id 0x2074100, made from page data

    RaCGameAuctionGoodsList();
    const MClassRecord *GetRuntimeClass() const override;

    // Appends a copy; the kit's row count follows. The new row's index.
    int AddGoods(const AuctionGoods &row);
    void ClearList();
    // Every goods index i into slot i mod 11, local page 0.
    void Deal();
    void ResetLocalPage();
    bool NextLocalPage();
    bool PrevLocalPage();
    // By index into the goods; null outside.
    const AuctionGoods *GetGoods(int index) const;
    // The goods at row position 0-10 of the local page; null for none.
    const AuctionGoods *GetVisibleGoods(int position) const;
    // The first row with the key goes (later rows move up); false when none has it. The page slots
    // stay: the main window re-deals.
    bool RemoveGoodsByKey(uint64_t key);
    // Each deals only the matching goods (the k-th into slot k mod 11) and sets local page 0.
    void FilterByGrade(int code, const char *text);
    void FilterByPart(int code, const char *text);
    void FilterByConsumableKind(int code, const char *text);

    int GetGoodsCount() const;
    int GetLocalPage() const;
    int GetPageCount() const;

    void GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour) override;
    void GetCellImage(int32_t row, int32_t column, int32_t *frame) override;
    // A click on a row selects it and acts on its goods.
    void SelectRow(int32_t row) override;
    void OnRowClick(int32_t position);

  private:
    template <class Match> void DealMatching(Match match);
    static bool NameHas(const char16_t *name, const char *text);

    std::vector<AuctionGoods> m_Goods;
    std::vector<int32_t> m_Slots[ROWS];
    int32_t m_nLocalPage;
};
