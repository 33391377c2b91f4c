/*
 * Puts a yes/no question on the screen and turns the player's answer into a server request, a
 * message or a call on another window. An Ask operation or a caller stores the data first;
 * ShowError then picks the kind, sets its texts and marks the question pending. A click goes
 * through OnNotify to OnConfirm or OnCancel, which clear the pending mark before they run the
 * kind's action. m_Kind selects the texts, both actions and the handling of game detail 7, so a
 * new kind touches the table, SetTexts, Show and the two action switches. m_Pending lets Show tell
 * a hide that follows an answer from one that comes from outside.
 */
#include "RaCGameError2Frame.h"

#include "RaCFrameRoot.h"
#include "RaCGameError1Frame.h"
#include "RaCItemDB.h"
#include "RaCItemDescText.h"
#include "RaCItemInventory.h"
#include "RaCLocaleString.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaItemWindowParts.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"
#include "RaWindowParts.h"

#include "KoLogger3.h"
#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"

#include <cstring>
#include <utility>

using namespace RaWindowCodes;

namespace
{
MObject *CreateError2Frame()
{
    return new RaCGameError2Frame;
}

enum
{
    MSG_LEAVE_FIELD = 211,
    MSG_LEAVE_SCHOOL = 316,
    MSG_RECALL = 119,
    KIND_CONSUMABLE = 3,
    WIDE_NAME_UNITS = 32, // the use question names at most 32 characters
    TEXT_USE_ITEM = 1008,
    TEXT_END_TRADE = 1219,
    TEXT_DUMP = 1602,
    TEXT_MEMO_TO_ALL = 625,
    TEXT_BANISH = 623,
    TEXT_PASS_CAPTAIN = 624,
    TEXT_APPOINT = 626,
    TEXT_DISMISS = 627,
    TEXT_SPECIAL_CALL = 2051,
    TEXT_GLINT_USE = 2759,
    TEXT_EXTRACT = 2761,
    TEXT_AUCTION_BUY_TITLE = 5027,
    TEXT_AUCTION_BUY = 5029,
    TEXT_AUCTION_UNREGISTER_TITLE = 5028,
    TEXT_AUCTION_UNREGISTER = 5030,
    TEXT_REINFORCE = 8174,
    // The first of sixteen bodies, ten apart by slot kind and one apart by stone kind: 8500 to
    // 8503, 8510 to 8513 and so on up to 8533. The bound texts repeat the pattern from 8550.
    TEXT_REINFORCE_PLAIN = 8500,
    TEXT_REINFORCE_BOUND = 8550,
};

// What a kind's body takes as $1 (and $2).
enum Argument : uint8_t
{
    ARG_NONE,
    ARG_INT,             // m_IntArg
    ARG_AMOUNT,          // m_Amount grouped by thousands
    ARG_CONSUMABLE_NAME, // the name of the consumable of type m_IntArg
    ARG_SKILL_NAME,      // the name of the skill m_IntArg, and 1
};

// One row of the table below. Title and body often share an id, because they are read from
// different columns of the same text.
struct KindTexts
{
    int16_t title;
    // 0 reads the title through GetLocaleString; any other value reads it through
    // GetLocaleStringEx, the way bodies are read.
    uint8_t titleColumn;
    int16_t body;
    Argument argument;
};

// By kind; a title of 0 sets no text here (the Ask operations set them, kind 14 is composed).
// Leaving the server (kind 2) has a text of its own: 1555 is the plain "go ahead?" that the room's
// leave and the revivals share, and the player leaving must read where she goes.
constexpr KindTexts KIND_TEXTS[RaCGameError2Frame::KIND_COUNT] = {
    {302, 0, 302, ARG_NONE},
    {501, 0, 501, ARG_NONE},
    {1556, 0, 1556, ARG_NONE},
    {1555, 0, 1555, ARG_NONE},
    {1555, 0, 1555, ARG_NONE},
    {1555, 0, 1555, ARG_NONE},
    {1554, 0, 1554, ARG_INT},
    {1551, 0, 1551, ARG_INT},
    {815, 0, 815, ARG_NONE},
    {1507, 0, 1507, ARG_NONE},
    {0, 0, 0, ARG_NONE},
    {1602, 0, 1602, ARG_NONE},
    {1602, 0, 1602, ARG_NONE},
    {0, 0, 0, ARG_NONE},
    {0, 0, 0, ARG_NONE},
    {722, 0, 722, ARG_NONE},
    {723, 0, 723, ARG_NONE},
    {713, 0, 713, ARG_NONE},
    {714, 0, 714, ARG_NONE},
    {715, 0, 715, ARG_NONE},
    {716, 0, 716, ARG_NONE},
    {717, 0, 717, ARG_NONE},
    {718, 0, 718, ARG_NONE},
    {719, 0, 719, ARG_NONE},
    {720, 0, 720, ARG_NONE},
    {721, 0, 721, ARG_NONE},
    {0, 0, 0, ARG_NONE},
    {622, 0, 622, ARG_NONE},
    {0, 0, 0, ARG_NONE},
    {0, 0, 0, ARG_NONE},
    {0, 0, 0, ARG_NONE},
    {0, 0, 0, ARG_NONE},
    {0, 0, 0, ARG_NONE},
    {2724, 1, 2747, ARG_NONE},
    {2724, 1, 2756, ARG_NONE},
    {0, 0, 0, ARG_NONE},
    {2762, 0, 2762, ARG_NONE},
    {0, 0, 0, ARG_NONE},
    {0, 0, 0, ARG_NONE},
    {0, 0, 0, ARG_NONE},
    {1441, 0, 1441, ARG_AMOUNT},
    {0, 0, 0, ARG_NONE},
    {8274, 0, 8274, ARG_CONSUMABLE_NAME},
    {8374, 0, 8374, ARG_CONSUMABLE_NAME},
    {7146, 0, 7146, ARG_SKILL_NAME},
};

// Any column but 0 is read with the same last argument as Body, so the value itself is not passed
// on.
std::string Title(int id, int column)
{
    return column == 0 ? GetLocaleString(id, nullptr, LINE_BREAKS) : GetLocaleStringEx(id, nullptr, LINE_BREAKS, 1);
}

std::string Body(int id, const RaTextArgList *args)
{
    return GetLocaleStringEx(id, args, LINE_BREAKS, 1);
}

// A name argument: the caller's bytes as data, a null name as an empty one.
RaTextArgList NameArgs(const char *name)
{
    RaTextArgList args;
    AddTextArg(args, name ? name : "");
    return args;
}

// The low half goes through uint32_t first, or a negative one would spread its sign over the high
// half. With low -1 and high 1 the result is 0x1FFFFFFFF, that is 8589934591, and Low and High
// split it back into -1 and 1.
int64_t Join64(int32_t low, int32_t high)
{
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) |
                                static_cast<uint32_t>(low));
}

