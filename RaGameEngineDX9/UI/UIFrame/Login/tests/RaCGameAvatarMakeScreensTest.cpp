// The character menu, the creation record and the world and school choice on a frame root of the
// tests, with the real login event process as their listener (the fade each call asked is its fade
// kind) and the real request sender (the requests the engine got are kept with their bytes): the
// record's clearing and its creation request, the menu's title scene, frame bar, music, buttons,
// waiting and keys, the world list with its OK and cancel, the school pages, keys and confirmation.
#include "RaCAvatarMakeData.h"
#include "RaCGameAvatarMakeMenuFrame.h"
#include "RaCGameAvatarMakeSelectSchoolFrame.h"
#include "RaCGameAvatarMakeSelectWorldFrame.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameContinueFrame.h"
#include "RaCLoginEventProcess.h"
#include "RaCObject.h"
#include "RaCSvrRequestSender.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "VaIDisplay.h"
#include "RaUIElementTestUtil.h"
#include "RaUIFrameTestUtil.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/MTestResource2D.h"
#include "TestSupport/MTestResourceContext.h"
#include "TestSupport/RaTestEngine.h"
#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbTestFrameRoot.h"
#include "TestSupport/SbUICallRecorder.h"

#include "MButton.h"
#include "MEditBox.h"
#include "MIPlayer.h"
#include "MKitControlClasses.h"
#include "MRadioButton.h"
#include "MResource2DInfo.h"
#include "MStatic.h"
#include "MString.h"

#include "Platform/Base/WinBaseTesting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> Lines;
typedef std::vector<uint8_t> Bytes;

// Gives a message the fixed text that the expected lists are written in: sender -7, receiver -11,
// message 71 and parameter 0 become "Post(-7, -11, 71, 0)". A change of spacing or order here
// breaks the literals in the tests below.
std::string Line(const char *how, int sender, int receiver, int msg, int param)
{
    return std::string(how) + "(" + std::to_string(sender) + ", " + std::to_string(receiver) + ", " +
           std::to_string(msg) + ", " + std::to_string(param) + ")";
}

// The engine of these tests writes what is posted and sent into the screen-call journal, a frame-bar
// command (317) with its value; a creation (16) makes kind * 10 the last created id; a request
// handed to the server object (212 to -8) is written by its id and kept with its bytes.
class ScreenEngine : public RaTestEngine
{
  public:
    using RaTestEngine::PostMsg;
    using RaTestEngine::SendMsg;
    // Notes the message and delivers it nowhere, so a posted message has no effect in these tests
    // beyond its journal line. The value is left out except for 317, where the lines would
    // otherwise be identical: "Post(-7, -7, 317, 0) 4".
    void PostMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR) override
    {
        std::string line = Line("Post", sender, receiver, msg, param);
        if (msg == 317)
            line += " " + std::to_string(static_cast<intptr_t>(value1));
        SbUICallNote(line);
    }
    // A request for the server object is recorded under its own id and answered with 1; other
    // messages become a "Send" line and are answered with 0. Nothing is passed on to a real
    // receiver.
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR) override
    {
        if (msg == 212 && receiver == -8)
        {
            // The value carries the address of the request. Its bytes are written out during the
            // call, so m_Requests keeps contents and not a pointer to an object of the sender.
            auto *request = reinterpret_cast<RaCSvrEventBase *>(value1);
            m_Requests.push_back(WrittenRequest(request));
            SbUICallNote("Request(" + std::to_string(request->GetID()) + ")");
            return 1;
        }
        SbUICallNote(Line("Send", sender, receiver, msg, param));
        // Makes the created ids predictable: a creation with parameter 61 leaves 610 as the last
        // created id, which the menu tests then expect both in its getters and in the messages
        // that take the object away.
        if (msg == 16)
            m_nLastCreatedID = param * 10;
        return 0;
    }
    std::vector<Bytes> m_Requests;
};

// The 3D display, which notes its background colour.
class RecordingDisplay : public VaIDisplay
{
  public:
    int GetWidth() override
    {
        return 1024;
    }
    int GetHeight() override
    {
        return 768;
    }
    void SetValue(int) override
    {
    }
    void DebugPrint(const char *, ...) override
    {
    }
    D3DPRESENT_PARAMETERS *GetPresentParameters() override
    {
        return nullptr;
    }
    void SetBackgroundColor(DWORD color) override
    {
        SbUICallNote("Background(" + std::to_string(color) + ")");
    }
};

class DisplayLibrary : public RaRecordingVane3D3
{
  public:
    // Hands out the address of a member, so the library object has to outlive every use the
    // screens make of the display.
    VaIDisplay *GetDisplay() override
    {
        return &display;
    }
    RecordingDisplay display;
};

// The own avatar as the engine's object of game detail 0.
class OwnAvatar : public RaCObject
{
};

// The record of the run is kept aside while a test makes its own, and put back.
class RecordScope
{
  public:
    // Making a RaCAvatarMakeData publishes it in g_AvatarMakeData and destroying it sets the
    // pointer to null. The scope must be declared before the test's own record: locals are
    // destroyed in reverse order, so the record goes first and the saved pointer is put back last.
    RecordScope() : m_pRun(g_AvatarMakeData)
    {
    }
    ~RecordScope()
    {
        g_AvatarMakeData = m_pRun;
    }

  private:
    RaCAvatarMakeData *m_pRun;
};

// Nearly all numbers differ, so two fields mixed up in a getter or a copy show in the comparison;
// the world id and the blood type share the value 3.
void FillRecord(RaCAvatarMakeData &record)
{
    record.SetName("Someone");
    record.SetWorldId(3);
    record.SetPhoneNum(1234);
    record.SetGender(2);
    record.SetSchoolId(1);
    record.SetBirthMonth(12);
    record.SetBirthDay(31);
    record.SetFace(7);
    record.SetHair(8);
    record.SetSkin(9);
    record.SetBloodType(3);
    record.SetHairIndex(4);
    record.SetFaceIndex(5);
    record.SetSkinIndex(6);
}

// Fixes the order in which the tests list the thirteen numbers: world, phone, gender, school,
// birth month and day, face, hair, skin, blood type, then the hair, face and skin indices. The
// name is checked apart from these.
std::vector<int32_t> Numbers(const RaCAvatarMakeData &record)
{
    return {record.GetWorldId(),    record.GetPhoneNum(),  record.GetGender(),    record.GetSchoolId(),
            record.GetBirthMonth(), record.GetBirthDay(),  record.GetFace(),      record.GetHair(),
            record.GetSkin(),       record.GetBloodType(), record.GetHairIndex(), record.GetFaceIndex(),
            record.GetSkinIndex()};
}

