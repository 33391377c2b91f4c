// The entries of the UI core's call table for the character menu, the world and school choice and
// the character-creation record (which acts on the record of the run, nothing while none exists).
#include "RaCAvatarMakeData.h"
#include "RaCGameAvatarMakeMenuFrame.h"
#include "RaCGameAvatarMakeSelectSchoolFrame.h"
#include "RaCGameAvatarMakeSelectWorldFrame.h"
#include "RaUICallFills.h"

// Setters go through OnFrame, which checks the frame's class and drops the call for another one.
// Lambdas stand where a result is returned, an argument is adapted or there is no frame. The
// record entries read g_AvatarMakeData when called, not when filled, so they follow a record that
// is made or deleted later.
void FillAvatarMakeCalls(RaUICALLS &calls)
{
    using Menu = RaCGameAvatarMakeMenuFrame;
    using Worlds = RaCGameAvatarMakeSelectWorldFrame;
    using Schools = RaCGameAvatarMakeSelectSchoolFrame;
    calls.pfnRaCGameAvatarMakeMenuFrameSetWaiting = &OnFrame<Menu, &Menu::SetWaiting, int>;
    calls.pfnRaCGameAvatarMakeMenuFrameSetListener = &OnFrame<Menu, &Menu::SetListener, RaCLoginEventProcess *>;
    calls.pfnRaCGameAvatarMakeMenuFrameSetMenuMode = &OnFrame<Menu, &Menu::SetMenuMode, int>;
    // OnFrame returns nothing, so a getter needs its own lambda. A frame of another class answers
    // 0, which the caller cannot tell from a menu whose mode is 0.
    calls.pfnRaCGameAvatarMakeMenuFrameGetMenuMode = [](RaCFrameCommon *frame) {
        const Menu *menu = As<Menu>(frame);
        return menu ? menu->GetMenuMode() : 0;
    };
    calls.pfnRaCGameAvatarMakeMenuFrameRestart = &OnFrame<Menu, &Menu::Restart, int>;
    calls.pfnRaCGameAvatarMakeSelectWorldFrameSetWorldList =
        &OnFrame<Worlds, &Worlds::SetWorldList, const RaLOGINWORLDENTRY *, int>;
    calls.pfnRaCGameAvatarMakeSelectSchoolFrameAddSchool = [](RaCFrameCommon *frame, int id, const char *name) {
        // A null name is replaced by an empty one before the school's entry is built from the two
        // values.
        if (Schools *schools = As<Schools>(frame))
            schools->AddSchool({id, name ? name : ""});
    };
    calls.pfnRaCGameAvatarMakeSelectSchoolFrameSetListener =
        &OnFrame<Schools, &Schools::SetListener, RaCLoginEventProcess *>;
    calls.pfnRaCAvatarMakeDataSetPhoneNum = [](int phone) {
        if (g_AvatarMakeData)
            g_AvatarMakeData->SetPhoneNum(phone);
    };
    // With no record the answer is 0, the same as for a record whose school id is 0.
    calls.pfnRaCAvatarMakeDataGetSchoolId = [] { return g_AvatarMakeData ? g_AvatarMakeData->GetSchoolId() : 0; };
    calls.pfnRaCAvatarMakeDataClear = [] {
        if (g_AvatarMakeData)
            g_AvatarMakeData->Clear();
    };
    // With no record the caller's structure is left untouched, so it should be initialised before
    // the call.
    calls.pfnRaCAvatarMakeDataGetCreateInfo = [](RaAVATARMAKEINFO *info) {
        if (g_AvatarMakeData)
            g_AvatarMakeData->GetCreateInfo(info);
    };
}