int32_t Low(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

int32_t High(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32));
}

// The consumable's name (at most 64 bytes), empty without its record.
std::string ConsumableName(int itemType)
{
    // Zeroed, so the result is an empty string if the lookup writes nothing.
    char name[RA_ITEM_NAME_BYTES] = {};
    GetItemNameAndDescByKind(KIND_CONSUMABLE, itemType, name, nullptr);
    return name;
}

RaCSvrRequestSender *Sender()
{
    return RaCSvrRequestSender::GetSingletonPtr();
}

// Copies the record, so the question does not depend on the caller's pointer once the Ask
// operation returns. A null item gives an empty optional, which FindLive later answers with null.
std::optional<RaITEMINFO> Keep(const RaITEMINFO *item)
{
    return item ? std::optional<RaITEMINFO>(*item) : std::nullopt;
}

// Gives 0 when the game has not set the hook; the callers here ignore the result.
int UseItem(RaITEMINFO *item)
{
    return g_RaGameCalls.pfnRequestUseItem ? g_RaGameCalls.pfnRequestUseItem(item, 1) : 0;
}
} // namespace

MClassRecord RaCGameError2Frame::s_Class("RaCGameError2Frame", &RaCFrameCommon::s_Class, CreateError2Frame, 0x2089200,
                                         MClassRecord::REGISTER_LATER);

// A kind of -1 means that no question was asked yet. Show relies on it to leave game detail 7
// alone when InitFrame hides the box.
RaCGameError2Frame::RaCGameError2Frame()
    : m_IntArg(-1), m_Amount(0), m_CharId(-1), m_Kind(-1), m_Title(nullptr), m_Body(nullptr), m_ConfirmButton(nullptr),
      m_CancelButton(nullptr), m_Phone(0), m_Pending(0), m_CallInfoId(0), m_MemoId(0), m_GuildId(0), m_DumpCount(0),
      m_AskerStep(nullptr)
{
}

RaCGameError2Frame::~RaCGameError2Frame() = default;

const MClassRecord *RaCGameError2Frame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameError2Frame::InitFrame()
{
    RaCGameError1Frame::SetUpErrorBox(this);
    // The four controls are looked up once here, and the later methods work on these pointers.
    m_Title = RaFindBoxText(this, ID_TITLE);
    m_Body = RaFindBoxText(this, ID_BODY);
    m_ConfirmButton = FindChildByID(&MButton::s_Class, ID_CONFIRM);
    m_CancelButton = FindChildByID(&MButton::s_Class, ID_CANCEL);
    if (!m_ConfirmButton || !m_CancelButton)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Frame 0x%x lacks a button; it is skipped\n", s_Class.classId);
    }
    Hide();
}

void RaCGameError2Frame::CentreOnScreen()
{
    RaCGameError1Frame::CentreErrorBox(this);
}

void RaCGameError2Frame::BringToFront()
{
    RaCFrameCommon::BringToFront();
    ShowChildren(true);
}

void RaCGameError2Frame::SetButtonsEnabled(bool enabled)
{
    // Either pointer is null when InitFrame did not find its button.
    for (MIBase2D *button : {m_ConfirmButton, m_CancelButton})
        if (button)
            button->Enable(enabled);
}

