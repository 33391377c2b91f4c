// RaCAvatarPartsPager: the appearance lists of character creation (hair, face and skin of a gender,
// from the avatar-info manager) and their wrap-around paging, shared by the appearance step and the
// final check. The frames keep the positions and ids; the pager moves them and tells the preview
// avatar at once with an engine message.
#pragma once

#include "VaMatrix4.h"

#include <cstdint>
#include <vector>

class RaCFrameCommon;

class RaCAvatarPartsPager
{
  public:
    enum : int32_t
    {
        MSG_GENDER = 80,
        MSG_PLACE = 89,
        MSG_IDLE = 104,
        MSG_HAIR = 130,
        MSG_FACE = 132,
        MSG_SKIN = 133,
    };

    // The sizes of the gender's (1 or 2) hair and face lists; 0 for another gender or without the
    // manager.
    static int GetHairCount(int gender);
    static int GetFaceCount(int gender);
    // The keys of the gender's skin table, in the table's order.
    static void ListSkins(int gender, std::vector<int32_t> *keys);

    // The index wrapped into the list (below 0 to the last entry, past the end to the first), the
    // entry taken as the id and sent to the preview: the hair as message 130's value, the face and
    // the skin as the wparam of 132 and 133. An empty list keeps the id and sends nothing.
    static void ApplyHair(int gender, int preview, int32_t *index, int32_t *hair);
    static void ApplyFace(int gender, int preview, int32_t *index, int32_t *face);
    static void ApplySkin(const std::vector<int32_t> &keys, int preview, int32_t *index, int32_t *skin);

    // The six buttons from first page the lists in turn: hair back and next, face back and next, skin
    // back and next. The button's list index (of indexes: hair, face, skin) moves back or on by one
    // and apply is called with the list (0 hair, 1 face, 2 skin); false, nothing moved, for another id.
    template <class Apply> static bool Step(int32_t id, int32_t first, int32_t *const (&indexes)[3], Apply apply)
    {
        const int64_t offset = int64_t{id} - first;
        if (offset < 0 || offset >= 6)
            return false;
        const int list = static_cast<int>(offset / 2);
        *indexes[list] += offset % 2 ? 1 : -1;
        apply(list);
        return true;
    }

    // Message 89 with a parameter node holding a copy of the 68-byte placement.
    static void SendPlacement(int preview, const VaMatrix4 &placement);
    // The label's text "position/size" (position counted from 1); nothing without the edit box.
    static void SetLabel(RaCFrameCommon *frame, int32_t id, int32_t index, int32_t count);
    // The gender buttons checked as the gender (1 or 2) is, so that the player sees which is chosen.
    static void ShowGender(RaCFrameCommon *frame, int32_t firstId, int32_t secondId, int gender);
};
