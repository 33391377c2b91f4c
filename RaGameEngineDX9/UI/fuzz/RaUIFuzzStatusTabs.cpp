// The UI fuzz target's case of the status window's skill, grade and nickname tabs: the bytes as the
// records the server's messages fill (promotion conditions and grades, title sets, skill lists and
// masteries), shown by the four bodies and asked for every cell.
#include "RaAVATARINFO.h"
#include "RaCGameAvatarStatusFrame.h"
#include "RaCGameAvatarStatusGradeFrame.h"
#include "RaCGameAvatarStatusSkillFrame.h"
#include "RaCUIMgr.h"
#include "RaPromoteRecords.h"
#include "RaUIFuzzCase.h"

#include "MScrollBar.h"
#include "MString.h"

#include "TestSupport/RaTestEngine.h"

#include <cstdlib>
#include <cstring>

namespace
{
// The bytes from offset on, cycled, into the value.
template <class T> void FillFrom(T &value, const uint8_t *data, size_t size, size_t offset)
{
    // Works on raw bytes, so T must be a type that holds any byte pattern. A short input still
    // fills a large record: with 3 bytes and offset 7, the first four bytes written are data[1],
    // data[2], data[0], data[1]. An empty input gives zeros, which also keeps the modulo from
    // dividing by zero.
    auto *out = reinterpret_cast<uint8_t *>(&value);
    for (size_t i = 0; i < sizeof(T); ++i)
        out[i] = size ? data[(offset + i) % size] : 0;
}

int32_t IntAt(const uint8_t *data, size_t size, size_t offset)
{
    // Four bytes in the machine's own byte order, so calls with offsets less than four apart give
    // numbers that share bytes.
    int32_t value = 0;
    FillFrom(value, data, size, offset);
    return value;
}

template <class T> T *Add(MIBase2D *parent, T *object)
{
    // The child is inserted before its creating reference is released, so the parent already holds
    // it and the returned pointer stays usable. No control id is set here.
    MIBase2D *node = static_cast<MIBase2D *>(object);
    MPOSITION at = nullptr;
    parent->InsertChild(&at, parent->End(), node);
    node->Release();
    return object;
}

void AskCells(MListBox &list)
{
    // Goes past both ends on purpose: a list of 3 rows is asked for rows -1 to 8, each with
    // columns -1 to 2.
    for (int32_t row = -1; row <= list.GetRowCount() + 5; ++row)
        for (int32_t column = -1; column <= 2; ++column)
        {
            MString text;
            uint32_t colour = 0;
            int32_t frame = 0;
            list.GetCellText(row, column, &text, &colour);
            list.GetCellImage(row, column, &frame);
        }
    // Selecting comes as a second pass, after every cell has been read, and uses the same rows
    // outside the list.
    for (int32_t row = -1; row <= list.GetRowCount() + 5; ++row)
        list.SetCurSel(row);
}

void ShowStatusTabs(const uint8_t *data, size_t size)
{
    RaTestEngine engine;
    RaCUIMgr manager;
    RaAVATARINFO base;
    RaMYTITLEINFO titles;
    RaMYAVATARINFO stats;
    RaSPromoteCondition conditions[RaPromote::CONDITION_COUNT];
    RaSPromoteResults results;
    FillFrom(base, data, size, 0);
    FillFrom(titles, data, size, 7);
    // The fields overlap in the input: condition 0 takes its type from bytes 11 to 14 and its met
    // value from 13 to 16, and condition 1 its type from 15 to 18. A change to one input byte can
    // therefore alter two fields.
    for (int i = 0; i < RaPromote::CONDITION_COUNT; ++i)
    {
        conditions[i].typeSN = IntAt(data, size, 11 + 4 * i);
        conditions[i].kind = 0;
        conditions[i].met = IntAt(data, size, 13 + 4 * i);
    }
    results.totalGrade = IntAt(data, size, 17);
    results.averagePercent = IntAt(data, size, 19);
    // Between 0 and 39 grades, so a first byte of 85 gives 5. The empty input is tested first
    // because there is no data[0] to read.
    const size_t grades = size ? data[0] % 40 : 0;
    for (size_t i = 0; i < grades; ++i)
        results.grades.push_back({IntAt(data, size, 3 * i), IntAt(data, size, 3 * i + 1), 0, 0});
    stats.skillPoint = IntAt(data, size, 5);
    for (int k = 0; k < RaMYAVATARINFO::CATEGORIES; ++k)
    {
        FillFrom(stats.dexInfo[k], data, size, 23 + 5 * k);
        // Each category takes its count, 0 to 63, from a different byte, wrapped so that a short
        // input is not read past its end.
        const size_t skills = size ? data[(k + 1) % size] % 64 : 0;
        for (size_t i = 0; i < skills; ++i)
        {
            RaITEMINFO skill;
            skill.itemCate = 7;
            // The offset does not depend on k, so the categories' lists begin with the same types
            // and differ only in length.
            skill.itemType = IntAt(data, size, 29 + i);
            stats.skillLists[k].push_back(skill);
        }
    }
    // The manager is handed addresses of locals, so these records have to outlive the window,
    // which is destroyed at the end of this function.
    manager.SetUIObjectSlot(6, 5, &base);
    manager.SetUIObjectSlot(7, 5, &stats);
    manager.SetUIObjectSlot(8, 5, &titles);
    manager.SetUIObjectSlot(RaPromote::SLOT_CONDITIONS, 5, conditions);
    manager.SetUIObjectSlot(RaPromote::SLOT_RESULTS, 5, &results);

    auto *window = new RaCGameAvatarStatusFrame;
    MIBase2D *node = static_cast<MIBase2D *>(window);
    auto *grade = Add(node, new RaCGameAvatarStatusGradeFrame);
    auto *conditionList = Add(static_cast<MIBase2D *>(grade), new RaCGradeConditionList);
    auto *confirm = Add(node, new RaCGameAvatarStatusGradeConfirmFrame);
    auto *resultList = Add(static_cast<MIBase2D *>(confirm), new RaCGradeConditionResultList);
    auto *nickname = Add(node, new RaCGameAvatarStatusNicknameFrame);
    auto *titleList = Add(static_cast<MIBase2D *>(nickname), new RaCNicknameList);
    auto *skills = Add(node, new RaCGameAvatarStatusSkillFrame);
    auto *bar = Add(static_cast<MIBase2D *>(skills), new MScrollBar);
    // Runs once the whole tree stands, with each list and the scroll bar under its own body rather
    // than directly under the window.
    window->InitFrame();
    for (int tab = 1; tab < RaCGameAvatarStatusFrame::TAB_COUNT; ++tab)
        window->ShowTab(tab);
    AskCells(*conditionList);
    AskCells(*resultList);
    AskCells(*titleList);
    nickname->Refresh();
    for (int weapon = -1; weapon <= 5; ++weapon)
    {
        skills->SelectWeaponTab(weapon);
        // Any 32-bit value, negative ones included, and the same one for every weapon tab. After
        // the refresh the position must lie from 0 to one below the position count, so a bar
        // reporting no positions would abort as well.
        bar->SetPos(IntAt(data, size, 2));
        skills->BringToFront();
        if (bar->GetPos() < 0 || bar->GetPos() >= bar->GetPositionCount())
            std::abort();
    }
    // The search for the end of the name is bounded by the array's size, so a name without a zero
    // byte is caught without reading beyond it.
    for (const RaTitleListEntry &entry : titleList->GetEntries())
        if (entry.id < 0 || entry.id > 255 || std::memchr(entry.name, 0, sizeof entry.name) == nullptr)
            std::abort();
    node->Destroy();
    node->Release();
}

RaUIFuzzCase s_Case(RAUI_FUZZ_STATUS_TABS, "status window tabs", &ShowStatusTabs);
} // namespace