// Shows or hides the box and keeps game detail 7 in step. A hide with m_Pending still set runs
// OnCancel from in here, and that calls Hide again; the inner call finds the box already hidden
// and returns early, so the outer one does the closing work once.
void RaCGameError2Frame::Show(bool show)
{
    // Read before the base changes it, since the early return below depends on the state before
    // this call.
    const bool wasShown = IsVisible();
    RaCFrameCommon::Show(show);
    // Hiding a box already hidden, or its first hiding at the page's set-up before any question,
    // leaves game detail 7 to whoever set it (the field's entry, the trade and the dispatcher hide
    // the box whether it shows or not).
    if (!show && (!wasShown || m_Kind == -1))
        return;
    if (show)
    {
        // The previous answer disabled both buttons, so they have to be enabled again for each
        // question.
        SetButtonsEnabled(true);
        // Kind 26 leaves detail 7 alone both when it opens and when it closes.
        if (m_Kind != KIND_MEMO_TO_ALL)
            SetGameDetail(DETAIL_OPEN, 3);
        return;
    }
    if (m_Pending)
    {
        // Hidden from outside with the question open: it counts as cancelled.
        OnCancel();
        // Kind 35's cancel asked kind 36 at once; that question stays up and active.
        if (IsVisible())
            return;
    }
    // Only while it is the active frame: the kit's deactivation clears whatever frame is active, and
    // the cancel may just have made the death frame or the hair shop active.
    if (IsActive())
        Activate(false);
    // Kinds 26, 33, 34 and 38 to 43 leave detail 7 as it stands on closing; the other kinds set it
    // back to 0. Kind 37 therefore resets it and kind 38 does not.
    if (m_Kind != KIND_MEMO_TO_ALL && m_Kind != 33 && m_Kind != KIND_MEMBER_SITE &&
        !(m_Kind >= KIND_AUCTION_BUY && m_Kind <= 43))
        SetGameDetail(DETAIL_OPEN, 0);
}

bool RaCGameError2Frame::OnNotify(MIBase2D *sender, uint32_t code)
{
    // A disabled button answers nothing: the first click of a double click already answered.
    if (code == NOTIFY_CLICK && sender && sender->IsEnabled())
    {
        if (sender->GetControlID() == ID_CONFIRM)
            OnConfirm();
        else if (sender->GetControlID() == ID_CANCEL)
            OnCancel();
    }
    // The base gets the notification in any case, also after a click that was answered above.
    return RaCFrameCommon::OnNotify(sender, code);
}

// Windows are looked up by class name at each use and no pointer to them is stored. The result can
// be null, so each use checks it.
RaCFrameCommon *RaCGameError2Frame::FindFrame(const char *className)
{
    return RaFindRootFrame(this, className);
}

void RaCGameError2Frame::MoveBy(int dx, int dy)
{
    const POINT position = {m_Position.x + dx, m_Position.y + dy};
    SetPosition(&position);
}

void RaCGameError2Frame::AskWith(int kind, AskerStep onConfirm)
{
    // ShowError clears m_AskerStep, so the step can only be stored after it.
    ShowError(kind);
    m_AskerStep = onConfirm;
}

// Opens the question. The data a kind needs must be in its fields before this call, because
// SetTexts reads m_IntArg, m_Amount and m_UseItem at once; later changes to them no longer reach
// the texts.
void RaCGameError2Frame::ShowError(int kind)
{
    m_AskerStep = nullptr;
    // Centring comes before SetTexts, which may move the box from there. As each question starts
    // from the centre, the shifts of kinds 10 to 12 do not add up.
    CentreOnScreen();
    Activate(true);
    if (RaCFrameCommon *browser = FindFrame("RaCGameHelperBrowser"))
        if (UICallRaCGameHelperBrowserIsBrowserOpen(browser))
            browser->Hide();
    // Set before Show, which looks at the kind to decide about game detail 7.
    m_Kind = kind;
    SetTexts(kind);
    m_Pending = 1;
    BringToFront();
    Show(true);
}

void RaCGameError2Frame::SetTitleBody(int title, int titleColumn, int body, const RaTextArgList *args)
{
    RaSetBoxText(m_Title, Title(title, titleColumn));
    RaSetBoxText(m_Body, Body(body, args));
}

