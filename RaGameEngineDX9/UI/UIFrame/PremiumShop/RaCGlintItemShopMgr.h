// RaCGlintItemShopMgr: everything the premium shop knows between two server answers - the products
// on sale in four category lists, the present box, the four histories with their loaded flags, the
// shop's open and pending marks, the trade proposal that waits, the charge page's address and the
// two notices of the character information. The premium shop process writes the server's answers
// into it; the shop's windows and lists read it. One instance, made and deleted by the in-game
// control's singletons and reached through GetSingletonPtr.
//
// The received records are copied: their UTF-16 fields need not end inside themselves and are
// converted within them. The lists hand out references that stay valid until the next change of
// that list. The main window is borrowed: it registers itself while it exists.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaGlintProductEntry.h"
#include "VaCSingleton.h"

#include <cstdint>
#include <string>
#include <vector>

class RaCFrameCommon;
class RaCFrameRoot;
struct RaGlintProduct;
struct RAUSINGBIEFFECTINFO;
template <class T> class KoArray;
namespace SBMSG
{
struct GLINT_PRODUCT;
struct GLINT_PRODUCT_PRESENT_BOX;
struct GLINT_PRODUCT_HISTORY;
struct GLINT_TEASE_HISTORY;
struct GLINT_HISTORY;
} // namespace SBMSG

// A product on sale (the shop's own entry, which the premium shop process reads too).
using RaGlintShopProduct = RaGlintProductEntry;

// One present of the box, a received or given present, or a request for a present (a tease).
struct RaGlintShopBoxEntry
{
    enum
    {
        NAME_BYTES = 25,
        MEMO_BYTES = 100
    };
    int32_t productID = 0;
    int32_t entryID = 0;        // the present id, or the request id of a tease
    int32_t phone = 0;          // teases only
    char name[NAME_BYTES] = {}; // the sender or the receiver
    int32_t eventDate = 0;      // yyyymmdd
    char memo[MEMO_BYTES] = {}; // empty in the two present histories
};

// One line of the premium currency's history.
struct RaGlintShopGlintRecord
{
    enum
    {
        KIND_BYTES = 5,
        USAGE_BYTES = 100
    };
    int32_t eventDate = 0; // yyyymmdd
    char kind[KIND_BYTES] = {};
    int32_t amount = 0;
    char usage[USAGE_BYTES] = {};
};

class RaCGlintItemShopMgr : public VaCSingleton<RaCGlintItemShopMgr>, public RaCAccessGameDetails
{
  public:
    enum
    {
        PRODUCT_LISTS = 4,
        HISTORY_LISTS = 5, // the loaded flags, in the premium shop process's LIST_... order
        TEASE_LIMIT = 20,
        CHARGE_PRODUCT = 1,
        URL_BYTES = 1024,
        CATEGORY_LIST_1 = 6, // the product table's category numbers of lists 1 to 3
        CATEGORY_LIST_2 = 4,
        CATEGORY_LIST_3 = 5,
        TEXT_PRICE_GLINT = 2703,
        TEXT_PRICE_MONEY = 2704,
        SLOT_INVENTORY = 1,
        SLOT_GENDER = 3,
        SLOT_DISPLAY_INFO = 6,
        SLOT_MY_AVATAR_INFO = 7,
        DETAIL_SESSION = 16,
        DETAIL_USER = 17
    };
    // The shop's windows whose showing the manager tests (CanUseOtherWindows, SetFriend).
    static constexpr uint32_t INFO_BODY_CLASS = 0x2087130;
    static constexpr uint32_t SETUP_LARGE_CLASS = 0x2087220;
    static constexpr uint32_t SETUP_SMALL_CLASS = 0x2087221;
    static constexpr const char *CHARGE_FILE = "charge";

    // Reads the charge base from "charge" in the working folder (once); every list empty.
    RaCGlintItemShopMgr();
    ~RaCGlintItemShopMgr() override;
    RaCGlintItemShopMgr(const RaCGlintItemShopMgr &) = delete;
    RaCGlintItemShopMgr &operator=(const RaCGlintItemShopMgr &) = delete;

    void SetMainFrame(RaCFrameCommon *frame);
    RaCFrameCommon *GetMainFrame() const;

    // Products.
    void ClearProducts();
    void SetProductList(const std::vector<SBMSG::GLINT_PRODUCT> &products);
    int IsProductListLoaded() const;
    // Lists 0 to 3; any other number is list 0.
    const std::vector<RaGlintShopProduct> &GetProductList(int category) const;
    const RaGlintShopProduct &GetChargeProduct() const;
    // Lists 0, 1, 2, 3 in that order, each from the front; null when none holds the id.
    const RaGlintShopProduct *FindProduct(int productID) const;
    static const RaGlintProduct *FindProductRecord(int productID);

    // Balances: the premium currency of the own avatar's stat record (slot 7, 0 without it); by
    // price type, 0 that balance, 1 the own inventory's game money (slot 1, 0 without it), else 0.
    int32_t GetGlintBalance() const;
    int64_t GetBalance(int priceType) const;
    bool CanAfford(int priceType, int64_t price) const;
    // Type 0 text 2703, type 1 text 2704, each with the price; any other type "??".
    static std::string FormatPrice(int priceType, int64_t price);
    // yyyymmdd as yyyy-mm-dd: a dash before the last two digits and before the last four where
    // digits stand in front of them.
    static std::string FormatDate(int32_t date);

