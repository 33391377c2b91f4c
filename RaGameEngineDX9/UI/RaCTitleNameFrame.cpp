/*
 * Centres a title strip when the frame is initialised and switches its pictures by state.
 * SetScreenTitleState finds the strip among the loaded screens, and SetTitleState then passes the
 * state as a frame number to the pictures of its direct children.
 */
#include "RaCTitleNameFrame.h"

#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCGameConfigMgr.h"
#include "RaCUIMgr.h"
#include "RaCUIModeSwitcher.h"
#include "RaGameAPI.h"

#include "MClassRecord.h"
#include "MIPlayer.h"
#include "MStatic.h"

#include <algorithm>
#include <cstdint>

namespace
{
MObject *CreateTitleNameFrame()
{
    return new RaCTitleNameFrame;
}
} // namespace

MClassRecord RaCTitleNameFrame::s_Class("RaCTitleNameFrame", &RaCFrameCommon::s_Class, CreateTitleNameFrame, 0x02087072,
                                        MClassRecord::REGISTER_LATER);

const MClassRecord *RaCTitleNameFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCTitleNameFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    // This width is used when GetGameConfig writes none.
    unsigned long screenWidth = 1024;
    GetGameConfig(RAGAMECFG_WIDTH, &screenWidth);
    RECT rect = {};
    GetRect(&rect);
    // Signed and in 64 bits: a frame wider than the screen gets a negative x.
    const int64_t width = static_cast<int64_t>(rect.right) - rect.left;
    // On a 1024 screen a frame 600 wide gets x = 212, and one 1200 wide gets -88.
    const int64_t x = (static_cast<int64_t>(screenWidth) - width) / 2;
    const POINT position = {static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)), TITLE_TOP};
    SetPosition(&position);
    SetOrder(TITLE_ORDER);
}

void RaCTitleNameFrame::SetTitleState(int state)
{
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        // Children of other classes and statics without a picture are passed over; frames nested
        // deeper are not reached.
        MIObject *found = RaCControl::MDynamicCast(static_cast<MIBase2D *>(p->item), &MStatic::s_Class);
        MStatic *title = found ? dynamic_cast<MStatic *>(static_cast<MObject *>(found)) : nullptr;
        if (MIPlayer *picture = title ? title->GetImage() : nullptr)
            picture->SetFrame(state);
    }
}

void RaCTitleNameFrame::SetScreenTitleState(int state)
{
    RaCFrameRoot *roots[3] = {g_pUIModeSwitcher ? g_pUIModeSwitcher->GetFrameRoot() : nullptr, nullptr, nullptr};
    if (RaCUIMgr *manager = RaCUIMgr::GetSingletonPtr())
        for (int index : {1, 0})
            if (RaCControl *control = manager->GetControl(index))
                roots[2 - index] = control->GetFrameRoot();
    // The first root with a matching frame wins and the later ones keep their state. A frame with
    // the right id but another class does not end the search.
    for (RaCFrameRoot *root : roots)
        if (MIBase2D *frame = root ? root->FindFrameById(s_Class.classId) : nullptr)
            if (MIObject *found = RaCControl::MDynamicCast(frame, &s_Class))
            {
                dynamic_cast<RaCTitleNameFrame *>(static_cast<MObject *>(found))->SetTitleState(state);
                return;
            }
}
