/*
 * Turns a paging index into an avatar part and shows it on a preview window. The Apply methods
 * wrap the caller's index, look up the part's value, store it for the caller and send it to the
 * preview as a message. Hair and face are read from the manager's lists at each call, while skins
 * are first collected by ListSkins and then passed to ApplySkin. The remaining methods send the
 * preview's placement and update the gender buttons and page labels.
 */
#include "RaCAvatarPartsPager.h"

#include "RaCAvatarInfoMgr.h"
#include "RaCFrameCommon.h"
#include "RaGameAPI.h"
#include "RaWindowCodes.h"

#include "MButton.h"
#include "MEditBox.h"
#include "MString.h"

#include <cstring>

using namespace RaWindowCodes;

// 16 floats take 64 bytes and the flag with its padding 4. SendPlacement copies the matrix as raw
// bytes, so a changed layout must stop the build.
static_assert(sizeof(VaMatrix4) == 68, "the preview takes its placement as 16 floats and the changed flag");

namespace
{
// The manager's lists are indexed by gender - 1.
RaCAvatarInfoMgr *Lists(int gender)
{
    // Any other gender gives null, which keeps gender - 1 at 0 or 1 wherever the callers use it.
    return gender == 1 || gender == 2 ? RaCAvatarInfoMgr::GetSingletonPtr() : nullptr;
}

// The lists are only ever added to, so their used slots are 0 to count - 1.
int CountOf(const KoArray<int> &list)
{
    return list.m_nCount > 0 ? static_cast<int>(list.m_nCount) : 0;
}

// Wraps *index into a list of n entries; false for an empty list (the index then 0).
bool Wrap(int32_t *index, int n)
{
    if (n <= 0)
    {
        *index = 0;
        return false;
    }
    // With 5 entries, -1 becomes 4 and 5 becomes 0. This is no modulo: 7 also becomes 0, which
    // suits steps of one.
    if (*index < 0)
        *index = n - 1;
    else if (*index >= n)
        *index = 0;
    return true;
}

// The entry at the wrapped index of the gender's list, or false.
bool Entry(KoArray<int> &list, int32_t *index, int32_t *value)
{
    if (!Wrap(index, CountOf(list)))
        return false;
    const int *entry = list.GetAt(*index);
    if (!entry)
        return false;
    *value = *entry;
    return true;
}
} // namespace

int RaCAvatarPartsPager::GetHairCount(int gender)
{
    RaCAvatarInfoMgr *info = Lists(gender);
    return info ? CountOf(info->GetHairInfos(gender - 1)) : 0;
}

int RaCAvatarPartsPager::GetFaceCount(int gender)
{
    RaCAvatarInfoMgr *info = Lists(gender);
    return info ? CountOf(info->GetBaseFaceIDInfos(gender - 1)) : 0;
}

void RaCAvatarPartsPager::ListSkins(int gender, std::vector<int32_t> *keys)
{
    keys->clear();
    // The order of the keys gives the index its meaning, so a saved skin index fits only the list
    // it was chosen from.
    if (RaCAvatarInfoMgr *info = Lists(gender))
        for (const auto &entry : info->GetSkinInfos(gender - 1))
            keys->push_back(entry.first);
}

void RaCAvatarPartsPager::ApplyHair(int gender, int preview, int32_t *index, int32_t *hair)
{
    RaCAvatarInfoMgr *info = Lists(gender);
    int32_t value = 0;
    if (!info)
    {
        *index = 0;
        return;
    }
    // With an empty list the index is now 0, but the caller's hair value and the preview stay as
    // they were.
    if (!Entry(info->GetHairInfos(gender - 1), index, &value))
        return;
    *hair = value;
    // Hair travels in the first wide argument, with 1 in the integer one; face and skin put their
    // value in the integer argument instead.
    SendMsg(SENDER_UI, preview, MSG_HAIR, 1, static_cast<DWORD_PTR>(static_cast<intptr_t>(value)), DWORD_PTR(0));
}

void RaCAvatarPartsPager::ApplyFace(int gender, int preview, int32_t *index, int32_t *face)
{
    RaCAvatarInfoMgr *info = Lists(gender);
    int32_t value = 0;
    if (!info)
    {
        *index = 0;
        return;
    }
    if (!Entry(info->GetBaseFaceIDInfos(gender - 1), index, &value))
        return;
    *face = value;
    SendMsg(SENDER_UI, preview, MSG_FACE, value, DWORD_PTR(0), DWORD_PTR(0));
}

void RaCAvatarPartsPager::ApplySkin(const std::vector<int32_t> &keys, int preview, int32_t *index, int32_t *skin)
{
    if (!Wrap(index, static_cast<int>(keys.size())))
        return;
    *skin = keys[static_cast<size_t>(*index)];
    SendMsg(SENDER_UI, preview, MSG_SKIN, *skin, DWORD_PTR(0), DWORD_PTR(0));
}

void RaCAvatarPartsPager::SendPlacement(int preview, const VaMatrix4 &placement)
{
    QxCParamNode *node = NewParam();
    if (!node)
        return;
    node->Clear();
    node->nType = QxCParamNode::TYPE_BUFFER;
    // The message carries its own heap copy, so the caller's matrix need not outlive this call.
    // The node and buffer are not freed here after sending.
    node->pBuffer = new char[sizeof(VaMatrix4)];
    std::memcpy(node->pBuffer, &placement, sizeof(VaMatrix4));
    node->dwValue2 = sizeof(VaMatrix4);
    SendMsg(SENDER_UI, preview, MSG_PLACE, 0, node, DWORD_PTR(0));
}

void RaCAvatarPartsPager::ShowGender(RaCFrameCommon *frame, int32_t firstId, int32_t secondId, int gender)
{
    // The first button stands for gender 1 and the second for 2; any other value unchecks both. A
    // missing child or one of another type is skipped.
    for (const auto &[id, value] : {std::pair{firstId, 1}, std::pair{secondId, 2}})
        if (auto *button = dynamic_cast<MButton *>(frame->FindChildById(id)))
            button->SetCheck(gender == value);
}

void RaCAvatarPartsPager::SetLabel(RaCFrameCommon *frame, int32_t id, int32_t index, int32_t count)
{
    if (auto *label = dynamic_cast<MEditBox *>(frame->FindChildById(id)))
    {
        MString text;
        // Indexes count from 0 but the label from 1: index 0 of 5 reads "1/5". Wrap the index
        // through an Apply method first, or 5 of 5 would read "6/5".
        text.Format("%d/%d", index + 1, count);
        label->SetText(text);
    }
}
