/*
 * Runs the hair shop window and its small popup. A server list fills the offers and shows the
 * first; paging goes through ShowPage, which rewrites the page and price texts, sends the hair to
 * the preview avatar and sets the buy button. A purchase passes from BuyHair to the confirm box,
 * OnConfirmChange, the server and OnChangeHairAns. The preview is reached by object id in engine
 * messages, so InitFrame has to create it before it sends the first view state.
 */
#include "RaCGameHairShopFrame.h"

#include "RaAVATARINFO.h"
#include "RaCFrameRoot.h"
#include "RaCGameError1Frame.h"
#include "RaCGameHairShopPopupFrame.h"
#include "RaCItemInventory.h"
#include "RaCLocaleString.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "RaControlAs.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowParts.h"

#include "KoLogger3.h"
#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"

#include <algorithm>
#include <cstdio>

using namespace RaWindowCodes;

namespace
{
MObject *CreateHairShopFrame()
{
    return new RaCGameHairShopFrame;
}

MObject *CreateHairShopPopupFrame()
{
    return new RaCGameHairShopPopupFrame;
}

// The SLOT values pick an untyped pointer from the UI manager, and the casts in ShowPage and
// BuyHair rely on them: a changed slot number needs a matching type there.
enum : int32_t
{
    MSG_CREATE_OBJECT = 16,
    MSG_SHOW = 91,
    MSG_HAIR = 130,
    MSG_VIEW = 356,
    HAIR_PUT_ON = 1,
    CONFIG_WIDTH = 1,
    CONFIG_HEIGHT = 2,
    SLOT_INVENTORY = 1,
    SLOT_AVATAR_INFO = 6,
};

// Tells the server that the visit ends; the window itself is not hidden here.
void LeaveShop()
{
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendLeaveHairShopNtf();
}

// The result is null without a UI manager, so callers test it before they use their cast.
const void *UISlot(int index)
{
    const RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    return ui ? ui->GetUIObjectSlotValue(index) : nullptr;
}
} // namespace

MClassRecord RaCGameHairShopFrame::s_Class("RaCGameHairShopFrame", &RaCFrameCommon::s_Class, CreateHairShopFrame,
                                           0x2086750, MClassRecord::REGISTER_LATER);
MClassRecord RaCGameHairShopPopupFrame::s_Class("RaCGameHairShopPopupFrame", &RaCFrameCommon::s_Class,
                                                CreateHairShopPopupFrame, 0x2086762, MClassRecord::REGISTER_LATER);

// ---- the popup -----------------------------------------------------------------------------------

const MClassRecord *RaCGameHairShopPopupFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameHairShopPopupFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    SetOrder(ORDER);
}

int RaCGameHairShopPopupFrame::GetGroup()
{
    return GROUP;
}

bool RaCGameHairShopPopupFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender && sender->GetControlID() == ID_CLOSE)
    {
        RaCFrameRoot *root = GetFrameRoot();
        // The cast gives null for a missing root, a missing frame and a frame of another class
        // alike; the popup then hides itself, as there is no flag to keep in step.
        if (auto *shop =
                dynamic_cast<RaCGameHairShopFrame *>(root ? root->FindFrame(&RaCGameHairShopFrame::s_Class) : nullptr))
            shop->ClosePopup();
        else
            Hide();
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

// ---- the shop ------------------------------------------------------------------------------------

RaCGameHairShopFrame::RaCGameHairShopFrame()
    : m_nIndex(0), m_bPopupOpen(false), m_nViewState(0), m_pBuy(nullptr), m_pViewOn(nullptr), m_pViewOff(nullptr),
      m_pPage(nullptr), m_pNotice(nullptr), m_pPrice(nullptr)
{
}

const MClassRecord *RaCGameHairShopFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameHairShopFrame::GetGroup()
{
    return GROUP;
}

void RaCGameHairShopFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    unsigned long width = 0, height = 0;
    GetGameConfig(CONFIG_WIDTH, &width);
    GetGameConfig(CONFIG_HEIGHT, &height);
    RECT rect = {};
    GetRect(&rect);
    // The window's width is right minus left, so this is (screen - size) / 2: on a screen 1024
    // wide, a window from 100 to 400 goes to (1024 + 100 - 400) / 2 = 362. The signed casts let a
    // window larger than the screen get a negative position instead of a wrapped one.
    const POINT at = {(static_cast<int32_t>(width) + rect.left - rect.right) / 2,
                      (static_cast<int32_t>(height) + rect.top - rect.bottom) / 2};
    SetPosition(&at);
    m_pBuy = RaControlAs<MButton>(FindChildById(ID_BUY));
    m_pViewOn = RaControlAs<MButton>(FindChildById(ID_VIEW_ON));
    m_pViewOff = RaControlAs<MButton>(FindChildById(ID_VIEW_OFF));
    m_pPage = RaControlAs<MEditBox>(FindChildById(ID_PAGE));
    m_pNotice = RaControlAs<MEditBox>(FindChildById(ID_NOTICE));
    m_pPrice = RaControlAs<MEditBox>(FindChildById(ID_PRICE));
    if (GetGameDetail(DETAIL_PREVIEW) == 0)
    {
        SendMsg(SENDER_UI, RECEIVER_ENGINE, MSG_CREATE_OBJECT, KIND_PREVIEW, DWORD_PTR(0), DWORD_PTR(0));
        // The id has to be read directly after the creation message, before another object is
        // created.
        SetGameDetail(DETAIL_PREVIEW, GetLastCreatedObjectID());
    }
    // Comes last because it uses both the view buttons found above and the preview's id.
    SetViewToggle(0);
}

