/*
 * Fills the grade, grade confirmation and nickname tabs of the status window, and the list boxes
 * inside them. Each body finds its boxes and list in InitFrame and registers with the window;
 * ResetFrame then reads the records from the UI object slots, and BringToFront writes what depends
 * on them, so the reset has to come before the refresh. The lists turn record ids into names
 * through the game tables. A click on a row reaches the list's SetCurSel, which calls the owning
 * body back to show the details. Only the nickname body sends requests, to equip or strip a title.
 */
#include "RaCGameAvatarStatusGradeFrame.h"
#include "RaControlAs.h"

#include "RaAVATARINFO.h"
#include "RaCAvatarInfoMgr.h"
#include "RaCControl.h"
#include "RaCEnvDB.h"
#include "RaCGameAvatarStatusFrame.h"
#include "RaCLocaleString.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaGameText.h"
#include "RaPromoteRecords.h"
#include "RaTextArgs.h"
#include "RaUISounds.h"
#include "RaWindowParts.h"

#include "KoLogger3.h"
#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace RaWindowCodes;

namespace
{
// The factory handed to each class record below, so that an object can be made from its record
// alone; T therefore needs a default constructor.
template <class T> MObject *Create()
{
    return new T;
}

enum
{
    // The BYTES values are the output limits given to Narrow and include the closing zero: 65
    // leaves at most 64 bytes of name.
    SLOT_TITLES = 8,
    CONDITION_NAME_BYTES = 65,
    LONG_TEXT_BYTES = 2049,
    NOTE_BYTES = 101,
    EPISODE_NAME_BYTES = 34,
    TITLE_NAME_BYTES = 21,
};

// The pointer comes back untyped, so the caller must pair each slot with its own struct. It is
// null without a UI manager, and callers have to test for that before reading.
const void *SlotRecord(int slot)
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    return ui ? ui->GetUIObjectSlotValue(slot) : nullptr;
}

// Null for a child of another class, which lets the loops below use it as their type test.
template <class T> T *ChildAs(MPOSITION p)
{
    return RaControlAs<T>(static_cast<MIBase2D *>(p->item));
}

// The table's UTF-16 text (a fixed field, which need not end inside it) in the ANSI code page,
// within bytes including the zero.
template <size_t N> std::string Narrow(const char16_t (&text)[N], size_t bytes)
{
    // When the field holds no zero the search ends at text + N, so the string takes all N
    // characters and reads nothing behind the field.
    const std::u16string bounded(text, std::find(text, text + N, u'\0'));
    // bytes must be at least 1, since the last element is written below.
    std::vector<char> out(bytes, '\0');
    WideToMulti(bounded.c_str(), out.data(), static_cast<int>(bytes));
    // Ends the text even if the conversion filled the whole buffer; the return then copies up to
    // the first zero.
    out.back() = '\0';
    return out.data();
}

// With "<br>" as a line break and no arguments.
std::string WithBreaks(const std::string &text)
{
    return ApplyTextArgs(text.c_str(), nullptr, LINE_BREAKS);
}

void EmptyEditBoxes(RaCFrameCommon *frame)
{
    for (MPOSITION p = frame->Begin(); p != frame->End(); p = p->next)
        if (MEditBox *box = ChildAs<MEditBox>(p))
            box->SetText("");
}

// The status window holding the body, or null.
RaCGameAvatarStatusFrame *WindowOf(RaCFrameCommon *body)
{
    // The engine's own class check decides first; the pointer it returns is an MIObject, so it has
    // to pass through MObject before the C++ cast to the window type.
    MIBase2D *parent = body->GetParent();
    MIObject *found = parent ? RaCControl::MDynamicCast(parent, &RaCGameAvatarStatusFrame::s_Class) : nullptr;
    return found ? dynamic_cast<RaCGameAvatarStatusFrame *>(static_cast<MObject *>(found)) : nullptr;
}

void RegisterWith(RaCFrameCommon *body, int tab)
{
    // A body whose parent is not a status window stays unregistered, without an error.
    if (RaCGameAvatarStatusFrame *window = WindowOf(body))
        window->RegisterBody(tab, body);
}

