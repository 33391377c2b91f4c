// The UI fuzz target's case of character creation: the bytes as the worlds and schools the login
// event process hands over (names of any bytes, ids of any value) and as the name the record keeps.
#include "RaCAvatarMakeData.h"
#include "RaCGameAvatarMakeSelectSchoolFrame.h"
#include "RaCGameAvatarMakeSelectWorldFrame.h"
#include "RaCLoginEventProcess.h"
#include "RaUIFuzzCase.h"

#include "MButton.h"
#include "MString.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Cuts the input into entries and uses them twice, as the world list and as the school list, then
// passes the same bytes on as key presses and as a name. Each step builds its own frame, drives it
// and releases it before the next begins. What they share is the global g_AvatarMakeData record:
// the world step reads the chosen id back from it, and the name step reads the stored name and the
// create request. The record is cleared at the end, so no choice carries over into the next run.
template <class T> T *AddChild(MIBase2D *parent, T *child, int32_t id)
{
    MIBase2D *node = static_cast<MIBase2D *>(child);
    node->SetControlID(id);
    MPOSITION at = nullptr;
    parent->InsertChild(&at, parent->End(), node);
    node->Release();
    return child;
}

// Splits the bytes at each zero: every piece is a name, its first four bytes (when it has them) an id.
std::vector<RaLOGINWORLDENTRY> Entries(const std::string &bytes)
{
    std::vector<RaLOGINWORLDENTRY> entries;
    size_t start = 0;
    // The <= lets an empty input yield one empty entry, and a trailing zero one more. For "ab",
    // zero, "cd" the starts are 0 and 3, then 6 is past the size of 5 and the loop ends.
    while (start <= bytes.size() && entries.size() < 64)
    {
        size_t end = bytes.find('\0', start);
        if (end == std::string::npos)
            end = bytes.size();
        RaLOGINWORLDENTRY entry = {bytes.substr(start, end - start), 0, 0};
        // The id is copied bytewise because the piece may start at any alignment; shorter pieces
        // keep the id 0.
        if (end - start >= 4)
            std::memcpy(&entry.idWorld, bytes.data() + start, 4);
        entries.push_back(entry);
        start = end + 1;
    }
    return entries;
}

void ChooseWorld(const std::vector<RaLOGINWORLDENTRY> &entries)
{
    auto *frame = new RaCGameAvatarMakeSelectWorldFrame;
    MIBase2D *node = static_cast<MIBase2D *>(frame);
    auto *list = AddChild(node, new RaCGameAvatarMakeSelectWorldList, 1);
    MButton *ok = AddChild(node, new MButton, RaCGameAvatarMakeSelectWorldFrame::ID_OK);
    frame->InitFrame();
    frame->SetWorldList(entries.data(), static_cast<int>(entries.size()));
    // Runs from one row before the list to one past it, so both edges outside are selected as
    // well.
    for (int32_t row = -1; row <= static_cast<int32_t>(entries.size()); ++row)
    {
        list->SetCurSel(row);
        MString text;
        list->GetCellText(row, 0, &text, nullptr);
        const char *name = list->GetSelectedWorldName();
        const bool inside = row >= 0 && row < static_cast<int32_t>(entries.size());
        if ((name != nullptr) != inside)
            std::abort();
        frame->OnNotify(ok, 0x10000);
        // Confirming with no valid row must leave the id at 0, so the last round also proves that
        // the world stored before it is dropped.
        if (g_AvatarMakeData->GetWorldId() != (inside ? entries[static_cast<size_t>(row)].idWorld : 0))
            std::abort();
    }
    node->Destroy();
    node->Release();
}

void ChooseSchool(const std::vector<RaLOGINWORLDENTRY> &entries, const std::string &keys)
{
    auto *frame = new RaCGameAvatarMakeSelectSchoolFrame;
    MIBase2D *node = static_cast<MIBase2D *>(frame);
    MButton *second = AddChild(node, new MButton, RaCGameAvatarMakeSelectSchoolFrame::ID_SECOND);
    for (const RaLOGINWORLDENTRY &entry : entries)
        frame->AddSchool({entry.idWorld, entry.strName});
    frame->SetListener(nullptr);
    node->Show(true);
    for (char key : keys)
    {
        if (key == 'r')
            frame->OnNotify(second, 0x10000);
        else
            frame->KeyInput(static_cast<uint8_t>(key) % 48, 0);
        // Selections 0 and 1 pass whatever the number of schools; higher ones must be below the
        // count. With three schools 2 passes and 3 aborts.
        if (frame->GetSelected() < 0 || (frame->GetSchoolCount() > 0 && frame->GetSelected() > 1 &&
                                         frame->GetSelected() >= frame->GetSchoolCount()))
            std::abort();
    }
    node->Destroy();
    node->Release();
}

// The name within the record's 200 bytes and the request's 64, each a whole-character prefix.
void KeepName(const std::string &bytes)
{
    g_AvatarMakeData->SetName(bytes.c_str());
    const char *kept = g_AvatarMakeData->GetName();
    // strnlen returns the full size when it finds no terminator, so this catches an unterminated
    // name without reading past the buffer.
    if (strnlen(kept, RaCAvatarMakeData::NAME_SIZE) >= RaCAvatarMakeData::NAME_SIZE ||
        std::strncmp(kept, bytes.c_str(), std::strlen(kept)) != 0)
        std::abort();
    RaAVATARMAKEINFO info;
    // The fill is not zero, so a terminator found in the name was written by GetCreateInfo.
    std::memset(&info, 0x7F, sizeof(info));
    g_AvatarMakeData->GetCreateInfo(&info);
    if (strnlen(info.szName, sizeof(info.szName)) >= sizeof(info.szName) ||
        std::strncmp(info.szName, kept, std::strlen(info.szName)) != 0)
        std::abort();
}

void AvatarMakeCase(const uint8_t *data, size_t size)
{
    if (!g_AvatarMakeData)
        std::abort();
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const std::vector<RaLOGINWORLDENTRY> entries = Entries(bytes);
    ChooseWorld(entries);
    // The limit of 256 keys bounds the work on long inputs.
    ChooseSchool(entries, bytes.substr(0, 256));
    KeepName(bytes);
    g_AvatarMakeData->Clear();
}

RaUIFuzzCase s_Case(RAUI_FUZZ_AVATAR_MAKE, "character creation", &AvatarMakeCase);
} // namespace
