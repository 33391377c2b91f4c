// The UI fuzz target's case of the premium shop main window: product lists from the bytes (any
// count, price, price type, display option and second icon) handed to the manager and refreshed,
// between clicks on the window's buttons, radios and slots, hovers anywhere, money and Glint texts of
// any value and page texts of any numbers; every icon reference given back at the close.
#include "RaCFrameRoot.h"
#include "RaCGlintItemShopItemDesc.h"
#include "RaCGlintItemShopMainFrame.h"
#include "RaCGlintItemShopMgr.h"
#include "RaCGlintProductDB.h"
#include "RaCRenderGlintProductIcon.h"
#include "RaCToolTipMgr.h"
#include "RaFuzzIconLedger.h"
#include "RaUIFuzzCase.h"
#include "RaUIFuzzReader.h"
#include "SbMsgRecords.h"
#include "SbTableWriter.h"
#include "TestSupport/RaTestEngine.h"
#include "WQMsgList.h"

#include "DecryptManager.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MRadioButton.h"
#include "MStatic.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
using Main = RaCGlintItemShopMainFrame;

// Sets rectangle, position and id before the control enters the tree, then appends it to the
// parent's children. The pointer handed back carries no reference of its own: the parent holds the
// control, so callers may use it only until the tree is destroyed.
template <class T> T *Add(MIBase2D *parent, T *object, int32_t id, int32_t x = 0, int32_t y = 0)
{
    MIBase2D *node = static_cast<MIBase2D *>(object);
    const RECT rect = {0, 0, 20, 20};
    const POINT position = {x, y};
    node->SetRect(&rect);
    node->SetPosition(&position);
    node->SetControlID(id);
    MPOSITION at = nullptr;
    parent->InsertChild(&at, parent->End(), node);
    // Gives back the reference that came from new. It has to follow InsertChild, since before that
    // nothing else holds the control.
    node->Release();
    return object;
}

// Products 0 to 15 of every category number the shop knows, with requirements.
void LoadTable()
{
    // The product database is global and outlasts one run, so its rows go in once per process. The
    // flag may be set before the loading because a failed load aborts, so a half-loaded table is
    // never carried into a later run.
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    SbTableWriter products, categories;
    for (int id = 0; id < 16; ++id)
    {
        products.AddInt(id).AddCharString("c").AddWordString(u"\uAC00 name").AddWordString(u"d $1 <br>");
        products.AddWordString(u"s").AddInt(id % 3).AddInt(id % 5).AddInt(id).EndRow();
        // The low three bits of the id choose its categories: bit 0 is category 4, bit 1 is 5 and
        // bit 2 is 6. Product 5 (binary 101) lands in 4 and 6, product 7 in all three, and
        // products 0 and 8 in none.
        for (int category : {4, 5, 6})
            if ((id >> (category - 4)) & 1)
                categories.AddInt(id).AddInt(category).EndRow();
    }
    // The rows are fixed and owe nothing to the fuzz bytes, so a refusal here means the setup no
    // longer matches the table's layout, and the run stops at once.
    const auto load = [](const SbTableWriter &rows, int table) {
        const std::string plain = rows.GetPlain();
        DecryptManager bytes;
        if (!bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())) ||
            !g_RaCGlintProductDB.LoadRows(table, bytes, "t"))
            std::abort();
    };
    load(products, RaCGlintProductDB::TABLE_PRODUCTS);
    load(categories, RaCGlintProductDB::TABLE_CATEGORIES);
}

// The window's own ids and some others.
constexpr int32_t CLICKS[] = {Main::ID_CHARGE,
                              Main::ID_GLINT_PRESENT,
                              Main::ID_PRESENT_BOX,
                              Main::ID_REFRESH_BALANCE,
                              Main::ID_GLINT_HISTORY,
                              Main::ID_IN_USE,
                              Main::ID_NEXT_PAGE,
                              Main::ID_PREVIOUS_PAGE,
                              Main::ID_CLOSE,
                              Main::ID_FIRST_CATEGORY,
                              Main::ID_BUY,
                              Main::ID_PRESENT,
                              Main::ID_REQUEST,
                              0,
                              -1};