// Takes a null box, so callers need not check whether the page has the control.
void SetBoxText(MEditBox *box, const std::string &text)
{
    if (box)
        box->SetText(text.c_str());
}

// Bit id of a 256-bit set; an id outside it (a patched title table) counts as not set.
bool HasTitleBit(const uint32_t (&set)[RaMYTITLEINFO::WORDS], int32_t id)
{
    // The test has to come before the lookup: id 256 would read word 8 of a set whose words run
    // from 0 to 7.
    if (id < 0 || id >= RaCNicknameList::TITLE_BITS)
    {
        // Logged once per run, because Rebuild walks the whole title table each time and would
        // repeat the line for the same id.
        static bool logged = false;
        if (!logged)
        {
            logged = true;
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("Title %d lies outside the title sets: not listed\n", id);
        }
        return false;
    }
    // The word is id / 32 and the bit id % 32: title 37 is bit 5 of word 1.
    return (set[id / 32] >> (id % 32) & 1u) != 0;
}
} // namespace

// Index 0 gives "A+", 4 gives "B" and 12 gives "F"; -1 or 13 falls outside the table and gives
// "-". The limit follows the array, so a letter added to it needs no other change.
const char *GradeLetter(int index)
{
    static constexpr const char *LETTERS[] = {"A+", "A", "A-", "B+", "B", "B-", "C+", "C", "C-", "D+", "D", "D-", "F"};
    constexpr int COUNT = static_cast<int>(sizeof LETTERS / sizeof LETTERS[0]);
    return index >= 0 && index < COUNT ? LETTERS[index] : "-";
}

// Each record joins a class to its parent's record, its factory and its id. The parent named here
// must match the C++ base class, and GetRuntimeClass of each class returns its own record.
MClassRecord RaCGradeConditionList::s_Class("RaCGradeConditionList", &MListBox::s_Class, Create<RaCGradeConditionList>,
                                            0x2073056, MClassRecord::REGISTER_LATER);
MClassRecord RaCGradeConditionResultList::s_Class("RaCGradeConditionResultList", &MListBox::s_Class,
                                                  Create<RaCGradeConditionResultList>, 0x2073057,
                                                  MClassRecord::REGISTER_LATER);
MClassRecord RaCNicknameList::s_Class("RaCNicknameList", &MListBox::s_Class, Create<RaCNicknameList>, 0x2073059,
                                      MClassRecord::REGISTER_LATER);
MClassRecord RaCGameAvatarStatusGradeFrame::s_Class("RaCGameAvatarStatusGradeFrame", &RaCFrameCommon::s_Class,
                                                    Create<RaCGameAvatarStatusGradeFrame>, 0x2088300,
                                                    MClassRecord::REGISTER_LATER);
MClassRecord RaCGameAvatarStatusGradeConfirmFrame::s_Class("RaCGameAvatarStatusGradeConfirmFrame",
                                                           &RaCFrameCommon::s_Class,
                                                           Create<RaCGameAvatarStatusGradeConfirmFrame>, 0x2087035,
                                                           MClassRecord::REGISTER_LATER);
MClassRecord RaCGameAvatarStatusNicknameFrame::s_Class("RaCGameAvatarStatusNicknameFrame", &RaCFrameCommon::s_Class,
                                                       Create<RaCGameAvatarStatusNicknameFrame>, 0x2087022,
                                                       MClassRecord::REGISTER_LATER);

// ---- the condition list ---------------------------------------------------------------------------

RaCGradeConditionList::RaCGradeConditionList() = default;

RaCGradeConditionList::~RaCGradeConditionList() = default;

const MClassRecord *RaCGradeConditionList::GetRuntimeClass() const
{
    return &s_Class;
}

// Drops the owner along with the record, so SetOwner has to be called again after every Clear, as
// the grade body's ResetFrame does.
void RaCGradeConditionList::Clear()
{
    m_pRecord = nullptr;
    m_pOwner = nullptr;
    // The base's version is named because this class's SetCurSel refuses row -1 and would leave
    // the old selection standing.
    MListBox::SetCurSel(-1);
}

void RaCGradeConditionList::SetOwner(RaCGameAvatarStatusGradeFrame *owner)
{
    m_pOwner = owner;
}

