// The UI fuzz target's case of the guide board and the help browser's address: the bytes as episode
// and quest guide answers read with their generated readers (any grade, status, lobby, episode and
// quest id, any count) over a small episode table whose names reach the shortening, between slot,
// grade, page, tab and quest-row clicks, tooltips, exits and leave notices; then the bytes as the
// install's "HelpURL". A shown name keeps within 20 bytes of whole characters, the page stays
// within its count, the quest rows are the last answer's, and only an http or https address of at
// most 1027 characters is taken.
#include "RaCCustomEditBox.h"
#include "RaCCustomFrame.h"
#include "RaCCustomListBox.h"
#include "RaCCustomTexImage.h"
#include "RaCEnvDB.h"
#include "RaCGameGuideBoardFrame.h"
#include "RaAddressFile.h"
#include "RaCGameHelperBrowser.h"
#include "RaCListRowModel.h"
#include "RaCToolTipMgr.h"
#include "RaGameText.h"
#include "RaUIFuzzCase.h"
#include "RaUIFuzzReader.h"
#include "SbMsgWorld.h"
#include "SbTableWriter.h"
#include "WQBodyStream.h"

#include "DecryptManager.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MRadioButton.h"
#include "MStatic.h"
#include "MString.h"
#include "TestSupport/FuzzScratch.h"
#include "TestSupport/RaTestEngine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
using Board = RaCGameGuideBoardFrame;

// The board's controls are told apart by name, so the name is set before the control joins the
// tree. The id stays 0 except for the grade buttons and the episode slots, which are numbered from
// a base.
template <class T> T *Add(MIBase2D *parent, T *object, const char *name, int32_t id = 0)
{
    MIBase2D *node = static_cast<MIBase2D *>(object);
    const RECT rect = {0, 0, 100, 30};
    node->SetRect(&rect);
    object->SetName(name);
    RaUIFuzzAdd(parent, object, id);
    return object;
}

// Returns the box's text as bytes up to the first zero. The size is therefore a byte count, which
// is what the limit on shown names is measured in.
std::string Text(MEditBox *box)
{
    MString text;
    box->GetText(&text);
    return static_cast<const char *>(text);
}

// Episodes 1 to 3: a long name with a double-byte character across the cut, a short one, one of 20.
void LoadEpisodes()
{
    // The database is global to the process, so it is reloaded before this case's rows go in and
    // once more after the board is gone.
    g_RaCEnvDB.Reload();
    SbTableWriter details, rows;
    // In a double-byte code page the first name takes 16 + 4 + 3 = 23 bytes, over the limit of 20.
    // Leaving room for "..." allows 17 bytes, which would split the first Korean character, so a
    // right cut has to fall back to 16. The third name is exactly 20 bytes and needs no cut.
    const char16_t *names[] = {u"Sixteen letters!"
                               u"\uAC00\uAC01"
                               u"xyz",
                               u"Short", u"Twenty letters long!"};
    for (int32_t id = 1; id <= 3; ++id)
    {
        details.AddInt(id);
        // After the id come 21 values, all zero except the one numbered 15, which is 10, 20 or 30
        // for episodes 1 to 3 and so tells the rows apart.
        for (int32_t value = 2; value <= 22; ++value)
            details.AddInt(value == 15 ? id * 10 : 0);
        details.EndRow();
        rows.AddInt(id).AddWordString(names[id - 1]).AddWordString(u"d<br>").AddWordString(u"g").AddWordString(u"s");
        rows.AddInt(1).AddInt(0).EndRow();
    }
    SbTableWriter lobbies;
    // Only lobby 1 exists, so an answer carrying any other lobby number meets a table without it.
    lobbies.AddInt(1).AddWordString(u"Lobby").AddWordString(u"d").EndRow();
    // Pairs each table number with the writer of its rows. The member is a reference, so the
    // writers have to outlive this array, as the locals above do.
    const struct
    {
        int table;
        const SbTableWriter &rows;
    } tables[] = {
        {RaCEnvDB::TABLE_EPISODE_DETAIL, details}, {RaCEnvDB::TABLE_EPISODE, rows}, {RaCEnvDB::TABLE_LOBBY, lobbies}};
    for (const auto &t : tables)
    {
        // Kept in a named string so that the bytes last until LoadRows has finished with them. The
        // rows are fixed, so a refusal points to the setup and not to the input.
        const std::string plain = t.rows.GetPlain();
        DecryptManager bytes;
        if (!bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())) ||
            !g_RaCEnvDB.LoadRows(t.table, bytes, RaCEnvDB::GetFileName(t.table)))
            std::abort();
    }
}