void RaCGameHairShopFrame::SendToPreview(int msg, int param, DWORD_PTR value)
{
    SendMsg(SENDER_UI, GetGameDetail(DETAIL_PREVIEW), msg, param, value, DWORD_PTR(0));
}

void RaCGameHairShopFrame::SetHairList(const WQMsgList<SBMSG::HAIR_INFO> &offers)
{
    m_Offers.assign(offers.begin(), offers.end());
    // With an empty list this returns at once and the index and texts keep their earlier values;
    // the range check in BuyHair then stops a purchase.
    ShowPage(0);
    if (m_pNotice)
        m_pNotice->SetText(GetLocaleStringEx(TEXT_NOTICE, nullptr, 0, TEXT_COLUMN).c_str());
}

// The buttons pass the index plus or minus one unchecked, and the wrap happens here: with three
// offers, -1 becomes 2 and 3 becomes 0. The page text counts from one, so index 2 reads "3/3".
void RaCGameHairShopFrame::ShowPage(int index)
{
    if (m_Offers.empty())
        return;
    // The limit keeps the conversion to int from turning negative.
    const int count = static_cast<int>(std::min<size_t>(m_Offers.size(), INT32_MAX));
    if (index < 0)
        index = count - 1;
    else if (index >= count)
        index = 0;
    const SBMSG::HAIR_INFO &offer = m_Offers[static_cast<size_t>(index)];
    if (m_pPage)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%d/%d", index + 1, count);
        m_pPage->SetText(text);
    }
    if (m_pPrice)
    {
        RaTextArgList args;
        AddTextArg(args, FormatGroupedText(offer.vell, false));
        m_pPrice->SetText(GetLocaleStringEx(TEXT_PRICE, &args, 0, TEXT_COLUMN).c_str());
    }
    // Going through uint32_t keeps a negative id from being sign-extended where DWORD_PTR has 64
    // bits.
    SendToPreview(MSG_HAIR, HAIR_PUT_ON, static_cast<DWORD_PTR>(static_cast<uint32_t>(offer.idHair)));
    m_nIndex = index;
    if (m_pBuy)
    {
        const auto *me = static_cast<const RaAVATARINFO *>(UISlot(SLOT_AVATAR_INFO));
        // The hair the player already wears can't be bought again; while the avatar record is
        // absent the button stays enabled.
        m_pBuy->Enable(!me || me->nHairType != offer.idHair);
    }
}

// States other than 0 and 1 would hide both buttons, so the calls here pass just these two. The
// preview is told even when the state is unchanged, which is how InitFrame gives it a known start.
void RaCGameHairShopFrame::SetViewToggle(int state)
{
    m_nViewState = state;
    if (m_pViewOn)
        m_pViewOn->Show(state == 0);
    if (m_pViewOff)
        m_pViewOff->Show(state == 1);
    SendToPreview(MSG_VIEW, state, DWORD_PTR(0));
}

// Brings the shop back after a box was open over it. If it is still visible, Show sends the
// preview nothing.
void RaCGameHairShopFrame::Reactivate()
{
    Activate(true);
    Show(true);
}

void RaCGameHairShopFrame::BuyHair()
{
    // The index is 0 even before a list has come, so it has to be checked against the offers.
    if (m_nIndex < 0 || static_cast<size_t>(m_nIndex) >= m_Offers.size())
    {
        g_Log.Print("RaCGameHairShopFrame: no offer %d to buy among %zu\n", m_nIndex, m_Offers.size());
        Reactivate();
        return;
    }
    const SBMSG::HAIR_INFO offer = m_Offers[static_cast<size_t>(m_nIndex)];
    const auto *inventory = static_cast<const RaCItemInventory *>(UISlot(SLOT_INVENTORY));
    // Without an inventory the money counts as 0. The exact price is enough: 5000 buys an offer at
    // 5000, while 4999 brings the notice.
    const int64_t money = inventory ? inventory->GetMoney() : 0;
    if (money >= offer.vell)
    {
        // Stored before the box opens, because OnConfirmChange takes the hair id from here and not
        // from the page shown by then.
        m_Asked = offer;
        RaCFrameCommon *box = RaFindRootFrame(this, "RaCGameError2Frame");
        UICallRaCGameError2FrameSetAmount(box, offer.vell);
        UICallRaCGameError2FrameShowError(box, KIND_CONFIRM_CHANGE);
    }
    else
        UICallRaCGameError1FrameShowError(RaFindRootFrame(this, "RaCGameError1Frame"), KIND_NO_MONEY);
}