// Moves the box for the trade and discard kinds, then sets the texts the kind's row describes.
// Kinds whose title is 0 return without touching them, which is how the texts written by the Ask
// operations survive ShowError.
void RaCGameError2Frame::SetTexts(int kind)
{
    if (kind == KIND_END_TRADE)
        MoveBy(0, -TRADE_RAISE);
    else if (kind == KIND_CLEAR_DUMP || kind == KIND_CONTEST_DUMP)
        MoveBy(-DUMP_SHIFT, 0);
    if (kind == KIND_USE_ITEM)
    {
        // Without a kept item there is no name to ask about, so the texts shown before stay here
        // too.
        if (!m_UseItem)
            return;
        if (RaCFrameCommon *randomBox = FindFrame("RaCGameRandomBoxFrame"); randomBox && randomBox->IsVisible())
            randomBox->Hide();
        RaTextArgList args;
        // Only consumables put their name into the question; an item of another category is asked
        // about with an empty argument list.
        if (m_UseItem->itemCate == KIND_CONSUMABLE)
        {
            const RaConsumable *record = g_RaCItemDB.FindConsumablesItem(m_UseItem->itemType);
            if (!record)
                return; // the texts shown before stay
            char name[RA_ITEM_NAME_BYTES] = {};
            RaFieldToMulti(record->szName, WIDE_NAME_UNITS, name, sizeof(name));
            AddTextArg(args, name);
        }
        SetTitleBody(TEXT_USE_ITEM, 0, TEXT_USE_ITEM, &args);
        return;
    }
    // The two bounds are tested first, so the table is read only with an index from 0 to 44.
    if (kind < 0 || kind >= KIND_COUNT || KIND_TEXTS[kind].title == 0)
        return;
    const KindTexts &texts = KIND_TEXTS[kind];
    RaTextArgList args;
    switch (texts.argument)
    {
    case ARG_NONE:
        break;
    case ARG_INT:
        AddTextArgInt(args, m_IntArg);
        break;
    case ARG_AMOUNT:
        AddTextArg(args, FormatGroupedText(m_Amount));
        break;
    case ARG_CONSUMABLE_NAME:
        AddTextArg(args, ConsumableName(m_IntArg));
        break;
    case ARG_SKILL_NAME: {
        const RaSkillParam *param = g_RaCItemDB.FindSkillParam(m_IntArg);
        // Stays an empty string when the skill has no parameters or no common record; the question
        // is asked all the same.
        char name[RA_ITEM_NAME_BYTES] = {};
        if (param && param->pCommon)
            RaFieldToMulti(param->pCommon->szName, sizeof(param->pCommon->szName) / sizeof(char16_t), name,
                           sizeof(name));
        AddTextArg(args, name);
        // The second argument is the constant 1, whatever the skill.
        AddTextArgInt(args, 1);
        break;
    }
    }
    SetTitleBody(texts.title, texts.titleColumn, texts.body, &args);
}

// ---- the Ask operations ----------------------------------------------------------------------------

void RaCGameError2Frame::AskEndTrade(const char *name)
{
    // The texts go in before ShowError. Kind 10 has a title of 0 in the table, so SetTexts only
    // raises the box and leaves them as they are. The other Ask operations that compose their own
    // texts rely on the same rule.
    const RaTextArgList args = NameArgs(name);
    SetTitleBody(TEXT_END_TRADE, 0, TEXT_END_TRADE, &args);
    ShowError(KIND_END_TRADE);
}

// The count arrives as two 32-bit halves and is kept as one 64-bit value until the confirm action
// hands it to the inventory window.
void RaCGameError2Frame::AskDumpItem(const RaITEMINFO *item, int32_t countLow, int32_t countHigh)
{
    m_DumpItem = Keep(item);
    m_DumpCount = Join64(countLow, countHigh);
    SetTitleBody(TEXT_DUMP, 0, TEXT_DUMP, nullptr);
    ShowError(KIND_DUMP_ITEM);
}

void RaCGameError2Frame::AskUseItem(const RaITEMINFO *item)
{
    // Kept before ShowError, because SetTexts takes the item's name from this copy.
    m_UseItem = Keep(item);
    ShowError(KIND_USE_ITEM);
}

// Only the id has to be kept, since the table supplies the texts of kind 17. The confirm action
// splits it into halves again for the request. Kinds 18 and 27 work the same way.
void RaCGameError2Frame::AskDeleteCallInfo(int32_t idLow, int32_t idHigh)
{
    m_CallInfoId = Join64(idLow, idHigh);
    ShowError(KIND_DELETE_CALL_INFO);
}

void RaCGameError2Frame::AskDeleteMemo(int32_t idLow, int32_t idHigh)
{
    m_MemoId = Join64(idLow, idHigh);
    ShowError(KIND_DELETE_MEMO);
}

// The number is shown in the question and not stored; the confirm action opens the memo window
// without it.
void RaCGameError2Frame::AskMemoToAll(int number)
{
    RaTextArgList args;
    AddTextArgInt(args, number);
    SetTitleBody(TEXT_MEMO_TO_ALL, 0, TEXT_MEMO_TO_ALL, &args);
    ShowError(KIND_MEMO_TO_ALL);
}

void RaCGameError2Frame::AskDisjoinClub(int32_t idLow, int32_t idHigh)
{
    m_GuildId = Join64(idLow, idHigh);
    ShowError(KIND_DISJOIN_CLUB);
}

// The guild id and the character id both go into the request, while the name serves only the
// question's text.
void RaCGameError2Frame::AskBanishMember(int32_t idLow, int32_t idHigh, int charId, const char *name)
{
    m_GuildId = Join64(idLow, idHigh);
    m_CharId = charId;
    const RaTextArgList args = NameArgs(name);
    SetTitleBody(TEXT_BANISH, 0, TEXT_BANISH, &args);
    ShowError(KIND_BANISH_MEMBER);
}

void RaCGameError2Frame::AskPassCaptain(int charId, const char *name)
{
    m_CharId = charId;
    const RaTextArgList args = NameArgs(name);
    SetTitleBody(TEXT_PASS_CAPTAIN, 0, TEXT_PASS_CAPTAIN, &args);
    ShowError(KIND_PASS_CAPTAIN);
}