    // The charge page's address: the charge base, then the user number, the account and the
    // session; never more than URL_BYTES - 1 characters.
    const char *GetChargeUrl();
    const std::string &GetChargeBase() const;
    // Whether the charge base is a web address (http or https, in any case): the only kind the
    // charge page opens.
    bool HasWebChargeBase() const;

    // The phone book over the inventory, and back with a friend picked there.
    void OpenPhoneBook();
    void SetFriend(const char16_t *name, int phone);

    // Histories.
    void ClearHistories();
    void SetNewPresents(const std::vector<SBMSG::GLINT_PRODUCT_PRESENT_BOX> &presents);
    void AddNewPresent(const SBMSG::GLINT_PRODUCT_PRESENT_BOX &present);
    const std::vector<RaGlintShopBoxEntry> &GetNewPresents() const;
    int GetNewPresentCount() const;
    const RaGlintShopBoxEntry *FindNewPresent(int presentID) const;
    void RemoveNewPresent(int presentID);
    // The present moves from the box to the front of the received history.
    void OpenPresent(int presentID);

    void SetPresentHistory(const std::vector<SBMSG::GLINT_PRODUCT_HISTORY> &history, int given);
    void AddPresentHistory(const SBMSG::GLINT_PRODUCT_HISTORY &record, int given, int atFront);
    const std::vector<RaGlintShopBoxEntry> &GetPresentHistory(int given) const;
    int GetPresentHistoryCount(int given) const;
    void RemovePresentHistory(int entryID, int given);

    void SetTeaseHistory(const std::vector<SBMSG::GLINT_TEASE_HISTORY> &teases);
    // At most TEASE_LIMIT kept: the oldest goes first.
    void AddTeaseHistory(const SBMSG::GLINT_TEASE_HISTORY &tease);
    const std::vector<RaGlintShopBoxEntry> &GetTeaseHistory() const;
    int GetTeaseHistoryCount() const;
    const RaGlintShopBoxEntry *FindTease(int teaseID) const;
    void RemoveTease(int teaseID);

    void SetGlintHistory(const std::vector<SBMSG::GLINT_HISTORY> &history);
    void AddGlintHistory(const SBMSG::GLINT_HISTORY &record, int atFront);
    const std::vector<RaGlintShopGlintRecord> &GetGlintHistory() const;
    int GetGlintHistoryCount() const;

    // Loaded flag 0 to 4; 0 outside.
    int IsListLoaded(int list) const;

    // The own avatar's premium effects in use (the object of game detail 0); null without it.
    KoArray<RAUSINGBIEFFECTINFO> *GetUsingEffectList();
    const RAUSINGBIEFFECTINFO *GetUsingEffect(int index);
    int32_t GetPlayerGender() const;
    int32_t GetPlayerSchool() const;
    const char *GetNoticeText() const;
    // False only while the shop is open and its info body or one of its two dialogs is shown.
    bool CanUseOtherWindows() const;

    // The marks and values other parts read and write directly.
    void SetShopOpen(int open);
    int IsShopOpen() const;
    void SetRequestPending(int pending);
    int IsRequestPending() const;
    // Mark 0 the shop open, 1 a begin or end request pending; 0 for another mark.
    int IsOpenMark(int mark) const;
    void ClearShopOpen();
    void SetPendingTradeAlarmId(int id);
    int GetPendingTradeAlarmId() const;
    void SetSelectedProductId(int id);
    int GetSelectedProductId() const;
    void SetLastGlintRemain(int value);
    int GetLastGlintRemain() const;
    // The character information's seven flags, already turned as kept here: the two notices, then
    // the loaded flags of the Glint history, the box, the received, the given and the teases.
    void SetEntryFlags(const int32_t flags[7]);
    // Each notice answered once, then cleared.
    int TakePurchaseNotice();
    int TakePresentNotice();

  private:
    void ReadChargeBase();
    static RaCFrameRoot *GameFrameRoot();
    static RaGlintShopBoxEntry BoxEntryOf(const SBMSG::GLINT_PRODUCT_PRESENT_BOX &present);
    static RaGlintShopBoxEntry BoxEntryOf(const SBMSG::GLINT_PRODUCT_HISTORY &record);
    static RaGlintShopBoxEntry BoxEntryOf(const SBMSG::GLINT_TEASE_HISTORY &tease);
    static RaGlintShopGlintRecord GlintRecordOf(const SBMSG::GLINT_HISTORY &record);
    std::vector<RaGlintShopBoxEntry> &PresentHistory(int given);

    std::vector<RaGlintShopProduct> m_ProductLists[PRODUCT_LISTS];
    std::vector<RaGlintShopBoxEntry> m_NewPresents;
    std::vector<RaGlintShopBoxEntry> m_ReceivedPresentHistory;
    std::vector<RaGlintShopBoxEntry> m_GivenPresentHistory;
    std::vector<RaGlintShopBoxEntry> m_TeaseHistory;
    std::vector<RaGlintShopGlintRecord> m_GlintHistory;
    RaGlintShopProduct m_ChargeProduct;
    std::string m_ChargeBase;
    int32_t m_productsLoaded = 0;
    char m_ChargeUrl[URL_BYTES] = {};
    RaCFrameCommon *m_pMainFrame = nullptr; // borrowed
    char *m_pNoticeText = nullptr;          // owned; nothing fills it
    int32_t m_shopOpen = 0;
    int32_t m_loaded[HISTORY_LISTS] = {};
    int32_t m_pendingTradeAlarmId = -1;
    int32_t m_selectedProductId = -1;
    int32_t m_requestPending = 0;
    int32_t m_presentLimitValue = 0;
    int32_t m_entryNotice1 = 0;
    int32_t m_entryNotice2 = 0;
};