// Builds the window with its controls, then reads the bytes as a series of steps: one byte picks
// the action and the action takes its own arguments. The icon ledger is checked after each step
// and again once the window is finished.
void WorkShopWindow(const uint8_t *data, size_t size)
{
    LoadTable();
    RaTestEngine engine;
    RaFuzzIconLedger icons;
    // The ledger goes in before any frame exists, so that the icon references taken during set-up
    // are counted as well.
    engine.SetIIconTexDB(&icons);
    RaUIFuzzReader in(data, size);
    {
        // The manager lives in its own scope, which outlasts the frame tree but ends before the
        // ledger is detached from the engine.
        RaCGlintItemShopMgr shop;
        auto *root = new RaCGameFrameRoot;
        MIBase2D *rootNode = static_cast<MIBase2D *>(root);
        auto *desc = Add(rootNode, new RaCGlintItemShopItemDesc, 0);
        for (int k = 0; k < 3; ++k)
            Add(static_cast<MIBase2D *>(desc), new MEditBox, RaCGlintItemShopItemDesc::ID_NAME + k);
        // InitFrame comes after the children of a frame are in place, here and for the main window
        // below, so that it runs over the full set of controls.
        desc->InitFrame();
        auto *window = Add(rootNode, new Main, 0);
        MIBase2D *node = static_cast<MIBase2D *>(window);
        for (int32_t id : {Main::ID_MONEY, Main::ID_GLINT, Main::ID_PAGE})
            Add(node, new MEditBox, id);
        for (int k = 0; k < Main::CATEGORIES; ++k)
            Add(node, new MRadioButton, Main::ID_FIRST_CATEGORY + k);
        for (int i = 0; i < Main::SLOTS; ++i)
        {
            // Slots lie three to a row, 196 apart, with the second row at y 346. Slot 4 has column
            // 4 % 3 = 1, so it sits at x 359, y 346.
            const int32_t x = 163 + 196 * (i % 3), y = i < 3 ? 96 : 346;
            // Each kind of control has a base id and slot i uses base + i, which is the arithmetic
            // the click step relies on to reach a slot.
            for (int32_t first : {Main::ID_BUY, Main::ID_PRESENT, Main::ID_REQUEST})
                Add(node, new MButton, first + i, x, y);
            for (int32_t first : {Main::ID_NAME, Main::ID_PRICE, Main::ID_SUMMARY})
                Add(node, new MEditBox, first + i, x, y);
            Add(node, new RaCRenderGlintProductIcon, Main::ID_ICON + i, x, y);
            Add(node, new MStatic, Main::ID_HIGHLIGHT + i, x, y);
            Add(node, new MStatic, Main::ID_MARK + i, x, y);
        }
        // An extra button with two uses: it is the sender of clicks whose id matches no child, and
        // the control that is moved about for hovers.
        MButton *probe = Add(node, new MButton, 999);
        window->InitFrame();
        while (in.More())
        {
            switch (in.Take<uint8_t>() % 7)
            {
            case 0: {
                WQMsgList<SBMSG::GLINT_PRODUCT> list;
                // Between 0 and 39 products, so the empty list is covered too.
                list.resize(in.Take<uint8_t>() % 40);
                for (SBMSG::GLINT_PRODUCT &p : list)
                {
                    // Ids run from 0 to 16 while the table ends at 15, so 16 is a product the
                    // database does not know.
                    p.productID = in.Take<uint8_t>() % 17;
                    p.productPrice = in.Take<int64_t>();
                    // The remainder of a signed byte keeps its sign, so the option ranges from -3
                    // to 3 and the price type below from -2 to 2. A byte of 0xFF is -1 and stays
                    // -1 in both.
                    p.dp_option = in.Take<int8_t>() % 4;
                    const int32_t type = in.Take<int8_t>() % 3;
                    std::memcpy(p.priceType, &type, sizeof(type));
                }
                shop.SetProductList(list);
                break;
            }
            case 1:
                window->BringToFront();
                break;
            case 2: {
                const int32_t first = CLICKS[in.Take<uint8_t>() % std::size(CLICKS)];
                // Ids from ID_FIRST_CATEGORY upward are treated as bases, and a further byte adds
                // 0 to 7 to reach the controls that follow. Smaller ids are used as they are and
                // take no further byte.
                const int32_t id = first + (first >= Main::ID_FIRST_CATEGORY ? in.Take<uint8_t>() % 8 : 0);
                MIBase2D *control = window->FindChildById(id);
                // An id without a control falls back to the probe, so OnNotify is not handed a
                // null sender.
                window->OnNotify(control ? control : probe, 0x10000);
                break;
            }
            case 3: {
                const POINT at = {in.Take<int16_t>(), in.Take<int16_t>()};
                // The hover is aimed by moving the probe itself. Both coordinates span the whole
                // int16_t range, so they may be negative or far outside the window.
                static_cast<MIBase2D *>(probe)->SetPosition(&at);
                RaSToolTipRequest request;
                window->PrepareToolTip(probe, &request);
                break;
            }
            case 4:
                window->SetMoneyText(in.Take<int64_t>());
                window->SetGlintText(in.Take<int32_t>());
                window->SetPageText(in.Take<int32_t>(), in.Take<int32_t>());
                break;
            case 5:
                window->Enable(in.Take<uint8_t>() & 1);
                break;
            default:
                window->ShowFundsError(in.Take<int8_t>());
                break;
            }
            // One reference per shown product and overlay, never more than a page's.
            if (icons.Held() < 0 || icons.Held() > 2 * Main::SLOTS)
                std::abort();
        }
        // The count must reach zero through FinishFrame alone. The check stands before Destroy, so
        // a reference given back only by destruction counts as a leak.
        window->FinishFrame();
        if (icons.Held() != 0)
            std::abort();
        rootNode->Destroy();
        rootNode->Release();
    }
    // The ledger is a local declared after the engine and so dies first. Detaching it keeps the
    // engine from holding a dangling pointer during its own destruction.
    engine.SetIIconTexDB(nullptr);
}

// Constructed during static initialisation; it ties the case's number and label to the function,
// which nothing else here calls.
RaUIFuzzCase s_Case(RAUI_FUZZ_GLINT_SHOP_MAIN, "premium shop main window", &WorkShopWindow);
} // namespace
