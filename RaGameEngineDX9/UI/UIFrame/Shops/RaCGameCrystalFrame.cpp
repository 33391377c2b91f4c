/*
 * Runs the exchange from crystal pieces to a crystal as two server round trips.
 * RequestCrystalLevel sends the cart's pieces; the answer arrives in SetCrystalLevel, which keeps
 * the type and level, shows the matching enchant record and enables the cart's button. Crystallize
 * then sends the kept pair back with the pieces, and OnCrystallized clears the result and resets
 * the cart for the next round. The cart, the inventory and the count popups are looked up at each
 * use and not kept as pointers, so a window that is not there is skipped.
 */
#include "RaCGameCrystalFrame.h"

#include "RaControlAs.h"
#include "RaCFrameRoot.h"
#include "Items/RaCGameCoItemCountFrame.h"
#include "RaCGameError1Frame.h"
#include "Items/RaCGameInvenFrame.h"
#include "RaCGameTradeCartFrame.h"
#include "RaCItemDB.h"
#include "RaCItemDescText.h"
#include "RaCNPCTradeMsgState.h"
#include "RaCRenderItemDesc.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIModeSwitcher.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaTextArgs.h"
#include "RaUISounds.h"
#include "RaWindowParts.h"

#include "MClassRecord.h"
#include "MEditBox.h"

#include <cstdint>

using namespace RaWindowCodes;

namespace
{
MObject *CreateCrystalFrame()
{
    return new RaCGameCrystalFrame;
}

enum : int32_t
{
    KIND_ENCHANT = 5,
    ENCHANT_BOOK = 2,
    FIRST_CRYSTAL_KIND = 7,
    LAST_CRYSTAL_KIND = 11,
    DETAIL_7 = 7,
    DETAIL_8 = 8,
    DETAIL_14 = 14,
    MSG_REFRESH_ITEM_WINDOWS = 223,
    MSG_NPC_LINE = 226,
    MSG_UNLOAD_TRADE = 238,
    SITUATION_GREETING = 101,
    SITUATION_CRYSTALLIZED = 110,
};

// The crystal an answer named: serial all ones, an enchant item of the record's type.
RaITEMINFO CrystalItem(int32_t itemType)
{
    RaITEMINFO item;
    item.itemSN = ~uint64_t{0};
    item.itemCate = KIND_ENCHANT;
    item.itemType = itemType;
    return item;
}
} // namespace

MClassRecord RaCGameCrystalFrame::s_Class("RaCGameCrystalFrame", &RaCFrameCommon::s_Class, CreateCrystalFrame,
                                          0x2087062, MClassRecord::REGISTER_LATER);

RaCGameCrystalFrame::RaCGameCrystalFrame()
    : m_pResultView(nullptr), m_pNameBox(nullptr), m_pDescBox(nullptr), m_nCrystalType(-1), m_nCrystalLevel(0),
      m_ResultItem(), m_nNpc(NPC)
{
}

const MClassRecord *RaCGameCrystalFrame::GetRuntimeClass() const
{
    return &s_Class;
}

RaCFrameCommon *RaCGameCrystalFrame::FindWindow(const char *className)
{
    return RaFindRootFrame(this, className);
}

int32_t RaCGameCrystalFrame::CrystalTypeOf(int32_t itemType)
{
    // A type without a consumable record counts as kind 0, which lies below 7 and so gives 255
    // like any other unfit kind; kind 9 gives 9 - 7 = 2.
    const RaConsumable *record = g_RaCItemDB.FindConsumablesItem(itemType);
    const int32_t kind = record ? record->nEffectValue : 0;
    return kind >= FIRST_CRYSTAL_KIND && kind <= LAST_CRYSTAL_KIND ? kind - FIRST_CRYSTAL_KIND : NO_TYPE;
}

void RaCGameCrystalFrame::ClearResultView()
{
    if (m_pResultView)
        m_pResultView->ReleaseItemIcon();
}

void RaCGameCrystalFrame::ClearCrystalResult()
{
    m_nCrystalType = -1;
    m_nCrystalLevel = 0;
    m_ResultItem = RaITEMINFO();
    ClearResultView();
    if (m_pNameBox)
        m_pNameBox->SetText("");
    if (m_pDescBox)
        m_pDescBox->SetText("");
}

void RaCGameCrystalFrame::RequestCrystalLevel(const std::vector<RaITEMINFO> &entries)
{
    if (entries.empty())
        return;
    // The first entry alone decides the type sent, so the caller must pass pieces of one kind; a
    // mixed list would go out under the first piece's type.
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendEnchantCrystalLevelReq(CrystalTypeOf(entries.front().itemType), entries);
}

void RaCGameCrystalFrame::SetCrystalLevel(int32_t type, int32_t level)
{
    // The answer's type is compared one up in 64 bits: any value the server sends only selects.
    const int64_t crystalType = int64_t{type} + 1;
    for (int i = 0, n = g_RaCItemDB.GetEnchantItemsNum(); i < n; ++i)
    {
        const RaEnchantItem *record = g_RaCItemDB.GetEnchantItems(i);
        // The first record that fits wins. For type 2 and level 5 this is the first non-book
        // record with nStatOrStep 3 and nEnchantValue 5.
        if (!record || record->nEnchantKind == ENCHANT_BOOK || record->nStatOrStep != crystalType ||
            record->nEnchantValue != level)
            continue;
        m_ResultItem = CrystalItem(record->nItemType);
        if (m_pResultView)
            m_pResultView->SetItemIcon(KIND_ENCHANT, record->nItemType, 0);
        char name[RA_ITEM_NAME_BYTES] = {};
        char desc[RA_ITEM_DESC_BYTES] = {};
        GetItemNameAndDesc(&m_ResultItem, name, desc);
        if (m_pNameBox)
            m_pNameBox->SetText(name);
        if (m_pDescBox)
            m_pDescBox->SetText(ApplyTextArgs(desc, nullptr, LINE_BREAKS).c_str());
        break;
    }
    // Kept as the server sent it, not one up, because Crystallize returns the same pair.
    m_nCrystalType = type;
    m_nCrystalLevel = level;
    BringToFront();
    if (auto *cart = dynamic_cast<RaCGameTradeCartFrame *>(FindWindow("RaCGameTradeCartFrame")))
        cart->EnableCrystallize();
}