// Keeps the pointer and copies nothing: the array must hold ROWS entries and outlive its use here,
// and later changes to it show at the next read of a cell.
void RaCGradeConditionList::SetRecord(const RaSPromoteCondition *record)
{
    m_pRecord = record;
}

// 0 stands for no condition: no record set, a row outside 0 to ROWS - 1, or an entry whose typeSN
// is 0. The name text and the selection both rest on this.
int32_t RaCGradeConditionList::ConditionOf(int32_t row) const
{
    return m_pRecord && row >= 0 && row < ROWS ? m_pRecord[row].typeSN : 0;
}

void RaCGradeConditionList::GetCellText(int32_t row, int32_t column, MString *text, uint32_t *)
{
    // Columns other than the name are treated like an empty row, and the caller's text is left as
    // it was.
    const int32_t id = column == COLUMN_NAME ? ConditionOf(row) : 0;
    if (id == 0)
        return;
    // An id the table lacks blanks the cell, while the row itself can still be selected.
    const RaGradeUpCondition *condition = g_RaCEnvDB.FindGradeUpCondition(id);
    *text = condition ? Narrow(condition->szName, CONDITION_NAME_BYTES).c_str() : "";
}

void RaCGradeConditionList::GetCellImage(int32_t row, int32_t column, int32_t *frame)
{
    // The state is only a picture index of the column: one the column lacks draws nothing.
    if (column == COLUMN_STATE && m_pRecord && row >= 0 && row < ROWS && m_pRecord[row].met != 0)
        *frame = m_pRecord[row].met;
}

// A row without a condition is refused and the current selection returned. Otherwise the owner
// shows the details first and then the base moves the selection.
int32_t RaCGradeConditionList::SetCurSel(int32_t row)
{
    const int32_t id = ConditionOf(row);
    if (id == 0)
        return GetCurSel();
    if (m_pOwner)
        m_pOwner->ShowCondition(id);
    return MListBox::SetCurSel(row);
}

// ---- the result list ------------------------------------------------------------------------------

RaCGradeConditionResultList::RaCGradeConditionResultList() = default;

RaCGradeConditionResultList::~RaCGradeConditionResultList() = default;

const MClassRecord *RaCGradeConditionResultList::GetRuntimeClass() const
{
    return &s_Class;
}

// Unlike the condition list's Clear this keeps the owner, which the confirmation body sets only
// once, in InitFrame.
void RaCGradeConditionResultList::Clear()
{
    m_Rows.clear();
    m_Colours.clear();
    SetRowCount(0);
    MListBox::SetCurSel(-1);
}

void RaCGradeConditionResultList::SetOwner(RaCGameAvatarStatusGradeConfirmFrame *owner)
{
    m_pOwner = owner;
}

// Copies the grades out of the record, so drawing does not need it afterwards. m_Rows and
// m_Colours grow together, one entry per grade, and must stay the same length because GetCellText
// uses one row number for both.
void RaCGradeConditionResultList::Fill(const RaSPromoteResults &record)
{
    m_Rows.clear();
    m_Colours.clear();
    const auto *base = static_cast<const RaAVATARINFO *>(SlotRecord(RaCGameAvatarStatusFrame::SLOT_BASE));
    for (const RaSPromoteGrade &grade : record.grades)
    {
        // A zone id of 0 still takes up a row, so the row numbers match the record's order;
        // GetCellText leaves such a row blank.
        Row row = {static_cast<uint32_t>(grade.zoneId), {}};
        std::snprintf(row.grade, sizeof row.grade, "%s", GradeLetter(grade.grade));
        m_Rows.push_back(row);
        const RaEpisode *episode = g_RaCEnvDB.FindEpisode(grade.zoneId);
        // The colour compares the character's level with the episode's and is fixed at this
        // moment. If either the episode or the character record is missing, there is nothing to
        // compare and COLOUR_UNKNOWN is used.
        m_Colours.push_back(episode && base ? GetLevelColor(base->nLevel, episode->nLevel) : COLOUR_UNKNOWN);
    }
    // The list counts rows in 32 bits, so the size is capped before it is narrowed.
    SetRowCount(static_cast<int32_t>(std::min<size_t>(m_Rows.size(), INT32_MAX)));
}

