// The UI fuzz target's case of the event coupon window and the hair shop: the bytes as entry
// notices' event lists (644-byte entries whose texts need not end inside their fields, pictures of
// any name), choices of any index, typed numbers, results of any code, hair lists of any length and
// price, money and the worn hair, and the shop's buttons and boxes' answers, each step followed by
// a draw, a submit, a page change and a purchase. Every picture the window takes is given back at
// its close.
#include "ListCoupon.h"
#include "RaAVATARINFO.h"
#include "RaCFrameRoot.h"
#include "RaCGameHairShopFrame.h"
#include "RaCGameHairShopPopupFrame.h"
#include "RaCGameNPCCouponFrame.h"
#include "RaCItemInventory.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "RaGameDetails.h"
#include "RaUIFuzzCase.h"
#include "RaUIFuzzReader.h"

#include "MButton.h"
#include "MEditBox.h"
#include "MStatic.h"
#include "QxCObject.h"
#include "TestSupport/MRecordingRenderer.h"
#include "TestSupport/RaTestEngine.h"
#include "TestSupport/SbNullUITextureDB.h"
#include "VaCTexture.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace
{
using Coupon = RaCGameNPCCouponFrame;
using Shop = RaCGameHairShopFrame;

// Pictures of any name, each held until given back; giving back one not held aborts.
class HeldPictures : public SbNullUITextureDB
{
  public:
    // Ignores the name and makes a new picture on each call, so loading the same name twice has to
    // be matched by two releases.
    int LoadTexture(int width, int height, const char *, int) override
    {
        const int id = m_nNext++;
        m_Held[id] = std::make_unique<VaCTexture>(nullptr, width, height);
        return id;
    }
    // The pointer is borrowed and lasts until the id is released. An id that was never given out
    // or is already released yields null.
    VaCTexture *GetTexture(int id) override
    {
        auto found = m_Held.find(id);
        return found == m_Held.end() ? nullptr : found->second.get();
    }
    void ReleaseTexture(int id) override
    {
        // erase returns the number of entries removed, so 0 means the id was not held, as when a
        // picture is given back twice.
        if (m_Held.erase(id) != 1)
            std::abort();
    }

    // Owns every picture still out. The case expects it to be empty once the coupon window has
    // closed.
    std::map<int, std::unique_ptr<VaCTexture>> m_Held;
    // Only grows, so a released id is not handed out again and a late second release cannot hit a
    // newer picture. Starting at 1 keeps 0 from being a valid id.
    int m_nNext = 1;
};

template <class T> T *Named(MIBase2D *parent, T *control, int32_t id, const char *name)
{
    RaUIFuzzAdd(parent, control, id);
    static_cast<MIBase2D *>(control)->SetName(name);
    return control;
}

// Gives 0 to 6 bytes. Setting the lowest bit keeps every byte from being zero (0x00 becomes 0x01,
// 0x40 becomes 0x41), so the whole text survives being passed on through c_str().
std::string Text(RaUIFuzzBytes &bytes)
{
    std::string text;
    for (int n = bytes.Byte() % 7; n > 0; --n)
        text += static_cast<char>(bytes.Byte() | 1); // no zero byte inside
    return text;
}

// Puts the coupon window, the shop and its popup under one root and feeds them steps from the
// bytes. Each step ends with the same four calls, so that a submit or a purchase also meets states
// in which no window would normally allow it.
void HairShopCouponCase(const uint8_t *data, size_t size)
{
    RaUIFuzzBytes bytes(data, size);
    RaTestEngine engine;
    HeldPictures pictures;
    engine.SetUITexDB(&pictures);
    RaCSvrRequestSender sender;
    RaCUIMgr manager;
    RaCUIMarker marker;
    RaCItemInventory inventory;
    RaAVATARINFO me = {};
    // The manager is given the addresses of two locals. Later steps change money and hair directly
    // in them, and the slots are cleared before they go out of scope.
    manager.SetUIObjectSlot(1, 5, &inventory);
    manager.SetUIObjectSlot(6, 5, &me);
    SetGameDetail(0, engine.Add(new QxCObject));
    SetGameDetail(Shop::DETAIL_PREVIEW, 0);

    auto *root = new RaCGameFrameRoot;
    MIBase2D *rootNode = root;
    auto *coupon = RaUIFuzzAdd(rootNode, new Coupon, 0);
    auto *shop = RaUIFuzzAdd(rootNode, new Shop, 0);
    auto *popup = RaUIFuzzAdd(rootNode, new RaCGameHairShopPopupFrame, 0);
    MIBase2D *couponNode = coupon;
    auto *list = Named(couponNode, new ListCoupon, 0, "coupon_event_popup_list");
    Named(couponNode, new MEditBox, 0, "coupon_event_popup_explan");
    // These boxes get both an id and a name. The array keeps them at hand so that a step can fill
    // all four at once.
    MEditBox *numbers[4] = {Named(couponNode, new MEditBox, Coupon::ID_NUMBER_1, "coupon_event_popup_number_01"),
                            Named(couponNode, new MEditBox, Coupon::ID_NUMBER_2, "coupon_event_popup_number_02"),
                            Named(couponNode, new MEditBox, Coupon::ID_NUMBER_3, "coupon_event_popup_number_03"),
                            Named(couponNode, new MEditBox, Coupon::ID_NUMBER_4, "coupon_event_popup_number_04")};
    Named(couponNode, new MStatic, 0, "coupon_event_popup_image_episode");
    MButton *accept = Named(couponNode, new MButton, Coupon::ID_ACCEPT, "coupon_event_popup_button_accept");
    MButton *cancel = Named(couponNode, new MButton, Coupon::ID_CANCEL, "coupon_event_popup_button_cancel");
    MIBase2D *shopNode = shop;
    const int32_t shopIds[] = {Shop::ID_CLOSE,    Shop::ID_CLOSE_2, Shop::ID_VIEW_ON,    Shop::ID_VIEW_OFF,
                               Shop::ID_PREVIOUS, Shop::ID_NEXT,    Shop::ID_OPEN_POPUP, Shop::ID_BUY};
    // Runs parallel to shopIds, so a byte taken modulo the array's size picks any of the shop's
    // buttons.
    MButton *shopButtons[std::size(shopIds)];
    for (size_t i = 0; i < std::size(shopIds); ++i)
        shopButtons[i] = RaUIFuzzAdd(shopNode, new MButton, shopIds[i]);
    // The explicit int32_t gives the braced list a single element type, however the constants are
    // declared.
    for (int32_t id : {int32_t{Shop::ID_PAGE}, int32_t{Shop::ID_NOTICE}, int32_t{Shop::ID_PRICE}})
        RaUIFuzzAdd(shopNode, new MEditBox, id);
    RaUIFuzzAdd(static_cast<MIBase2D *>(popup), new MButton, RaCGameHairShopPopupFrame::ID_CLOSE);
    // The list type is spelled out because the three pointers have different types and none could
    // be deduced from them.
    for (RaCFrameCommon *frame : std::initializer_list<RaCFrameCommon *>{coupon, shop, popup})
        frame->InitFrame();

    MRecordingRenderer renderer;
    // Something is drawn at every step, so logging is switched off to keep long inputs from piling
    // up a record.
    renderer.m_bLog = false;
    const POINT origin = {0, 0};
    while (bytes.Left())
    {
        // The remainder by 8 picks the step and bit 0x10 independently picks a variant. 0x11 and
        // 0x01 both lead to case 1, but the first selects through the list and the second through
        // the window.
        const uint8_t op = bytes.Byte();
        switch (op % 8)
        {
        case 0: {
            WQMsgList<SBMSG::EVENT_INFO> events;
            for (int n = bytes.Byte() % 6; n > 0; --n)
            {
                // Zeroed first, so the record has defined contents even if the bytes run out
                // within it. The same goes for the hair offers below.
                SBMSG::EVENT_INFO event = {};
                bytes.Take(&event, sizeof(event));
                events.push_back(event);
            }
            coupon->ShowCoupons(events);
            break;
        }
        case 1: {
            // Signed, so the index reaches from -128 to 127, and the cell is then asked for at
            // that index whether or not such a row exists.
            const int8_t index = static_cast<int8_t>(bytes.Byte());
            if (op & 0x10)
                list->SelectRow(index);
            else
                coupon->SelectCoupon(index);
            MString cell;
            list->GetCellText(index, bytes.Byte() % 4, &cell, nullptr);
            break;
        }
        case 2:
            for (MEditBox *box : numbers)
                box->SetText(Text(bytes).c_str());
            // The boxes were filled directly, so the button's state is refreshed by hand. The
            // notice that follows is sent straight to the window and does not depend on the button
            // being enabled.
            coupon->UpdateAcceptButton();
            coupon->OnNotify(op & 0x10 ? accept : cancel, 0x10000);
            break;
        case 3: {
            int32_t result = 0, value = 0;
            bytes.Take(&result, sizeof(result));
            // Both numbers are raw four-byte values, so unknown and negative results arrive too,
            // and no earlier submit is needed.
            bytes.Take(&value, sizeof(value));
            coupon->CheckCouponResult(result, value);
            break;
        }
        case 4: {
            WQMsgList<SBMSG::HAIR_INFO> offers;
            for (int n = bytes.Byte() % 6; n > 0; --n)
            {
                SBMSG::HAIR_INFO offer = {};
                bytes.Take(&offer, sizeof(offer));
                offers.push_back(offer);
            }
            shop->SetHairList(offers);
            break;
        }
        case 5: {
            int64_t money = 0;
            bytes.Take(&money, sizeof(money));
            // Money and worn hair change before the click, so the button acts on the new values.
            // The hair is written into the object the manager already points to, so no slot has to
            // be set again.
            inventory.SetMoney(money);
            bytes.Take(&me.nHairType, sizeof(me.nHairType));
            shop->OnNotify(shopButtons[bytes.Byte() % std::size(shopButtons)], 0x10000);
            break;
        }
        case 6:
            // Confirmation and answer are called directly, without a question having been asked,
            // and the answer's code is 0, 1 or 2.
            shop->OnConfirmChange(bytes.Byte() & 1);
            shop->OnChangeHairAns(bytes.Byte() % 3);
            break;
        default:
            if (op & 0x10)
                coupon->CloseCoupon();
            else
                coupon->FocusNextNumber();
            break;
        }
        // Runs after every step, whether the coupon window is open or not.
        static_cast<MIBase2D *>(coupon)->Draw(&renderer, &origin);
        coupon->SubmitCoupon();
        // The page may be negative or far past the last one, and the purchase right after it works
        // from whatever page that leaves.
        shop->ShowPage(static_cast<int8_t>(bytes.Byte()));
        shop->BuyHair();
    }
    // The bytes may end with the window still open, so it is closed here before the held pictures
    // are counted.
    coupon->CloseCoupon();
    if (!pictures.m_Held.empty())
        std::abort();
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
    // The slots are cleared only after the frames are destroyed, so no frame outlives the objects
    // it could reach through them, and before those locals end.
    manager.ClearUIObjectSlot(1);
    manager.ClearUIObjectSlot(6);
    SetGameDetail(0, 0);
    SetGameDetail(Shop::DETAIL_PREVIEW, 0);
    // The picture store was declared after the engine and is destroyed before it, so the engine
    // must let go of it here.
    engine.SetUITexDB(nullptr);
}

RaUIFuzzCase s_Case(RAUI_FUZZ_HAIR_SHOP_COUPON, "hair-shop-coupon", &HairShopCouponCase);
} // namespace