void RaCGameError2Frame::AskAppointSubCaptain(int charId, const char *name)
{
    m_CharId = charId;
    const RaTextArgList args = NameArgs(name);
    SetTitleBody(TEXT_APPOINT, 0, TEXT_APPOINT, &args);
    ShowError(KIND_APPOINT_SUBCAPTAIN);
}

void RaCGameError2Frame::AskDismissSubCaptain(int charId, const char *name)
{
    m_CharId = charId;
    const RaTextArgList args = NameArgs(name);
    SetTitleBody(TEXT_DISMISS, 0, TEXT_DISMISS, &args);
    ShowError(KIND_DISMISS_SUBCAPTAIN);
}

void RaCGameError2Frame::AskSpecialCall(int number, int phone)
{
    // The phone is what the request sends on a yes; the number appears only in the text.
    m_Phone = phone;
    RaTextArgList args;
    AddTextArgInt(args, number);
    SetTitleBody(TEXT_SPECIAL_CALL, 0, TEXT_SPECIAL_CALL, &args);
    ShowError(KIND_SPECIAL_CALL);
}

void RaCGameError2Frame::AskGlintItemUse(const RaITEMINFO *item)
{
    // Kinds 35 and 36 share this copy: a no to the first question leads to the second, which still
    // needs the item.
    m_GlintItem = Keep(item);
    SetTitleBody(TEXT_GLINT_USE, 0, TEXT_GLINT_USE, nullptr);
    ShowError(KIND_GLINT_USE);
}

void RaCGameError2Frame::AskExtractItem(const RaITEMINFO *item)
{
    m_ExtractItem = Keep(item);
    char name[RA_ITEM_NAME_BYTES] = {};
    GetItemNameAndDesc(item, name, nullptr);
    const RaTextArgList args = NameArgs(name);
    SetTitleBody(TEXT_EXTRACT, 0, TEXT_EXTRACT, &args);
    ShowError(KIND_EXTRACT_ITEM);
}

// The name is the first argument and the price the second. Neither is stored here: on a yes the
// auction window is told to go ahead and works from its own state.
void RaCGameError2Frame::AskAuctionBuy(const char *name, uint64_t price)
{
    RaTextArgList args = NameArgs(name);
    AddTextArg(args, FormatGroupedText(static_cast<int64_t>(price)));
    SetTitleBody(TEXT_AUCTION_BUY_TITLE, 1, TEXT_AUCTION_BUY, &args);
    ShowError(KIND_AUCTION_BUY);
}

void RaCGameError2Frame::AskAuctionUnregister(const char *name)
{
    const RaTextArgList args = NameArgs(name);
    SetTitleBody(TEXT_AUCTION_UNREGISTER_TITLE, 1, TEXT_AUCTION_UNREGISTER, &args);
    ShowError(KIND_AUCTION_UNREGISTER);
}

void RaCGameError2Frame::AskReinforce(int slotTypeId, int stoneId, int slotIndex)
{
    // The name comes from m_IntArg and not from stoneId, so the caller has to set m_IntArg before
    // this call.
    const RaTextArgList args = NameArgs(ConsumableName(m_IntArg).c_str());
    RaSetBoxText(m_Title, Title(TEXT_REINFORCE, 0));
    const RaReinforceStoneSlotTypeInfo *slots = g_RaCItemDB.FindReinforceStoneSlotType(slotTypeId);
    const RaReinforceStoneInfo *stone = g_RaCItemDB.FindReinforceStone(stoneId);
    const RaConsumable *consumable = g_RaCItemDB.FindConsumablesItem(stoneId);
    // With one of the three records missing there is no way to choose a special body, so the
    // general one is shown and the question is still asked.
    if (!slots || !stone || !consumable)
    {
        RaSetBoxText(m_Body, Body(TEXT_REINFORCE, &args));
        ShowError(KIND_REINFORCE);
        return;
    }
    // A slot index outside the record's list is as unknown as a slot kind outside 0 to 3.
    const int slotKind = slotIndex >= 0 && slotIndex < RA_STONE_SLOTS ? slots->nSlotKind[slotIndex] : -1;
    const int stoneKind = stone->nStoneKind;
    if (slotKind >= 0 && slotKind <= 3 && stoneKind >= 0 && stoneKind <= 3)
    {
        // Bit 0 of nRestrict selects the bound set of texts. Slot kind 2 with stone kind 3 gives
        // 8500 + 20 + 3 = 8523, or 8573 with the bit set. The range check above keeps the sum
        // inside the sixteen texts of a set.
        const int base = (consumable->nRestrict & 1) ? TEXT_REINFORCE_BOUND : TEXT_REINFORCE_PLAIN;
        RaSetBoxText(m_Body, Body(base + 10 * slotKind + stoneKind, &args));
    }
    else
        RaSetBoxText(m_Body, "");
    ShowError(KIND_REINFORCE);
}

// The kind stays after the answer, so this tells which question came last; IsPending tells whether
// it is still open.
int RaCGameError2Frame::GetKind() const
{
    return m_Kind;
}

bool RaCGameError2Frame::IsPending() const
{
    return m_Pending != 0;
}

// ---- the answers -----------------------------------------------------------------------------------

