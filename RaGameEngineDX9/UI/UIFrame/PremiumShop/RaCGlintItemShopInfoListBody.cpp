/*
 * Presents the shop's histories and present box as pages of rows with buttons. The rows themselves
 * stay with the shop manager; this panel keeps the list type, the first row, the number of rows
 * and the entry id behind each drawn row. SetListKind chooses the list and starts at its first
 * row, and ShowPage recomputes the rest after that and after paging. Clicks come in through
 * OnNotify, go from row to entry by the remembered id, and end in a deletion request to the server
 * or in the small dialog.
 */
#include "RaCGlintItemShopInfoListBody.h"

#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCGlintItemShopGlintHandleList.h"
#include "RaCGlintItemShopInfoBody.h"
#include "RaCGlintItemShopMgr.h"
#include "RaCGlintItemShopSetupSmall.h"
#include "RaCGlintItemShopTakePresentList.h"
#include "RaCGlintItemShopUsingItemList.h"
#include "RaCLocaleString.h"
#include "RaControlAs.h"
#include "RaCSvrRequestSender.h"
#include "RaGameAPI.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "KoArray.h"
#include "KoLogger3.h"
#include "MButton.h"
#include "MClassRecord.h"
#include "MIPlayer.h"
#include "MListBox.h"
#include "MStatic.h"
#include "RAUSINGBIEFFECTINFO.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace RaWindowCodes;

namespace
{
using List = RaCGlintItemShopInfoListBody;

enum : int32_t
{
    // The server's kinds of a history deletion by list type 0 to 3.
    DELETE_BOX = 1,
    DELETE_RECEIVED = 3,
    DELETE_GIVEN = 4,
    DELETE_TEASE = 5,
};

MObject *CreateListBody()
{
    return new RaCGlintItemShopInfoListBody;
}

// The fixed arrays may be full and then have no terminator, so the length is limited to the array:
// four letters in a char[4] give four characters. Taking the array by reference supplies N and
// rules out a bare pointer.
template <size_t N> std::string Field(const char (&text)[N])
{
    return std::string(text, strnlen(text, N));
}

// The list kinds of SetListKind: the list type shown, the title frame.
struct KindRow
{
    int32_t type;
    int32_t title;
};
// The position in this table is the kind that the body's SelectTab passes, so reordering rows
// changes what its tabs show. Example: kind 4 shows the received presents with title frame 3, kind
// 2 the teases with title frame 5.
constexpr KindRow KINDS[] = {{List::TYPE_GLINT, 1}, {List::TYPE_USING, 2},    {List::TYPE_TEASES, 5},
                             {List::TYPE_BOX, 3},   {List::TYPE_RECEIVED, 3}, {List::TYPE_GIVEN, 4}};
} // namespace

MClassRecord RaCGlintItemShopInfoListBody::s_Class("RaCGlintItemShopInfoListBody", &RaCFrameCommon::s_Class,
                                                   CreateListBody, 0x2087190, MClassRecord::REGISTER_LATER);

const MClassRecord *RaCGlintItemShopInfoListBody::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGlintItemShopInfoListBody::InitFrame()
{
    RaCFrameCommon::InitFrame();
    // The body's ShowList reaches this panel through this slot alone; without the registration it
    // would do nothing.
    Register(GetParent(), RaCGlintItemShopInfoBody::PANEL_LIST);
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        // Only the title stays visible. SetListKind later shows the list and buttons that belong
        // to the chosen kind.
        child->Show(child->GetControlID() == ID_TITLE);
    }
    m_pNext = RaControlAs<MButton>(FindChildById(ID_NEXT));
    m_pPrevious = RaControlAs<MButton>(FindChildById(ID_PREVIOUS));
    m_pGlintList = RaControlAs<RaCGlintItemShopGlintHandleList>(FindChildById(ID_GLINT_LIST));
    m_pUsingList = RaControlAs<RaCGlintItemShopUsingItemList>(FindChildById(ID_USING_LIST));
}

// Looked up on each call and not stored like the other two lists; callers test for null.
RaCGlintItemShopTakePresentList *RaCGlintItemShopInfoListBody::PresentList()
{
    return RaControlAs<RaCGlintItemShopTakePresentList>(FindChildById(ID_PRESENT_LIST));
}

int RaCGlintItemShopInfoListBody::GetListType() const
{
    return m_ListType;
}

int32_t RaCGlintItemShopInfoListBody::GetFirst() const
{
    return m_First;
}