void RaCGameHairShopFrame::OnConfirmChange(int confirmed)
{
    if (confirmed)
    {
        if (m_Asked)
        {
            if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
                sender->SendChangeHairReq(m_Asked->idHair);
            // Blocks further purchases while the server decides; OnChangeHairAns enables the shop
            // again.
            Enable(false);
        }
        else
            g_Log.Print("RaCGameHairShopFrame: a confirmed change without an offer asked about\n");
    }
    // Cleared on a refusal too, so a later confirmation can't send an old offer.
    m_Asked.reset();
    Reactivate();
}

void RaCGameHairShopFrame::OnChangeHairAns(int result)
{
    // Comes before the result is looked at, so the shop is usable again after a failure as well.
    Enable(true);
    if (result != 0)
        UICallRaCGameError1FrameShowError(RaFindRootFrame(this, "RaCGameError1Frame"), KIND_CHANGE_FAILED);
    else
        LeaveShop();
}

void RaCGameHairShopFrame::OnErrorClosed()
{
    Reactivate();
}

void RaCGameHairShopFrame::ClosePopup()
{
    if (RaCFrameRoot *root = GetFrameRoot())
        root->HideFrame(&RaCGameHairShopPopupFrame::s_Class);
    // Cleared even without a root, so the flag can't stay set after a failed lookup.
    m_bPopupOpen = false;
}

bool RaCGameHairShopFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        // Runs ahead of the switch, so a click on the open button while the popup is up closes it
        // and then opens it again at a newly computed place.
        if (m_bPopupOpen)
            ClosePopup();
        switch (sender->GetControlID())
        {
        case ID_CLOSE:
        case ID_CLOSE_2:
            PlayUISound(UI_SOUND_CANCEL);
            LeaveShop();
            break;
        case ID_VIEW_ON:
            SetViewToggle(1);
            break;
        case ID_VIEW_OFF:
            SetViewToggle(0);
            break;
        case ID_PREVIOUS:
            ShowPage(m_nIndex - 1);
            break;
        case ID_NEXT:
            ShowPage(m_nIndex + 1);
            break;
        case ID_OPEN_POPUP:
            if (RaCFrameRoot *root = GetFrameRoot())
            {
                POINT notice = {0, 0}, shop = {0, 0};
                if (m_pNotice)
                    m_pNotice->GetPosition(&notice);
                GetPosition(&shop);
                // The notice's position is relative to the shop, so both are added: a notice at
                // (20, 40) in a shop at (300, 200) puts the popup at (316, 255).
                const POINT at = {notice.x + shop.x - POPUP_LEFT, notice.y + shop.y + POPUP_DOWN};
                if (RaCFrameCommon *popup = root->FindFrame(&RaCGameHairShopPopupFrame::s_Class))
                    popup->SetPosition(&at);
                root->ShowFrame(&RaCGameHairShopPopupFrame::s_Class);
                m_bPopupOpen = true;
            }
            break;
        case ID_BUY:
            BuyHair();
            break;
        default:
            break;
        }
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

bool RaCGameHairShopFrame::OnLButtonDown(const POINT *pt)
{
    if (m_bPopupOpen)
        ClosePopup();
    return RaCFrameCommon::OnLButtonDown(pt);
}

void RaCGameHairShopFrame::Show(bool show)
{
    // Has to be compared before the base call changes the visible state; a repeated Show with the
    // same value sends nothing.
    if (show != IsVisible())
        SendToPreview(MSG_SHOW, show ? 1 : 0, DWORD_PTR(0));
    RaCFrameCommon::Show(show);
}

// The reference shows the live list, whose elements are replaced by the next SetHairList.
const std::vector<SBMSG::HAIR_INFO> &RaCGameHairShopFrame::GetOffers() const
{
    return m_Offers;
}

int32_t RaCGameHairShopFrame::GetIndex() const
{
    return m_nIndex;
}

bool RaCGameHairShopFrame::IsPopupOpen() const
{
    return m_bPopupOpen;
}

int32_t RaCGameHairShopFrame::GetViewState() const
{
    return m_nViewState;
}
