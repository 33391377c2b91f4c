// The rows of the login and continue screens and of the character creation's frames
// (Wiring/RaUICallsLogin.cpp, RaUICallsContinue.cpp, RaUICallsAvatarMake.cpp,
// RaUICallsAvatarMakeSteps.cpp, RaUICallsAvatarMakeRecon.cpp).
#include "RaGameEngineDX9TestUtil.h"

#include "RaCAvatarMakeData.h"
#include "RaCGameAvatarInfo.h"
#include "RaCGameAvatarMakeAllOK.h"
#include "RaCGameAvatarMakeBDAndBTFrame.h"
#include "RaCGameAvatarMakeLeftButton.h"
#include "RaCGameAvatarMakeMenuFrame.h"
#include "RaCGameAvatarMakeNameFrame.h"
#include "RaCGameAvatarMakePartsFrame.h"
#include "RaCGameAvatarMakeReconFrame.h"
#include "RaCGameAvatarMakeRightButton.h"
#include "RaCGameAvatarMakeSelectSchoolFrame.h"
#include "RaCGameAvatarMakeSelectWorldFrame.h"
#include "RaCGameContinueFrame.h"
#include "RaCGameLoginAnna.h"
#include "RaCGameLoginError1Frame.h"
#include "RaCGameLoginFrame.h"
#include "RaCGameLoginWarning.h"
#include "RaCLoginEventProcess.h"
#include "RaCMyAvatar.h"
#include "RaGameCalls.h"
#include "RaUICalls.h"

#include "Platform/Base/WinBaseTesting.h"

#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

