// The UI fuzz target's case of the appearance step and the final check: the first bytes size the
// avatar-info manager's hair, face and skin lists (none to a few entries each, both genders), the
// next ones are the two screens' clicks, and the rest, split at zero bytes, the final check's name,
// month, day and phone texts confirmed. The positions stay within their lists, and a request goes
// out only with a real date and a four-digit phone number in the record.
#include "DecryptManager.h"
#include "RaCAvatarInfoMgr.h"
#include "RaCAvatarMakeData.h"
#include "RaCFrameRoot.h"
#include "RaCGameAvatarMakeBDAndBTFrame.h"
#include "RaCGameAvatarMakeNameFrame.h"
#include "RaCGameAvatarMakePartsFrame.h"
#include "RaCGameAvatarMakeReconFrame.h"
#include "RaUIFuzzCase.h"
#include "SbTableWriter.h"

#include "MButton.h"
#include "MEditBox.h"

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

void Load(RaCAvatarInfoMgr &info, SbTableWriter &writer, int table)
{
    const std::string plain = writer.GetPlain();
    DecryptManager bytes;
    if (bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())))
        info.LoadRows(table, bytes, RaCAvatarInfoMgr::GetFileName(table));
}

// Byte i of the input, 0 past its end.
uint8_t At(const std::string &bytes, size_t i)
{
    return i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : 0;
}

void Lists(RaCAvatarInfoMgr &info, const std::string &bytes)
{
    SbTableWriter hair;
    SbTableWriter face;
    SbTableWriter skin;
    for (int gender = 1; gender <= 2; ++gender)
    {
        const uint8_t sizes = At(bytes, static_cast<size_t>(gender - 1));
        for (int i = 0; i < (sizes & 7); ++i)
            hair.AddInt(100 * gender + i).AddInt(gender).EndRow();
        for (int i = 0; i < ((sizes >> 3) & 3); ++i)
            face.AddInt(100 * gender + 10 * i).AddCharString("face").AddFloat(1.0f).AddInt(gender).EndRow();
        for (int i = 0; i < ((sizes >> 5) & 7); ++i)
            skin.AddInt((gender == 1 ? 1000 : 2000) + i).AddInt(0).EndRow();
    }
    Load(info, hair, RaCAvatarInfoMgr::TABLE_HAIR);
    Load(info, face, RaCAvatarInfoMgr::TABLE_BASE_FACE);
    Load(info, skin, RaCAvatarInfoMgr::TABLE_SKIN);
}

bool Within(int index, int count)
{
    return count == 0 ? index == 0 : index >= 0 && index < count;
}

void AvatarMakeReconCase(const uint8_t *data, size_t size)
{
    if (!g_AvatarMakeData)
        std::abort();
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    RaCAvatarInfoMgr info;
    Lists(info, bytes);

    auto *root = new RaCGameFrameRoot;
    MIBase2D *top = static_cast<MIBase2D *>(root);
    auto *parts = AddChild(top, new RaCGameAvatarMakePartsFrame, 0);
    auto *recon = AddChild(top, new RaCGameAvatarMakeReconFrame, 0);
    MIBase2D *partsNode = static_cast<MIBase2D *>(parts);
    MIBase2D *reconNode = static_cast<MIBase2D *>(recon);
    MButton *partsButton = AddChild(partsNode, new MButton, 0);
    MButton *reconButton = AddChild(reconNode, new MButton, 0);
    auto *name = AddChild(reconNode, new RaCGameCreateNameEditBox, RaCGameAvatarMakeReconFrame::ID_NAME);
    auto *month = AddChild(reconNode, new RaCGameMonthEditBox, RaCGameAvatarMakeReconFrame::ID_MONTH);
    auto *day = AddChild(reconNode, new RaCGameDayEditBox, RaCGameAvatarMakeReconFrame::ID_DAY);
    auto *phone = AddChild(reconNode, new MEditBox, RaCGameAvatarMakeReconFrame::ID_PHONE);
    parts->InitFrame();
    recon->InitFrame();
    g_AvatarMakeData->Clear();
    VaMatrix4 placement;
    placement.SetIdentity();
    parts->Setup(nullptr, placement);

    // Bytes 2 to 17: clicks on the appearance step's controls (without OK), then on the final check's.
    for (size_t i = 2; i < 18 && i < bytes.size(); ++i)
    {
        const uint8_t b = At(bytes, i);
        static_cast<MIBase2D *>(partsButton)->SetControlID(RaCGameAvatarMakePartsFrame::ID_GENDER_1 + b % 8);
        parts->OnNotify(partsButton, 0x10000);
        if (!Within(parts->GetHairIndex(), info.GetHairInfos(parts->GetGender() - 1).m_nCount) ||
            !Within(parts->GetSkinIndex(), static_cast<int>(parts->GetSkinKeys().size())))
            std::abort();
    }
    parts->ConfirmParts();
    recon->Setup(nullptr);
    for (size_t i = 2; i < 18 && i < bytes.size(); ++i)
    {
        static_cast<MIBase2D *>(reconButton)->SetControlID(RaCGameAvatarMakeReconFrame::ID_GENDER_1 + At(bytes, i) % 8);
        recon->OnNotify(reconButton, 0x10000);
    }

    // The rest: name, month, day and phone, split at zero bytes.
    std::string texts[4];
    size_t from = bytes.size() < 18 ? bytes.size() : 18;
    for (std::string &text : texts)
    {
        const size_t zero = bytes.find('\0', from);
        text = bytes.substr(from, zero == std::string::npos ? std::string::npos : zero - from);
        from = zero == std::string::npos ? bytes.size() : zero + 1;
    }
    name->SetText(texts[0].c_str());
    month->SetText(texts[1].c_str());
    day->SetText(texts[2].c_str());
    phone->SetText(texts[3].c_str());
    g_AvatarMakeData->SetPhoneNum(-1);
    recon->ConfirmCreate();
    if (!recon->GetEditable())
    {
        const int number = g_AvatarMakeData->GetPhoneNum();
        if (IsInvalidBirthday(g_AvatarMakeData->GetBirthMonth(), g_AvatarMakeData->GetBirthDay()) || number < 0 ||
            number > 9999 ||
            strnlen(g_AvatarMakeData->GetName(), RaCAvatarMakeData::NAME_SIZE) >= RaCAvatarMakeData::NAME_SIZE)
            std::abort();
    }
    recon->SetBirthMonth(static_cast<int>(At(bytes, 0)));
    recon->SetBirthDay(static_cast<int>(At(bytes, 1)));
    top->Destroy();
    top->Release();
    g_AvatarMakeData->Clear();
}

RaUIFuzzCase s_Case(RAUI_FUZZ_AVATAR_MAKE_RECON, "character creation final check", &AvatarMakeReconCase);
} // namespace