void RaCGradeConditionResultList::GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour)
{
    // Leaving early keeps the caller's text and colour. The negative test stands before the cast
    // to an unsigned size.
    if (row < 0 || static_cast<size_t>(row) >= m_Rows.size() || m_Rows[row].episodeId == 0)
        return;
    const Row &shown = m_Rows[row];
    if (column == 0)
    {
        // Only the episode name takes the level colour; the grade in column 1 keeps the colour the
        // caller passed in.
        const RaEpisode *episode = g_RaCEnvDB.FindEpisode(static_cast<int>(shown.episodeId));
        *text = episode ? Narrow(episode->szName, EPISODE_NAME_BYTES).c_str() : "";
        *colour = m_Colours[row];
    }
    else if (column == 1)
        *text = shown.grade;
}

int32_t RaCGradeConditionResultList::SetCurSel(int32_t row)
{
    if (row < 0 || static_cast<size_t>(row) >= m_Rows.size())
        return GetCurSel();
    // The episode must exist and have an id other than 0; a refused row changes neither the
    // selection nor the texts.
    const RaEpisode *episode = g_RaCEnvDB.FindEpisode(static_cast<int>(m_Rows[row].episodeId));
    if (!episode || episode->nEpisodeID == 0)
        return GetCurSel();
    if (m_pOwner)
        m_pOwner->SetEpisodeText(Narrow(episode->szName, EPISODE_NAME_BYTES).c_str(),
                                 Narrow(episode->szDesc, LONG_TEXT_BYTES).c_str());
    return MListBox::SetCurSel(row);
}

const std::vector<RaCGradeConditionResultList::Row> &RaCGradeConditionResultList::GetRows() const
{
    return m_Rows;
}

const std::vector<uint32_t> &RaCGradeConditionResultList::GetColours() const
{
    return m_Colours;
}

// ---- the nickname list ----------------------------------------------------------------------------

RaCNicknameList::RaCNicknameList() = default;

RaCNicknameList::~RaCNicknameList() = default;

const MClassRecord *RaCNicknameList::GetRuntimeClass() const
{
    return &s_Class;
}

// Also forgets the selected title, which Rebuild does not. BringToFront takes a selected id of 0
// as the sign to set the buttons afresh.
void RaCNicknameList::Clear()
{
    m_Entries.clear();
    m_Equipped = RaTitleListEntry();
    m_Selected = RaTitleListEntry();
    MListBox::SetCurSel(-1);
}

void RaCNicknameList::SetOwner(RaCGameAvatarStatusNicknameFrame *owner)
{
    m_pOwner = owner;
}

// Lists the titles the character owns, in the order of the title table, and notes the equipped
// one. m_Selected is left alone, so a refresh keeps the player's choice. Without a title record
// the entries end up empty.
void RaCNicknameList::Rebuild()
{
    m_Entries.clear();
    m_Equipped = RaTitleListEntry();
    const auto *record = static_cast<const RaMYTITLEINFO *>(SlotRecord(SLOT_TITLES));
    if (!record)
        return;
    if (RaCAvatarInfoMgr *table = RaCAvatarInfoMgr::GetSingletonPtr())
        for (int i = 0; i < table->GetTitleNum(); ++i)
        {
            const int32_t id = table->GetTitleTypeID(i);
            // The owned bit is tested first, so the table is searched only for titles that can be
            // listed; one with a bit but no table entry is skipped.
            const RaTitle *title = HasTitleBit(record->owned, id) ? table->FindTitle(id) : nullptr;
            if (!title)
                continue;
            RaTitleListEntry entry;
            entry.id = id;
            std::snprintf(entry.name, sizeof entry.name, "%s", Narrow(title->szName, TITLE_NAME_BYTES).c_str());
            // An owned title whose active bit is clear is still listed, but greyed by GetCellText.
            if (!HasTitleBit(record->active, id))
                entry.usable = 0;
            // An equipped value of 0 means no title is worn, so it must not match a table entry
            // with id 0. The worn title is greyed too, even when its active bit is set.
            if (record->equipped != 0 && title->nTitleID == record->equipped)
            {
                entry.equipped = 1;
                entry.usable = 0;
            }
            // Any nStatFlag other than 0 becomes 1. OnEquip and OnStrip refuse fixed titles.
            entry.fixed = title->nStatFlag != 0 ? 1 : 0;
            // Copied after all flags are set, because the buttons read fixed from this copy. A
            // worn title that is not among the owned ones never gets here, and m_Equipped stays
            // empty.
            if (entry.equipped)
                m_Equipped = entry;
            m_Entries.push_back(entry);
        }
    SetRowCount(static_cast<int32_t>(std::min<size_t>(m_Entries.size(), INT32_MAX)));
}

