// The UI fuzz target's case of the in-play user list: random HP lists and status messages, as the
// server sends them, between game frames of random length.
#include "RaCEpisodeInfoMgr.h"
#include "RaCGameEpisodeUserList.h"
#include "RaUIFuzzCase.h"
#include "SBMSGPlainRecords.h"

#include "MEditBox.h"
#include "MProgressBar.h"
#include "MStatic.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
class Reader
{
  public:
    Reader(const uint8_t *data, size_t size) : m_pData(data), m_nSize(size)
    {
    }
    bool More() const
    {
        return m_nPos < m_nSize;
    }
    uint8_t Byte()
    {
        return More() ? m_pData[m_nPos++] : 0;
    }
    int32_t Int()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t{Byte()} << (8 * i);
        return static_cast<int32_t>(value);
    }
    // An id of a few players, so that entries and statuses meet; sometimes any value.
    int32_t Id()
    {
        const uint8_t b = Byte();
        return b < 0xF0 ? 20 + (b & 15) : Int();
    }
    float Float()
    {
        const int32_t bits = Int();
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

  private:
    const uint8_t *m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
};

template <class T> T *AddChild(MIBase2D *parent, T *object, int32_t id)
{
    MIBase2D *node = static_cast<MIBase2D *>(object);
    node->SetControlID(id);
    MPOSITION at = nullptr;
    parent->InsertChild(&at, parent->End(), node);
    node->Release();
    return object;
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
        auto *row = AddChild(node, new Row(i), 0);
        AddChild(static_cast<MIBase2D *>(row), new MProgressBar, Row::ROW_SPECS[i].hpBar);
        AddChild(static_cast<MIBase2D *>(row), new MEditBox, Row::ROW_SPECS[i].nameBox);
        AddChild(static_cast<MIBase2D *>(row), new MStatic, Row::ROW_SPECS[i].gradeBadge);
    }
    list->InitFrame();
    Reader in(data, size);
    while (in.More())
    {
        switch (in.Byte() % 3)
        {
        case 0: {
            std::vector<SBMSG::PLAYER_HP_INFO> entries(in.Byte() % 20);
            for (SBMSG::PLAYER_HP_INFO &entry : entries)
            {
                entry.idChar = in.Id();
                entry.hpCur = in.Int();
                entry.hpMax = in.Int();
                entry.grade = in.Int();
            }
            list->UpdateHPInfo(entries.data(), entries.size());
            if (list->GetUsers().size() > entries.size())
                std::abort(); // the players the list did not name are gone
            break;
        }
        case 1: {
            const int32_t id = in.Id();
            const int32_t type = in.Int();
            list->SetStatus(id, type, in.Int());
            break;
        }
        default:
            list->Update(in.Float());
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