int32_t RaCGlintItemShopInfoListBody::GetRows() const
{
    return m_Rows;
}

// Gives the manager's own list, not a copy, so the pointer should not be kept across calls that
// may change it. The other list types have rows of another form and get null, as does a missing
// manager.
const std::vector<RaGlintShopBoxEntry> *RaCGlintItemShopInfoListBody::Entries(int type)
{
    const RaCGlintItemShopMgr *shop = RaCGlintItemShopMgr::GetSingletonPtr();
    if (!shop)
        return nullptr;
    switch (type)
    {
    case TYPE_BOX:
        return &shop->GetNewPresents();
    case TYPE_RECEIVED:
        return &shop->GetPresentHistory(0);
    case TYPE_GIVEN:
        return &shop->GetPresentHistory(1);
    case TYPE_TEASES:
        return &shop->GetTeaseHistory();
    default:
        return nullptr;
    }
}

int32_t RaCGlintItemShopInfoListBody::Count(int type)
{
    RaCGlintItemShopMgr *shop = RaCGlintItemShopMgr::GetSingletonPtr();
    if (!shop)
        return 0;
    if (type == TYPE_GLINT)
        return shop->GetGlintHistoryCount();
    if (type == TYPE_USING)
    {
        const KoArray<RAUSINGBIEFFECTINFO> *effects = shop->GetUsingEffectList();
        // No effect list counts as an empty one.
        return effects ? effects->m_nCount : 0;
    }
    const std::vector<RaGlintShopBoxEntry> *entries = Entries(type);
    return entries ? static_cast<int32_t>(entries->size()) : 0;
}

// ---- showing a list -------------------------------------------------------------------------------

void RaCGlintItemShopInfoListBody::SetListKind(int kind)
{
    // Hides the lists and buttons of the kind shown before. Other controls, such as the title
    // image, are left as they are.
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        if (RaControlAs<MListBox>(child) || RaControlAs<MButton>(child))
            child->Show(false);
    }
    // The row buttons may sit inside the present list, out of reach of the loop above.
    // ShowRowButtons touches only the buttons of its own type, so those of the others must be
    // hidden here.
    if (MIBase2D *list = PresentList())
        for (MPOSITION p = list->Begin(); p != list->End(); p = p->next)
            static_cast<MIBase2D *>(p->item)->Show(false);
    if (m_pNext)
        m_pNext->Show(true);
    if (m_pPrevious)
        m_pPrevious->Show(true);
    // A new list starts at its first row; an offset from the previous list could lie past the end
    // of this one.
    m_First = 0;
    if (kind < 0 || kind >= static_cast<int>(std::size(KINDS)))
    {
        // No rows drawn: the row buttons act on nothing.
        m_Rows = 0;
        return;
    }
    m_ListType = KINDS[kind].type;
    // The types up to TYPE_TEASES share one list control. Its source is set before ShowPage gives
    // it a window of rows.
    if (m_ListType <= TYPE_TEASES)
        if (RaCGlintItemShopTakePresentList *list = PresentList())
        {
            list->SetSource(m_ListType);
            list->Show(true);
        }
    if (m_ListType == TYPE_GLINT && m_pGlintList)
        m_pGlintList->Show(true);
    if (m_ListType == TYPE_USING && m_pUsingList)
        m_pUsingList->Show(true);
    ShowPage();
    SetListTitle(KINDS[kind].title);
}

void RaCGlintItemShopInfoListBody::ShowPage()
{
    const int32_t count = Count(m_ListType);
    // Example: with ROWS + 3 entries, the first page has ROWS rows and the second 3. If the list
    // has shrunk below m_First, the difference is negative and the page has no rows.
    m_Rows = std::clamp(count - m_First, 0, static_cast<int32_t>(ROWS));
    if (m_ListType == TYPE_GLINT && m_pGlintList)
        m_pGlintList->SetPage(m_First, m_Rows);
    else if (m_ListType == TYPE_USING && m_pUsingList)
        m_pUsingList->SetPage(m_First, m_Rows);
    else if (RaCGlintItemShopTakePresentList *list = m_ListType <= TYPE_TEASES ? PresentList() : nullptr)
        list->SetPage(m_First, m_Rows);
    // The ids of the rows drawn: a row button acts on its own entry, wherever the list has moved it.
    const std::vector<RaGlintShopBoxEntry> *entries = Entries(m_ListType);
    for (int r = 0; r < ROWS; ++r)
    {
        const size_t index = static_cast<size_t>(m_First) + r;
        // Rows not drawn get 0, so no id of an earlier page remains. For the Glint history and the
        // effects in use there are no entries, and the whole array becomes 0.
        m_RowIds[r] = entries && r < m_Rows && index < entries->size() ? (*entries)[index].entryID : 0;
    }
    if (m_ListType <= TYPE_TEASES)
        ShowRowButtons(m_ListType, m_Rows);
}