// Holds the board to its rules after a step: page in range, names short enough and cut between
// characters, and as many quest rows as the caller expects. The caller keeps that expected number
// itself instead of asking the board for it.
void Check(Board *board, MEditBox *const (&names)[Board::SLOTS], size_t questRows)
{
    // Both ends are allowed, so page 0 passes even when there are no pages.
    if (board->GetPage() < 0 || board->GetPage() > board->GetPageCount())
        std::abort();
    for (MEditBox *box : names)
    {
        const std::string name = Text(box);
        if (name.size() > Board::NAME_SHOWN_MAX)
            std::abort();
        // A shortened name never ends in half a double-byte character.
        const size_t cut = name.size() > 3 && name.compare(name.size() - 3, 3, "...") == 0 ? name.size() - 3 : 0;
        // cut is the length in front of a closing "...", or 0 when the name has none and there is
        // nothing to test. A 19-byte shortened name gives 16, and FitBytes must then find that all
        // 16 bytes fit as whole characters.
        if (cut && FitBytes(name.data(), cut, cut) != cut)
            std::abort();
    }
    // GetQuestRows hands out a const model, and the cast is there to call GetRowCount on it. A
    // negative count would become a huge size_t and fail the comparison as well.
    if (static_cast<size_t>(const_cast<RaCListRowModel *>(board->GetQuestRows())->GetRowCount()) != questRows)
        std::abort();
}

// Writes the whole input as the address file in the scratch directory and checks what
// ReadHelpAddress makes of it. The result must be either empty or a web address within the length
// limit.
void HelpAddressCase(const uint8_t *data, size_t size)
{
    // The working directory belongs to the whole process. It is changed only around the writing
    // and reading of the file and put back before the results are judged.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(SbFuzz::Scratch());
    SbFuzz::WriteFile(RaCGameHelperBrowser::ADDRESS_FILE, data, size);
    const std::string address = RaCGameHelperBrowser::ReadHelpAddress();
    std::filesystem::current_path(previous);
    if (address.size() > RA_ADDRESS_CHARS)
        std::abort();
    std::string scheme = address.substr(0, 8);
    for (char &c : scheme)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // An empty address is a valid outcome for any input, being what a refusal looks like; only a
    // non-empty one must carry a scheme.
    if (!address.empty() && scheme.compare(0, 7, "http://") != 0 && scheme != "https://")
        std::abort();
}