// Compares the whole name buffer and not just up to the terminator, so bytes left behind an empty
// string are noticed too.
bool NameBytesZero(const RaCAvatarMakeData &record)
{
    const char zero[RaCAvatarMakeData::NAME_SIZE] = {};
    return std::memcmp(record.GetName(), zero, sizeof(zero)) == 0;
}

class RaCGameAvatarMakeScreensTest : public ::testing::Test
{
  protected:
    // The game call table is copied in the initialiser list, before the body replaces entries in
    // it. The hooks are lambdas without captures, as plain function pointers require, and
    // therefore reach the journal through the free function SbUICallNote.
    RaCGameAvatarMakeScreensTest() : m_SavedGameCalls(g_RaGameCalls)
    {
        PlatformUseFakeClock(true);
        m_Engine.InitPools();
        // The screens take their place from this configured size: the 480 wide menu lands at x =
        // 1024 / 2 - 240 = 272. One test sets an odd size instead to pin down the rounding.
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
        g_RaGameCalls.pfnActChangeBGM = [](const char *name) { SbUICallNote(std::string("ChangeBGM(") + name + ")"); };
        g_RaGameCalls.pfnActStopBGM = [] { SbUICallNote("StopBGM()"); };
        g_RaGameCalls.pfnSetCharRenderMode = [](int mode) { SbUICallNote("RenderMode(" + std::to_string(mode) + ")"); };
        g_RaGameCalls.pfnSetWorldName = [](QxIObject *, const char *name) {
            SbUICallNote(std::string("SetWorldName(") + name + ")");
        };
        // Looks the record up at the time of the call, so the request is filled from whichever
        // record g_AvatarMakeData points to by then.
        g_RaUICalls.pfnRaCAvatarMakeDataGetCreateInfo = [](RaAVATARMAKEINFO *info) {
            g_AvatarMakeData->GetCreateInfo(info);
        };
        // Without an object id in detail 0 there is no own avatar; a test that needs one calls
        // AddAvatar().
        SetGameDetail(0, 0);
        if (g_AvatarMakeData)
            g_AvatarMakeData->Clear();
    }
    // Clears the record and detail 0 because they are global and would carry over into the next
    // test. The body runs before the members are destroyed, so the saved table is still there to
    // copy back.
    ~RaCGameAvatarMakeScreensTest() override
    {
        if (g_AvatarMakeData)
            g_AvatarMakeData->Clear();
        SetGameDetail(0, 0);
        g_RaGameCalls = m_SavedGameCalls;
        PlatformUseFakeClock(false);
    }
    // The frame as a child of parent (the root when null), 0 x 0 to w x h at (0, 0).
    template <class T> T *Add(T *frame, int32_t w, int32_t h, MIBase2D *parent = nullptr)
    {
        MIBase2D *into = parent ? parent : static_cast<MIBase2D *>(m_Page.m_pRoot);
        return RaTestAddChild(into, frame, 0, w, h);
    }
    // The id matters, since tests and frames tell the controls apart by it. The parent may be any
    // MObject and is turned into its node first; the size of 100 x 20 plays no part in the checks.
    template <class T> T *Control(T *control, int32_t id, MObject *parent)
    {
        return RaTestAddChild(RaTestNode(parent), control, id, 100, 20);
    }
    // The menu with its four buttons, set up, with the process as its listener; the journal emptied.
    RaCGameAvatarMakeMenuFrame *AddMenu(int32_t w = 480, int32_t h = 200)
    {
        auto *menu = Add(new RaCGameAvatarMakeMenuFrame, w, h);
        // This order is also the order of m_Buttons, and so of the lists from Enabled() and
        // Shown(): m_Buttons[1] is the continue button 30983 and the last one, 30992, is quitting.
        for (int32_t id : {30982, 30983, 30985, 30992})
            m_Buttons.push_back(Control(new MButton, id, menu));
        // The buttons have to be in place before the frame is set up. Whatever the setup and the
        // listener note is dropped by Take(), so a test starts from an empty journal.
        menu->InitFrame();
        menu->SetListener(&m_Process);
        Take();
        return menu;
    }
    // The menu shown in the mode (title scene made), the journal emptied.
    RaCGameAvatarMakeMenuFrame *ShownMenu(int mode)
    {
        RaCGameAvatarMakeMenuFrame *menu = AddMenu();
        menu->Show(true);
        menu->SetMenuMode(mode);
        Take();
        return menu;
    }
    // The world frame with an edit box, its list, OK and cancel, set up.
    RaCGameAvatarMakeSelectWorldFrame *AddWorlds(bool withList = true)
    {
        auto *frame = Add(new RaCGameAvatarMakeSelectWorldFrame, 301, 201);
        m_Title = Control(new MEditBox, 34560, frame);
        m_Title->SetText("left over");
        if (withList)
            m_List = RaTestAddChild(RaTestNode(frame), new RaCGameAvatarMakeSelectWorldList, 34563, 200, 100);
        m_Ok = Control(new MButton, 34561, frame);
        m_Cancel = Control(new MButton, 34562, frame);
        frame->InitFrame();
        Take();
        return frame;
    }
    // The school frame: OK, the picture (bound to an 8-state picture), next, previous, two radios.
    RaCGameAvatarMakeSelectSchoolFrame *AddSchools(bool withPicture = true)
    {
        MRegisterKitControlClasses();
        auto *frame = Add(new RaCGameAvatarMakeSelectSchoolFrame, 400, 300);
        Control(new MButton, 30721, frame);
        if (withPicture)
        {
            m_Picture = Control(new MStatic, 30722, frame);
            // The picture is known by name here and becomes an image with states at Bind. The
            // resource "Schools" therefore has to be added to the context before the binding;
            // PictureState() reads the state through that image.
            MResource2DInfo image;
            image.m_nClassID = 0x01010200;
            image.m_Name = "Schools";
            m_Picture->SetImageInfo(&image);
            m_Resources->Add(new MTestResource2D("Schools", 8));
            RaTestNode(frame)->Bind(m_Resources->GetResources());
        }
        Control(new MButton, 30723, frame);
        Control(new MButton, 30724, frame);
        m_First = Control(new MRadioButton, 30727, frame);
        m_Second = Control(new MRadioButton, 30728, frame);
        frame->InitFrame();
        Take();
        return frame;
    }
    // The engine gives the object an id and detail 0 refers to it by that id, which makes it the
    // own avatar. The journal is emptied, so a test should take the lines it still wants before
    // calling this.
    int AddAvatar()
    {
        const int id = m_Engine.Add(new OwnAvatar);
        SetGameDetail(0, id);
        Take();
        return id;
    }
    // Reading also empties the journal. Calling it twice in a row gives an empty second list, and
    // a bare call serves to drop the lines of the preparation.
    Lines Take()
    {
        Lines lines = m_Calls.Lines();
        m_Calls.Clear();
        return lines;
    }
    // Calls the frame's handler directly, without passing through the mouse or the button. A click
    // on a disabled or hidden button therefore still arrives, which the tests use to see what the
    // frame itself does with it.
    static void Click(MIBase2D *control, RaCFrameCommon *frame)
    {
        frame->OnNotify(control, 0x10000);
    }
    // Which of 30982, 30983, 30985 and 30992 are enabled, and which show.
    std::vector<bool> Enabled() const
    {
        std::vector<bool> enabled;
        for (MButton *button : m_Buttons)
            enabled.push_back(RaTestNode(button)->IsEnabled());
        return enabled;
    }
    std::vector<bool> Shown() const
    {
        std::vector<bool> shown;
        for (MButton *button : m_Buttons)
            shown.push_back(RaTestNode(button)->IsVisible());
        return shown;
    }
    // Another fade than the screens ask, so that a later call shows.
    void ForgetFade()
    {
        m_Process.FadeToJoinGame();
        m_Calls.Clear();
    }
    std::vector<bool> Radios() const
    {
        return {m_First->GetCheck(), m_Second->GetCheck()};
    }
    int PictureState() const
    {
        return m_Picture->GetImage()->GetFrame();
    }
    // Starts the text as "kept", so that result means the list wrote nothing, as for a row outside
    // it. The colour check runs on every call, whether or not the row exists.
    std::string CellText(int32_t row, int32_t column)
    {
        MString text("kept");
        uint32_t colour = 0x123456;
        m_List->GetCellText(row, column, &text, &colour);
        EXPECT_EQ(0x123456u, colour) << "the list's colour stays";
        return static_cast<const char *>(text);
    }