void RaCNicknameList::GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour)
{
    if (column != 0 || row < 0 || static_cast<size_t>(row) >= m_Entries.size())
        return;
    *text = m_Entries[row].name;
    if (m_Entries[row].usable == 0)
        *colour = COLOUR_GREY;
}

// Only the row's range is tested, so a greyed title can be selected and read as well.
int32_t RaCNicknameList::SetCurSel(int32_t row)
{
    if (row < 0 || static_cast<size_t>(row) >= m_Entries.size())
        return GetCurSel();
    // Taken by value, so the entry holds even if the list's entries change while the owner is
    // called; m_Selected then keeps its own copy.
    const RaTitleListEntry entry = m_Entries[row];
    if (m_pOwner)
        m_pOwner->ShowTitle(entry);
    m_Selected = entry;
    return MListBox::SetCurSel(row);
}

const std::vector<RaTitleListEntry> &RaCNicknameList::GetEntries() const
{
    return m_Entries;
}

const RaTitleListEntry &RaCNicknameList::GetEquipped() const
{
    return m_Equipped;
}

const RaTitleListEntry &RaCNicknameList::GetSelected() const
{
    return m_Selected;
}

// ---- the grade body -------------------------------------------------------------------------------

RaCGameAvatarStatusGradeFrame::RaCGameAvatarStatusGradeFrame()
    : m_pList(nullptr), m_pWindow(nullptr), m_pName(nullptr), m_pDesc(nullptr), m_pNote(nullptr)
{
}

RaCGameAvatarStatusGradeFrame::~RaCGameAvatarStatusGradeFrame() = default;

const MClassRecord *RaCGameAvatarStatusGradeFrame::GetRuntimeClass() const
{
    return &s_Class;
}

// The pointers found here serve ResetFrame and ShowCondition. A control the page lacks leaves its
// pointer null, which those methods allow for.
void RaCGameAvatarStatusGradeFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        if (MEditBox *box = ChildAs<MEditBox>(p))
        {
            box->SetText("");
            switch (box->GetControlID())
            {
            case ID_NAME:
                m_pName = box;
                break;
            case ID_DESC:
                m_pDesc = box;
                break;
            case ID_NOTE:
                m_pNote = box;
                break;
            default:
                break;
            }
        }
        else if (auto *list = ChildAs<RaCGradeConditionList>(p))
            m_pList = list;
    }
    m_pWindow = WindowOf(this);
    if (m_pWindow)
        m_pWindow->RegisterBody(RaCGameAvatarStatusFrame::TAB_GRADE, this);
}

void RaCGameAvatarStatusGradeFrame::ResetFrame()
{
    if (m_pList)
    {
        // The order matters: Clear wipes owner and record, so both are set after it. With an empty
        // slot the record stays null, and every row is blank and cannot be selected.
        m_pList->Clear();
        m_pList->SetOwner(this);
        if (const void *record = SlotRecord(RaPromote::SLOT_CONDITIONS))
            m_pList->SetRecord(static_cast<const RaSPromoteCondition *>(record));
    }
    for (MEditBox *box : {m_pName, m_pDesc, m_pNote})
        SetBoxText(box, "");
}

// Called by the list when a row is chosen. An id the table lacks leaves the boxes showing the
// previous condition.
void RaCGameAvatarStatusGradeFrame::ShowCondition(int32_t id)
{
    const RaGradeUpCondition *condition = g_RaCEnvDB.FindGradeUpCondition(id);
    if (!condition)
        return;
    SetBoxText(m_pName, Narrow(condition->szName, CONDITION_NAME_BYTES));
    SetBoxText(m_pDesc, WithBreaks(Narrow(condition->szDesc, LONG_TEXT_BYTES)));
    SetBoxText(m_pNote, WithBreaks(Narrow(condition->szText, NOTE_BYTES)));
}

bool RaCGameAvatarStatusGradeFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender && sender->GetControlID() == ID_CONFIRM)
    {
        PlayUISound(UI_SOUND_OK);
        if (m_pWindow)
            m_pWindow->ShowTab(RaCGameAvatarStatusFrame::TAB_GRADE_CONFIRM);
    }
    // Every notification goes on to the base, including the click just handled.
    return RaCFrameCommon::OnNotify(sender, code);
}

RaCGradeConditionList *RaCGameAvatarStatusGradeFrame::GetList() const
{
    return m_pList;
}

// ---- the grade confirmation body ------------------------------------------------------------------

RaCGameAvatarStatusGradeConfirmFrame::RaCGameAvatarStatusGradeConfirmFrame()
    : m_pList(nullptr), m_pName(nullptr), m_pDesc(nullptr), m_pResultRecord(nullptr), m_pBaseRecord(nullptr)
{
}

RaCGameAvatarStatusGradeConfirmFrame::~RaCGameAvatarStatusGradeConfirmFrame() = default;

const MClassRecord *RaCGameAvatarStatusGradeConfirmFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameAvatarStatusGradeConfirmFrame::InitFrame()
{
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        if (MEditBox *box = ChildAs<MEditBox>(p))
        {
            box->SetText("");
            if (box->GetControlID() == ID_EPISODE_NAME)
                m_pName = box;
            else if (box->GetControlID() == ID_EPISODE_DESC)
                m_pDesc = box;
        }
        else if (auto *list = ChildAs<RaCGradeConditionResultList>(p))
        {
            list->SetOwner(this);
            m_pList = list;
        }
    }
    RegisterWith(this, RaCGameAvatarStatusFrame::TAB_GRADE_CONFIRM);
}

// Fetches both records that BringToFront reads, so it has to run first. Clearing the list before
// the slot is read means that a missing result record leaves it empty and not with old grades.
void RaCGameAvatarStatusGradeConfirmFrame::ResetFrame()
{
    if (m_pList)
        m_pList->Clear();
    m_pResultRecord = static_cast<const RaSPromoteResults *>(SlotRecord(RaPromote::SLOT_RESULTS));
    if (m_pResultRecord && m_pList)
        m_pList->Fill(*m_pResultRecord);
    m_pBaseRecord = static_cast<const RaAVATARINFO *>(SlotRecord(RaCGameAvatarStatusFrame::SLOT_BASE));
    EmptyEditBoxes(this);
}

// Empties every edit box and then fills the three that come from the records. The episode name and
// description are emptied too and stay so until a row is chosen again.
void RaCGameAvatarStatusGradeConfirmFrame::BringToFront()
{
    RaCFrameCommon::BringToFront();
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MEditBox *box = ChildAs<MEditBox>(p);
        if (!box)
            continue;
        box->SetText("");
        // Enough for any 32-bit number: "-2147483648" takes 11 characters and the zero.
        char text[16] = {};
        switch (box->GetControlID())
        {
        case ID_GRADE:
            // Inside the switch, continue goes on to the next child, so a box without its record
            // stays empty.
            if (!m_pBaseRecord)
                continue;
            std::snprintf(text, sizeof text, "%d", m_pBaseRecord->nGrade);
            break;
        case ID_AVERAGE:
            if (!m_pResultRecord)
                continue;
            // An average of 0 shows as "-" and not as a number; 85 shows as "85", without a
            // percent sign.
            if (m_pResultRecord->averagePercent == 0)
                std::snprintf(text, sizeof text, "-");
            else
                std::snprintf(text, sizeof text, "%d", m_pResultRecord->averagePercent);
            break;
        case ID_TOTAL:
            if (!m_pResultRecord)
                continue;
            std::snprintf(text, sizeof text, "%s", GradeLetter(m_pResultRecord->totalGrade));
            break;
        default:
            continue;
        }
        box->SetText(text);
    }
}

