/*
 * Keeps the shop state that its windows share: the product lists, the present, tease and Glint
 * histories, the charge address and a few marks. Server records come in through the Set and Add
 * methods, which turn wide text into fixed narrow fields; products are also joined with their
 * product table records. For the histories, Set methods replace a list and mark it as loaded,
 * while Add methods only extend it. Windows read the lists by reference or pointer, so a later
 * change to a list can invalidate what they hold. Balances, gender and school are not stored here
 * but read from the UI manager's slots at each call.
 */
#include "RaCGlintItemShopMgr.h"

#include "RAUSINGBIEFFECTINFO.h"
#include "RaAVATARINFO.h"
#include "RaCControl.h"
#include "RaCFrameCommon.h"
#include "RaCFrameRoot.h"
#include "RaCGlintProductDB.h"
#include "RaCItemInventory.h"
#include "RaCLocaleString.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIEventProcess.h"
#include "RaCUIMgr.h"
#include "RaCUIModeSwitcher.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"
#include "SbMsgRecords.h"

#include "KoArray.h"

#include "Platform/Files/FilePath.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace
{
enum
{
    PRODUCT_TABLE_UNITS = 33, // the product table's wide name
    PRODUCT_TEXT_UNITS = 1025 // and its two long texts
};

// A narrow text into its fixed field, always ended.
template <size_t N> void CopyText(char (&field)[N], const std::string &text)
{
    // One byte is kept for the ending zero, so a field of 32 bytes takes at most 31 bytes of text
    // and drops the rest.
    const size_t length = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// A wide field of the wire or a table, converted within its units into the narrow field.
template <size_t N> void CopyWide(char (&field)[N], const char16_t *wide, size_t units)
{
    CopyText(field, RaCUIEventProcess::WireName(wide, units, static_cast<int>(N)));
}

// The record comes back untyped and the caller casts it, so the slot number and the type in the
// cast must belong together. Null means that there is no UI manager or that the slot is empty.
const void *SlotRecord(int slot)
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    return ui ? ui->GetUIObjectSlotValue(slot) : nullptr;
}

// The first entry of the id, erased; nothing when there is none.
void EraseFirst(std::vector<RaGlintShopBoxEntry> &list, int entryID)
{
    const auto found = std::find_if(list.begin(), list.end(),
                                    [entryID](const RaGlintShopBoxEntry &e) { return e.entryID == entryID; });
    if (found != list.end())
        list.erase(found);
}

// The pointer leads into the vector and holds only until that list is next changed. With duplicate
// ids the earliest entry wins, the same one that EraseFirst would remove.
const RaGlintShopBoxEntry *FindFirst(const std::vector<RaGlintShopBoxEntry> &list, int entryID)
{
    for (const RaGlintShopBoxEntry &entry : list)
        if (entry.entryID == entryID)
            return &entry;
    return nullptr;
}

// The account id as a query value: bytes outside the unreserved set are escaped, so an id can never
// add a parameter of its own to the address.
std::string QueryValue(const char *text)
{
    static const char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (const char *p = text ? text : ""; *p; ++p)
    {
        // Made unsigned first: a byte above 127 could otherwise be negative, and c >> 4 would then
        // index before the start of HEX.
        const unsigned char c = static_cast<unsigned char>(*p);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~')
            out += static_cast<char>(c);
        else
        {
            // The byte is written as two hex digits, high half first: '&' is 0x26 and becomes
            // "%26", so it cannot start a new parameter.
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}
} // namespace

RaCGlintItemShopMgr::RaCGlintItemShopMgr()
{
    ReadChargeBase();
    ClearHistories();
}

RaCGlintItemShopMgr::~RaCGlintItemShopMgr()
{
    ClearProducts();
    // The manager owns this text as an array, and deleting null is harmless when none was set.
    delete[] m_pNoticeText;
    m_pNoticeText = nullptr;
}

void RaCGlintItemShopMgr::ReadChargeBase()
{
    m_ChargeBase.clear();
    // A missing file is no error: the base just stays empty, which HasWebChargeBase reports as
    // false.
    FILE *fp = std::fopen(PlatformPath(CHARGE_FILE).c_str(), "r");
    if (!fp)
        return;
    // One word; a longer one is cut at the buffer's size.
    char word[URL_BYTES] = {};
    // The width 1023 plus the ending zero needs a buffer of 1024 bytes, so URL_BYTES and this
    // format must change together. Reading stops at white space, so a base can hold no blanks.
    if (std::fscanf(fp, "%1023s", word) == 1)
        m_ChargeBase = word;
    std::fclose(fp);
}

// The mode switcher's root comes first and the root of UI control 1 is the fallback. Both can be
// missing, so callers must test for null.
RaCFrameRoot *RaCGlintItemShopMgr::GameFrameRoot()
{
    if (g_pUIModeSwitcher)
        if (RaCFrameRoot *root = g_pUIModeSwitcher->GetFrameRoot())
            return root;
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    RaCControl *control = ui ? ui->GetControl(1) : nullptr;
    return control ? control->GetFrameRoot() : nullptr;
}

// The pointer is borrowed. The main window sets it in InitFrame and clears it when it finishes or
// is destroyed, so the manager never deletes it.
void RaCGlintItemShopMgr::SetMainFrame(RaCFrameCommon *frame)
{
    m_pMainFrame = frame;
}

RaCFrameCommon *RaCGlintItemShopMgr::GetMainFrame() const
{
    return m_pMainFrame;
}

// ---- products ------------------------------------------------------------------------------------

void RaCGlintItemShopMgr::ClearProducts()
{
    for (std::vector<RaGlintShopProduct> &list : m_ProductLists)
        list.clear();
    // Lists and flag go together, so an emptied shop reports that it has no products. The pending
    // trade alarm id is dropped as well, while the charge product stays.
    m_productsLoaded = 0;
    m_pendingTradeAlarmId = -1;
}

void RaCGlintItemShopMgr::SetProductList(const std::vector<SBMSG::GLINT_PRODUCT> &products)
{
    ClearProducts();
    for (const SBMSG::GLINT_PRODUCT &wire : products)
    {
        // A product that the table does not know is dropped, since its name, texts and categories
        // come from there. The lists can therefore hold fewer products than the server sent.
        const RaGlintProduct *record = FindProductRecord(wire.productID);
        if (!record)
            continue;
        RaGlintShopProduct product;
        product.productID = wire.productID;
        product.price = wire.productPrice;
        product.displayOption = wire.dp_option;
        // The wire carries the price type as raw bytes, so it is copied into the integer and not
        // read through a cast pointer.
        std::memcpy(&product.priceType, wire.priceType, sizeof(product.priceType));
        CopyWide(product.name, record->szName, PRODUCT_TABLE_UNITS);
        // The text read last from the table is the summary.
        CopyWide(product.summary, record->szText1, PRODUCT_TEXT_UNITS);
        CopyWide(product.description, record->szText2, PRODUCT_TEXT_UNITS);
        product.secondIconID = record->nValue3;
        // List 0 gathers the products with display option 1 or 2, in addition to their category
        // lists: one with option 2 and CATEGORY_LIST_1 stands in both list 0 and list 1.
        if (product.displayOption == 1 || product.displayOption == 2)
            m_ProductLists[0].push_back(product);
        // A record can name several categories, and the product is copied into the list of each.
        // Values other than the three known ones are passed over.
        for (int32_t category : record->categories)
        {
            switch (category)
            {
            case CATEGORY_LIST_1:
                m_ProductLists[1].push_back(product);
                break;
            case CATEGORY_LIST_2:
                m_ProductLists[2].push_back(product);
                break;
            case CATEGORY_LIST_3:
                m_ProductLists[3].push_back(product);
                break;
            default:
                break;
            }
        }
    }
    // Built from the table alone, so its price fields keep their defaults. If the table has no
    // such record, only the id is set.
    m_ChargeProduct = RaGlintShopProduct();
    m_ChargeProduct.productID = CHARGE_PRODUCT;
    if (const RaGlintProduct *charge = FindProductRecord(CHARGE_PRODUCT))
    {
        CopyWide(m_ChargeProduct.name, charge->szName, PRODUCT_TABLE_UNITS);
        CopyWide(m_ChargeProduct.summary, charge->szText1, PRODUCT_TEXT_UNITS);
        CopyWide(m_ChargeProduct.description, charge->szText2, PRODUCT_TEXT_UNITS);
    }
    // Set even when no product was kept, so an empty answer counts as loaded and the main window
    // does not ask again.
    m_productsLoaded = 1;
}

int RaCGlintItemShopMgr::IsProductListLoaded() const
{
    return m_productsLoaded;
}

const std::vector<RaGlintShopProduct> &RaCGlintItemShopMgr::GetProductList(int category) const
{
    // A category out of range falls back to list 0. The reference is to the live list, which
    // SetProductList refills, so a window that keeps entries has to copy them, as the main window
    // does.
    return m_ProductLists[category >= 0 && category < PRODUCT_LISTS ? category : 0];
}

const RaGlintShopProduct &RaCGlintItemShopMgr::GetChargeProduct() const
{
    return m_ChargeProduct;
}

// A product can stand in several lists; list 0 is searched first, and the copies have the same
// content. The pointer holds until the products are next cleared or set.
const RaGlintShopProduct *RaCGlintItemShopMgr::FindProduct(int productID) const
{
    for (const std::vector<RaGlintShopProduct> &list : m_ProductLists)
        for (const RaGlintShopProduct &product : list)
            if (product.productID == productID)
                return &product;
    return nullptr;
}

const RaGlintProduct *RaCGlintItemShopMgr::FindProductRecord(int productID)
{
    return g_RaCGlintProductDB.FindGlintProduct(productID);
}

// ---- balances and texts --------------------------------------------------------------------------

int32_t RaCGlintItemShopMgr::GetGlintBalance() const
{
    const auto *info = static_cast<const RaMYAVATARINFO *>(SlotRecord(SLOT_MY_AVATAR_INFO));
    return info ? info->glintHand : 0;
}

// Type 0 is Glint and type 1 is game money; any other type has a balance of 0, as does a slot
// without its record. CanAfford then refuses every price above 0.
int64_t RaCGlintItemShopMgr::GetBalance(int priceType) const
{
    if (priceType == 0)
        return GetGlintBalance();
    if (priceType == 1)
    {
        const auto *inventory = static_cast<const RaCItemInventory *>(SlotRecord(SLOT_INVENTORY));
        return inventory ? inventory->GetMoney() : 0;
    }
    return 0;
}

bool RaCGlintItemShopMgr::CanAfford(int priceType, int64_t price) const
{
    return GetBalance(priceType) >= price;
}

std::string RaCGlintItemShopMgr::FormatPrice(int priceType, int64_t price)
{
    if (priceType != 0 && priceType != 1)
        return "??";
    RaTextArgList args;
    AddTextArgInt64(args, price);
    return GetLocaleStringEx(priceType == 0 ? TEXT_PRICE_GLINT : TEXT_PRICE_MONEY, &args, 1, 1);
}

std::string RaCGlintItemShopMgr::FormatDate(int32_t date)
{
    std::string text = std::to_string(date);
    // A date has at least five digits; a shorter or negative number is shown as it is, since its
    // dashes would stand before its sign or outside the text.
    if (date < 0 || text.size() < 5)
        return text;
    // The rear dash goes in first. For 12345678 the text becomes "123456-78", now nine characters
    // long, and the second dash at 9 - 5 = 4 gives "1234-56-78". With five digits, 12345 becomes
    // "123-45" and then "1-23-45".
    text.insert(text.size() - 2, "-");
    text.insert(text.size() - 5, "-");
    return text;
}

// The result points to a member buffer that the next call overwrites, so it has to be used or
// copied before then. Nothing is put between the base and the first parameter, so the base must
// bring its own separator.
const char *RaCGlintItemShopMgr::GetChargeUrl()
{
    std::memset(m_ChargeUrl, 0, sizeof(m_ChargeUrl));
    const RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr();
    const std::string account = QueryValue(sender ? sender->GetLoginAccountId() : "");
    // snprintf cuts what does not fit; the buffer always ends.
    std::snprintf(m_ChargeUrl, sizeof(m_ChargeUrl), "%sgUsn=%d&user_id=%s&idsrl=%d", m_ChargeBase.c_str(),
                  GetGameDetail(DETAIL_USER), account.c_str(), GetGameDetail(DETAIL_SESSION));
    return m_ChargeUrl;
}

const std::string &RaCGlintItemShopMgr::GetChargeBase() const
{
    return m_ChargeBase;
}

bool RaCGlintItemShopMgr::HasWebChargeBase() const
{
    for (const char *scheme : {"http://", "https://"})
    {
        const size_t length = std::strlen(scheme);
        // The length test keeps std::equal inside the string and also turns down a base that is
        // nothing but the scheme. Only the base is lowered for the comparison, because the schemes
        // are written in lower case, so capitals in the file match too.
        if (m_ChargeBase.size() > length &&
            std::equal(scheme, scheme + length, m_ChargeBase.begin(),
                       [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
            return true;
    }
    return false;
}

// ---- the phone book ------------------------------------------------------------------------------

void RaCGlintItemShopMgr::OpenPhoneBook()
{
    // The phone window takes the place of the inventory; SetFriend swaps the two back after a
    // friend is picked.
    UICallRaCGameMainMenuFrameShowPhoneFrame(1);
    UICallRaCGameMainMenuFrameShowInvenFrame(0);
}

void RaCGlintItemShopMgr::SetFriend(const char16_t *name, int phone)
{
    char narrow[RaGlintShopProduct::NAME_BYTES] = {};
    if (name)
        WideToMulti(name, narrow, sizeof(narrow));
    char number[16] = {};
    // Short numbers are filled with zeros to eight digits, so 1234 becomes "00001234". The buffer
    // of 16 bytes holds any 32-bit value.
    std::snprintf(number, sizeof(number), "%08d", phone);
    if (RaCFrameRoot *root = GameFrameRoot())
    {
        // If both dialogs are shown, only the large one gets the recipient. The windows are
        // swapped back below even when neither is shown.
        if (root->IsFrameShownById(SETUP_LARGE_CLASS))
            UICallRaCGlintItemShopSetupLargeSetRecipient(
                RaCFrameCommon::AsFrame(root->FindFrameById(SETUP_LARGE_CLASS)), narrow, number);
        else if (root->IsFrameShownById(SETUP_SMALL_CLASS))
            UICallRaCGlintItemShopSetupSmallSetRecipient(
                RaCFrameCommon::AsFrame(root->FindFrameById(SETUP_SMALL_CLASS)), narrow, number);
    }
    UICallRaCGameMainMenuFrameShowPhoneFrame(0);
    UICallRaCGameMainMenuFrameShowInvenFrame(1);
}

// ---- histories -----------------------------------------------------------------------------------

RaGlintShopBoxEntry RaCGlintItemShopMgr::BoxEntryOf(const SBMSG::GLINT_PRODUCT_PRESENT_BOX &present)
{
    RaGlintShopBoxEntry entry;
    entry.productID = present.idProduct;
    entry.entryID = present.idPresent;
    CopyWide(entry.name, present.nameChar, std::size(present.nameChar));
    entry.eventDate = present.eventDate;
    CopyWide(entry.memo, present.memo, std::size(present.memo));
    return entry;
}

RaGlintShopBoxEntry RaCGlintItemShopMgr::BoxEntryOf(const SBMSG::GLINT_PRODUCT_HISTORY &record)
{
    // This record fills neither memo nor phone, so both keep the defaults of the entry.
    RaGlintShopBoxEntry entry;
    entry.productID = record.idProduct;
    entry.entryID = record.idPresent;
    CopyWide(entry.name, record.nameChar, std::size(record.nameChar));
    entry.eventDate = record.eventDate;
    return entry;
}

RaGlintShopBoxEntry RaCGlintItemShopMgr::BoxEntryOf(const SBMSG::GLINT_TEASE_HISTORY &tease)
{
    RaGlintShopBoxEntry entry;
    entry.productID = tease.idProduct;
    // The tease's own id takes the place of the present id, which lets FindFirst and EraseFirst
    // serve teases and presents alike.
    entry.entryID = tease.idTease;
    entry.phone = tease.phone;
    CopyWide(entry.name, tease.nameChar, std::size(tease.nameChar));
    entry.eventDate = tease.eventDate;
    CopyWide(entry.memo, tease.memo, std::size(tease.memo));
    return entry;
}

RaGlintShopGlintRecord RaCGlintItemShopMgr::GlintRecordOf(const SBMSG::GLINT_HISTORY &record)
{
    RaGlintShopGlintRecord line;
    line.eventDate = record.eventDate;
    // The kind is a UTF-16 field carried as bytes.
    char16_t kind[sizeof(record.kind) / sizeof(char16_t)];
    // Copying into an array of char16_t gives the text proper alignment, which a cast of the byte
    // field would not promise. The length passed on is in units, not bytes.
    std::memcpy(kind, record.kind, sizeof(kind));
    CopyWide(line.kind, kind, std::size(kind));
    line.amount = record.glint;
    CopyWide(line.usage, record.usage, std::size(record.usage));
    return line;
}

// The flags are cleared along with the lists; otherwise an emptied list would pass for one that
// the server had sent.
void RaCGlintItemShopMgr::ClearHistories()
{
    m_NewPresents.clear();
    m_ReceivedPresentHistory.clear();
    m_GivenPresentHistory.clear();
    m_TeaseHistory.clear();
    m_GlintHistory.clear();
    std::fill(std::begin(m_loaded), std::end(m_loaded), 0);
}

void RaCGlintItemShopMgr::SetNewPresents(const std::vector<SBMSG::GLINT_PRODUCT_PRESENT_BOX> &presents)
{
    m_NewPresents.clear();
    for (const SBMSG::GLINT_PRODUCT_PRESENT_BOX &present : presents)
        AddNewPresent(present);
    // Set even for an empty answer, so "no presents" counts as loaded. The flags are numbered 0
    // for new presents, 1 for received, 2 for given, 3 for teases and 4 for the Glint history.
    m_loaded[0] = 1;
}

void RaCGlintItemShopMgr::AddNewPresent(const SBMSG::GLINT_PRODUCT_PRESENT_BOX &present)
{
    m_NewPresents.push_back(BoxEntryOf(present));
}

const std::vector<RaGlintShopBoxEntry> &RaCGlintItemShopMgr::GetNewPresents() const
{
    return m_NewPresents;
}

int RaCGlintItemShopMgr::GetNewPresentCount() const
{
    return static_cast<int>(m_NewPresents.size());
}

const RaGlintShopBoxEntry *RaCGlintItemShopMgr::FindNewPresent(int presentID) const
{
    return FindFirst(m_NewPresents, presentID);
}

void RaCGlintItemShopMgr::RemoveNewPresent(int presentID)
{
    EraseFirst(m_NewPresents, presentID);
}

void RaCGlintItemShopMgr::OpenPresent(int presentID)
{
    // Copied to the front of the received history before the removal below, because the pointer
    // leads into m_NewPresents and is no longer valid after the erase. An unknown id changes
    // neither list.
    if (const RaGlintShopBoxEntry *present = FindNewPresent(presentID))
        m_ReceivedPresentHistory.insert(m_ReceivedPresentHistory.begin(), *present);
    RemoveNewPresent(presentID);
}

// Any value other than 0 means the given presents and 0 means the received ones; the other present
// history methods read the argument in the same way.
std::vector<RaGlintShopBoxEntry> &RaCGlintItemShopMgr::PresentHistory(int given)
{
    return given ? m_GivenPresentHistory : m_ReceivedPresentHistory;
}

void RaCGlintItemShopMgr::SetPresentHistory(const std::vector<SBMSG::GLINT_PRODUCT_HISTORY> &history, int given)
{
    // An answer replaces the list: two answers to requests sent before the first came would
    // otherwise show every row twice.
    std::vector<RaGlintShopBoxEntry> &list = PresentHistory(given);
    list.clear();
    for (const SBMSG::GLINT_PRODUCT_HISTORY &record : history)
        list.push_back(BoxEntryOf(record));
    m_loaded[given ? 2 : 1] = 1;
}

void RaCGlintItemShopMgr::AddPresentHistory(const SBMSG::GLINT_PRODUCT_HISTORY &record, int given, int atFront)
{
    std::vector<RaGlintShopBoxEntry> &list = PresentHistory(given);
    list.insert(atFront ? list.begin() : list.end(), BoxEntryOf(record));
}

const std::vector<RaGlintShopBoxEntry> &RaCGlintItemShopMgr::GetPresentHistory(int given) const
{
    return given ? m_GivenPresentHistory : m_ReceivedPresentHistory;
}

int RaCGlintItemShopMgr::GetPresentHistoryCount(int given) const
{
    return static_cast<int>(GetPresentHistory(given).size());
}

void RaCGlintItemShopMgr::RemovePresentHistory(int entryID, int given)
{
    EraseFirst(PresentHistory(given), entryID);
}

void RaCGlintItemShopMgr::SetTeaseHistory(const std::vector<SBMSG::GLINT_TEASE_HISTORY> &teases)
{
    m_TeaseHistory.clear();
    for (const SBMSG::GLINT_TEASE_HISTORY &tease : teases)
        AddTeaseHistory(tease);
    m_loaded[3] = 1;
}

void RaCGlintItemShopMgr::AddTeaseHistory(const SBMSG::GLINT_TEASE_HISTORY &tease)
{
    // New teases go to the back, so the front one has been held longest and makes room.
    // SetTeaseHistory adds through here as well, so an answer longer than TEASE_LIMIT keeps only
    // its last entries.
    if (m_TeaseHistory.size() >= TEASE_LIMIT)
        m_TeaseHistory.erase(m_TeaseHistory.begin());
    m_TeaseHistory.push_back(BoxEntryOf(tease));
}

const std::vector<RaGlintShopBoxEntry> &RaCGlintItemShopMgr::GetTeaseHistory() const
{
    return m_TeaseHistory;
}

int RaCGlintItemShopMgr::GetTeaseHistoryCount() const
{
    return static_cast<int>(m_TeaseHistory.size());
}

const RaGlintShopBoxEntry *RaCGlintItemShopMgr::FindTease(int teaseID) const
{
    return FindFirst(m_TeaseHistory, teaseID);
}

void RaCGlintItemShopMgr::RemoveTease(int teaseID)
{
    EraseFirst(m_TeaseHistory, teaseID);
}

void RaCGlintItemShopMgr::SetGlintHistory(const std::vector<SBMSG::GLINT_HISTORY> &history)
{
    m_GlintHistory.clear();
    for (const SBMSG::GLINT_HISTORY &record : history)
        m_GlintHistory.push_back(GlintRecordOf(record));
    m_loaded[4] = 1;
}

void RaCGlintItemShopMgr::AddGlintHistory(const SBMSG::GLINT_HISTORY &record, int atFront)
{
    m_GlintHistory.insert(atFront ? m_GlintHistory.begin() : m_GlintHistory.end(), GlintRecordOf(record));
}

const std::vector<RaGlintShopGlintRecord> &RaCGlintItemShopMgr::GetGlintHistory() const
{
    return m_GlintHistory;
}

int RaCGlintItemShopMgr::GetGlintHistoryCount() const
{
    return static_cast<int>(m_GlintHistory.size());
}

int RaCGlintItemShopMgr::IsListLoaded(int list) const
{
    // A number outside the known lists reads as not loaded and does not index past the flags.
    return list >= 0 && list < HISTORY_LISTS ? m_loaded[list] : 0;
}

// ---- the own avatar ------------------------------------------------------------------------------

KoArray<RAUSINGBIEFFECTINFO> *RaCGlintItemShopMgr::GetUsingEffectList()
{
    // The call table entry may not be filled in, and then there is no list to give.
    if (!g_RaGameCalls.pfnGetUsingGlintEffectList)
        return nullptr;
    // The smart pointer holds the avatar only for the length of this call, so the returned list
    // should be read at once and not stored.
    QxCPtr<QxCObject> avatar = GetObject(GetGameDetail(0));
    return avatar ? g_RaGameCalls.pfnGetUsingGlintEffectList(avatar.Get()) : nullptr;
}

const RAUSINGBIEFFECTINFO *RaCGlintItemShopMgr::GetUsingEffect(int index)
{
    const KoArray<RAUSINGBIEFFECTINFO> *list = GetUsingEffectList();
    return list ? list->GetAt(index) : nullptr;
}

int32_t RaCGlintItemShopMgr::GetPlayerGender() const
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    // This slot holds the value itself, not a pointer to a record. Without a UI manager the result
    // is 0, which matches no product that asks for a gender.
    return ui ? ui->GetUIObjectSlot(SLOT_GENDER) : 0;
}

int32_t RaCGlintItemShopMgr::GetPlayerSchool() const
{
    const auto *info = static_cast<const RaAVATARINFO *>(SlotRecord(SLOT_DISPLAY_INFO));
    return info ? info->nSchoolID : 0;
}

const char *RaCGlintItemShopMgr::GetNoticeText() const
{
    // The manager keeps ownership and deletes the text in its destructor, so a caller must not
    // free it. It can be null.
    return m_pNoticeText;
}

bool RaCGlintItemShopMgr::CanUseOtherWindows() const
{
    // A closed shop blocks nothing. While it is open, the info body or either setup dialog being
    // shown blocks the other windows, but the catalogue window alone does not.
    if (!m_shopOpen)
        return true;
    RaCFrameRoot *root = GameFrameRoot();
    if (!root)
        return true;
    for (uint32_t id : {INFO_BODY_CLASS, SETUP_LARGE_CLASS, SETUP_SMALL_CLASS})
        if (root->IsFrameShownById(id))
            return false;
    return true;
}

// ---- marks ---------------------------------------------------------------------------------------

void RaCGlintItemShopMgr::SetShopOpen(int open)
{
    m_shopOpen = open;
}

int RaCGlintItemShopMgr::IsShopOpen() const
{
    return m_shopOpen;
}

void RaCGlintItemShopMgr::SetRequestPending(int pending)
{
    m_requestPending = pending;
}

int RaCGlintItemShopMgr::IsRequestPending() const
{
    return m_requestPending;
}

int RaCGlintItemShopMgr::IsOpenMark(int mark) const
{
    // Mark 0 is the open shop and mark 1 the pending request; other numbers read as 0.
    return mark == 0 ? m_shopOpen : mark == 1 ? m_requestPending : 0;
}

void RaCGlintItemShopMgr::ClearShopOpen()
{
    // Both marks go together, so a closed shop does not leave a request pending.
    m_shopOpen = 0;
    m_requestPending = 0;
}

void RaCGlintItemShopMgr::SetPendingTradeAlarmId(int id)
{
    // The value -1 stands for none; ClearProducts puts it back, so a new product list drops an id
    // still waiting here.
    m_pendingTradeAlarmId = id;
}

int RaCGlintItemShopMgr::GetPendingTradeAlarmId() const
{
    return m_pendingTradeAlarmId;
}

void RaCGlintItemShopMgr::SetSelectedProductId(int id)
{
    m_selectedProductId = id;
}

int RaCGlintItemShopMgr::GetSelectedProductId() const
{
    return m_selectedProductId;
}

void RaCGlintItemShopMgr::SetLastGlintRemain(int value)
{
    // Kept in m_presentLimitValue, the same member that GetLastGlintRemain reads.
    m_presentLimitValue = value;
}

int RaCGlintItemShopMgr::GetLastGlintRemain() const
{
    return m_presentLimitValue;
}

void RaCGlintItemShopMgr::SetEntryFlags(const int32_t flags[7])
{
    // All seven values are read, so the caller's array must be that long. Only the flags change
    // here, not the lists: with 1, 0, 0, 1, 0, 0, 0 the purchase notice is set and the present box
    // alone counts as loaded.
    m_entryNotice1 = flags[0];
    m_entryNotice2 = flags[1];
    // Values 3 to 6 and 2: the box, the received, the given, the teases and the Glint history.
    m_loaded[0] = flags[3];
    m_loaded[1] = flags[4];
    m_loaded[2] = flags[5];
    m_loaded[3] = flags[6];
    m_loaded[4] = flags[2];
}

int RaCGlintItemShopMgr::TakePurchaseNotice()
{
    // Reading clears the notice, so it is reported once, and a second call gives 0 until
    // SetEntryFlags sets it again.
    const int notice = m_entryNotice1;
    m_entryNotice1 = 0;
    return notice;
}

int RaCGlintItemShopMgr::TakePresentNotice()
{
    // Works like TakePurchaseNotice on the second entry flag; the two are cleared independently.
    const int notice = m_entryNotice2;
    m_entryNotice2 = 0;
    return notice;
}