    // Declared first and filled before the other members are made, so it holds the table as it was
    // before the fixture touched it.
    RaGAMECALLS m_SavedGameCalls;
    RaLedgerUITextureDB m_Table;
    ScreenEngine m_Engine;
    RaCGameConfigMgr m_Options;
    SbUICallRecorder m_Calls;
    DebugCapture m_Log;
    RaCSvrRequestSender m_Sender;
    RaCLoginEventProcess m_Process;
    // Given up by Release() in TearDown() and not by a delete; the fixture's destructor must leave
    // it alone.
    MTestResourceContext *m_Resources = new MTestResourceContext;
    SbTestFrameRoot m_Holder; // the screen holder of the page's frame root
    RaTestFramePage m_Page;   // a page, so that the frames can take the keyboard focus
    // Plain pointers into the window tree. A test that destroys a button leaves its entry here, so
    // Enabled() and Shown() must not be used after that.
    std::vector<MButton *> m_Buttons;
    MEditBox *m_Title = nullptr;
    RaCGameAvatarMakeSelectWorldList *m_List = nullptr;
    MButton *m_Ok = nullptr;
    MButton *m_Cancel = nullptr;
    MStatic *m_Picture = nullptr;
    MRadioButton *m_First = nullptr;
    MRadioButton *m_Second = nullptr;

  public:
    // Runs after the test body and before the fixture's destructor. The context is closed while
    // the page and its frames, which are members, still exist, and the fixture's own reference is
    // dropped after that.
    void TearDown() override
    {
        m_Resources->CloseContext();
        static_cast<MIPageContext *>(m_Resources)->Release();
    }
};

// ---- the record ---------------------------------------------------------------------------------

TEST_F(RaCGameAvatarMakeScreensTest, TheRecordIsPublishedClearedAndUnpublished)
{
    ASSERT_NE(nullptr, g_AvatarMakeData) << "the library's load made the record of the run";
    RecordScope scope;
    // Made over bytes that are not zero, so that only the clearing makes them so.
    alignas(RaCAvatarMakeData) unsigned char place[sizeof(RaCAvatarMakeData)];
    std::memset(place, 0xAB, sizeof(place));
    auto *record = new (place) RaCAvatarMakeData;
    EXPECT_EQ(record, g_AvatarMakeData);
    EXPECT_TRUE(NameBytesZero(*record));
    EXPECT_EQ(std::vector<int32_t>(13, 0), Numbers(*record));

    FillRecord(*record);
    EXPECT_EQ((std::vector<int32_t>{3, 1234, 2, 1, 12, 31, 7, 8, 9, 3, 4, 5, 6}), Numbers(*record));
    // 199 letters and the terminator fill the 200 bytes exactly; of the 300 letters below, 199
    // remain. The buffer is then full to its end, which makes the following Clear() prove that it
    // wipes all of it and not just a short name.
    record->SetName(std::string(199, 'x').c_str());
    EXPECT_EQ(std::string(199, 'x'), record->GetName());
    record->SetName(std::string(300, 'y').c_str());
    EXPECT_EQ(std::string(199, 'y'), record->GetName()) << "within the 200 bytes";
    record->Clear();
    EXPECT_TRUE(NameBytesZero(*record));
    EXPECT_EQ(std::vector<int32_t>(13, 0), Numbers(*record));

    // The object lives in a local byte array, so its destructor is called by hand and no memory is
    // freed. The scope puts the record of the run back afterwards.
    record->~RaCAvatarMakeData();
    EXPECT_EQ(nullptr, g_AvatarMakeData);
}

TEST_F(RaCGameAvatarMakeScreensTest, TheCreateInfoKeepsTheNameWithinSixtyFourBytesAndNeverHalfACharacter)
{
    RecordScope scope;
    RaCAvatarMakeData record;
    FillRecord(record);
    RaAVATARMAKEINFO info;
    // A pattern other than zero, so that the zeros found behind the name below must have been
    // written by GetCreateInfo.
    std::memset(&info, 0x5A, sizeof(info));
    record.GetCreateInfo(&info);
    EXPECT_STREQ("Someone", info.szName);
    // The order differs from Numbers(): face, hair and skin come before the birthday here, and the
    // three indices are not part of the information. The blood type is still 3; the request built
    // from it later carries 4.
    EXPECT_EQ((std::vector<int32_t>{3, 1234, 2, 1, 7, 8, 9, 12, 31, 3}),
              (std::vector<int32_t>{info.idWorld, info.phone, info.gender, info.idSchool, info.typeFace, info.typeHair,
                                    info.typeSkin, info.birthMon, info.birthDay, info.bloodType}))
        << "the blood type as stored";
    const char zero[64] = {};
    // "Someone" takes 7 bytes and its terminator the eighth, which leaves 64 - 8 = 56 bytes to be
    // zero.
    EXPECT_EQ(0, std::memcmp(info.szName + 8, zero, 56)) << "zero-filled";

    record.SetName(std::string(100, 'n').c_str());
    record.GetCreateInfo(&info);
    EXPECT_EQ(std::string(63, 'n'), info.szName);
    // 62 bytes and a double-byte character of the code page: the character does not fit whole.
    record.SetName((std::string(62, 'n') + "\xB0\xA1").c_str());
    // The name has 62 + 2 = 64 bytes and leaves no room for the terminator. A plain cut at 63
    // would keep the first byte of the pair alone, so the result has to stop at 62.
    record.GetCreateInfo(&info);
    EXPECT_EQ(std::string(62, 'n'), info.szName);
    record.GetCreateInfo(nullptr); // nothing to fill
}