// Called by the result list when a row is chosen. Both boxes must exist, or neither is written;
// line breaks are applied to the description only.
void RaCGameAvatarStatusGradeConfirmFrame::SetEpisodeText(const char *name, const char *desc)
{
    if (!m_pName || !m_pDesc)
        return;
    m_pName->SetText(name);
    m_pDesc->SetText(WithBreaks(desc).c_str());
}

bool RaCGameAvatarStatusGradeConfirmFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        if (sender->GetControlID() == ID_BACK)
        {
            PlayUISound(UI_SOUND_OK);
            if (RaCGameAvatarStatusFrame *window = WindowOf(this))
                window->ShowTab(RaCGameAvatarStatusFrame::TAB_GRADE);
        }
        else if (sender->GetControlID() == ID_CLOSE)
        {
            PlayUISound(UI_SOUND_CANCEL);
            // The call names the base's Show and hides this body alone; the window's current tab
            // is not changed here.
            MBase2D::Show(false);
        }
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

RaCGradeConditionResultList *RaCGameAvatarStatusGradeConfirmFrame::GetList() const
{
    return m_pList;
}

// ---- the nickname body ----------------------------------------------------------------------------

RaCGameAvatarStatusNicknameFrame::RaCGameAvatarStatusNicknameFrame() : m_pList(nullptr)
{
}

RaCGameAvatarStatusNicknameFrame::~RaCGameAvatarStatusNicknameFrame() = default;

const MClassRecord *RaCGameAvatarStatusNicknameFrame::GetRuntimeClass() const
{
    return &s_Class;
}

// The owner is set only here, which is enough because the nickname list's Clear keeps it.
void RaCGameAvatarStatusNicknameFrame::InitFrame()
{
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        if (MEditBox *box = ChildAs<MEditBox>(p))
            box->SetText("");
        else if (auto *list = ChildAs<RaCNicknameList>(p))
        {
            list->SetOwner(this);
            m_pList = list;
        }
    }
    RegisterWith(this, RaCGameAvatarStatusFrame::TAB_NICKNAME);
}

// Clear drops the old selection and Rebuild reads the title record again. The boxes are empty
// afterwards, so the equipped title's name appears only with the following BringToFront.
void RaCGameAvatarStatusNicknameFrame::ResetFrame()
{
    if (m_pList)
    {
        m_pList->Clear();
        m_pList->Rebuild();
    }
    EmptyEditBoxes(this);
}

// Null when the id is missing from the page or belongs to a control that is not a button.
MButton *RaCGameAvatarStatusNicknameFrame::Button(int32_t id)
{
    MIBase2D *control = FindChildById(id);
    MIObject *found = control ? RaCControl::MDynamicCast(control, &MButton::s_Class) : nullptr;
    return found ? dynamic_cast<MButton *>(static_cast<MObject *>(found)) : nullptr;
}

void RaCGameAvatarStatusNicknameFrame::BringToFront()
{
    RaCFrameCommon::BringToFront();
    if (!m_pList)
        return;
    const RaTitleListEntry &equipped = m_pList->GetEquipped();
    if (MIBase2D *box = FindChildById(ID_EQUIPPED))
        if (MIObject *found = RaCControl::MDynamicCast(box, &MEditBox::s_Class))
            dynamic_cast<MEditBox *>(static_cast<MObject *>(found))->SetText(equipped.name);
    // With a title selected, the buttons stay as ShowTitle set them. Without one there is nothing
    // to equip, and stripping depends only on the worn title.
    if (m_pList->GetSelected().id != 0)
        return;
    if (MButton *equip = Button(ID_EQUIP))
        equip->Enable(false);
    if (MButton *strip = Button(ID_STRIP))
        strip->Enable(equipped.id != 0 && equipped.fixed == 0);
}

// Reads the title record again but, unlike ResetFrame, keeps the selection and the texts shown for
// it.
void RaCGameAvatarStatusNicknameFrame::Refresh()
{
    if (m_pList)
        m_pList->Rebuild();
    BringToFront();
}