// Builds the board by control names, drives it with at most 32 steps and checks it twice in each.
// Once the board is gone the same bytes are used again, from the first one, for the help address.
void GuideBoardCase(const uint8_t *data, size_t size)
{
    RaTestEngine engine;
    LoadEpisodes();
    auto *board = new Board;
    MIBase2D *node = static_cast<MIBase2D *>(board);
    const RECT rect = {0, 0, 600, 500};
    node->SetRect(&rect);
    MRadioButton *episodeTab = Add(node, new MRadioButton, "episode_tab");
    MRadioButton *questTab = Add(node, new MRadioButton, "quest_tab");
    MButton *exit = Add(node, new MButton, "exit_btn");
    MButton *go = Add(node, new MButton, "go_button");
    Add(node, new MStatic, "loading_msg_frame");
    MIBase2D *episodes = Add(node, new RaCCustomFrame, "episode_frame");
    MIBase2D *quests = Add(node, new RaCCustomFrame, "quest_frame");
    // One buffer serves all numbered names and is rewritten before each Add, so a control's name
    // must not depend on the buffer's later contents.
    char name[40];
    MRadioButton *grades[Board::GRADES];
    for (int i = 0; i < Board::GRADES; ++i)
    {
        // Names count from 1 while ids count from 0: the first button is "grade1_radio_btn" with
        // id ID_GRADE. The slots below follow the same pattern.
        std::snprintf(name, sizeof(name), "grade%d_radio_btn", i + 1);
        grades[i] = Add(episodes, new MRadioButton, name, Board::ID_GRADE + i);
    }
    RaCCustomTexImage *slots[Board::SLOTS];
    MEditBox *names[Board::SLOTS];
    for (int i = 0; i < Board::SLOTS; ++i)
    {
        std::snprintf(name, sizeof(name), "episode_slot%d", i + 1);
        slots[i] = Add(episodes, new RaCCustomTexImage, name, Board::ID_SLOT + i);
        std::snprintf(name, sizeof(name), "episode_name_edit%d", i + 1);
        names[i] = Add(episodes, new MEditBox, name);
        std::snprintf(name, sizeof(name), "episode_new_image%d", i + 1);
        Add(episodes, new MStatic, name);
    }
    for (const char *box :
         {"episode_slot_sel", "episode_page_num_edit", "episode_name_edit", "episode_trigger_lobby_edit"})
        Add(episodes, new MEditBox, box);
    Add(episodes, new RaCCustomEditBox, "episode_desc_edit");
    Add(episodes, new RaCCustomEditBox, "episode_prerequisite_edit");
    MButton *pages[] = {Add(episodes, new MButton, "episode_prev_btn"), Add(episodes, new MButton, "episode_next_btn")};
    RaCCustomListBox *list = Add(quests, new RaCCustomListBox, "quest_list");
    Add(quests, new MEditBox, "quest_name_edit");
    Add(quests, new RaCCustomEditBox, "quest_desc_edit");
    // Comes after the last Add, so that the board sets itself up with every named control present.
    board->InitFrame();

    RaUIFuzzReader in(data, size);
    board->SetBoardId(in.Take<uint8_t>() & 1);
    size_t questRows = 0;
    // The step limit bounds the cost of a long input, as one step may parse nearly all of it as an
    // answer.
    for (int step = 0; step < 32 && in.More(); ++step)
    {
        // An answer is read from the bytes at an offset the bytes choose.
        const size_t at = in.Take<uint16_t>() % (size + 1);
        // The offset runs from 0 to size, and size itself gives an empty stream. The answer
        // overlaps the bytes that steer the steps, and reading it does not advance the step
        // reader.
        WQBodyStream stream(data + at, static_cast<unsigned int>(size - at));
        switch (in.Take<uint8_t>() % 10)
        {
        case 0: {
            SBMSG::MSG_EPISODE_GUIDE_INFO_NTF message;
            // Only an answer its reader accepts reaches the board; after a refusal the board and
            // the expected row count stay as they were.
            if (SBMSG::Read_MSG_EPISODE_GUIDE_INFO_NTF(&stream, &message))
                board->ShowEpisodes(message);
            break;
        }
        case 1: {
            SBMSG::MSG_QUEST_GUIDE_INFO_NTF message;
            if (SBMSG::Read_MSG_QUEST_GUIDE_INFO_NTF(&stream, &message))
            {
                board->ShowQuests(message);
                // The expected count follows the message just shown, and replaces the earlier one
                // instead of adding to it.
                questRows = message.vecInfo.size();
            }
            break;
        }
        case 2:
            board->OnNotify(slots[in.Take<uint8_t>() % Board::SLOTS], 0x10000);
            break;
        case 3:
            board->OnNotify(grades[in.Take<uint8_t>() % Board::GRADES], 0x10000);
            break;
        case 4:
            board->OnNotify(pages[in.Take<uint8_t>() & 1], 0x10000);
            break;
        case 5:
            if (in.Take<uint8_t>() & 1)
                board->OnNotify(episodeTab, 0x10000);
            else
            {
                // Asking for the quests empties the list until the answer.
                if (!quests->IsVisible())
                    questRows = 0;
                // Sent after the visibility test above, because the click may itself show the
                // quest page. If that page was already visible, the rows are expected to stay.
                board->OnNotify(questTab, 0x10000);
            }
            break;
        case 6:
            // The selection may be negative or past the end. It is set first because the notice
            // carries only the list, not a row.
            list->SetCurSel(in.Take<int8_t>());
            board->OnNotify(list, 0x10048);
            break;
        case 7: {
            RaSToolTipRequest request;
            board->PrepareToolTip(names[in.Take<uint8_t>() % Board::SLOTS], &request);
            // A tooltip is meant only for names that had to be shortened, so one whose full text
            // would have fitted in the box is an error.
            if (request.bShow && request.strText.size() <= Board::NAME_SHOWN_MAX)
                std::abort();
            break;
        }
        case 8:
            board->OnNotify(in.Take<uint8_t>() & 1 ? go : exit, 0x10000);
            break;
        default:
            board->OnLeave(in.Take<uint8_t>() & 1);
            break;
        }
        Check(board, names, questRows);
        // Any int32_t is asked for as a page. Checking before and after it tells a fault of the
        // step from a fault of the paging.
        board->ShowPage(in.Take<int32_t>());
        Check(board, names, questRows);
    }
    node->Destroy();
    node->Release();
    g_RaCEnvDB.Reload();
    HelpAddressCase(data, size);
}

RaUIFuzzCase s_Case(RAUI_FUZZ_GUIDE_BOARD, "guide board", &GuideBoardCase);
} // namespace