// The login screen's entries on its three frames under a frame root (the kit's controls stay inside
// the plug-in; the frames' own tests give them controls): each row reaches its operation, and the
// in-game control's start of the screen (its rows in its order) leaves the login frame allowed,
// without an announced type, and the warning on its notice.
TEST(RaGameEngineDX9UICalls, TheLoginScreenRowsReachTheirFrames)
{
    // The login frame writes its saved id below the directory named by XDG_DATA_HOME, so the test
    // points that variable at a scratch directory before any frame exists. The file is read back
    // from there further down.
    ScratchDir scratch;
    const char *oldData = std::getenv("XDG_DATA_HOME");
    // The value is copied because a later setenv may invalidate the text getenv returned. From
    // here on oldData serves only as a flag that the variable was set at all.
    const std::string savedData = oldData ? oldData : "";
    setenv("XDG_DATA_HOME", scratch.Path().c_str(), 1);
    auto *root = new RaCGameFrameRoot;
    // Appends the object as the parent's last child and drops the creator's reference. The test
    // goes on using the returned pointer, so from then on the tree's reference keeps the object
    // alive. The result keeps its concrete type for the calls below.
    const auto add = [](MIBase2D *parent, auto *object) {
        MIBase2D *node = static_cast<MIBase2D *>(object);
        MPOSITION at = nullptr;
        parent->InsertChild(&at, parent->End(), node);
        node->Release();
        return object;
    };
    auto *panel = add(root, new RaCGameLoginAnna);
    auto *login = add(panel, new RaCGameLoginFrame);
    auto *warning = add(root, new RaCGameLoginWarning);
    // The set-up runs after the login frame has been hung under the panel, so the tree is complete
    // when InitFrame sees it.
    panel->InitFrame();
    warning->InitFrame();

    RaUICALLS &c = g_RaUICalls;
    EXPECT_EQ(login, c.pfnRaCGameLoginAnnaGetLoginFrame(panel));
    // The rows accept a pointer to any object and check its class themselves. A warning passed as
    // the panel gives a null result, not a wrong cast.
    EXPECT_EQ(nullptr, c.pfnRaCGameLoginAnnaGetLoginFrame(warning)) << "another class";
    // The in-game control's start: SaveState, SetListener, ResetInput, SetMode (14), SetFocusIndex.
    c.pfnRaCGameLoginFrameSaveState(login);
    c.pfnRaCGameLoginFrameSetListener(login, nullptr);
    c.pfnRaCGameLoginFrameResetInput(login);
    c.pfnRaCGameLoginWarningSetMode(warning, 14);
    // Type 3 is set first so that the two focus calls can be told apart: index 2 leaves it at 3,
    // while index -1 turns it into -1.
    c.pfnRaCGameLoginFrameSetAuthType(login, 3);
    c.pfnRaCGameLoginFrameSetFocusIndex(login, 2);
    EXPECT_EQ(3, c.pfnRaCGameLoginFrameGetEncodeType(login)) << "only -1 forgets";
    c.pfnRaCGameLoginFrameSetFocusIndex(login, -1);
    EXPECT_EQ(1, login->IsLoginEnabled());
    EXPECT_EQ(-1, c.pfnRaCGameLoginFrameGetEncodeType(login));
    // The kind is read after all the login frame's calls, which shows that none of them disturbed
    // the mode set on the warning.
    EXPECT_EQ(14, warning->GetKind());

    // Login is switched off first to give ResetInput something to change. It was already 1 here,
    // so the reset would otherwise prove nothing.
    c.pfnRaCGameLoginFrameSetLoginEnabled(login, 0);
    EXPECT_EQ(0, login->IsLoginEnabled());
    c.pfnRaCGameLoginFrameResetInput(login);
    EXPECT_EQ(1, login->IsLoginEnabled());
    c.pfnRaCGameLoginFrameSetId(login, "anna");
    // The expected file is exactly 36 bytes: four zero bytes, the four letters at offset 4, then
    // 28 zero bytes. Comparing std::string objects covers the length and the embedded zeros too,
    // so a shorter or longer file fails.
    std::string bytes(36, '\0');
    bytes.replace(4, 4, "anna");
    EXPECT_EQ(bytes, ReadWholeFile(scratch.File("Sorbeting/login.ini")));
    // Setting the id wrote the file, yet the getters read as empty in this tree without edit
    // boxes. They return an empty string and not null, which EXPECT_STREQ would tell apart.
    EXPECT_STREQ("", c.pfnRaCGameLoginFrameGetId(login));
    EXPECT_STREQ("", c.pfnRaCGameLoginFrameGetPassword(login));
    c.pfnRaCGameLoginWarningShowMessage(warning, 2);
    EXPECT_EQ(2, warning->GetKind());
    // The timeout is started before it is cleared, so that the zero expected afterwards is the
    // work of ClearTimeout and not just the initial value.
    warning->StartTimeout();
    c.pfnRaCGameLoginWarningClearTimeout(warning);
    EXPECT_EQ(0u, warning->GetAttemptStart());
    warning->StartTimeout();
    c.pfnRaCGameLoginWarningUpdate(warning, 20.0f);
    EXPECT_NE(0u, warning->GetAttemptStart()) << "the tick count, not the seconds given";
    c.pfnRaCGameLoginAnnaMoveFocus(panel, 1); // no boxes: nothing

    // Destroy takes the tree down, then Release gives back the reference held since new. The child
    // pointers must not be used after this.
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
    // The environment belongs to the whole process, so later tests would otherwise inherit the
    // scratch path. A variable that was not set before is removed again, since an empty value is
    // not the same as none.
    if (oldData)
        setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

// Drives the continue screen and the intro with a real event process as listener and reads the
// fade kind each of them starts there. The guide is checked through its elapsed time, and at the
// end the class names are compared with their records.
TEST(RaGameEngineDX9UICalls, TheContinueScreenRowsReachTheirFramesAndTheirClassesAreBound)
{
    // With the fake clock the fade can be carried past its end in one step, without waiting. The
    // setting is global and is switched back at the end of the test.
    PlatformUseFakeClock(true);
    auto *root = new RaCGameFrameRoot;
    const auto add = [](MIBase2D *parent, auto *object) {
        MIBase2D *node = static_cast<MIBase2D *>(object);
        MPOSITION at = nullptr;
        parent->InsertChild(&at, parent->End(), node);
        node->Release();
        return object;
    };
    auto *screen = add(root, new RaCGameContinueFrame);
    auto *intro = add(root, new RaCGameIntro);
    auto *guide = add(root, new RaCGameAnnaWarning);
    {
        // The process lives only in this block, while the frames last until the root is destroyed.
        // Both listeners are therefore taken back before the closing brace.
        RaCLoginEventProcess process;
        RaUICALLS &c = g_RaUICalls;
        // Mode 1 differs from the 0 that the row returns for an object of another class, so the
        // two answers cannot be confused.
        screen->SetMode(1);
        EXPECT_EQ(1, c.pfnRaCGameContinueFrameGetMode(screen));
        EXPECT_EQ(0, c.pfnRaCGameContinueFrameGetMode(intro)) << "another class";
        c.pfnRaCGameContinueFrameSetListener(screen, &process);
        // The order matters: the listener is already set, StartDelete begins the fade, the clock
        // moves on, and the next Draw notices that the time is up and reports to the process.
        // Without the Draw nothing would reach it.
        screen->StartDelete();
        PlatformAdvanceFakeClock(1'600'000'000ull);
        const POINT origin = {0, 0};
        screen->Draw(nullptr, &origin); // no children and no picture: only the fade's step
        EXPECT_EQ(RaCLoginEventProcess::FADE_DELETE_CHAR, process.GetFadeKind());
        c.pfnRaCGameIntroSetListener(intro, &process);
        intro->Skip();
        EXPECT_EQ(RaCLoginEventProcess::FADE_JOIN_GAME, process.GetFadeKind());
        guide->Show(true);
        c.pfnRaCGameAnnaWarningUpdate(guide, 0.25f);
        c.pfnRaCGameAnnaWarningUpdate(screen, 0.25f); // another class: nothing
        EXPECT_FLOAT_EQ(0.25f, guide->GetElapsed());
        screen->SetListener(nullptr);
        intro->SetListener(nullptr);
    }

    const struct
    {
        const char *name;
        const MClassRecord *record;
    } bound[] = {{"RaCGameContinueFrame", &RaCGameContinueFrame::s_Class},
                 {"RaCGameIntro", &RaCGameIntro::s_Class},
                 {"RaCGameAvatarInfo", &RaCGameAvatarInfo::s_Class},
                 {"RaCGameAnnaWarning", &RaCGameAnnaWarning::s_Class}};
    for (const auto &b : bound)
        ExpectBoundOnce(b.name, b.record);
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
    PlatformUseFakeClock(false);
}

// The character menu's, the world and school choice's and the creation record's rows reach their
// operations (on a frame of another class, or without the record, nothing); the world choice's
// game call names the own avatar's world; the four classes are bound to the class table's records.
// The kit's classes are the plug-in's own: the list comes from its class record, and the focus that
// the restart takes is the UI core's tests' to show.
TEST(RaGameEngineDX9UICalls, TheCharacterCreationRowsReachTheirFramesAndTheRecord)
{
    // An assertion, not an expectation, because the pointer is dereferenced later on. A failure
    // leaves the test here.
    ASSERT_NE(nullptr, g_AvatarMakeData) << "made when the library loaded";
    auto *root = new RaCGameFrameRoot;
    auto *menu = AddUINode(root, new RaCGameAvatarMakeMenuFrame);
    auto *worlds = AddUINode(root, new RaCGameAvatarMakeSelectWorldFrame);
    auto *list = AddUINode(
        worlds, static_cast<RaCGameAvatarMakeSelectWorldList *>(RaCGameAvatarMakeSelectWorldList::s_Class.create()));
    auto *schools = AddUINode(root, new RaCGameAvatarMakeSelectSchoolFrame);
    // InitFrame comes after the list was inserted. The following assertion makes sure that the
    // frame took this very list, since the world entries are later set through the frame but read
    // from the list.
    worlds->InitFrame();
    ASSERT_EQ(list, worlds->GetWorldList());
    RaUICALLS &c = g_RaUICalls;
    // The string is static so that the lambda below can use it without a capture. Only a lambda
    // without captures converts to the plain function pointer that the call table holds.
    static std::string music;
    // The table is shared by the whole process, so the old entry is kept and put back after the
    // block. An ASSERT in between would return early and leave the test's function installed,
    // which is why the block uses EXPECT alone.
    const auto changeMusic = g_RaGameCalls.pfnActChangeBGM;
    g_RaGameCalls.pfnActChangeBGM = [](const char *name) { music = name; };
    {
        RaCLoginEventProcess process;
        c.pfnRaCGameAvatarMakeMenuFrameSetListener(menu, &process);
        c.pfnRaCGameAvatarMakeMenuFrameSetListener(worlds, nullptr); // another class: nothing
        music.clear();
        // Showing the menu calls its listener, the process, which asks for the title music through
        // the replaced table entry. The name thus arrives in the static string.
        menu->Show(true);
        EXPECT_EQ("Sorbeting_Sys_Title.mp3", music) << "the listener's music";

        c.pfnRaCGameAvatarMakeMenuFrameSetMenuMode(menu, 2);
        EXPECT_EQ(2, menu->GetMenuMode());
        EXPECT_EQ(2, c.pfnRaCGameAvatarMakeMenuFrameGetMenuMode(menu));
        EXPECT_EQ(0, c.pfnRaCGameAvatarMakeMenuFrameGetMenuMode(worlds)) << "another class";
        c.pfnRaCGameAvatarMakeMenuFrameSetWaiting(menu, 1);
        EXPECT_EQ(1, menu->GetWaiting());
        // The value 0 goes to a frame of another class, so the menu's 1 must survive. Sending 1
        // again would not show a difference.
        c.pfnRaCGameAvatarMakeMenuFrameSetWaiting(schools, 0);
        EXPECT_EQ(1, menu->GetWaiting());
        c.pfnRaCGameAvatarMakeMenuFrameSetWaiting(menu, 0);
        for (int step : {1, 2})
        {
            c.pfnRaCGameAvatarMakeMenuFrameRestart(menu, step);
            EXPECT_EQ(step, menu->GetMenuMode()) << step;
        }
        // The loop ended on step 2, so a menu still at 2 shows that this call with step 1 had no
        // effect on it.
        c.pfnRaCGameAvatarMakeMenuFrameRestart(worlds, 1);
        EXPECT_EQ(2, menu->GetMenuMode());
        menu->SetMenuMode(0);
        // The menu outlives the process, so its pointer is taken back before the block ends.
        menu->SetListener(nullptr);

        // After the list is filled its first entry is the selected one: of ids 11 and 12, the
        // checks expect 11 with the name Alpha.
        const RaLOGINWORLDENTRY entries[] = {{"Alpha", 11, 0}, {"Beta", 12, 0}};
        c.pfnRaCGameAvatarMakeSelectWorldFrameSetWorldList(worlds, entries, 2);
        EXPECT_EQ(11, list->GetSelectedWorldId());
        EXPECT_STREQ("Alpha", list->GetSelectedWorldName());
        c.pfnRaCGameAvatarMakeSelectWorldFrameSetWorldList(menu, entries + 1, 1); // another class

        c.pfnRaCGameAvatarMakeSelectSchoolFrameAddSchool(schools, 5, "Five");
        // A school without a name is still counted. Ids 5 and 6 make the count 2, while id 7 goes
        // to the menu and is not added.
        c.pfnRaCGameAvatarMakeSelectSchoolFrameAddSchool(schools, 6, nullptr);
        c.pfnRaCGameAvatarMakeSelectSchoolFrameAddSchool(menu, 7, "Seven");
        EXPECT_EQ(2, schools->GetSchoolCount());
        c.pfnRaCGameAvatarMakeSelectSchoolFrameSetListener(schools, &process);
        // Confirming does two things: it starts the fade on the listener and stores the selected
        // school in the creation record. No school was picked by hand, so the first one added, id
        // 5, is what the record returns below.
        schools->ConfirmSchool();
        EXPECT_EQ(RaCLoginEventProcess::FADE_CHARACTER_MAKING, process.GetFadeKind());
    }
    g_RaGameCalls.pfnActChangeBGM = changeMusic;

    EXPECT_EQ(5, c.pfnRaCAvatarMakeDataGetSchoolId());
    c.pfnRaCAvatarMakeDataSetPhoneNum(4321);
    EXPECT_EQ(4321, g_AvatarMakeData->GetPhoneNum());
    // The structure starts zeroed, so 4321 and 5 can only have come from the record.
    RaAVATARMAKEINFO info = {};
    c.pfnRaCAvatarMakeDataGetCreateInfo(&info);
    EXPECT_EQ(4321, info.phone);
    EXPECT_EQ(5, info.idSchool);
    c.pfnRaCAvatarMakeDataClear();
    EXPECT_EQ(0, g_AvatarMakeData->GetPhoneNum());
    EXPECT_EQ(0, c.pfnRaCAvatarMakeDataGetSchoolId());
    // The global pointer is set aside to run the rows without a record and is restored below. Only
    // expectations stand in between, so a failed check cannot skip the restoring.
    RaCAvatarMakeData *const run = g_AvatarMakeData;
    g_AvatarMakeData = nullptr;
    c.pfnRaCAvatarMakeDataSetPhoneNum(1);
    c.pfnRaCAvatarMakeDataClear();
    // The 9 is a marker: it is neither zero nor a value used before, so any write by the row would
    // show.
    info.phone = 9;
    c.pfnRaCAvatarMakeDataGetCreateInfo(&info);
    EXPECT_EQ(9, info.phone) << "no record, nothing filled";
    EXPECT_EQ(0, c.pfnRaCAvatarMakeDataGetSchoolId());
    g_AvatarMakeData = run;
    // The record was cleared before it was set aside, so a 0 here shows that the call with 1 did
    // not reach it by another way.
    EXPECT_EQ(0, run->GetPhoneNum());

    ASSERT_NE(nullptr, g_RaGameCalls.pfnSetWorldName);
    RaCMyAvatar avatar;
    // The name has 22 characters, so the last two, "ur", are lost at the limit of 20.
    g_RaGameCalls.pfnSetWorldName(&avatar, "A world of twenty-four");
    EXPECT_STREQ("A world of twenty-fo", g_RaGameCalls.pfnGetWorldName(&avatar)) << "cut to 20 bytes";
    QxCObject notAnAvatar;
    g_RaGameCalls.pfnSetWorldName(&notAnAvatar, "Nowhere"); // nothing

    const struct
    {
        const char *name;
        const MClassRecord *record;
    } bound[] = {{"RaCGameAvatarMakeMenuFrame", &RaCGameAvatarMakeMenuFrame::s_Class},
                 {"RaCGameAvatarMakeSelectWorldFrame", &RaCGameAvatarMakeSelectWorldFrame::s_Class},
                 {"RaCGameAvatarMakeSelectWorldList", &RaCGameAvatarMakeSelectWorldList::s_Class},
                 {"RaCGameAvatarMakeSelectSchoolFrame", &RaCGameAvatarMakeSelectSchoolFrame::s_Class}};
    for (const auto &b : bound)
        ExpectBoundOnce(b.name, b.record);
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

// The name, birthday and phone number steps' rows reach their operations (on a frame of another
// class, nothing); the nine classes are bound to the class table's records.
TEST(RaGameEngineDX9UICalls, TheCreationStepRowsReachTheirFrames)
{
    auto *root = new RaCGameFrameRoot;
    auto *name = AddUINode(root, new RaCGameAvatarMakeNameFrame);
    auto *birthday = AddUINode(root, new RaCGameAvatarMakeBDAndBTFrame);
    auto *phone = AddUINode(root, new RaCGameAvatarMakePhoneNumFrame);
    RaUICALLS &c = g_RaUICalls;
    // Declared at function level, the process outlives the tree, which is destroyed explicitly at
    // the end. The listeners therefore need no clearing here, unlike in the tests with an inner
    // block.
    RaCLoginEventProcess process;

    c.pfnRaCGameAvatarMakeNameFrameSetCheckState(name, 2);
    EXPECT_EQ(2, name->GetCheckState());
    c.pfnRaCGameAvatarMakeNameFrameSetCheckState(phone, 0); // another class
    // Result 0 would set the state to 0, as the call on the name frame shows two lines on. The 2
    // that remains proves that the birthday frame was refused.
    c.pfnRaCGameAvatarMakeNameFrameOnNameCheckResult(birthday, 0);
    EXPECT_EQ(2, name->GetCheckState());
    c.pfnRaCGameAvatarMakeNameFrameOnNameCheckResult(name, 0);
    EXPECT_EQ(0, name->GetCheckState());
    // State 2 and the disabled node are both set against what the set-up leaves behind, so that
    // its run can be seen in two places: the state returns to 0 and the node is enabled.
    c.pfnRaCGameAvatarMakeNameFrameSetCheckState(name, 2);
    RaOpaqueNode(name)->Enable(false);
    c.pfnRaCGameAvatarMakeNameFrameInitFrame(phone);
    EXPECT_EQ(2, name->GetCheckState());
    c.pfnRaCGameAvatarMakeNameFrameInitFrame(name);
    EXPECT_EQ(0, name->GetCheckState()) << "the set-up";
    EXPECT_TRUE(RaOpaqueNode(name)->IsEnabled());

    // Setting the listener also repeats the birthday step's set-up, which enables the step.
    // Disabling it first makes that visible, and the call on the name frame must leave it
    // disabled.
    RaOpaqueNode(birthday)->Enable(false);
    c.pfnRaCGameAvatarMakeBDAndBTFrameSetListener(name, &process);
    EXPECT_FALSE(birthday->IsStepEnabled());
    c.pfnRaCGameAvatarMakeBDAndBTFrameSetListener(birthday, &process);
    EXPECT_TRUE(birthday->IsStepEnabled()) << "the set-up ran again";

    c.pfnRaCGameAvatarMakePhoneNumFrameSetListener(birthday, &process);
    EXPECT_EQ(nullptr, phone->GetListener());
    c.pfnRaCGameAvatarMakePhoneNumFrameSetListener(phone, &process);
    EXPECT_EQ(&process, phone->GetListener());

    const struct
    {
        const char *name;
        const MClassRecord *record;
    } bound[] = {{"RaCGameAvatarMakeNameFrame", &RaCGameAvatarMakeNameFrame::s_Class},
                 {"RaCGameCreateNameEditBox", &RaCGameCreateNameEditBox::s_Class},
                 {"RaCGameAvatarMakePhoneNumFrame", &RaCGameAvatarMakePhoneNumFrame::s_Class},
                 {"RaCGamePhoneEditBox", &RaCGamePhoneEditBox::s_Class},
                 {"RaCGameAvatarMakeBDAndBTFrame", &RaCGameAvatarMakeBDAndBTFrame::s_Class},
                 {"RaCGameAvatarMakeBirthMonth", &RaCGameAvatarMakeBirthMonth::s_Class},
                 {"RaCGameAvatarMakeBirthDay", &RaCGameAvatarMakeBirthDay::s_Class},
                 {"RaCGameMonthEditBox", &RaCGameMonthEditBox::s_Class},
                 {"RaCGameDayEditBox", &RaCGameDayEditBox::s_Class}};
    for (const auto &b : bound)
        ExpectBoundOnce(b.name, b.record);
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

// The appearance step's and the final check's rows reach their operations (on a frame of another
// class, nothing): Setup with the process's copy of the placement, SetEditable, and the dispatcher's
// check of message 311 running ConfirmCreate; the five classes are bound to the class table's
// records.
TEST(RaGameEngineDX9UICalls, TheAppearanceAndFinalCheckRowsReachTheirFrames)
{
    auto *root = new RaCGameFrameRoot;
    auto *parts = AddUINode(root, new RaCGameAvatarMakePartsFrame);
    auto *recon = AddUINode(root, new RaCGameAvatarMakeReconFrame);
    auto *notice = AddUINode(root, new RaCGameLoginError1Frame);
    // Hidden from the start, so that finding it visible at the end is proof that the final check
    // raised it.
    RaOpaqueNode(notice)->Show(false);
    RaUICALLS &c = g_RaUICalls;
    RaCLoginEventProcess process;
    // The capture has to exist before the Setup call without a placement, whose message is looked
    // up in it.
    DebugCapture log;
    // The record is shared with the other tests in this process. Clearing it empties the birthday,
    // on which the refusal at the end depends, whatever ran before.
    if (g_AvatarMakeData)
        g_AvatarMakeData->Clear();

    // The process's own copy: 16 floats and the changed flag.
    VaMatrix4 placement;
    // Identity plus two different offsets and a set flag gives bytes that an untouched or partly
    // copied matrix would not match.
    placement.SetIdentity();
    placement.m[3][0] = 12.5f;
    placement.m[3][2] = -3.0f;
    placement.m_nFlag = 1;
    // 16 floats of 4 bytes make 64, and the 4-byte flag brings the copy to 68. The row receives it
    // as raw bytes, not as a matrix object.
    uint8_t copy[68];
    std::memcpy(copy, &placement, sizeof(copy));
    // Gender 1 is the value before Setup and 2 the value after it, so the gender tells whether
    // Setup ran. It must stay 1 for the wrong class and for a null placement, and only the third
    // call may change it.
    c.pfnRaCGameAvatarMakePartsFrameSetup(recon, &process, 77, copy);
    EXPECT_EQ(1, parts->GetGender()) << "another class";
    c.pfnRaCGameAvatarMakePartsFrameSetup(parts, &process, 77, nullptr);
    EXPECT_EQ(1, parts->GetGender()) << "no placement";
    EXPECT_NE(std::string::npos, log.Text().find("without its placement"));
    c.pfnRaCGameAvatarMakePartsFrameSetup(parts, &process, 77, copy);
    EXPECT_EQ(2, parts->GetGender()) << "Setup selects gender 2";
    // The comparison spans all 68 bytes, so the changed flag must have been carried over along
    // with the floats.
    EXPECT_EQ(0, std::memcmp(&placement, &parts->GetPlacement(), sizeof(copy)));

    c.pfnRaCGameAvatarMakeReconFrameSetEditable(parts, 0);
    EXPECT_EQ(1, recon->GetEditable());
    c.pfnRaCGameAvatarMakeReconFrameSetEditable(recon, 0);
    EXPECT_EQ(0, recon->GetEditable());
    // The screen was left at 0 on purpose: the call on the wrong frame must keep it there, and the
    // right one must bring it back to 1.
    c.pfnRaCGameAvatarMakeReconFrameSetup(parts, &process);
    EXPECT_EQ(0, recon->GetEditable());
    c.pfnRaCGameAvatarMakeReconFrameSetup(recon, &process);
    EXPECT_EQ(1, recon->GetEditable()) << "Setup makes the screen editable";

    // The record's birthday is empty: the check refuses it with the login notice.
    c.pfnRaCGameAvatarMakeReconFrameCheckNumbers(parts);
    EXPECT_FALSE(RaOpaqueNode(notice)->IsVisible());
    c.pfnRaCGameAvatarMakeReconFrameCheckNumbers(recon);
    EXPECT_TRUE(RaOpaqueNode(notice)->IsVisible()) << "ConfirmCreate ran";

    const struct
    {
        const char *name;
        const MClassRecord *record;
    } bound[] = {{"RaCGameAvatarMakePartsFrame", &RaCGameAvatarMakePartsFrame::s_Class},
                 {"RaCGameAvatarMakeReconFrame", &RaCGameAvatarMakeReconFrame::s_Class},
                 {"RaCGameAvatarMakeAllOK", &RaCGameAvatarMakeAllOK::s_Class},
                 {"RaCGameAvatarMakeLeftButton", &RaCGameAvatarMakeLeftButton::s_Class},
                 {"RaCGameAvatarMakeRightButton", &RaCGameAvatarMakeRightButton::s_Class}};
    for (const auto &b : bound)
        ExpectBoundOnce(b.name, b.record);
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}