void RaCGlintItemShopInfoListBody::ShowRowButtons(int type, int rows)
{
    RaCGlintItemShopTakePresentList *list = PresentList();
    if (!list)
        return;
    // The buttons sit inside the list; a page may also place them beside it.
    const auto show = [&](int32_t first, int r) {
        MIBase2D *button = nullptr;
        for (MPOSITION p = list->Begin(); p != list->End() && !button; p = p->next)
            if (static_cast<MIBase2D *>(p->item)->GetControlID() == first + r)
                button = static_cast<MIBase2D *>(p->item);
        if (!button)
            button = FindChildById(first + r);
        if (button)
            button->Show(r < rows);
    };
    for (int r = 0; r < ROWS; ++r)
        switch (type)
        {
        case TYPE_BOX:
            show(ID_BOX_OPEN, r);
            show(ID_BOX_DELETE, r);
            break;
        case TYPE_RECEIVED:
        // Given presents use the same delete buttons as received ones; DeleteRow tells them apart
        // by the list type.
        case TYPE_GIVEN:
            show(ID_RECEIVED_DELETE, r);
            break;
        case TYPE_TEASES:
            show(ID_TEASE_ANSWER, r);
            show(ID_TEASE_DELETE, r);
            break;
        default:
            break;
        }
}

void RaCGlintItemShopInfoListBody::SetListTitle(int32_t frame)
{
    auto *title = RaControlAs<MStatic>(FindChildById(ID_TITLE));
    if (MIPlayer *image = title ? title->GetImage() : nullptr)
        image->SetFrame(frame);
}

// ---- paging ---------------------------------------------------------------------------------------

void RaCGlintItemShopInfoListBody::NextPage()
{
    // Stops when the current page already reaches the end. With exactly 2 * ROWS entries the first
    // step leaves ROWS, and a second does nothing, so no empty page follows.
    if (Count(m_ListType) - m_First <= ROWS)
        return;
    m_First += ROWS;
    ShowPage();
}

void RaCGlintItemShopInfoListBody::PreviousPage()
{
    // Held at 0, so on the first page this only draws the page again, with the manager's current
    // count.
    m_First = std::max(m_First - static_cast<int32_t>(ROWS), 0);
    ShowPage();
}

// ---- row buttons ----------------------------------------------------------------------------------

const RaGlintShopBoxEntry *RaCGlintItemShopInfoListBody::RowEntry(int row)
{
    const std::vector<RaGlintShopBoxEntry> *entries = Entries(m_ListType);
    if (!entries || row < 0 || row >= m_Rows)
        return nullptr;
    const int32_t id = m_RowIds[row];
    const auto found =
        std::find_if(entries->begin(), entries->end(), [id](const RaGlintShopBoxEntry &e) { return e.entryID == id; });
    if (found == entries->end())
    {
        g_Log.Print("RaCGlintItemShopInfoListBody: the entry of row %d has left the list\n", row);
        return nullptr;
    }
    return &*found;
}

void RaCGlintItemShopInfoListBody::DeleteRow(int row)
{
    static constexpr int32_t KINDS_BY_TYPE[] = {DELETE_BOX, DELETE_RECEIVED, DELETE_GIVEN, DELETE_TEASE};
    // Keeps the type within the table, and leaves out the lists that have no entries to delete.
    if (m_ListType < TYPE_BOX || m_ListType > TYPE_TEASES)
        return;
    const RaGlintShopBoxEntry *entry = RowEntry(row);
    RaCSvrRequestSender *requests = RaCSvrRequestSender::GetSingletonPtr();
    // This only asks the server. The row is neither removed nor redrawn here.
    if (entry && requests)
        requests->SendGlintDelHistoryItemReq(KINDS_BY_TYPE[m_ListType], entry->entryID);
}

// Hiding the body runs its own Show(false), so an open browser is closed and the main window
// enabled before the dialog is looked up. Null means there is no frame root or no dialog of that
// class.
RaCGlintItemShopSetupSmall *RaCGlintItemShopInfoListBody::HideBodyForDialog()
{
    if (RaCFrameCommon *body = AsFrame(GetParent()))
        body->Show(false);
    RaCFrameRoot *root = GetFrameRoot();
    return root ? dynamic_cast<RaCGlintItemShopSetupSmall *>(
                      AsFrame(root->FindFrameById(RaCGlintItemShopSetupSmall::CLASS_ID)))
                : nullptr;
}