// The creation request of the final check, from the record through the process's SendCreateChar:
// the world id, then the 56 bytes of the character information.
TEST_F(RaCGameAvatarMakeScreensTest, TheCreationRequestCarriesTheRecordInTheCharacterInformation)
{
    // Builds the expected name as little-endian 16-bit units, padded with zero units. Twelve
    // letters in 14 units give 28 bytes, of which the last four are zero.
    const auto Units = [](const std::u16string &text, size_t units) {
        Bytes bytes;
        for (size_t i = 0; i < units; ++i)
        {
            const char16_t unit = i < text.size() ? text[i] : u'\0';
            bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
            bytes.push_back(static_cast<uint8_t>(unit >> 8));
        }
        return bytes;
    };
    // Lowest byte first; going through uint32_t keeps negative values well defined, so -2 becomes
    // FE FF FF FF.
    const auto Int = [](int32_t value) {
        const auto v = static_cast<uint32_t>(value);
        return Bytes{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    };
    const struct
    {
        const char *name;
        std::u16string sent; // at most 12 units, zero-filled to 14
        // Stored counting from 0 but sent one higher: the rows' 0, 3 and 1 are expected as 1, 4
        // and 2 in the request.
        int32_t bloodType;
    } rows[] = {
        {"ABCDEFGHIJKL", u"ABCDEFGHIJKL", 0},
        {"ABCDEFGHIJKLM", u"ABCDEFGHIJKL", 3},
        // Thirteen double-byte characters of the code page: twelve go, one unit each.
        {"\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1",
         std::u16string(12, u'\xAC00'), 1},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.name);
        g_AvatarMakeData->Clear();
        g_AvatarMakeData->SetName(row.name);
        // A negative id shows that the world id goes out as a signed 32-bit number, unchanged.
        g_AvatarMakeData->SetWorldId(-2);
        g_AvatarMakeData->SetPhoneNum(4321);
        g_AvatarMakeData->SetGender(2);
        g_AvatarMakeData->SetSchoolId(1);
        g_AvatarMakeData->SetFace(12);
        g_AvatarMakeData->SetHair(901);
        g_AvatarMakeData->SetSkin(1000);
        g_AvatarMakeData->SetBirthMonth(4);
        g_AvatarMakeData->SetBirthDay(25);
        g_AvatarMakeData->SetBloodType(row.bloodType);
        // Emptied for each row, so the check below for exactly one request holds for this row
        // alone. The journal does not cover this, since Take() leaves m_Requests as it is.
        m_Engine.m_Requests.clear();
        m_Process.SendCreateChar();
        EXPECT_EQ((Lines{"Request(30120)"}), Take());
        Bytes body = Int(-2);
        for (const Bytes &part : {Units(row.sent, 14), Int(4321), Int(2), Int(1), Int(12), Int(901), Int(1000)})
            body.insert(body.end(), part.begin(), part.end());
        // The birth month, the birth day and the blood type shrink to one byte each, and a zero
        // byte fills the last group of four.
        for (uint8_t byte : {uint8_t(4), uint8_t(25), uint8_t(row.bloodType + 1), uint8_t(0)})
            body.push_back(byte);
        // Checks the expected body itself: 4 for the world id, 28 for the name, 6 * 4 = 24 for the
        // numbers and 4 single bytes make 60, that is the world id and the 56 bytes of
        // information.
        ASSERT_EQ(60u, body.size());
        ASSERT_EQ(1u, m_Engine.m_Requests.size());
        EXPECT_EQ(body, m_Engine.m_Requests[0]);
    }
}

// ---- the menu -----------------------------------------------------------------------------------

TEST_F(RaCGameAvatarMakeScreensTest, TheMenuModeMakesTheTitleSceneOnceAndModeZeroTakesItAway)
{
    RaCGameAvatarMakeMenuFrame *menu = AddMenu();
    // The menu is 480 wide and 200 high. Horizontally half its width is taken from the middle,
    // giving 272; vertically it starts 240 above the lower edge, at 528, which is not its height.
    const POINT place = RaTestPositionOf(menu);
    EXPECT_EQ(1024 / 2 - 240, place.x);
    EXPECT_EQ(768 - 240, place.y);

    menu->SetMenuMode(1);
    // The three creations are sent and not posted, because the menu needs each new id at once; the
    // ids 610, 620 and 630 checked below come from the engine's times-ten rule.
    EXPECT_EQ((Lines{"Send(-7, -1, 16, 61)", "Send(-7, -1, 16, 62)", "Send(-7, -1, 16, 63)", "Post(-7, -11, 71, 0)"}),
              Take());
    EXPECT_EQ(1, menu->GetMenuMode());
    EXPECT_EQ((std::vector<int>{610, 620, 630}),
              (std::vector<int>{menu->GetTitleObject(), menu->GetMistObject(), menu->GetLogoObject()}));
    menu->SetMenuMode(2);
    EXPECT_EQ((Lines{"Post(-7, -11, 71, 0)"}), Take()) << "nothing made twice";
    menu->SetMenuMode(0);
    // Taking the scene away sends 71 with 1 first and then posts one removal for each object,
    // naming it by the id the menu kept. Those ids go back to 0, so a later mode makes new
    // objects.
    EXPECT_EQ(
        (Lines{"Send(-7, -11, 71, 1)", "Post(-7, -1, 17, 610)", "Post(-7, -1, 17, 620)", "Post(-7, -1, 17, 630)"}),
        Take());
    EXPECT_EQ((std::vector<int>{0, 0, 0}),
              (std::vector<int>{menu->GetTitleObject(), menu->GetMistObject(), menu->GetLogoObject()}));

    // Makes the scene again, so that FinishFrame() has something to remove; it must clean up like
    // mode 0 without the mode being set back first.
    menu->SetMenuMode(1);
    Take();
    menu->FinishFrame();
    EXPECT_EQ(
        (Lines{"Send(-7, -11, 71, 1)", "Post(-7, -1, 17, 610)", "Post(-7, -1, 17, 620)", "Post(-7, -1, 17, 630)"}),
        Take());
}