void RaCGameCrystalFrame::Crystallize(const std::vector<RaITEMINFO> &entries)
{
    // The pair is the one SetCrystalLevel kept last. After ClearCrystalResult it is -1 and 0, so
    // this call belongs between an answer and the next clear.
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendEnchantCrystallizeReq(m_nCrystalType, m_nCrystalLevel, entries);
}

void RaCGameCrystalFrame::OnCrystallized(int32_t itemType)
{
    // Runs for -1 too: the result, the cart and the inventory's crystal lists are renewed whatever
    // the answer; just the NPC's line and the move to the front need a crystal.
    ClearCrystalResult();
    if (RaCFrameCommon *cart = FindWindow("RaCGameTradeCartFrame"))
        cart->ResetFrame();
    if (auto *inventory = dynamic_cast<RaCGameInvenFrame *>(FindWindow("RaCGameInvenFrame")))
        inventory->RefreshCrystalLists();
    if (itemType == -1)
        return;
    if (RaCNPCTradeMsgState *state = RaCNPCTradeMsgState::GetInstance())
        state->SetSituation(m_nNpc, PAGE, SITUATION_CRYSTALLIZED);
    RaPostUI(MSG_NPC_LINE);
    BringToFront();
}

void RaCGameCrystalFrame::LeaveCrystal()
{
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendNpcActionEndNtf();
    if (g_pUIModeSwitcher)
        g_pUIModeSwitcher->SetUIMode(RaCUIModeSwitcher::MODE_CRYSTAL, false);
    // FinishFrame hides the window and releases its icon before the unload of the page is posted;
    // the order keeps the clean-up ahead of the unload.
    FinishFrame();
    RaPostUI(MSG_UNLOAD_TRADE);
}

// ---- frame slots ----------------------------------------------------------------------------------

void RaCGameCrystalFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    const POINT origin = {0, 0};
    SetPosition(&origin);
    // Forgotten before the walk, so a pointer into an earlier set of children cannot survive when
    // the page lacks a control now.
    m_pResultView = nullptr;
    m_pNameBox = m_pDescBox = nullptr;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        if (auto *view = RaControlAs<RaCRenderItemDesc>(child))
        {
            if (!m_pResultView)
                m_pResultView = view;
            view->ReleaseItemIcon();
        }
        else if (auto *box = RaControlAs<MEditBox>(child))
        {
            box->SetText("");
            if (child->GetControlID() == ID_NAME)
                m_pNameBox = box;
            else if (child->GetControlID() == ID_DESC)
                m_pDescBox = box;
        }
    }
}

void RaCGameCrystalFrame::ResetFrame()
{
    RaCFrameCommon::ResetFrame();
    if (auto *cart = dynamic_cast<RaCGameTradeCartFrame *>(FindWindow("RaCGameTradeCartFrame")))
        cart->AttachTo(this);
    // A result left from the last visit goes here, since FinishFrame releases the icon but leaves
    // the type, level, item and texts standing.
    ClearCrystalResult();
    m_nNpc = NPC;
    if (RaCNPCTradeMsgState *state = RaCNPCTradeMsgState::GetInstance())
        state->SetSituation(NPC, PAGE, SITUATION_GREETING);
    RaPostUI(MSG_NPC_LINE);
}

void RaCGameCrystalFrame::FinishFrame()
{
    SetGameDetail(DETAIL_7, 0);
    SetGameDetail(DETAIL_14, 0);
    SetGameDetail(DETAIL_8, 0);
    ClearResultView();
    Show(false);
    if (RaCFrameRoot *root = GetFrameRoot())
    {
        root->HideFrame(&RaCGameCoItemCountFrame::s_Class);
        root->HideFrame(&RaCGameCoitemCountPopupFrame::s_Class);
    }
    RaPostUI(MSG_REFRESH_ITEM_WINDOWS);
}

int RaCGameCrystalFrame::GetGroup()
{
    return GROUP;
}

bool RaCGameCrystalFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender && sender->GetControlID() == ID_CLOSE)
    {
        PlayUISound(UI_SOUND_CANCEL);
        LeaveCrystal();
    }
    // The click still goes to the base after LeaveCrystal, so the window and the sender must
    // outlive that call; LeaveCrystal hides the window and posts the unload rather than destroying
    // it.
    return RaCFrameCommon::OnNotify(sender, code);
}

int32_t RaCGameCrystalFrame::GetNpc() const
{
    return m_nNpc;
}

int32_t RaCGameCrystalFrame::GetCrystalType() const
{
    return m_nCrystalType;
}

int32_t RaCGameCrystalFrame::GetCrystalLevel() const
{
    return m_nCrystalLevel;
}

// Refers to the member itself, so the next answer or clear changes what the caller sees; copy it
// to keep it.
const RaITEMINFO &RaCGameCrystalFrame::GetResultItem() const
{
    return m_ResultItem;
}
