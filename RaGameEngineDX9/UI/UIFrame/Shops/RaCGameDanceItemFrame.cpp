/*
 * Shows a prize machine's goods and runs a play on it from the click to the reveal. SetProductInfo
 * takes the server's list and fills the price, the gauge and the prize slots. A click on play
 * sends the buy request and locks both the buttons and leaving. OnBuyAns unlocks them at once on a
 * refusal; otherwise it keeps the answer and starts a wait, and the OnUpdate that finds the wait
 * over shows the prize and unlocks. Changes of the machine's state go out through BroadcastState
 * along the way.
 */
#include "RaCGameDanceItemFrame.h"

#include "RaControlAs.h"
#include "RaCFrameRoot.h"
#include "RaCGameError1Frame.h"
#include "Items/RaCGameItemDescFrame.h"
#include "CharWindows/RaCGameSchoolExitFrame.h"
#include "RaCItemDB.h"
#include "RaCLocaleString.h"
#include "RaCRenderStatic.h"
#include "RaCSvrRequestSender.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMarker.h"
#include "RaGameAPI.h"
#include "RaItemRef.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowParts.h"

#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "Platform/Base/WinBase.h"

#include <algorithm>
#include <cstdio>

using namespace RaWindowCodes;

namespace
{
MObject *CreateDanceItemFrame()
{
    return new RaCGameDanceItemFrame;
}

using Machine = RaCGameDanceItemFrame;

enum : int32_t
{
    TARGET_ALL = -2,
    KIND_CONSUMABLE = 3,
    RESULT_OK = 1,
    MSG_MACHINE_STATE = 344,
    MSG_MACHINE_LEFT = 346,
    TEXT_PRIZE = 2901,
    PRIZE_NOTICE_MS = 1500,
    TIP_X = 316,
    TIP_Y = 78,
    PLACE_AT = 255,
};

// The state for a total amount: the base state less 0 to 3 as the gauge fills.
int32_t StateFor(int64_t total, int32_t empty)
{
    // With base 23, total 0 gives 23, 1 to 20 give 22, 21 to 60 give 21 and 61 up gives 20.
    // PlayState's base of 27 gives 27 down to 24, so the two ranges do not overlap and a receiver
    // can tell them apart.
    return total < 1 ? empty : total <= 20 ? empty - 1 : total <= 60 ? empty - 2 : empty - 3;
}

bool OtherWindowsAllowed()
{
    // When the call has not been installed, other windows count as allowed; only an installed call
    // that returns 0 forbids them.
    return !g_RaUICalls.pfnRaCGlintItemShopMgrCanUseOtherWindows || UICallRaCGlintItemShopMgrCanUseOtherWindows() != 0;
}
} // namespace

MClassRecord RaCGameDanceItemFrame::s_Class("RaCGameDanceItemFrame", &RaCFrameCommon::s_Class, CreateDanceItemFrame,
                                            0x2085700, MClassRecord::REGISTER_LATER);

RaCGameDanceItemFrame::RaCGameDanceItemFrame()
    : m_nMachineSerial(NO_MACHINE), m_nPrice(0), m_nTotalAmount(0), m_LastAnswer(), m_bRevealPending(false),
      m_dwRevealStart(0), m_pPlay(nullptr), m_pClose(nullptr), m_pLeave(nullptr), m_bMayLeave(1)
{
}

const MClassRecord *RaCGameDanceItemFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int32_t RaCGameDanceItemFrame::InfoState(int64_t totalAmount)
{
    return StateFor(totalAmount, 23);
}

int32_t RaCGameDanceItemFrame::PlayState(int64_t totalAmount)
{
    return StateFor(totalAmount, 27);
}

bool RaCGameDanceItemFrame::ProductItem(const SBMSG::VMACHINE_PRODUCT &product, RaITEMINFO &item)
{
    item = RaITEMINFO();
    // A product whose value is not 0 is a hidden prize: the placeholder type stands in for it and
    // product.item is not read. Otherwise the conversion decides, and on false the item must not
    // be used.
    if (product.value != 0)
    {
        item.itemCate = KIND_CONSUMABLE;
        item.itemType = HIDDEN_PRIZE_TYPE;
        return true;
    }
    return ItemRefToItemInfo(product.item, item) != 0;
}

void RaCGameDanceItemFrame::EnableButtons(bool enable)
{
    for (MButton *button : {m_pPlay, m_pClose, m_pLeave})
        if (button)
            button->Enable(enable);
}