std::string RaCGlintItemShopInfoListBody::FromText(const RaGlintShopBoxEntry &entry)
{
    RaTextArgList args;
    AddTextArg(args, Field(entry.name));
    return GetLocaleStringEx(TEXT_FROM, &args, 1, TEXT_COLUMN);
}

void RaCGlintItemShopInfoListBody::OpenPresent(int row)
{
    RaCFrameRoot *root = GetFrameRoot();
    RaCGlintItemShopSetupSmall *dialog = HideBodyForDialog();
    const RaGlintShopBoxEntry *found = dialog ? RowEntry(row) : nullptr;
    // An entry is looked up only if the dialog was found, and that takes a frame root, so root
    // needs no test of its own below.
    if (!found)
        return;
    // A copy: showing the dialog may change the manager's lists.
    const RaGlintShopBoxEntry entry = *found;
    const RaGlintProduct *record = RaCGlintItemShopMgr::FindProductRecord(entry.productID);
    if (!record)
        return;
    root->ShowFrameById(RaCGlintItemShopSetupSmall::CLASS_ID);
    dialog->SetMode(MODE_OPEN_PRESENT);
    dialog->SetProductRecord(record, entry.entryID);
    dialog->SetMessageText1(FromText(entry).c_str());
    dialog->SetMessageText2(Field(entry.memo).c_str());
}

void RaCGlintItemShopInfoListBody::AnswerTease(int row)
{
    RaCFrameRoot *root = GetFrameRoot();
    RaCGlintItemShopSetupSmall *dialog = HideBodyForDialog();
    const RaGlintShopBoxEntry *found = dialog ? RowEntry(row) : nullptr;
    const RaCGlintItemShopMgr *shop = RaCGlintItemShopMgr::GetSingletonPtr();
    if (!found || !shop)
        return;
    const RaGlintShopBoxEntry entry = *found;
    // Answering a tease needs the product from the manager's FindProduct, while OpenPresent makes
    // do with its record. If there is none, the off-sale error is shown in place of the dialog.
    const RaGlintShopProduct *product = shop->FindProduct(entry.productID);
    if (!product)
    {
        if (RaCFrameCommon *box = AsFrame(root->FindFrameById(RaFindUIClassID("RaCGameError1Frame"))))
            UICallRaCGameError1FrameShowError(box, ERROR_OFF_SALE);
        return;
    }
    root->ShowFrameById(RaCGlintItemShopSetupSmall::CLASS_ID);
    dialog->SetMode(MODE_ANSWER_TEASE);
    dialog->SetMessageText2(Field(entry.memo).c_str());
    dialog->SetMessageText1(FromText(entry).c_str());
    dialog->SetProduct(product, entry.entryID);
}

bool RaCGlintItemShopInfoListBody::OnNotify(MIBase2D *sender, uint32_t code)
{
    const int32_t id = sender ? sender->GetControlID() : 0;
    if (code == NOTIFY_CLICK && sender)
    {
        const auto in = [id](int32_t first) { return id >= first && id < first + ROWS; };
        if (in(ID_RECEIVED_DELETE) || in(ID_TEASE_DELETE) || in(ID_BOX_DELETE))
        {
            // One formula serves three id ranges, which holds only while their starts lie whole
            // multiples of ROWS apart. Then ID_TEASE_DELETE + 2 gives row 2, just as
            // ID_RECEIVED_DELETE + 2 does.
            DeleteRow((id - ID_RECEIVED_DELETE) % ROWS);
            PlayUISound(UI_SOUND_OK);
        }
        else if (in(ID_BOX_OPEN))
        {
            PlayUISound(UI_SOUND_OK);
            OpenPresent(id - ID_BOX_OPEN);
        }
        else if (in(ID_TEASE_ANSWER))
        {
            AnswerTease(id - ID_TEASE_ANSWER);
            PlayUISound(UI_SOUND_OK);
        }
        else if (id == ID_NEXT)
        {
            NextPage();
            PlayUISound(UI_SOUND_OK);
        }
        else if (id == ID_PREVIOUS)
        {
            PreviousPage();
            PlayUISound(UI_SOUND_OK);
        }
    }
    return RaCFrameCommon::OnNotify(sender, code);
}
