// The UI fuzz target's case of character creation's steps: the bytes as the typed name (checked,
// sent and taken by an accepted answer), as keys typed into the phone box and its text sent, as the
// texts of the birthday boxes confirmed, and as the ids of the pickers' clicks.
#include "RaCAvatarMakeData.h"
#include "RaCGameAvatarMakeBDAndBTFrame.h"
#include "RaCGameAvatarMakeNameFrame.h"
#include "RaCFrameRoot.h"
#include "RaUIFuzzCase.h"

#include "MButton.h"
#include "MString.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
template <class T> T *AddChild(MIBase2D *parent, T *child, int32_t id)
{
    MIBase2D *node = static_cast<MIBase2D *>(child);
    node->SetControlID(id);
    MPOSITION at = nullptr;
    parent->InsertChild(&at, parent->End(), node);
    node->Release();
    return child;
}

std::string TextOf(MEditBox *box)
{
    MString text;
    box->GetText(&text);
    const char *bytes = static_cast<const char *>(text);
    return bytes ? bytes : "";
}

// The bytes as the name: a name taken by the record is the one sent, within the record's bytes.
void EnterName(const std::string &bytes)
{
    auto *frame = new RaCGameAvatarMakeNameFrame;
    MIBase2D *node = static_cast<MIBase2D *>(frame);
    auto *box = AddChild(node, new RaCGameCreateNameEditBox, RaCGameAvatarMakeNameFrame::ID_NAME);
    MButton *ok = AddChild(node, new MButton, RaCGameAvatarMakeNameFrame::ID_OK);
    frame->InitFrame();
    box->SetText(bytes.c_str());
    const std::string typed = TextOf(box);
    const int refused = box->CheckName();
    frame->OnNotify(ok, 0x10000);
    if ((frame->GetCheckState() == RaCGameAvatarMakeNameFrame::CHECK_PENDING) == (refused != 0))
        std::abort();
    frame->OnNameCheckResult(1);
    const char *kept = g_AvatarMakeData->GetName();
    if (strnlen(kept, RaCAvatarMakeData::NAME_SIZE) >= RaCAvatarMakeData::NAME_SIZE ||
        (!refused && std::strncmp(kept, typed.c_str(), std::strlen(kept)) != 0) || (refused && *kept))
        std::abort();
    node->Destroy();
    node->Release();
}

// The bytes typed into the phone box one by one: at most four digits stay.
void EnterPhone(const std::string &bytes)
{
    auto *frame = new RaCGameAvatarMakePhoneNumFrame;
    MIBase2D *node = static_cast<MIBase2D *>(frame);
    auto *box = AddChild(node, new RaCGamePhoneEditBox, RaCGameAvatarMakePhoneNumFrame::ID_PHONE);
    MButton *ok = AddChild(node, new MButton, RaCGameAvatarMakePhoneNumFrame::ID_OK);
    frame->InitFrame();
    for (char c : bytes)
        box->OnText(nullptr, 0, &c, 1);
    box->OnText(nullptr, 0, bytes.data(), static_cast<int32_t>(bytes.size()));
    if (TextOf(box).size() > 4)
        std::abort();
    box->SetText(bytes.c_str());
    frame->OnNotify(ok, 0x10000);
    node->Destroy();
    node->Release();
}

// The bytes split at the first zero as the month and day boxes' texts, and as the pickers' clicks:
// a confirmed birthday is a date, and the day picker keeps its day within its month.
void EnterBirthday(const std::string &bytes)
{
    auto *root = new RaCGameFrameRoot;
    MIBase2D *top = static_cast<MIBase2D *>(root);
    auto *frame = AddChild(top, new RaCGameAvatarMakeBDAndBTFrame, 0);
    auto *month =
        AddChild(static_cast<MIBase2D *>(frame), new RaCGameMonthEditBox, RaCGameAvatarMakeBDAndBTFrame::ID_MONTH);
    auto *day = AddChild(static_cast<MIBase2D *>(frame), new RaCGameDayEditBox, RaCGameAvatarMakeBDAndBTFrame::ID_DAY);
    auto *months = AddChild(top, new RaCGameAvatarMakeBirthMonth, 0);
    auto *days = AddChild(top, new RaCGameAvatarMakeBirthDay, 0);
    MButton *monthButton = AddChild(static_cast<MIBase2D *>(months), new MButton, 0);
    MButton *dayButton = AddChild(static_cast<MIBase2D *>(days), new MButton, 0);
    frame->InitFrame();
    months->InitFrame();
    days->InitFrame();
    const size_t zero = bytes.find('\0');
    month->SetText(bytes.substr(0, zero).c_str());
    day->SetText(zero == std::string::npos ? "" : bytes.substr(zero + 1).c_str());
    g_AvatarMakeData->Clear();
    frame->ConfirmBirthday();
    if (g_AvatarMakeData->GetBirthMonth() &&
        IsInvalidBirthday(g_AvatarMakeData->GetBirthMonth(), g_AvatarMakeData->GetBirthDay()))
        std::abort();
    for (size_t i = 0; i + 4 <= bytes.size() && i < 64; i += 4)
    {
        int32_t id = 0;
        std::memcpy(&id, bytes.data() + i, 4);
        static_cast<MIBase2D *>(monthButton)->SetControlID(id);
        static_cast<MIBase2D *>(dayButton)->SetControlID(id);
        months->OnNotify(monthButton, 0x10000);
        days->OnNotify(dayButton, 0x10000);
        days->SetMonth(id);
        const bool thirtyDays = id == 4 || id == 6 || id == 9 || id == 11;
        if ((id == 2 && days->GetDay() > 28) || (thirtyDays && days->GetDay() > 30))
            std::abort();
    }
    frame->ConfirmBirthday();
    top->Destroy();
    top->Release();
}

void AvatarMakeStepsCase(const uint8_t *data, size_t size)
{
    if (!g_AvatarMakeData)
        std::abort();
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    EnterName(bytes.c_str());
    EnterPhone(bytes.substr(0, 64));
    EnterBirthday(bytes);
    g_AvatarMakeData->Clear();
}

RaUIFuzzCase s_Case(RAUI_FUZZ_AVATAR_MAKE_STEPS, "character creation steps", &AvatarMakeStepsCase);
} // namespace