TEST_F(RaCGameAvatarMakeScreensTest, EveryShowingSetsTheFrameBarAndAsksForTheTitleMusic)
{
    RaCGameAvatarMakeMenuFrame *menu = AddMenu();
    // The order of the values is part of the check: 1, 0, 4, 3, 2, all posted before the music is
    // asked for.
    const Lines bar = {"Post(-7, -7, 317, 0) 1", "Post(-7, -7, 317, 0) 0", "Post(-7, -7, 317, 0) 4",
                       "Post(-7, -7, 317, 0) 3", "Post(-7, -7, 317, 0) 2"};
    Lines expected = bar;
    expected.push_back("ChangeBGM(Sorbeting_Sys_Title.mp3)");
    menu->Show(true);
    EXPECT_EQ(expected, Take()) << "mode 0: no title scene";

    menu->SetMenuMode(1);
    Take();
    menu->Show(true);
    // With a mode set, showing puts the scene's message ahead of the bar and the music. There are
    // no creation lines, as the objects from SetMenuMode(1) are still in use.
    Lines again = {"Post(-7, -11, 71, 0)"};
    again.insert(again.end(), expected.begin(), expected.end());
    EXPECT_EQ(again, Take()) << "showing twice makes nothing more";

    menu->Show(false);
    EXPECT_EQ(
        (Lines{"Send(-7, -11, 71, 1)", "Post(-7, -1, 17, 610)", "Post(-7, -1, 17, 620)", "Post(-7, -1, 17, 630)"}),
        Take());
    menu->SetListener(nullptr);
    menu->Show(true);
    // The scene is made anew although SetMenuMode is not called again: hiding removed the objects
    // but left the mode at 1. The creations come before the bar, and the music is missing because
    // it is asked through the listener.
    Lines made = {"Send(-7, -1, 16, 61)", "Send(-7, -1, 16, 62)", "Send(-7, -1, 16, 63)", "Post(-7, -11, 71, 0)"};
    made.insert(made.end(), bar.begin(), bar.end());
    EXPECT_EQ(made, Take()) << "no listener, no music";
}

TEST_F(RaCGameAvatarMakeScreensTest, EachButtonOfEachModeDoesItsAction)
{
    auto *screen = Add(new RaCGameContinueFrame, 400, 100);
    const struct
    {
        int mode;
        int32_t button;
        Lines lines;
        // FADE_JOIN_GAME is what ForgetFade() leaves behind, so rows with it expect that the
        // button asked for no other fade.
        int fade;
        bool recordCleared;
        int continueMode; // -1: left
        bool childrenShown;
    } rows[] = {
        {1, 30982, {"PlayUISound(2)", "Request(30111)"}, RaCLoginEventProcess::FADE_JOIN_GAME, true, -1, false},
        {2, 30982, {"PlayUISound(2)"}, RaCLoginEventProcess::FADE_CONTINUE, false, 1, false},
        {1, 30983, {}, RaCLoginEventProcess::FADE_JOIN_GAME, false, -1, true},
        {2, 30983, {"PlayUISound(2)"}, RaCLoginEventProcess::FADE_CONTINUE, false, 0, false},
        {1, 30985, {"PlayUISound(2)", "RenderMode(4)"}, RaCLoginEventProcess::FADE_CREDITS, false, -1, true},
        {2, 30985, {"PlayUISound(2)", "RenderMode(4)"}, RaCLoginEventProcess::FADE_CREDITS, false, -1, true},
        {1,
         30992,
         {"Post(-7, -7, 316, 0)", "PlayUISound(3)", "StopBGM()"},
         RaCLoginEventProcess::FADE_JOIN_GAME,
         false,
         -1,
         false},
    };
    RaCGameAvatarMakeMenuFrame *menu = AddMenu();
    for (const auto &row : rows)
    {
        SCOPED_TRACE(std::to_string(row.mode) + " " + std::to_string(row.button));
        // Also shows the buttons again, which the previous row may have hidden. Row three depends
        // on that: its click does nothing, yet the buttons are expected to show.
        menu->SetMenuMode(row.mode);
        // Markers for what a click may change: a school of 2 turns to 0 when the record is
        // cleared, and a continue mode of 5 is neither of the values 0 and 1 that the menu sets.
        g_AvatarMakeData->SetSchoolId(2);
        screen->SetMode(5);
        ForgetFade();
        Take();
        Click(menu->FindChildById(row.button), menu);
        EXPECT_EQ(row.lines, Take());
        EXPECT_EQ(row.fade, m_Process.GetFadeKind());
        EXPECT_EQ(row.recordCleared ? 0 : 2, g_AvatarMakeData->GetSchoolId());
        EXPECT_EQ(row.continueMode < 0 ? 5 : row.continueMode, screen->GetMode());
        EXPECT_EQ(row.childrenShown, menu->FindChildById(30992)->IsVisible());
    }

    // Without the continue screen only its mode is left out.
    static_cast<MIBase2D *>(screen)->Destroy();
    // With the continue screen destroyed the menu has to cope with not finding it: the sound and
    // the fade still come, and no mode is set anywhere.
    menu->SetMenuMode(2);
    ForgetFade();
    Click(menu->FindChildById(30982), menu);
    EXPECT_EQ((Lines{"PlayUISound(2)"}), Take());
    EXPECT_EQ(RaCLoginEventProcess::FADE_CONTINUE, m_Process.GetFadeKind());
}

TEST_F(RaCGameAvatarMakeScreensTest, WaitingDisablesAllButQuittingAndTheContinueButtonFollowsTheMode)
{
    RaCGameAvatarMakeMenuFrame *menu = AddMenu();
    menu->SetWaiting(1);
    EXPECT_EQ((std::vector<bool>{false, false, false, true}), Enabled());
    menu->SetWaiting(0);
    EXPECT_EQ((std::vector<bool>{true, true, true, true}), Enabled());

    menu->SetMenuMode(1);
    EXPECT_EQ((std::vector<bool>{true, false, true, true}), Enabled()) << "mode 1 has no character to continue";
    // Ending the waiting enables all four buttons, even the continue button that mode 1 had
    // disabled. BringToFront() below applies the mode again, so after SetWaiting(0) in mode 1 that
    // call is what restores the rule.
    menu->SetWaiting(0);
    EXPECT_EQ((std::vector<bool>{true, true, true, true}), Enabled());
    // Hides the buttons first, so that finding them all shown afterwards is the work of
    // BringToFront().
    menu->ShowChildren(false);
    menu->BringToFront();
    EXPECT_EQ((std::vector<bool>{true, false, true, true}), Enabled()) << "disabled again";
    EXPECT_EQ((std::vector<bool>{true, true, true, true}), Shown());

    menu->SetMenuMode(2);
    EXPECT_EQ((std::vector<bool>{true, true, true, true}), Enabled());
    menu->SetWaiting(1);
    menu->BringToFront();
    EXPECT_EQ((std::vector<bool>{false, false, false, true}), Enabled()) << "the waiting applied again";
    EXPECT_EQ(1, menu->GetWaiting());
}