RaITEMINFO *RaCGameError2Frame::FindLive(const std::optional<RaITEMINFO> &kept, const char *what)
{
    // No copy was kept, so there is nothing to look for and nothing is logged.
    if (!kept)
        return nullptr;
    RaITEMINFO *live = FindInventoryItem(RaOwnInventory(), &*kept);
    if (!live)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCGameError2Frame: item %d of kind %d left the inventory; %s skipped\n", kept->itemType,
                    kept->itemCate, what);
    }
    return live;
}

// Runs the kind's own action, then the asker's step, then hides the box. Neither of the two may
// open a new question on this box, since the Hide at the end would find it pending and cancel it.
void RaCGameError2Frame::OnConfirm()
{
    SetButtonsEnabled(false);
    PlayUISound(UI_SOUND_OK);
    // Answered before acting, so an action that hides every frame does not cancel it too.
    m_Pending = 0;
    // Taken out of the field before anything runs, so the step cannot be run a second time by a
    // later answer.
    const AskerStep askerStep = std::exchange(m_AskerStep, nullptr);
    if (m_Kind == KIND_END_TRADE)
    {
        // For a trade the box is gone before the trade window is told to finish, the reverse of
        // the order used for the other kinds.
        Hide();
        if (RaCFrameCommon *trade = FindFrame("RaCGameAvatarItemTradeFrame"))
            UICallRaCGameAvatarItemTradeFrameFinishTrade(trade);
        return;
    }
    ConfirmAction();
    if (askerStep)
        askerStep(this);
    Hide();
}

// Also reached from Show when an open box is hidden from outside, in which case the box is already
// invisible here.
void RaCGameError2Frame::OnCancel()
{
    SetButtonsEnabled(false);
    PlayUISound(UI_SOUND_CANCEL);
    m_Pending = 0;
    m_AskerStep = nullptr;
    if (m_Kind == KIND_GLINT_USE)
    {
        // This opens a new question with its own pending mark and enabled buttons. Returning at
        // once matters, because the Hide below would cancel it.
        ShowError(KIND_GLINT_USE_AGAIN);
        return;
    }
    CancelAction();
    Hide();
}

