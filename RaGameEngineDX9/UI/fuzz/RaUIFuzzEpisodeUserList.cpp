// The UI fuzz target's case of the in-play user list: random HP lists and status messages, as the
// server sends them, between game frames of random length.
#include "RaCEpisodeInfoMgr.h"
#include "RaCGameEpisodeUserList.h"
#include "RaUIFuzzCase.h"
#include "RaUIFuzzReader.h"
#include "SBMSGPlainRecords.h"

#include "MEditBox.h"
#include "MProgressBar.h"
#include "MStatic.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// An id of a few players, so that entries and statuses meet; sometimes any value.
int32_t Id(RaUIFuzzReader &in)
{
    const uint8_t b = RaUIFuzzByte(in);
    return b < 0xF0 ? 20 + (b & 15) : in.Take<int32_t>();
}

void EpisodeUserListCase(const uint8_t *data, size_t size)
{
    using Row = RaCGameUserListControlFrameBody;
    RaCEpisodeInfoMgr episode;
    for (int32_t id = 20; id < 30; id += 2)
    {
        SBMSG::PC_INFO member = {};
        member.idChar = id;
        for (char16_t &unit : member.name)
            unit = char16_t(0xAC00 + id); // every unit filled: no terminator in the field
        episode.AddMember(member);
    }
    auto *list = new RaCGameEpisodeUserList;
    MIBase2D *node = static_cast<MIBase2D *>(list);
    for (int i = 0; i < Row::ROWS; ++i)
    {
        auto *row = RaUIFuzzAdd(node, new Row(i), 0);
        RaUIFuzzAdd(static_cast<MIBase2D *>(row), new MProgressBar, Row::ROW_SPECS[i].hpBar);
        RaUIFuzzAdd(static_cast<MIBase2D *>(row), new MEditBox, Row::ROW_SPECS[i].nameBox);
        RaUIFuzzAdd(static_cast<MIBase2D *>(row), new MStatic, Row::ROW_SPECS[i].gradeBadge);
    }
    list->InitFrame();
    RaUIFuzzReader in(data, size);
    while (in.More())
    {
        switch (RaUIFuzzByte(in) % 3)
        {
        case 0: {
            std::vector<SBMSG::PLAYER_HP_INFO> entries(RaUIFuzzByte(in) % 20);
            for (SBMSG::PLAYER_HP_INFO &entry : entries)
            {
                entry.idChar = Id(in);
                entry.hpCur = in.Take<int32_t>();
                entry.hpMax = in.Take<int32_t>();
                entry.grade = in.Take<int32_t>();
            }
            list->UpdateHPInfo(entries.data(), entries.size());
            if (list->GetUsers().size() > entries.size())
                std::abort(); // the players the list did not name are gone
            break;
        }
        case 1: {
            const int32_t id = Id(in);
            const int32_t type = in.Take<int32_t>();
            list->SetStatus(id, type, in.Take<int32_t>());
            break;
        }
        default:
            list->Update(in.Take<float>());
            break;
        }
        for (int i = 0; i < Row::ROWS; ++i)
            if (Row *row = list->GetRowFrame(i); !row || row->GetName().size() > 63)
                std::abort();
    }
    node->Destroy();
    node->Release();
}

RaUIFuzzCase s_Case(RAUI_FUZZ_EPISODE_USER_LIST, "in-play user list", &EpisodeUserListCase);
} // namespace