TEST_F(RaCGameAvatarMakeScreensTest, EnterContinuesWhileItCanElseStartsANewCharacter)
{
    auto *screen = Add(new RaCGameContinueFrame, 400, 100);
    RaCGameAvatarMakeMenuFrame *menu = ShownMenu(2);
    // Set to 1 so that the 0 found below must come from Enter. Key 13 then does the same as
    // clicking 30983 in mode 2: sound, continue fade and mode 0.
    screen->SetMode(1);
    menu->KeyInput(32, 0);
    EXPECT_TRUE(Take().empty()) << "another key";
    menu->KeyInput(13, 0);
    EXPECT_EQ((Lines{"PlayUISound(2)"}), Take());
    EXPECT_EQ(RaCLoginEventProcess::FADE_CONTINUE, m_Process.GetFadeKind());
    EXPECT_EQ(0, screen->GetMode());
    EXPECT_FALSE(menu->FindChildById(30992)->IsVisible());
    ForgetFade();
    // Hiding the buttons is what stops a second Enter. It neither repeats the continue action nor
    // falls back to starting a new character, so one key press cannot trigger two actions.
    menu->KeyInput(13, 0);
    EXPECT_TRUE(Take().empty()) << "the continue button is hidden now";

    // Mode 2 while waiting, and mode 1: the new character's action, without a sound.
    for (int mode : {2, 1})
    {
        SCOPED_TRACE(mode);
        menu->SetWaiting(mode == 2 ? 1 : 0);
        // Shows the buttons that the previous Enter hid; without it the next Enter would be
        // ignored. The school of 2 below is the marker that the record gets cleared.
        menu->SetMenuMode(mode);
        g_AvatarMakeData->SetSchoolId(2);
        Take();
        menu->KeyInput(13, 0);
        EXPECT_EQ((Lines{"Request(30111)"}), Take());
        EXPECT_EQ(0, g_AvatarMakeData->GetSchoolId());
        EXPECT_FALSE(menu->FindChildById(30982)->IsVisible());
        menu->KeyInput(13, 0);
        EXPECT_TRUE(Take().empty()) << "the start button is hidden now";
    }

    // The continue button missing: the new character's action.
    menu->SetWaiting(0);
    menu->BringToFront();
    // Index 1 is the continue button 30983. It is gone from the menu but its pointer stays in
    // m_Buttons, so the list must not be walked from here on.
    static_cast<MIBase2D *>(m_Buttons[1])->Destroy();
    Take();
    menu->KeyInput(13, 0);
    EXPECT_EQ((Lines{"Request(30111)"}), Take());

    // Brings the buttons back first, so that the silence checked below is due to the hidden menu
    // and not to hidden buttons.
    menu->BringToFront();
    menu->Show(false);
    Take();
    menu->KeyInput(13, 0);
    EXPECT_TRUE(Take().empty()) << "a hidden menu takes no key";
}

TEST_F(RaCGameAvatarMakeScreensTest, TheRestartAfterTheCreditsGivesTheModeAndTheFocus)
{
    RaCGameAvatarMakeMenuFrame *menu = AddMenu();
    for (int step : {1, 2})
    {
        SCOPED_TRACE(step);
        // Takes the focus away before each step, so that finding it on the menu shows that this
        // Restart() set it.
        m_Page.Context()->SetFocus(nullptr);
        menu->Restart(step);
        EXPECT_EQ(step, menu->GetMenuMode());
        EXPECT_EQ(RaTestNode(menu), m_Page.Context()->GetFocus());
        EXPECT_EQ(step == 2, RaTestNode(m_Buttons[1])->IsEnabled());
    }
    // One list for both steps: the first makes the scene and posts 71, the second finds the scene
    // in place and just posts 71 again.
    EXPECT_EQ((Lines{"Send(-7, -1, 16, 61)", "Send(-7, -1, 16, 62)", "Send(-7, -1, 16, 63)", "Post(-7, -11, 71, 0)",
                     "Post(-7, -11, 71, 0)"}),
              Take());
}

// ---- the world choice ---------------------------------------------------------------------------

TEST_F(RaCGameAvatarMakeScreensTest, TheWorldFrameIsCentredEmptiedAndBlackensTheDisplay)
{
    DisplayLibrary library;
    // The library is reached through the control of the frame root, so the root must be given the
    // holder's control before InitFrame() looks for the display.
    m_Holder.GetControl()->SetVane3D3(&library);
    m_Page.m_pRoot->SetControl(m_Holder.GetControl());
    // Odd sizes show that halves are cut to whole numbers: 1025 / 2 = 512 less 301 / 2 = 150 gives
    // 362, and 769 / 2 = 384 less 201 / 2 = 100 gives 284.
    m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1025);
    m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 769);
    auto *frame = Add(new RaCGameAvatarMakeSelectWorldFrame, 301, 201);
    // The ids 1 and 2 differ from the 34560 and 34563 used elsewhere, yet the box is emptied and
    // the list found. The frame therefore does not depend on those ids for these two.
    auto *title = Control(new MEditBox, 1, frame);
    title->SetText("left over");
    auto *list = RaTestAddChild(RaTestNode(frame), new RaCGameAvatarMakeSelectWorldList, 2, 200, 100);
    frame->InitFrame();
    EXPECT_EQ((Lines{"Background(0)"}), Take());
    const POINT place = RaTestPositionOf(frame);
    EXPECT_EQ(512 - 150, place.x);
    EXPECT_EQ(384 - 100, place.y);
    EXPECT_EQ("", RaTestText(title));
    EXPECT_EQ(list, frame->GetWorldList());

    // Without the 3D library nothing more happens.
    m_Holder.GetControl()->SetVane3D3(nullptr);
    frame->InitFrame();
    EXPECT_TRUE(Take().empty());
}