// Does what a yes means for m_Kind, with the data stored before the question. A kind without a
// case does nothing here and leaves the answer to the asker's step, if there is one.
void RaCGameError2Frame::ConfirmAction()
{
    RaCSvrRequestSender *sender = Sender();
    // Calls a method of the request sender, or does nothing when there is no sender. The arguments
    // are taken by value.
    const auto send = [sender](auto method, auto... args) {
        if (sender)
            (sender->*method)(args...);
    };
    // Calls a window's function only if the window exists, so a yes after the window is gone has
    // no effect on it.
    const auto onFrame = [this](const char *className, void (*call)(RaCFrameCommon *)) {
        if (RaCFrameCommon *frame = FindFrame(className))
            call(frame);
    };
    // Sets the club window's pending action back to 0, as a cancel of the same kinds does, so that
    // it is cleared whichever way the player answers.
    const auto leaveClubBusy = [this] {
        if (RaCFrameCommon *club = FindFrame("RaCGameClubFrame"))
            UICallRaCGameClubFrameSetPendingAction(club, 0);
    };
    switch (m_Kind)
    {
    case KIND_DELETE_AVATAR:
        // The continue screen's deletion is the step it asked with.
        break;
    case KIND_LEAVE_SCHOOL:
        UICallRaCChatMgrCloseChatSessions(2, 5);
        PostMsg(SENDER_UI, SENDER_UI, MSG_LEAVE_FIELD, 0, DWORD_PTR(0), DWORD_PTR(0));
        SetGameDetail(DETAIL_OPEN, 0);
        PostMsg(SENDER_UI, SENDER_UI, MSG_LEAVE_SCHOOL, 0, DWORD_PTR(0), DWORD_PTR(0));
        break;
    case KIND_LEAVE_SERVER:
        UICallRaCChatMgrCloseChatSessions(2, 5);
        UICallRaCChatMacroMgrSaveChatMacros();
        PostMsg(SENDER_UI, SENDER_UI, MSG_LEAVE_FIELD, 0, DWORD_PTR(0), DWORD_PTR(0));
        SetGameDetail(DETAIL_OPEN, 0);
        // The school exit window that asked empties the club's members and closes the main menu.
        onFrame("RaCGameSchoolExitFrame", &UICallRaCGameSchoolExitFrameConfirmLeaveServer);
        send(&RaCSvrRequestSender::SendLeaveScsNtf);
        if (g_RaGameCalls.pfnActStopBGM)
            g_RaGameCalls.pfnActStopBGM();
        if (g_RaGameCalls.pfnUnloadTrigger)
            g_RaGameCalls.pfnUnloadTrigger();
        // If this hides the box as well, the Hide at the end of OnConfirm finds it hidden already
        // and returns early.
        if (RaCFrameRoot *root = GetFrameRoot())
            root->HideAllFrames();
        break;
    case KIND_LEAVE_ROOM:
        send(&RaCSvrRequestSender::SendLeaveAtsNtf);
        for (const char *name : {"RaCGameEpisodeJoinerListFrame", "RaCGameEpisodeRoomCommonFrame"})
            if (RaCFrameCommon *frame = FindFrame(name))
                frame->Hide();
        break;
    case 4:
    case 5:
    case 6:
    case 7: {
        // Kinds 5 and 6 send the same request and differ only in their texts, where kind 6 takes
        // m_IntArg as its argument.
        if (m_Kind == 4)
            send(&RaCSvrRequestSender::SendRevivalCharSchoolReq);
        else if (m_Kind == 7)
            send(&RaCSvrRequestSender::SendRevivalChar119Req);
        else
            send(&RaCSvrRequestSender::SendRevivalCharEpStartReq);
        UICallRaCExitFrameMgrSetExitFrameState(0);
        if (RaCFrameCommon *death = FindFrame("RaCGameAvatarDieFrame"))
        {
            // Kind 7 hides the death window; the other three leave it in view but disabled.
            if (m_Kind == 7)
                death->Hide();
            else
                death->Enable(false);
        }
        break;
    }
    case 8:
        send(&RaCSvrRequestSender::SendGiveUpQuestReq, m_IntArg);
        break;
    case KIND_OBJECT_USE:
        send(&RaCSvrRequestSender::SendObjectUseReq, m_IntArg);
        break;
    case KIND_CLEAR_DUMP:
        onFrame("RaCEpisodeClearResult", &UICallRaCEpisodeClearResultConfirmDump);
        onFrame("RaCEpisodeClearQuestItem", &UICallRaCEpisodeClearQuestItemConfirmDump);
        break;
    case KIND_DUMP_ITEM:
        // The live record only proves that the item is still there; the kept copy and the count
        // are what the inventory window receives. The score window below is told in either case.
        if (FindLive(m_DumpItem, "the discard"))
            if (RaCFrameCommon *inventory = FindFrame("RaCGameInvenFrame"))
                UICallRaCGameInvenFrameDumpItem(inventory, &*m_DumpItem, m_DumpCount);
        onFrame("RaCContestEpisodeScoreFrame", &UICallRaCContestEpisodeScoreFrameConfirmDump);
        break;
    case KIND_CONTEST_DUMP:
        onFrame("RaCContestEpisodeScoreFrame", &UICallRaCContestEpisodeScoreFrameConfirmDump);
        break;
    case KIND_USE_ITEM:
        if (RaITEMINFO *live = FindLive(m_UseItem, "the use request"))
            UseItem(live);
        // The copy is dropped whether or not the item was found, so it cannot serve a later
        // question.
        m_UseItem.reset();
        break;
    case 15:
        send(&RaCSvrRequestSender::SendFriendProposeReq, m_CharId);
        break;
    case 16:
        send(&RaCSvrRequestSender::SendRcvDenyRegisterReq, m_CharId, m_IntArg);
        break;
    case KIND_DELETE_CALL_INFO:
        send(&RaCSvrRequestSender::SendCallInfoDeleteReq, Low(m_CallInfoId), High(m_CallInfoId));
        break;
    case KIND_DELETE_MEMO:
        send(&RaCSvrRequestSender::SendMemoDeleteReq, Low(m_MemoId), High(m_MemoId));
        break;
    case 19:
        send(&RaCSvrRequestSender::SendFriendDeleteReq, m_CharId);
        break;
    case 20:
        send(&RaCSvrRequestSender::SendRcvDenyDeleteReq, m_CharId);
        break;
    case 21:
        send(&RaCSvrRequestSender::SendCallInfoDeleteAllReq);
        break;
    case 22:
        send(&RaCSvrRequestSender::SendMemoDeleteAllReq);
        break;
    case 23:
        send(&RaCSvrRequestSender::SendFriendDeleteAllReq);
        break;
    case 24:
        send(&RaCSvrRequestSender::SendRcvDenyDeleteAllReq);
        break;
    case 25:
        SendMsg(SENDER_UI, GetGameDetail(0), MSG_RECALL, 0, DWORD_PTR(0), DWORD_PTR(0));
        // The recall is counted only once it is confirmed, so cancelling kind 25 has nothing to
        // take back.
        SetGameDetail(DETAIL_BUSY, GetGameDetail(DETAIL_BUSY) + 1);
        send(&RaCSvrRequestSender::SendFriendRecallReq, m_CharId);
        break;
    case KIND_MEMO_TO_ALL:
        if (RaCFrameCommon *memo = FindFrame("RaCGameSendMemoFrame"))
            UICallRaCGameSendMemoFrameOpenSendMemo(memo, -1);
        break;
    case KIND_DISJOIN_CLUB:
        send(&RaCSvrRequestSender::SendGuildDisjoinReq, Low(m_GuildId), High(m_GuildId));
        leaveClubBusy();
        break;
    case KIND_BANISH_MEMBER:
        send(&RaCSvrRequestSender::SendGuildBanishReq, Low(m_GuildId), High(m_GuildId), m_CharId);
        leaveClubBusy();
        break;
    case KIND_PASS_CAPTAIN:
        send(&RaCSvrRequestSender::SendGuildPassCaptainReq, m_CharId);
        leaveClubBusy();
        break;
    case KIND_APPOINT_SUBCAPTAIN:
        send(&RaCSvrRequestSender::SendGuildAppointSubCapReq, m_CharId);
        leaveClubBusy();
        break;
    case KIND_DISMISS_SUBCAPTAIN:
        send(&RaCSvrRequestSender::SendGuildDismissSubCapReq, m_CharId);
        break;
    case KIND_SPECIAL_CALL:
        send(&RaCSvrRequestSender::SendSpecialPhoneCallReq, m_Phone);
        break;
    case 33:
        onFrame("RaCGlintItemShopSetupSmall", &UICallRaCGlintItemShopSetupSmallConfirmBuy);
        break;
    case KIND_MEMBER_SITE:
        RaOpenMemberSite();
        break;
    case KIND_GLINT_USE:
        // The item is handed to the premium use window and the inventory is put into its use
        // request mode; no use request is sent from here. If the item is gone, neither window is
        // touched.
        if (FindLive(m_GlintItem, "the premium use"))
        {
            if (RaCFrameCommon *useFrame = FindFrame("RaCGameGlintUseReqFrame"))
            {
                UICallRaCGameGlintUseReqFrameSetItem(useFrame, &*m_GlintItem);
                useFrame->BringToFront();
                useFrame->Show(true);
            }
            if (RaCFrameCommon *inventory = FindFrame("RaCGameInvenFrame"))
            {
                UICallRaCGameInvenFrameSetUseRequestMode(inventory, 1);
                inventory->BringToFront();
            }
        }
        break;
    case KIND_GLINT_USE_AGAIN:
        if (RaITEMINFO *live = FindLive(m_GlintItem, "the premium use request"))
            UseItem(live);
        m_GlintItem.reset();
        break;
    case KIND_EXTRACT_ITEM:
        if (RaITEMINFO *live = FindLive(m_ExtractItem, "the extraction"))
            send(&RaCSvrRequestSender::SendExtractGlintBeItemReq, static_cast<const RaITEMINFO &>(*live));
        m_ExtractItem.reset();
        break;
    case KIND_AUCTION_BUY:
        onFrame("RaCGameAuctionActionFrame", &UICallRaCGameAuctionActionFrameConfirmInstantBuy);
        break;
    case KIND_AUCTION_UNREGISTER:
        onFrame("RaCGameAuctionActionFrame", &UICallRaCGameAuctionActionFrameConfirmUnregist);
        break;
    case KIND_HAIR_CHANGE:
        if (RaCFrameCommon *hairShop = FindFrame("RaCGameHairShopFrame"))
            UICallRaCGameHairShopFrameOnConfirmChange(hairShop, 1);
        break;
    case KIND_REINFORCE:
    // Kinds 42 and 43 are further questions about the same step: they have their own texts with
    // the consumable's name, and a yes makes the same call.
    case 42:
    case 43:
        onFrame("RaCGameWeaponFrame", &UICallRaCGameWeaponFrameSendReinforce);
        break;
    case KIND_LEARN_SKILL:
        send(&RaCSvrRequestSender::SendSkillLevelupReq, m_IntArg);
        break;
    default:
        break;
    }
}

