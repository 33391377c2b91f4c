// The UI fuzz target's case of the lobby's high-score window and the ante-room invitation: ranking
// answers from the bytes (episode, category, serial, entries with team lists of any length, names
// without their end) against a window serving three episodes, stored as the ranking process stores
// them, each shown by member or by team and every cell asked; and invitations with rooms, names and
// passwords from the bytes, answered by click or by the per-frame step.
#include "RaCGameAnteroomInviteFrame.h"
#include "RaCGameEpisodeLobbyHighScoreFrame.h"
#include "RaCGameEpisodeLobbyList.h"
#include "RaCHighScoreList.h"
#include "RaCRenderEnvIcon.h"
#include "RaUIFuzzReader.h"
#include "RaUIFuzzCase.h"

#include "MButton.h"
#include "MEditBox.h"
#include "MRadioButton.h"
#include "MStatic.h"
#include "MString.h"
#include "SBMSGPlainRecords.h"

#include <cstdlib>
#include <cstring>

namespace
{
typedef RaCGameEpisodeLobbyHighScoreFrame Window;

// Copies raw bytes over a zeroed record, so text fields inside it may lack a terminating zero and
// numbers may hold any value.
SBMSG::RANK_INFO RankInfo(RaUIFuzzBytes &bytes)
{
    SBMSG::RANK_INFO info = {};
    bytes.Take(&info, sizeof(info));
    return info;
}

// Drives two separate frames from one stream of steps, ranking steps for the window and invitation
// steps for the invite. After each step all cells of the ranking list are read, whichever frame
// the step was for.
void HighScoreCase(const uint8_t *data, size_t size)
{
    RaUIFuzzBytes bytes(data, size);
    auto *window = new Window;
    MIBase2D *node = static_cast<MIBase2D *>(window);
    RaUIFuzzAdd(node, new MRadioButton, Window::ID_CATEGORY_2);
    RaUIFuzzAdd(node, new MRadioButton, Window::ID_CATEGORY_1);
    MButton *buttons[3] = {RaUIFuzzAdd(node, new MButton, Window::ID_BY_MEMBER),
                           RaUIFuzzAdd(node, new MButton, Window::ID_BY_TEAM),
                           RaUIFuzzAdd(node, new MButton, Window::ID_CLOSE)};
    RaUIFuzzAdd(node, new MStatic, Window::ID_VIEW_PICTURE);
    RaUIFuzzAdd(node, new RaCGameEpisodeLobbyList, 1);
    auto *rows = RaUIFuzzAdd(node, new RaCHighScoreList, 2);
    RaUIFuzzAdd(node, new RaCRenderEnvIcon, 3);
    window->InitFrame();
    Window::EpisodeList served;
    // Serves three episodes with gaps between their ids, so neighbours such as 4 and 6 test the
    // refusal. The list is passed by address and stays in scope until both frames are released.
    for (int id : {3, 5, 7})
        served.push_back({id, 1.0f, 1.0f, 1.0f});
    window->SetHighScoreEpisodes(&served);

    auto *invite = new RaCGameAnteroomInviteFrame;
    MIBase2D *inviteNode = static_cast<MIBase2D *>(invite);
    for (int32_t id : {4611, 4616, 4617, 4625, 4626})
        RaUIFuzzAdd(inviteNode, new MEditBox, id);
    for (int32_t id : {4624, 4627, 4629, 4630, 4631, 4632, 4633, 4640, 4641})
        RaUIFuzzAdd(inviteNode, new MStatic, id);
    RaUIFuzzAdd(inviteNode, new RaCRenderEnvIcon, 4618);
    MButton *answers[2] = {RaUIFuzzAdd(inviteNode, new MButton, RaCGameAnteroomInviteFrame::ID_YES),
                           RaUIFuzzAdd(inviteNode, new MButton, RaCGameAnteroomInviteFrame::ID_NO)};
    invite->InitFrame();

    while (bytes.Left())
    {
        // The two lowest bits pick the step and the higher bits supply its options, so an option
        // costs no further byte.
        const uint8_t op = bytes.Byte();
        switch (op % 4)
        {
        case 0: {
            // A ranking answer, stored as the ranking process stores it.
            uint32_t episode = 0;
            int32_t sn = 0;
            bytes.Take(&episode, sizeof(episode));
            // Folds the raw number onto a served episode: 4 % 3 = 1 gives episode 5. Without the
            // bit the raw number is used, which will seldom be a served one.
            if (op & 0x10)
                episode = static_cast<uint32_t>(served[episode % served.size()].epTypeId);
            const int cate = bytes.Byte() % 4;
            bytes.Take(&sn, sizeof(sn));
            Window::RankList ranking;
            size_t members = 0;
            // Up to five entries with up to four team members each. Team sizes may differ within
            // one ranking, and some may be zero.
            for (int n = bytes.Byte() % 6; n > 0; --n)
            {
                SBMSG::RANK_DATA entry;
                entry.info = RankInfo(bytes);
                for (int m = bytes.Byte() % 5; m > 0; --m)
                    entry.team.push_back(RankInfo(bytes));
                members += entry.team.size();
                ranking.push_back(entry);
            }
            const uint32_t held = window->GetRankingSerial(episode, cate);
            // Only a higher serial is stored, and the comparison is unsigned: -1 counts as
            // 4294967295 and, once held, shuts out all later answers for that episode and
            // category. A serial of 0 is never stored.
            if (held < static_cast<uint32_t>(sn))
            {
                window->StoreRanking(episode, cate, ranking);
                window->StoreRankingSerial(episode, cate, static_cast<uint32_t>(sn));
                const bool served3 = (cate == 1 || cate == 2) && (episode == 3 || episode == 5 || episode == 7);
                // Rankings outside the served episodes or categories 1 and 2 must leave no serial.
                // Episode 4, category 1 with serial 9 has to read back as 0, while episode 5 with
                // the same values reads back as 9.
                if (window->GetRankingSerial(episode, cate) != (served3 ? static_cast<uint32_t>(sn) : 0u))
                    std::abort();
            }
            // The rows of this ranking shown by member: a row per member of a team ranking, else
            // per entry.
            rows->SetRanking(ranking);
            const bool team = !ranking.empty() && !ranking.front().team.empty();
            // The first entry alone decides whether it is a team ranking. Teams of 2, 0 and 3 must
            // give 5 rows, but if the first team is empty the three entries give 3. The test
            // applies to the member view only.
            if (window->GetView() == Window::VIEW_MEMBERS &&
                rows->GetRows().size() != (team ? members : ranking.size()))
                std::abort();
            break;
        }
        case 1:
            // 0 to 9 covers both numbers that stand for a served episode and numbers that do not.
            window->OnEpisodeChosen(static_cast<int>(bytes.Byte() % 10));
            window->OnNotify(buttons[(op >> 2) % 3], 0x10000);
            window->Show(true);
            break;
        case 2: {
            SBMSG::PC_INFO inviter = {};
            SBMSG::ROOM_INFO room = {};
            // All 21 bytes start as zero and only 20 are filled, so the password keeps its
            // terminator. The two records above are filled completely and have no such guarantee.
            char password[21] = {};
            bytes.Take(&inviter, sizeof(inviter));
            bytes.Take(&room, sizeof(room));
            bytes.Take(password, sizeof(password) - 1);
            // Resets first, so that a new invitation does not build on the one before it, which
            // may still be unanswered.
            invite->ResetFrame();
            invite->ShowInvitation(inviter, room, password);
            invite->Show(true);
            break;
        }
        default: {
            float seconds = 0.0f;
            // Any bit pattern is taken as the time step, including negative, infinite and
            // not-a-number values.
            bytes.Take(&seconds, sizeof(seconds));
            invite->AdvanceBlink(seconds);
            invite->OnUpdate();
            // The click comes after the per-frame step, which may have answered already. 0x63 has
            // bit 0x20 set and 0x63 >> 6 = 1, so it presses No; 0x23 presses Yes.
            if (op & 0x20)
                invite->OnNotify(answers[(op >> 6) & 1], 0x10000);
            break;
        }
        }
        for (int32_t row = 0; row < rows->GetRowCount(); ++row)
            for (int32_t column = 0; column < 5; ++column)
            {
                MString text;
                rows->GetCellText(row, column, &text, nullptr);
            }
    }
    // Both frames are finished before either is destroyed. They have no common root, so each one
    // is destroyed and released on its own.
    window->FinishFrame();
    invite->FinishFrame();
    node->Destroy();
    node->Release();
    inviteNode->Destroy();
    inviteNode->Release();
}

RaUIFuzzCase s_Case(RAUI_FUZZ_HIGH_SCORE, "high-score window and invitation", &HighScoreCase);
} // namespace
