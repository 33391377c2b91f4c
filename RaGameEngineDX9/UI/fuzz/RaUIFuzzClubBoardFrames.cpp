// The UI fuzz target's case of the club board's frames: the board, read and write frames under one
// frame root, every board request answered with the next piece of the bytes' answer part (a list, an article or
// a result of any lines, counts and texts), between operations the bytes choose - shows and hides,
// every button of the three frames, row clicks and cells at any row and column, hovers, reads of
// any serial, texts of the bytes typed into the search, subject and content boxes and handed to
// the writer - with the rank and the own name from the bytes. Whatever comes, the page stays at 1
// or more, game detail 7 is 0 or 3, every cell is a piece of the answers and every request goes to
// one of the board's four actions with its texts encoded.
#include "RaCClubBBSRequest.h"
#include "RaCClubData.h"
#include "RaCCustomEditBox.h"
#include "RaCFrameRoot.h"
#include "RaCGameClubBBSFrame.h"
#include "RaCUIMgr.h"
#include "RaGameDetails.h"
#include "RaUIFuzzCase.h"
#include "RaUIFuzzReader.h"

#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MRadioButton.h"
#include "MScrollBar.h"
#include "MString.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace
{
using Board = RaCGameClubBBSFrame;
using Read = RaCGameClubBBSReadFrame;
using Write = RaCGameClubBBSWriteFrame;

bool EndsWith(const std::string &text, const char *end)
{
    const size_t n = std::strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// A request of the frames: one of the four actions, its texts form-encoded.
void CheckRequest(const RaCClubBBSRequest &request)
{
    const std::string &url = request.GetUrl();
    if (!EndsWith(url, "/list") && !EndsWith(url, "/read") && !EndsWith(url, "/del") && !EndsWith(url, "/post"))
        std::abort();
    for (const auto &[name, value] : request.GetParams())
        for (char c : value)
            if (c == '&' || c == '=' || c == ' ' || c == '\0' || c == '\n')
                std::abort();
}

void Press(RaCFrameCommon *frame, int32_t id)
{
    if (MIBase2D *button = frame->FindChildById(id))
        frame->OnNotify(button, 0x10000);
}

void BoardFramesCase(const uint8_t *data, size_t size)
{
    if (size < 4)
        return;
    // The first two bytes say how many of the rest choose the operations; the bytes after them
    // answer the requests, each a 16-bit length and that many bytes.
    const size_t split = std::min<size_t>(2 + (data[0] | size_t(data[1]) << 8), size);
    RaUIFuzzReader in(data + 2, split - 2);
    RaUIFuzzReader answers(data + split, size - split);
    RaCClubBBSRequest::SetAnswerSourceForTesting([&answers](const RaCClubBBSRequest &request) {
        CheckRequest(request);
        const size_t length = answers.Take<uint16_t>() % 1024;
        return RaUIFuzzText(answers, length);
    });
    RaCUIMgr manager;
    const std::string ownName = RaUIFuzzText(in, RaUIFuzzByte(in) & 7);
    manager.SetUIObjectSlot(4, 5, ownName.c_str());
    RaCClubData club;
    RaSGuildInfo info;
    info.boardSerial = in.Take<uint32_t>();
    club.SetGuildInfo(info);
    club.myRank = static_cast<int8_t>(RaUIFuzzByte(in));
    SetGameDetail(7, 0);

    auto *root = new RaCGameFrameRoot;
    MIBase2D *rootNode = static_cast<MIBase2D *>(root);
    auto *board = RaUIFuzzAdd(rootNode, new Board, 0);
    MIBase2D *node = board;
    RaUIFuzzAdd(node, new MEditBox, Board::ID_CLUB_NAME);
    auto *search = RaUIFuzzAdd(node, new RaCCustomEditBox, Board::ID_SEARCH_TEXT);
    for (int32_t id = Board::ID_TOGGLE_FIRST; id < Board::ID_TOGGLE_FIRST + Board::TOGGLES; ++id)
        RaUIFuzzAdd(node, new MRadioButton, id);
    static constexpr int32_t BOARD_BUTTONS[] = {90371, 90372, 90373, 90374, 90375, 90376, 90377, 90384};
    for (int32_t id : BOARD_BUTTONS)
        if (!board->FindChildById(id))
            RaUIFuzzAdd(node, new MButton, id);
    auto *list = RaUIFuzzAdd(node, new RaCGameClubBBSList, 0);
    auto *read = RaUIFuzzAdd(rootNode, new Read, 0);
    node = read;
    RaUIFuzzAdd(node, new RaCCustomEditBox, Read::ID_CONTENT);
    RaUIFuzzAdd(node, new MScrollBar, Read::ID_SCROLL);
    for (int32_t id : {90628, 90647, 90648, 90649, 90656, 90657})
        RaUIFuzzAdd(node, new MEditBox, id);
    static constexpr int32_t READ_BUTTONS[] = {90630, 90631, 90633, 90640, 90641, 90642, 90643};
    for (int32_t id : READ_BUTTONS)
        if (!read->FindChildById(id))
            RaUIFuzzAdd(node, new MButton, id);
    auto *write = RaUIFuzzAdd(rootNode, new Write, 0);
    node = write;
    for (int32_t id : {90881, 90897})
        RaUIFuzzAdd(node, new MEditBox, id);
    auto *subject = RaUIFuzzAdd(node, new RaCCustomEditBox, Write::ID_SUBJECT);
    auto *content = RaUIFuzzAdd(node, new RaCCustomEditBox, Write::ID_CONTENT);
    RaUIFuzzAdd(node, new MScrollBar, Write::ID_SCROLL);
    static constexpr int32_t WRITE_BUTTONS[] = {90884, 90885, 90887};
    for (int32_t id : WRITE_BUTTONS)
        if (!write->FindChildById(id))
            RaUIFuzzAdd(node, new MButton, id);
    for (RaCFrameCommon *frame : {static_cast<RaCFrameCommon *>(board), static_cast<RaCFrameCommon *>(read),
                                  static_cast<RaCFrameCommon *>(write)})
    {
        frame->InitFrame();
        frame->Hide();
    }
    list->SetRowHeight(10);
    list->SetRowCount(RaUIFuzzByte(in) & 31);

    while (in.More())
    {
        const uint8_t op = RaUIFuzzByte(in);
        const int32_t row = static_cast<int8_t>(RaUIFuzzByte(in));
        switch (op & 7)
        {
        case 0:
            root->ShowFrameById((op >> 3) % 3 == 0   ? Board::s_Class.classId
                                : (op >> 3) % 3 == 1 ? Read::s_Class.classId
                                                     : Write::s_Class.classId);
            break;
        case 1:
            Press(board, BOARD_BUTTONS[(op >> 3) % std::size(BOARD_BUTTONS)]);
            break;
        case 2:
            Press(read, READ_BUTTONS[(op >> 3) % std::size(READ_BUTTONS)]);
            break;
        case 3:
            Press(write, WRITE_BUTTONS[(op >> 3) % std::size(WRITE_BUTTONS)]);
            break;
        case 4: {
            list->SelectRow(row);
            MString text("");
            uint32_t colour = 0;
            list->GetCellText(row, (op >> 3) % 6, &text, &colour);
            // A number, "Reply" or a text line of an answer.
            if (std::strlen(static_cast<const char *>(text)) > size + 16)
                std::abort();
            const POINT pt = {1, row * 10 + 1};
            list->OnMouseMove(&pt, 0);
            break;
        }
        case 5: {
            const std::string typed = RaUIFuzzText(in, RaUIFuzzByte(in) & 63);
            MEditBox *box = (op >> 3) % 3 == 0 ? search : (op >> 3) % 3 == 1 ? subject : content;
            box->SetText(typed.c_str());
            break;
        }
        case 6:
            read->ReadArticle(static_cast<int32_t>(info.boardSerial), in.Take<int32_t>(), op & 8);
            break;
        default:
            write->SetArticle(in.Take<int32_t>(), in.Take<int32_t>(), RaUIFuzzText(in, RaUIFuzzByte(in) & 31),
                              RaUIFuzzText(in, RaUIFuzzByte(in) & 31));
            (op & 8 ? static_cast<RaCFrameCommon *>(board) : static_cast<RaCFrameCommon *>(read))->Hide();
            break;
        }
        const int32_t detail = GetGameDetail(7);
        if (board->GetPage() < 1 || (detail != 0 && detail != 3) || list->GetRows().size() > size)
            std::abort();
    }
    rootNode->Destroy();
    rootNode->Release();
    RaCClubBBSRequest::SetAnswerSourceForTesting(nullptr);
    manager.ClearUIObjectSlot(4);
    SetGameDetail(7, 0);
}

const RaUIFuzzCase s_Case(RAUI_FUZZ_CLUB_BOARD_FRAMES, "club board frames", &BoardFramesCase);
} // namespace