void RaCGameDanceItemFrame::SetGauge(int64_t totalAmount)
{
    // The longest 64-bit number takes 20 characters, and the space, percent sign and end mark make
    // 23, so 32 bytes suffice.
    char text[32];
    std::snprintf(text, sizeof text, "%lld %%", static_cast<long long>(totalAmount));
    if (auto *gauge = RaControlAs<MEditBox>(FindChildById(ID_GAUGE)))
        gauge->SetText(text);
}

void RaCGameDanceItemFrame::BroadcastState(int32_t active, int32_t state)
{
    SendMsg(SENDER_UI, TARGET_ALL, MSG_MACHINE_STATE, active, DWORD_PTR(state), DWORD_PTR(0));
}

// ---- the server's messages ------------------------------------------------------------------------

void RaCGameDanceItemFrame::SetProductInfo(const SBMSG::MSG_VMACHINE_PRODUCT_INFO_NTF *info)
{
    if (!info)
        return;
    m_nMachineSerial = info->machineInfo.value;
    m_nPrice = info->machineInfo.price;
    m_Products.clear();
    for (const SBMSG::VMACHINE_PRODUCT &product : info->listProducts)
    {
        // Entries past PRIZES are dropped, so that index i in m_Products belongs to control
        // ID_FIRST_PRIZE + i, here and in PrepareToolTip.
        if (m_Products.size() >= PRIZES)
            break;
        m_Products.push_back(product);
    }
    m_nTotalAmount = info->totalAmount;
    if (auto *price = RaControlAs<MEditBox>(FindChildById(ID_PRICE)))
        price->SetText((FormatGroupedText(m_nPrice) + " VELL").c_str());
    SetGauge(m_nTotalAmount);
    // Goes over the slots, not the products, so that slots without a product lose the icon of an
    // earlier list.
    for (int32_t i = 0; i < PRIZES; ++i)
    {
        auto *slot = RaControlAs<RaCRenderStatic>(FindChildById(ID_FIRST_PRIZE + i));
        if (!slot)
            continue;
        RaITEMINFO item;
        if (static_cast<size_t>(i) < m_Products.size() && ProductItem(m_Products[i], item))
        {
            const bool hidden = m_Products[i].value != 0;
            slot->m_IconHolder.UpdateIconHolder(item.itemCate, item.itemType, hidden ? 0 : item.count, item.bEquip,
                                                item.bUse, 0);
        }
        else
            slot->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
    }
    BroadcastState(1, InfoState(m_nTotalAmount));
}

void RaCGameDanceItemFrame::OnBuyAns(const SBMSG::MSG_VMACHINE_BUY_ANS *answer)
{
    if (!answer || static_cast<int32_t>(answer->result) != RESULT_OK)
    {
        // A missing or refused answer starts no wait, so the lock set by the play click has to end
        // here.
        m_bMayLeave = 1;
        EnableButtons(true);
        return;
    }
    m_dwRevealStart = GetTickCount();
    m_bRevealPending = true;
    // A copy, because OnUpdate reads it after this call has returned. The buttons stay locked
    // until then.
    m_LastAnswer = *answer;
    SetGauge(answer->totalAmount);
    BroadcastState(1, PlayState(answer->totalAmount));
}

void RaCGameDanceItemFrame::OnUpdate()
{
    RaCFrameCommon::OnUpdate();
    // A signed difference: the tick count may wrap during the wait.
    if (!m_bRevealPending || static_cast<int32_t>(GetTickCount() - m_dwRevealStart) <= REVEAL_MS)
        return;
    // Cleared first, so the reveal runs once for each accepted answer.
    m_bRevealPending = false;
    EnableButtons(true);
    // The low 24 bits of head are the item type: 0x03000457 gives 0x457, which is 1111.
    const int32_t itemType = static_cast<int32_t>(static_cast<uint32_t>(m_LastAnswer.product.item.head) & 0xFFFFFF);
    // Without a consumable record there is no notice, but the buttons are already free and leaving
    // is allowed again below.
    if (const RaConsumable *prize = g_RaCItemDB.FindConsumablesItem(itemType))
    {
        const int32_t count = static_cast<int32_t>(m_LastAnswer.product.item.value);
        RaTextArgList args;
        AddTextArgW(args, prize->szName);
        AddTextArgInt(args, count);
        const std::string text = GetLocaleStringEx(TEXT_PRIZE, &args, 0, TEXT_COLUMN);
        UICallRaCAlmMsgMgrShowItemAlmMsg(text.c_str(), KIND_CONSUMABLE, itemType, count, PRIZE_NOTICE_MS);
    }
    m_bMayLeave = 1;
}