// Called by the list before it stores the new selection, so it must work from the entry passed in
// and not from GetSelected.
void RaCGameAvatarStatusNicknameFrame::ShowTitle(const RaTitleListEntry &entry)
{
    RaCAvatarInfoMgr *table = RaCAvatarInfoMgr::GetSingletonPtr();
    // If the title is not found, the name still comes from the entry and both longer texts are
    // emptied.
    const RaTitle *title = table ? table->FindTitle(entry.id) : nullptr;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (MEditBox *box = ChildAs<MEditBox>(p))
            switch (box->GetControlID())
            {
            case ID_NAME:
                box->SetText(entry.name);
                break;
            case ID_TEXT1:
                box->SetText(title ? WithBreaks(Narrow(title->szText1, LONG_TEXT_BYTES)).c_str() : "");
                break;
            case ID_TEXT2:
                box->SetText(title ? WithBreaks(Narrow(title->szText2, LONG_TEXT_BYTES)).c_str() : "");
                break;
            default:
                break;
            }
    if (MButton *equip = Button(ID_EQUIP))
        equip->Enable(entry.id > 0 && entry.fixed == 0);
    // Takes the list's place when the page has none. It has to be a named local, as the reference
    // below may refer to it until the end of the method.
    const RaTitleListEntry empty;
    const RaTitleListEntry &equipped = m_pList ? m_pList->GetEquipped() : empty;
    if (MButton *strip = Button(ID_STRIP))
        strip->Enable(equipped.id > 0 && equipped.fixed == 0);
}

// Tests run from the battle zone to the worn title, and the first that fails ends the call with a
// sound. With no title worn there is no message. Nothing changes locally: the list shows a new
// state only when Rebuild reads a changed record.
void RaCGameAvatarStatusNicknameFrame::OnStrip()
{
    const RaTitleListEntry empty;
    const RaTitleListEntry &equipped = m_pList ? m_pList->GetEquipped() : empty;
    if (IsBattleZoneType())
    {
        PlayUISound(UI_SOUND_OK);
        RaAddRedText(TEXT_BATTLE_ZONE);
        return;
    }
    if (equipped.id <= 0)
    {
        PlayUISound(UI_SOUND_OK);
        return;
    }
    if (equipped.fixed != 0)
    {
        PlayUISound(UI_SOUND_OK);
        RaAddRedText(TEXT_STRIP_FIXED);
        return;
    }
    PlayUISound(UI_SOUND_ITEM_DROP);
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendStripTitleReq(equipped.id);
}

void RaCGameAvatarStatusNicknameFrame::OnEquip()
{
    const RaTitleListEntry empty;
    const RaTitleListEntry &equipped = m_pList ? m_pList->GetEquipped() : empty;
    const RaTitleListEntry &selected = m_pList ? m_pList->GetSelected() : empty;
    // 0 means no objection. The first reason that applies wins: with title 5 worn, not fixed, and
    // title 5 selected outside a battle zone, the text is TEXT_ALREADY_EQUIPPED. Without a list
    // the selected id is 0, which ends in TEXT_NONE_SELECTED.
    int text = 0;
    if (IsBattleZoneType())
        text = TEXT_BATTLE_ZONE;
    else if (equipped.id > 0 && equipped.fixed != 0)
        text = TEXT_EQUIPPED_FIXED;
    else if (selected.id == 0)
        text = TEXT_NONE_SELECTED;
    else if (selected.id == equipped.id)
        text = TEXT_ALREADY_EQUIPPED;
    else if (selected.fixed != 0)
        text = TEXT_SELECTED_FIXED;
    if (text != 0)
    {
        PlayUISound(UI_SOUND_OK);
        RaAddRedText(text);
        return;
    }
    PlayUISound(UI_SOUND_EQUIP);
    // Only the id is sent; the equipped entry kept in the list is not touched here.
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendEquipTitleReq(selected.id);
}

bool RaCGameAvatarStatusNicknameFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        if (sender->GetControlID() == ID_STRIP)
            OnStrip();
        else if (sender->GetControlID() == ID_EQUIP)
            OnEquip();
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

// Null until InitFrame has found a nickname list among the children.
RaCNicknameList *RaCGameAvatarStatusNicknameFrame::GetList() const
{
    return m_pList;
}