TEST_F(RaCGameAvatarMakeScreensTest, OkSendsTheSelectedWorldKeepsItAndNamesTheAvatarsWorld)
{
    RaCGameAvatarMakeSelectWorldFrame *frame = AddWorlds();
    // The ids cover a small, a negative and the largest 32-bit value, so a cut or a lost sign
    // would show in the request or the record.
    const RaLOGINWORLDENTRY worlds[] = {{"Alpha", 11, 1}, {"Beta", -7, 2}, {"Gamma", 0x7FFFFFFF, 3}};
    frame->SetWorldList(worlds, 3);
    EXPECT_EQ(3, m_List->GetRowCount());
    EXPECT_EQ(0, m_List->GetCurSel());
    AddAvatar();

    // Shows the controls, so that OK being hidden after the click is an effect of the click. The
    // later clicks reach the frame although the button stays hidden.
    frame->BringToFront();
    Click(m_Ok, frame);
    EXPECT_EQ((Lines{"PlayUISound(2)", "Request(30114)", "SetWorldName(Alpha)"}), Take());
    EXPECT_EQ((std::vector<Bytes>{{11, 0, 0, 0}}), m_Engine.m_Requests);
    EXPECT_EQ(11, g_AvatarMakeData->GetWorldId());
    EXPECT_FALSE(RaTestNode(m_Ok)->IsVisible());

    m_List->SetCurSel(1);
    m_Engine.m_Requests.clear();
    Click(m_Ok, frame);
    EXPECT_EQ((Lines{"PlayUISound(2)", "Request(30114)", "SetWorldName(Beta)"}), Take());
    // -7 as four bytes, lowest first: F9 FF FF FF.
    EXPECT_EQ((std::vector<Bytes>{{0xF9, 0xFF, 0xFF, 0xFF}}), m_Engine.m_Requests);
    EXPECT_EQ(-7, g_AvatarMakeData->GetWorldId());

    // A row outside the worlds: 0 sent and kept, the avatar's name left.
    for (int32_t row : {3, -1})
    {
        SCOPED_TRACE(row);
        m_List->SetCurSel(row);
        m_Engine.m_Requests.clear();
        Click(m_Ok, frame);
        EXPECT_EQ((Lines{"PlayUISound(2)", "Request(30114)"}), Take());
        EXPECT_EQ((std::vector<Bytes>{{0, 0, 0, 0}}), m_Engine.m_Requests);
        EXPECT_EQ(0, g_AvatarMakeData->GetWorldId());
    }

    // Without the own avatar the name goes nowhere.
    SetGameDetail(0, 0);
    m_List->SetCurSel(2);
    Click(m_Ok, frame);
    EXPECT_EQ((Lines{"PlayUISound(2)", "Request(30114)"}), Take());
    EXPECT_EQ(0x7FFFFFFF, g_AvatarMakeData->GetWorldId());
}

TEST_F(RaCGameAvatarMakeScreensTest, WithoutItsListOkDoesNothingAndCancelGoesBackToTheMenu)
{
    RaCGameAvatarMakeSelectWorldFrame *frame = AddWorlds(false);
    EXPECT_EQ(nullptr, frame->GetWorldList());
    const RaLOGINWORLDENTRY worlds[] = {{"Alpha", 11, 1}};
    // Filling the worlds without a list control must be harmless. OK then leaves the controls
    // showing, so the player can still use cancel, which does not need the list.
    frame->SetWorldList(worlds, 1);
    frame->BringToFront();
    Click(m_Ok, frame);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(RaTestNode(m_Ok)->IsVisible());
    EXPECT_EQ(0, g_AvatarMakeData->GetWorldId());

    Click(m_Cancel, frame);
    EXPECT_EQ((Lines{"Post(-7, -7, 240, 0)"}), Take());
    EXPECT_FALSE(RaTestNode(m_Ok)->IsVisible());
}

TEST_F(RaCGameAvatarMakeScreensTest, TheListShowsEachWorldsNameInEveryColumnAndKeepsOtherRows)
{
    RaCGameAvatarMakeSelectWorldFrame *frame = AddWorlds();
    const RaLOGINWORLDENTRY worlds[] = {{"Alpha", 11, 1}, {"Beta", 12, 2}};
    frame->SetWorldList(worlds, 2);
    EXPECT_EQ("Alpha", CellText(0, 0));
    EXPECT_EQ("Alpha", CellText(0, 3));
    EXPECT_EQ("Beta", CellText(1, 1));
    EXPECT_EQ("kept", CellText(2, 0));
    EXPECT_EQ("kept", CellText(-1, 0));
    m_List->GetCellText(0, 0, nullptr, nullptr); // nothing to fill

    // A null array counts as no worlds even with a count of 5. The two earlier worlds are dropped
    // as well: row 0 gives no text any more and there is no selected name.
    frame->SetWorldList(nullptr, 5);
    EXPECT_EQ(0, m_List->GetRowCount()) << "no entries, no rows";
    EXPECT_EQ("kept", CellText(0, 0));
    EXPECT_EQ(nullptr, m_List->GetSelectedWorldName());
}

// ---- the school choice --------------------------------------------------------------------------

TEST_F(RaCGameAvatarMakeScreensTest, TwoSchoolsGoRoundWithThePictureAndTheRadios)
{
    RaCGameAvatarMakeSelectSchoolFrame *frame = AddSchools();
    EXPECT_EQ(0, RaTestPositionOf(frame).x);
    EXPECT_EQ(144, RaTestPositionOf(frame).y);
    frame->AddSchool({1, "First"});
    frame->AddSchool({2, "Second"});
    // Moves to the second school before the listener is set, so that finding 0 afterwards shows
    // that SetListener() resets the selection.
    frame->NextSchool();
    frame->SetListener(&m_Process);
    EXPECT_EQ(0, frame->GetSelected()) << "the listener starts from the first school";
    EXPECT_TRUE(m_First->GetCheck());
    // The second radio is cleared by hand, so the steps below start from the first radio alone
    // being checked.
    m_Second->SetCheck(false);
    Take();

    frame->NextSchool();
    EXPECT_EQ(1, frame->GetSelected());
    EXPECT_EQ(1, PictureState());
    EXPECT_EQ((std::vector<bool>{false, true}), Radios());
    // With two schools both directions wrap: 0 to 1 and back to 0 going forward, and from 0 to 1
    // going back. Picture state and radios have to follow at each step.
    frame->NextSchool();
    EXPECT_EQ(0, frame->GetSelected()) << "next from the second shows the first";
    EXPECT_EQ(0, PictureState());
    EXPECT_EQ((std::vector<bool>{true, false}), Radios());
    frame->PrevSchool();
    EXPECT_EQ(1, frame->GetSelected()) << "previous from the first shows the second";
    EXPECT_EQ(1, PictureState());
    EXPECT_EQ((std::vector<bool>{false, true}), Radios());
    EXPECT_EQ((Lines{"PlayUISound(2)", "PlayUISound(2)", "PlayUISound(2)"}), Take());

    // A radio picks its school directly, 30727 the index 0 and 30728 the index 1, while 30723 and
    // 30724 step from the current one. Each of the four clicks plays one sound.
    Click(frame->FindChildById(30727), frame);
    EXPECT_EQ(0, frame->GetSelected());
    EXPECT_EQ(0, PictureState());
    Click(frame->FindChildById(30728), frame);
    EXPECT_EQ(1, frame->GetSelected());
    EXPECT_EQ(1, PictureState());
    Click(frame->FindChildById(30724), frame);
    EXPECT_EQ(0, frame->GetSelected());
    Click(frame->FindChildById(30723), frame);
    EXPECT_EQ(1, frame->GetSelected());
    EXPECT_EQ(Lines(4, "PlayUISound(2)"), Take());
}