void RaCGameDanceItemFrame::Leave()
{
    // The flag is 0 from the play click to the refusal or the reveal, which keeps the window open
    // while an answer or its prize is still due.
    if (!m_bMayLeave)
        return;
    PlayUISound(UI_SOUND_CANCEL);
    Hide();
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendVMachineLeaveReq();
    BroadcastState(0, 0);
    PostMsg(SENDER_UI, SENDER_UI, MSG_MACHINE_LEFT, 0, DWORD_PTR(0), DWORD_PTR(0));
}

// ---- frame slots ----------------------------------------------------------------------------------

void RaCGameDanceItemFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    const POINT origin = {0, 0};
    SetPosition(&origin);
    // Cleared before the walk because EnableButtons skips null: a button the page lacks must not
    // leave an old pointer behind.
    m_pPlay = m_pClose = m_pLeave = nullptr;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        const int32_t id = child->GetControlID();
        if (auto *icon = RaControlAs<RaCRenderStatic>(child))
        {
            icon->m_IconHolder.FitToOwner();
            icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
        }
        else if (auto *button = RaControlAs<MButton>(child))
        {
            if (id == ID_PLAY)
                m_pPlay = button;
            else if (id == ID_CLOSE)
                m_pClose = button;
            else if (id == ID_LEAVE)
                m_pLeave = button;
        }
        else if (RaCFrameCommon *frame = AsFrame(child))
            frame->InitFrame();
    }
    if (RaCFrameRoot *root = GetFrameRoot())
        root->HideFrameById(RaCGameSchoolExitFrame::s_Class.classId);
}

int RaCGameDanceItemFrame::GetGroup()
{
    return GROUP;
}

bool RaCGameDanceItemFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        const int32_t id = sender->GetControlID();
        if (id == ID_CLOSE || id == ID_LEAVE)
            Leave();
        else if (id == ID_PLAY && m_nMachineSerial != NO_MACHINE)
        {
            // Locked before the request goes out, so a second click cannot buy again while the
            // answer is on its way. While the serial is still NO_MACHINE, before SetProductInfo
            // has set one, the click sends nothing.
            m_bMayLeave = 0;
            EnableButtons(false);
            if (RaCSvrRequestSender *requests = RaCSvrRequestSender::GetSingletonPtr())
                requests->SendVMachineBuyReq(m_nMachineSerial);
        }
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCGameDanceItemFrame::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    if (!request || !control || !RaControlAs<RaCRenderStatic>(control) || m_Products.empty() || !OtherWindowsAllowed())
        return;
    auto *desc = dynamic_cast<RaCGameItemDescFrame *>(RaFindRootFrame(this, "RaCGameItemDescFrame"));
    // Control ID_FIRST_PRIZE + 2 asks for product 2. A static control outside the filled prize
    // slots gives an index below 0 or past the list and gets no tooltip.
    const int32_t index = control->GetControlID() - ID_FIRST_PRIZE;
    if (!desc || index < 0 || static_cast<size_t>(index) >= m_Products.size())
        return;
    RaITEMINFO item;
    if (!ProductItem(m_Products[index], item))
        return;
    desc->ShowItemDesc(&item, 0, 0.0f);
    request->pToolTip = desc;
    // Anchored to the window, not the slot, so the description has the same offset (316, 78) for
    // each prize.
    request->pAnchor = this;
    request->nPlacement = PLACE_AT;
    request->ptOffset = {TIP_X, TIP_Y};
    request->nDelayMs = 0;
    request->bShow = true;
}

// ---- accessors ------------------------------------------------------------------------------------

int32_t RaCGameDanceItemFrame::GetMachineSerial() const
{
    return m_nMachineSerial;
}

int64_t RaCGameDanceItemFrame::GetPrice() const
{
    return m_nPrice;
}

const std::vector<SBMSG::VMACHINE_PRODUCT> &RaCGameDanceItemFrame::GetProducts() const
{
    return m_Products;
}

int32_t RaCGameDanceItemFrame::GetTotalAmount() const
{
    return m_nTotalAmount;
}

// True from an accepted answer until OnUpdate reveals the prize.
bool RaCGameDanceItemFrame::IsRevealPending() const
{
    return m_bRevealPending;
}

int32_t RaCGameDanceItemFrame::MayLeave() const
{
    return m_bMayLeave;
}
