// The UI fuzz case of the premium shop info body: the box, the histories and the requests from the
// bytes (any count, ids and products) handed to the manager, removed while a page shows, between tabs
// of any number, lists of any kind, paging, clicks on every row button, the body's buttons and the
// panels' radios, and charge results of any balance; the browser is one that makes no window.
#include "RaCFrameRoot.h"
#include "RaCGlintItemShopGlintHandleList.h"
#include "RaCGlintItemShopInfoBody.h"
#include "RaCGlintItemShopInfoListBody.h"
#include "RaCGlintItemShopInfoPanel.h"
#include "RaCGlintItemShopMgr.h"
#include "RaCGlintItemShopSetupSmall.h"
#include "RaCGlintItemShopTakePresentList.h"
#include "RaCGlintItemShopUsingItemList.h"
#include "RaUIFuzzCase.h"
#include "RaUIFuzzReader.h"
#include "SbMsgRecords.h"
#include "TestSupport/RaTestEngine.h"
#include "WQMsgList.h"

#include "MButton.h"
#include "MEditBox.h"
#include "MRadioButton.h"
#include "MStatic.h"

#include <cstdlib>

namespace
{
using Body = RaCGlintItemShopInfoBody;
using List = RaCGlintItemShopInfoListBody;

// Lets the info body go through its browser calls without a window. Initialize reports 1 and the
// window handle is null, so the body has to cope with a browser that has no window. The one check
// is in Navigate, which aborts on a null address.
class NoBrowser : public RaIChargeBrowser
{
  public:
    int Initialize(int, int, int, int, HWND, bool) override
    {
        return 1;
    }
    void Navigate(const char *address) override
    {
        if (!address)
            std::abort();
    }
    void Resize(int, int, int, int) override
    {
    }
    HWND GetWindowHandle() override
    {
        return nullptr;
    }
    void CloseWebPage() override
    {
    }
};

// A control of 20 x 20 pixels: the browser area has a size to work with.
template <class T> T *Add(MIBase2D *parent, T *object, int32_t id)
{
    const RECT rect = {0, 0, 20, 20};
    static_cast<MIBase2D *>(object)->SetRect(&rect);
    return RaUIFuzzAdd(parent, object, id);
}

// Reads 0 to 15 records as raw bytes, so T has to be a plain record. A count byte of 37 gives 5
// records, and no field is corrected afterwards.
template <class T> WQMsgList<T> Records(RaUIFuzzReader &in)
{
    WQMsgList<T> list;
    list.resize(in.Take<uint8_t>() % 16);
    for (T &record : list)
        record = in.Take<T>();
    return list;
}

// Builds the info body, its panels, its list body and the small dialog under one root, then mixes
// new data, removals, tab and list changes and clicks as the input says. The manager's data can
// thus change under a page that is already showing, and the paging state is checked after each
// step.
void WorkInfoBody(const uint8_t *data, size_t size)
{
    RaTestEngine engine;
    RaUIFuzzReader in(data, size);
    // The factory is static state of the body class, so it is set before the body is made and
    // taken back at the end. It returns a new object on each call, which its caller then owns.
    Body::SetBrowserFactory([]() -> RaIChargeBrowser * { return new NoBrowser; });
    {
        RaCGlintItemShopMgr shop;
        auto *root = new RaCGameFrameRoot;
        MIBase2D *rootNode = static_cast<MIBase2D *>(root);
        auto *dialog = Add(rootNode, new RaCGlintItemShopSetupSmall, 0);
        auto *body = Add(rootNode, new Body, 0);
        MIBase2D *node = body;
        for (int32_t id : {102800, 102801, 102802, 102803, 102812, 259})
            Add(node, new MButton, id);
        Add(node, new MStatic, Body::ID_TITLE);
        auto *area = Add(node, new MStatic, Body::ID_BROWSER_AREA);
        Add(static_cast<MIBase2D *>(area), new MEditBox, 102806);
        // The purchase result sits inside the browser area, not directly under the body, together
        // with the edit box above.
        auto *result = Add(static_cast<MIBase2D *>(area), new RaCGlintItemShopInfoPurchaseResult, 0);
        for (int32_t id = 102752; id <= 102755; ++id)
            Add(static_cast<MIBase2D *>(result), new MEditBox, id);
        Add(node, new RaCGlintItemShopInfoChargeNotice, 0);
        auto *tabs = Add(node, new RaCGlintItemShopInfoChargeTabBody, 0);
        for (int32_t id : {102784, 102785})
            Add(static_cast<MIBase2D *>(tabs), new MRadioButton, id);
        Add(node, new RaCGlintItemShopInfoAccount, 0);
        Add(node, new RaCGlintItemShopInfoGlint, 0);
        auto *presentTabs = Add(node, new RaCGlintItemShopInfoPresentTabBody, 0);
        for (int32_t id = 102976; id <= 102979; ++id)
            Add(static_cast<MIBase2D *>(presentTabs), new MRadioButton, id);
        auto *list = Add(node, new List, 0);
        MIBase2D *listNode = list;
        Add(listNode, new MStatic, List::ID_TITLE);
        Add(listNode, new RaCGlintItemShopGlintHandleList, List::ID_GLINT_LIST);
        Add(listNode, new RaCGlintItemShopUsingItemList, List::ID_USING_LIST);
        auto *presents = Add(listNode, new RaCGlintItemShopTakePresentList, List::ID_PRESENT_LIST);
        // The ids from ID_RECEIVED_DELETE up to, but not including, ID_NEXT are the row buttons.
        // They are children of the present list itself, which matters for the click step below.
        for (int32_t id = List::ID_RECEIVED_DELETE; id < List::ID_NEXT; ++id)
            Add(static_cast<MIBase2D *>(presents), new MButton, id);
        for (int32_t id : {List::ID_NEXT, List::ID_PREVIOUS})
            Add(listNode, new MButton, id);
        // Sender for clicks whose id matches no control, so that the body also gets a notification
        // from a button it does not know.
        MButton *probe = Add(node, new MButton, 999);
        dialog->InitFrame();
        body->InitFrame();
        while (in.More())
        {
            switch (in.Take<uint8_t>() % 9)
            {
            case 0:
                shop.SetNewPresents(Records<SBMSG::GLINT_PRODUCT_PRESENT_BOX>(in));
                break;
            case 1:
                // The kind is held to 0 or 1 here, while the records stay raw.
                shop.SetPresentHistory(Records<SBMSG::GLINT_PRODUCT_HISTORY>(in), in.Take<uint8_t>() & 1);
                break;
            case 2:
                shop.SetTeaseHistory(Records<SBMSG::GLINT_TEASE_HISTORY>(in));
                break;
            case 3:
                shop.SetGlintHistory(Records<SBMSG::GLINT_HISTORY>(in));
                break;
            case 4:
                // An entry gone while its page shows.
                shop.RemoveNewPresent(in.Take<int32_t>());
                shop.RemoveTease(in.Take<int32_t>());
                break;
            case 5:
                // Any number from -128 to 127, so most of them name no tab.
                body->SelectTab(in.Take<int8_t>());
                break;
            case 6:
                list->SetListKind(in.Take<int8_t>());
                break;
            case 7: {
                // Covers 102736 to 102995. An offset of 64 gives the button 102800 and 240 the
                // first present tab, 102976; many numbers in between belong to nothing.
                const int32_t id = 102736 + in.Take<uint16_t>() % 260;
                // The body is searched first. If that finds nothing, the children of the present
                // list are compared one by one, which reaches its row buttons.
                MIBase2D *control = body->FindChildById(id);
                if (!control)
                    for (MPOSITION p = presents->Begin(); p != presents->End() && !control; p = p->next)
                        if (static_cast<MIBase2D *>(p->item)->GetControlID() == id)
                            control = static_cast<MIBase2D *>(p->item);
                // A click goes to the frame that owns the control. The present list is a list box
                // and no frame of its own, so for its row buttons the list body above it is taken.
                MIBase2D *owner = control ? control->GetParent() : nullptr;
                if (owner == static_cast<MIBase2D *>(presents))
                    owner = listNode;
                // Null when there is no control or its parent is not a frame; the body then
                // receives the notification itself.
                auto *frame = owner ? RaCFrameCommon::AsFrame(owner) : nullptr;
                (frame ? frame : static_cast<RaCFrameCommon *>(body))->OnNotify(control ? control : probe, 0x10000);
                break;
            }
            default:
                body->ShowChargeResult(in.Take<int32_t>());
                break;
            }
            // Holds after every step, whatever was removed: the shown rows stay between 0 and
            // ROWS, and the first entry of the page is never negative.
            if (list->GetRows() < 0 || list->GetRows() > List::ROWS || list->GetFirst() < 0)
                std::abort();
        }
        // The browser is closed while the body still exists, before the tree is destroyed.
        body->CloseBrowser();
        rootNode->Destroy();
        rootNode->Release();
    }
    // Left in place, the factory would also serve whatever case runs next in the same process.
    Body::SetBrowserFactory(nullptr);
}

RaUIFuzzCase s_Case(RAUI_FUZZ_GLINT_SHOP_INFO, "premium shop info body", &WorkInfoBody);
} // namespace