TEST_F(RaCGameAvatarMakeScreensTest, AThirdSchoolMovesThePictureAndLeavesTheRadios)
{
    RaCGameAvatarMakeSelectSchoolFrame *frame = AddSchools();
    for (int32_t id : {1, 2, 3})
        frame->AddSchool({id, "School"});
    frame->SetListener(&m_Process);
    // Back from index 0 of three schools gives index 2. The picture has a state for it but there
    // is no third radio, so the pair keeps showing the first.
    frame->PrevSchool();
    EXPECT_EQ(2, frame->GetSelected());
    EXPECT_EQ(2, PictureState());
    EXPECT_EQ((std::vector<bool>{true, false}), Radios()) << "left as they were";

    // Without the picture the radios and its state are not touched.
    auto *bare = AddSchools(false);
    bare->AddSchool({1, "A"});
    bare->AddSchool({2, "B"});
    bare->SetListener(&m_Process);
    bare->NextSchool();
    EXPECT_EQ(1, bare->GetSelected());
    EXPECT_EQ((std::vector<bool>{true, false}), Radios());
    Click(bare->FindChildById(30728), bare);
    EXPECT_EQ(1, bare->GetSelected());
}

TEST_F(RaCGameAvatarMakeScreensTest, KeysPageAndConfirmOnlyWhileShownAndShowingTakesTheFocus)
{
    RaCGameAvatarMakeSelectSchoolFrame *frame = AddSchools();
    for (int32_t id : {1, 2, 3})
        frame->AddSchool({id, "School"});
    frame->SetListener(&m_Process);
    frame->Show(true);
    EXPECT_EQ(RaTestNode(frame), m_Page.Context()->GetFocus());
    // Traced from index 0 with three schools: 38 and 39 go forward (1, 2, then round to 0), 37 and
    // 40 go back (2, 1, 0), and 65 changes nothing. These are the Windows key codes of left 37, up
    // 38, right 39 and down 40.
    const struct
    {
        int32_t key;
        int selected;
    } rows[] = {{38, 1}, {39, 2}, {39, 0}, {37, 2}, {40, 1}, {40, 0}, {65, 0}};
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.key);
        frame->KeyInput(row.key, 0);
        EXPECT_EQ(row.selected, frame->GetSelected());
    }
    frame->Show(false);
    frame->KeyInput(39, 0);
    frame->KeyInput(13, 0);
    EXPECT_EQ(0, frame->GetSelected()) << "hidden";
    // Confirming would have emptied the list, so the count of 3 shows that Enter was ignored as
    // well, not just the arrow key.
    EXPECT_EQ(3, frame->GetSchoolCount());
    frame->Show(true);
    // Moves to index 1, whose school id is 2. That is the number expected in the record after
    // Enter.
    frame->KeyInput(39, 0);
    ForgetFade();
    frame->KeyInput(13, 0);
    EXPECT_EQ(2, g_AvatarMakeData->GetSchoolId());
    EXPECT_EQ(RaCLoginEventProcess::FADE_CHARACTER_MAKING, m_Process.GetFadeKind());
}

TEST_F(RaCGameAvatarMakeScreensTest, ConfirmingKeepsTheSchoolAndEmptiesTheListForTheNextOne)
{
    RaCGameAvatarMakeSelectSchoolFrame *frame = AddSchools();
    // Ids unlike any index, one of them negative, so that the record is seen to receive the id of
    // the chosen school and not its place in the list.
    frame->AddSchool({7, "First"});
    frame->AddSchool({-9, "Second"});
    frame->SetListener(&m_Process);
    frame->BringToFront();
    frame->NextSchool();
    ForgetFade();
    Take();
    Click(frame->FindChildById(30721), frame);
    EXPECT_EQ(-9, g_AvatarMakeData->GetSchoolId());
    EXPECT_EQ(RaCLoginEventProcess::FADE_CHARACTER_MAKING, m_Process.GetFadeKind());
    EXPECT_EQ((Lines{"PlayUISound(2)"}), Take());
    EXPECT_FALSE(RaTestNode(m_First)->IsVisible());
    EXPECT_EQ(0, frame->GetSchoolCount());

    // A list arriving later starts empty.
    frame->AddSchool({4, "Again"});
    // Setting the listener again keeps the school already added and starts from the first one, so
    // the direct ConfirmSchool() below takes id 4 although index 1 had been chosen before.
    frame->SetListener(&m_Process);
    EXPECT_EQ(1, frame->GetSchoolCount());
    frame->ConfirmSchool();
    EXPECT_EQ(4, g_AvatarMakeData->GetSchoolId());
}

TEST_F(RaCGameAvatarMakeScreensTest, AnEmptyListOrASchoolBeyondItHasNothingToConfirm)
{
    RaCGameAvatarMakeSelectSchoolFrame *frame = AddSchools();
    frame->SetListener(&m_Process);
    frame->Show(true);
    frame->BringToFront();
    // A state that no step on an empty list would give, so that still finding 5 shows the picture
    // was not touched. The school id 8 below is the same kind of marker for the record.
    m_Picture->GetImage()->SetFrame(5);
    ForgetFade();
    g_AvatarMakeData->SetSchoolId(8);
    // OK, then the two stepping buttons, followed by the keys for Enter, back and forward. With no
    // schools there is nothing to wrap around, and the index has to stay at 0.
    for (int32_t button : {30721, 30723, 30724})
        Click(frame->FindChildById(button), frame);
    for (int32_t key : {13, 37, 38})
        frame->KeyInput(key, 0);
    EXPECT_EQ(0, frame->GetSelected()) << "never -1";
    EXPECT_EQ(8, g_AvatarMakeData->GetSchoolId());
    EXPECT_EQ(RaCLoginEventProcess::FADE_JOIN_GAME, m_Process.GetFadeKind());
    EXPECT_EQ(5, PictureState()) << "the picture stays";
    EXPECT_TRUE(RaTestNode(m_First)->IsVisible());

    // One school, the second radio chosen: no school 1 to read.
    frame->AddSchool({3, "Only"});
    // The radio sets index 1 without regard to the number of schools, so ConfirmSchool() must
    // check the range itself before it reads the list.
    Click(m_Second, frame);
    // Drops earlier output, so the text found below was written by this confirmation. In it the
    // first 1 is the chosen index and the second the number of schools.
    m_Log.Reset();
    frame->ConfirmSchool();
    EXPECT_EQ(8, g_AvatarMakeData->GetSchoolId());
    EXPECT_EQ(RaCLoginEventProcess::FADE_JOIN_GAME, m_Process.GetFadeKind());
    EXPECT_NE(std::string::npos, m_Log.Text().find("No school 1 among the 1 listed")) << m_Log.Text();
}
} // namespace