// Gives back what the asking window had set up for the question. Kinds with nothing to undo fall
// to the default, and kind 35 never gets here, because OnCancel turns it into kind 36 first.
void RaCGameError2Frame::CancelAction()
{
    switch (m_Kind)
    {
    case 4:
    case 5:
    case 6:
    case 7:
        if (RaCFrameCommon *death = FindFrame("RaCGameAvatarDieFrame"))
            death->Activate(true);
        break;
    case KIND_OBJECT_USE:
        UICallRaCExitFrameMgrSetExitFrameState(0);
        // Takes one off the count in detail 9; confirming kind 9 leaves the count as it is.
        SetGameDetail(DETAIL_BUSY, GetGameDetail(DETAIL_BUSY) - 1);
        break;
    case KIND_END_TRADE:
        if (RaCFrameCommon *trade = FindFrame("RaCGameAvatarItemTradeFrame"))
            UICallRaCGameAvatarItemTradeFrameCloseTrade(trade);
        break;
    case KIND_DISJOIN_CLUB:
    case KIND_BANISH_MEMBER:
    case KIND_PASS_CAPTAIN:
    case KIND_APPOINT_SUBCAPTAIN:
        if (RaCFrameCommon *club = FindFrame("RaCGameClubFrame"))
            UICallRaCGameClubFrameSetPendingAction(club, 0);
        break;
    case KIND_GLINT_USE_AGAIN:
        // Kind 36 is the last question about this item, so the copy kept since kind 35 is dropped
        // on a no as well.
        m_GlintItem.reset();
        break;
    case KIND_EXTRACT_ITEM:
        m_ExtractItem.reset();
        break;
    case KIND_HAIR_CHANGE:
        if (RaCFrameCommon *hairShop = FindFrame("RaCGameHairShopFrame"))
        {
            // Brings the player back to the hair shop after a no, which the active-frame test in
            // Show likewise leaves in place.
            hairShop->Activate(true);
            hairShop->Show(true);
        }
        break;
    default:
        break;
    }
}
