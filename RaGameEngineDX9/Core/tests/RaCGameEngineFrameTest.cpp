/*
 * Drives the engine one MainProcess at a time on a fake clock and checks what a frame does, and
 * how messages, window input and options are passed on. Objects advance the clock in their Action
 * and write to g_FrameJournal, the stand-alone test library lists its calls in m_Calls, and
 * m_Messages holds what the engine sent or posted. The tests compare these three records after
 * clearing them. Hooks, receivers and tuning values are global to the process, so whoever sets one
 * has to put it back.
 */
#include "RaFrameTestUtil.h"
#include "RaTestReceivers.h"

#include "CStorageList.h"
#include "RaCConsole.h"
#include "RaGameCalls.h"

#include "Platform/Window/WinUser.h"

#include "RaCGameConfig.h"
#include "RaCGameConfigMgr.h"
#include "RaGameDetails.h"
#include "RaTuneValue.h"

#include "QxCSoundMgrMiles.h"
#include "KoCIRD.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/KoIRDTestArchive.h"
#include "TestSupport/TestAudio.h"
#include "TestSupport/FixedLocalTime.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include "Platform/Base/CommandLine.h"
#include "Platform/Files/DiskSpaceTesting.h"
#include "Platform/Files/ProcessEnvTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{
class RaFrameTest : public ::testing::Test
{
  protected:
    // The fake clock moves just when told to, which makes frame times exact. The journal and the
    // Action time are globals and may hold values from an earlier test.
    void SetUp() override
    {
        PlatformUseFakeClock(true);
        PlatformAdvanceFakeClock(1'000'000'000);
        g_FrameJournal.clear();
        g_nFrameActionNs = 0;
    }
    void TearDown() override
    {
        g_nFrameActionNs = 0;
        PlatformUseFakeClock(false);
        // Tests enter pointers to their local managers here; left in place, they would point at
        // destroyed objects.
        std::memset(g_TestReceivers, 0, sizeof(g_TestReceivers));
        g_pfnTestWholeMsg = nullptr;
    }
    // One frame that takes the nanoseconds; whether it rendered (FrameMove reached the library).
    bool Frame(uint64_t nanoseconds)
    {
        // The amount is added per Action, not per frame: two objects with 12.5 ms give a frame of
        // 25 ms.
        g_nFrameActionNs = nanoseconds;
        m_Engine.m_Library.m_Calls.clear();
        EXPECT_EQ(1, m_Engine.MainProcess());
        // Back to zero, so that a MainProcess called directly by a test takes no time.
        g_nFrameActionNs = 0;
        const auto &calls = m_Engine.m_Library.m_Calls;
        return std::find(calls.begin(), calls.end(), "FrameMove") != calls.end();
    }

    RaFrameTestEngine m_Engine;
};

// Whether a frame renders depends on the rate measured in the frame before it; below 30 a second
// it is skipped. Here 33.3 ms (30) lets the next one render, that one's 50 ms (20) skips the
// third, and the third's 10 ms (100) lets the fourth render.
TEST_F(RaFrameTest, TheFirstFrameIsSkippedAndA30thOfASecondStillRenders)
{
    DebugCapture log;
    ASSERT_NE(0, m_Engine.CreateObject(71)); // its Action makes the frames take their time
    // The first frame has no earlier measurement to go by and is skipped.
    EXPECT_FALSE(Frame(33'333'333));
    EXPECT_EQ(1u, m_Engine.Skipped());
    // Exactly 1/30 s is 30 frames a second, not below: the next frame renders.
    EXPECT_FLOAT_EQ(30.0f, m_Engine.GetFPS());
    EXPECT_TRUE(Frame(50'000'000));
    EXPECT_FLOAT_EQ(20.0f, m_Engine.GetFPS());
    EXPECT_FALSE(Frame(10'000'000));
    EXPECT_EQ(2u, m_Engine.Skipped());
    EXPECT_TRUE(Frame(10'000'000));
    // The library's per-frame updates come in the order 55, 45, 47, before the rendering.
    const std::vector<std::string> calls = m_Engine.m_Library.m_Calls;
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ((std::vector<std::string>{"55", "45", "47", "FrameMove"}), calls);
}

TEST_F(RaFrameTest, ARenderedFrameWritesTheElevenDebugLines)
{
    ASSERT_NE(0, m_Engine.CreateObject(71));
    ASSERT_NE(0, m_Engine.CreateObject(11));
    Frame(12'500'000); // skipped; both Actions make 25 ms, 40 frames a second
    // Empties the display's list, so that what is read next comes from the second frame.
    m_Engine.m_Library.m_Display.TakeDebugLines();
    Frame(12'500'000);
    const std::vector<std::string> lines = m_Engine.m_Library.m_Display.TakeDebugLines();
    const std::vector<std::string> expected = {"  Total Frm: 2",    "Renderd Frm: 1",    "Skipped Frm: 1",
                                               "   Acc Time: 0.05", "TotAcc Time: 0.05", "current FPS: 40.00",
                                               "average FPS: 0.00", "    Min FPS: 0.00", "    Max FPS: 0.00",
                                               "Msg Count: 0",      "Object Count: 2"};
    // The accumulated times come from the statistics shared by every engine of the process:
    // compare the texts whose values this test controls, and the other lines' formats.
    ASSERT_EQ(expected.size(), lines.size());
    for (size_t i : {0u, 1u, 2u, 5u, 9u, 10u})
        EXPECT_EQ(expected[i], lines[i]) << i;
    // Thirteen characters cover the label, the colon and the blank after it, for example "average
    // FPS: ", and leave out the number.
    for (size_t i : {3u, 4u, 6u, 7u, 8u})
        EXPECT_EQ(expected[i].substr(0, 13), lines[i].substr(0, 13)) << lines[i];
}

TEST_F(RaFrameTest, ThePeriodStatisticsShowAfterASecond)
{
    ASSERT_NE(0, m_Engine.CreateObject(71));
    // Let any period another test left behind end first.
    Frame(1'100'000'000);
    // 0.1 s frames at 10 a second are all skipped; then 25 ms frames at 40 a second.
    for (int i = 0; i < 12; ++i)
        Frame(100'000'000);
    m_Engine.m_Library.m_Display.TakeDebugLines();
    // A skipped frame writes no debug lines. The 11 lines found below therefore belong to the
    // second 25 ms frame.
    Frame(25'000'000); // skipped: measured on the 10-per-second frame before
    Frame(25'000'000);
    const std::vector<std::string> lines = m_Engine.m_Library.m_Display.TakeDebugLines();
    ASSERT_EQ(11u, lines.size());
    // The period that ended after 1.1 s held 11 frames between 10 and 10 a second, none rendered.
    EXPECT_EQ("average FPS: 0.00", lines[6]);
    // Minimum and maximum come from the measured rates, skipped frames included, whereas the
    // average above counts rendered frames and is 0.
    EXPECT_EQ("    Min FPS: 10.00", lines[7]);
    EXPECT_EQ("    Max FPS: 10.00", lines[8]);
}

TEST_F(RaFrameTest, ACameraWithItsFlagClearStopsTheRenderingAndAnActiveOneRenders)
{
    ASSERT_NE(0, m_Engine.CreateObject(71));
    RaRecordingSoundMgr sound;
    m_Engine.SetSoundMgr(&sound);
    VaCObject camera;
    m_Engine.m_Library.m_pCamera = &camera;
    // Gets the skipped first frame out of the way. At 10 ms a frame the rate is 100, so from here
    // on the camera alone decides.
    Frame(10'000'000);
    camera.SetActiveFlag(0);
    EXPECT_FALSE(Frame(10'000'000));
    EXPECT_TRUE(sound.m_Calls.empty());
    camera.SetActiveFlag(1);
    EXPECT_TRUE(Frame(10'000'000));
    // The sound listener follows the camera in a rendered frame, position before orientation.
    EXPECT_EQ((std::vector<std::string>{"SetListenerPos", "SetListenerOrient"}), sound.m_Calls);
    // Without a camera the frame renders and the listener is left alone.
    sound.m_Calls.clear();
    m_Engine.m_Library.m_pCamera = nullptr;
    EXPECT_TRUE(Frame(10'000'000));
    EXPECT_TRUE(sound.m_Calls.empty());
    // The engine belongs to the fixture and outlives the local sound manager, so it must let go of
    // it here.
    m_Engine.SetSoundMgr(nullptr);
}

// Creates seven kinds and follows them through the object map, the render list and the two
// absolute lists. CreateObject returns the new id, and ids grow in creation order, which is why
// the lists can be compared in the order of creation.
TEST_F(RaFrameTest, ObjectsGetIdsTwinsAndTheAbsoluteListsByClassType)
{
    EXPECT_EQ(-1, m_Engine.GetLastCreatedObjectID());
    std::map<int, int> ids;
    for (int kind : {71, 11, 14, 30, 44, 45, 49})
        ids[kind] = m_Engine.CreateObject(kind);
    EXPECT_EQ(ids[49], m_Engine.GetLastCreatedObjectID());
    // Kinds with a render row get a twin of the row's type; 71 has none.
    EXPECT_EQ(0u, m_Engine.FindObject(ids[71])->GetRenderer());
    EXPECT_EQ(30, m_Engine.m_Library.m_Twins[m_Engine.FindObject(ids[11])->GetRenderer()].type);
    EXPECT_EQ(26, m_Engine.m_Library.m_Twins[m_Engine.FindObject(ids[30])->GetRenderer()].type);
    // Seven objects less kind 71, which has no twin.
    EXPECT_EQ(6u, m_Engine.Renders().size());
    EXPECT_EQ((std::vector<int>{ids[11], ids[44], ids[45], ids[49]}),
              (std::vector<int>{m_Engine.Absolute(0).begin()->first, std::next(m_Engine.Absolute(0).begin())->first,
                                std::next(m_Engine.Absolute(0).begin(), 2)->first,
                                std::next(m_Engine.Absolute(0).begin(), 3)->first}));
    EXPECT_EQ(4u, m_Engine.Absolute(0).size());
    EXPECT_EQ(5u, m_Engine.Absolute(1).size()); // 11, 14, 30, 44, 45 and no 49
    EXPECT_EQ(5u, m_Engine.AbsoluteRender(1).size());

    // Message 26 with 0: Action and the twin updates for the list's types only, by id and order.
    m_Engine.MessageProc(-1, 26, 0, 0, 0);
    g_FrameJournal.clear();
    m_Engine.m_Library.m_Calls.clear();
    m_Engine.MainProcess();
    EXPECT_EQ((std::vector<std::string>{"A11", "A44", "A45", "A49"}), g_FrameJournal);
    // Render order: 44 at 202, 49 at 701, 45 at 801, 11 at 900.
    EXPECT_EQ((std::vector<std::string>{"55", "45", "47", "U44", "U45", "U43", "U30"}), m_Engine.m_Library.m_Calls);
    // Frames of 10 ms (four Actions of 2.5 ms) render: "Object Count" counts the chosen list.
    g_nFrameActionNs = 2'500'000;
    // This frame sets the measured rate to 100; the one after the lines are emptied is sure to
    // render.
    m_Engine.MainProcess();
    m_Engine.m_Library.m_Display.TakeDebugLines();
    m_Engine.MainProcess();
    g_nFrameActionNs = 0;
    const auto lines = m_Engine.m_Library.m_Display.TakeDebugLines();
    ASSERT_EQ(11u, lines.size());
    EXPECT_EQ("Object Count: 4", lines.back());

    // Destruction follows into the absolute lists; an unknown id changes nothing.
    EXPECT_EQ(1, m_Engine.DestroyObject(ids[45]));
    EXPECT_EQ(3u, m_Engine.Absolute(0).size());
    EXPECT_EQ(3u, m_Engine.AbsoluteRender(0).size());
    EXPECT_EQ(4u, m_Engine.Absolute(1).size());
    EXPECT_EQ(4u, m_Engine.AbsoluteRender(1).size());
    EXPECT_EQ(5u, m_Engine.Renders().size());
    EXPECT_EQ(5u, m_Engine.m_Library.m_Twins.size());
    // An unknown id still returns 1 while the engine holds other objects.
    EXPECT_EQ(1, m_Engine.DestroyObject(9999));
    EXPECT_EQ(6u, m_Engine.GetObjectMap().size());
    m_Engine.MessageProc(-1, 26, -1, 0, 0);
}

TEST_F(RaFrameTest, DestroyAllFinishesEachObjectWhileTheOnesAlreadyDeletedAreOutOfReach)
{
    // Two objects that message each other as they finish: the later one, destroyed first, still
    // reaches the earlier; the earlier then finds the later gone rather than its freed memory.
    ASSERT_NE(0, m_Engine.CreateObject(72));
    const int first = m_Engine.GetLastCreatedObjectID();
    ASSERT_NE(0, m_Engine.CreateObject(72));
    const int second = m_Engine.GetLastCreatedObjectID();
    // Objects are destroyed from the highest id down, so the expected journal depends on this
    // order.
    ASSERT_LT(first, second);
    static_cast<RaFinishMessenger *>(m_Engine.FindObject(first))->m_nPeer = second;
    static_cast<RaFinishMessenger *>(m_Engine.FindObject(second))->m_nPeer = first;
    g_FrameJournal.clear();
    EXPECT_EQ(0, m_Engine.DestroyAllObject());
    // The second object goes first: its message arrives (M72), it notes success (S1) and finishes
    // (F72). The first then finds no receiver (S0) and finishes. The second must be out of the map
    // before the first one's Finish runs.
    EXPECT_EQ((std::vector<std::string>{"M72", "S1", "F72", "S0", "F72"}), g_FrameJournal);
    EXPECT_TRUE(m_Engine.GetObjectMap().empty());
    EXPECT_TRUE(m_Engine.Renders().empty());
}

// A return value of 0 doesn't mean that nothing was kept. An unknown kind leaves no object, but a
// refused twin or a failed Init leaves one in the map under its id, and it stays there until it is
// destroyed.
TEST_F(RaFrameTest, FailedCreationsLogAndStayUntilDestroyAll)
{
    DebugCapture log;
    // No class for the kind.
    EXPECT_EQ(0, m_Engine.CreateObject(27));
    // "** 오브젝트의 초기화에 실패했습니다. Type : 27\n"
    EXPECT_NE(std::string::npos,
              log.Text().find("** \xBF\xC0\xBA\xEA\xC1\xA7\xC6\xAE\xC0\xC7 \xC3\xCA\xB1\xE2\xC8\xAD\xBF\xA1 "
                              "\xBD\xC7\xC6\xD0\xC7\xDF\xBD\xC0\xB4\xCF\xB4\xD9. Type : 27\n"))
        << log.Text();
    // No object was made, so no id was given out.
    EXPECT_EQ(-1, m_Engine.GetLastCreatedObjectID());
    // The library refuses the twin.
    m_Engine.m_Library.m_nRefusedType = 26;
    EXPECT_EQ(0, m_Engine.CreateObject(30));
    // "RaCVane3D3::CreateObject()가 실패했습니다. Type :26\n"
    EXPECT_NE(std::string::npos,
              log.Text().find(
                  "RaCVane3D3::CreateObject()\xB0\xA1 \xBD\xC7\xC6\xD0\xC7\xDF\xBD\xC0\xB4\xCF\xB4\xD9. Type :26\n"));
    // "RaCVane3D3::CreateObject()가 실패했습니다. 있을수 없는 상황입니다."
    EXPECT_NE(std::string::npos,
              log.Text().find("RaCVane3D3::CreateObject()\xB0\xA1 \xBD\xC7\xC6\xD0\xC7\xDF\xBD\xC0\xB4\xCF\xB4\xD9. "
                              "\xC0\xD6\xC0\xBB\xBC\xF6 \xBE\xF8\xB4\xC2 \xBB\xF3\xC8\xB2\xC0\xD4\xB4\xCF\xB4\xD9."));
    // CreateObject returned 0, so the id of the object left behind has to be fetched this way.
    const int refusedID = m_Engine.GetLastCreatedObjectID();
    EXPECT_NE(-1, refusedID);
    // Init fails.
    EXPECT_EQ(0, m_Engine.CreateObject(70));
    // "** 오브젝트의 초기화에 실패했습니다. ObjectType:70\n"
    EXPECT_NE(std::string::npos,
              log.Text().find("** \xBF\xC0\xBA\xEA\xC1\xA7\xC6\xAE\xC0\xC7 \xC3\xCA\xB1\xE2\xC8\xAD\xBF\xA1 "
                              "\xBD\xC7\xC6\xD0\xC7\xDF\xBD\xC0\xB4\xCF\xB4\xD9. ObjectType:70\n"));
    // "** 오브젝트의 초기화에 실패했습니다. log를 참조하세요."
    EXPECT_NE(
        std::string::npos,
        log.Text().find(
            "** \xBF\xC0\xBA\xEA\xC1\xA7\xC6\xAE\xC0\xC7 \xC3\xCA\xB1\xE2\xC8\xAD\xBF\xA1 "
            "\xBD\xC7\xC6\xD0\xC7\xDF\xBD\xC0\xB4\xCF\xB4\xD9. log\xB8\xA6 \xC2\xFC\xC1\xB6\xC7\xCF\xBC\xBC\xBF\xE4."));
    EXPECT_NE(nullptr, m_Engine.FindObject(refusedID));
    EXPECT_NE(nullptr, m_Engine.FindObject(m_Engine.GetLastCreatedObjectID()));
    // Failed creations must not stand in the way of a later good one.
    const int good = m_Engine.CreateObject(11);
    ASSERT_NE(0, good);

    // From the highest id down: the good object, the failed Init, the refused twin.
    g_FrameJournal.clear();
    // DestroyAllObject also takes down the storage pools when it had objects to destroy. A list
    // with one pool is set up to see that happen.
    CreateStorageList();
    RegisterStorage(new CStorage<int>(4, 4, 16, 8));
    EXPECT_EQ(0, m_Engine.DestroyAllObject());
    // Finish is called on the two failed objects as well, so a Finish has to cope with an Init
    // that failed or was not completed.
    EXPECT_EQ((std::vector<std::string>{"F11", "F70", "F30"}), g_FrameJournal);
    EXPECT_TRUE(m_Engine.GetObjectMap().empty());
    EXPECT_TRUE(m_Engine.Renders().empty());
    EXPECT_TRUE(m_Engine.Absolute(1).empty());
    EXPECT_TRUE(m_Engine.m_Library.m_Twins.empty());
    EXPECT_EQ(nullptr, g_pStorageList);

    // An empty engine leaves the pools alone.
    CreateStorageList();
    RegisterStorage(new CStorage<int>(4, 4, 16, 8));
    EXPECT_EQ(0, m_Engine.DestroyAllObject());
    ASSERT_NE(nullptr, g_pStorageList);
    EXPECT_EQ(1, g_pStorageList->GetCount());
    // The pools survived the call on the empty engine, so the test has to remove them itself.
    DestroyStorageList();
    // With no objects left the answer is 0, unlike the 1 for an unknown id in an engine that holds
    // some.
    EXPECT_EQ(0, m_Engine.DestroyObject(5));
}

TEST_F(RaFrameTest, Message16CreatesAndAnswersTheRequester)
{
    // The sender, 7, is the requester and the parameter is the kind to create. The two values are
    // passed along.
    m_Engine.MessageProc(7, 16, 44, 0xDA7A, 0xE7);
    const int id = m_Engine.GetLastCreatedObjectID();
    ASSERT_NE(0, id);
    ASSERT_GE(m_Engine.m_Messages.size(), 2u);
    // The new object is told who asked for it, with both values of the request.
    EXPECT_EQ((RaMsgCall{'P', 0, id, 21, 7, 0xDA7A, 0xE7}), m_Engine.m_Messages[0]);
    // The requester gets message 18 with the kind, the new id and its own first value back, by
    // which it can match the answer to its request.
    EXPECT_EQ((RaMsgCall{'P', 0, 7, 18, 44, static_cast<DWORD_PTR>(id), 0xDA7A}), m_Engine.m_Messages[1]);
    m_Engine.m_Messages.clear();
    DebugCapture log;
    m_Engine.MessageProc(7, 16, 27, 0xDA7A, 0xE7);
    ASSERT_EQ(2u, m_Engine.m_Messages.size());
    // A failed creation is answered too, with id 0, so the requester isn't left waiting.
    EXPECT_EQ((RaMsgCall{'P', 0, 7, 18, 27, 0, 0xDA7A}), m_Engine.m_Messages[1]);
    // Message 17 destroys.
    m_Engine.MessageProc(7, 17, id, 0, 0);
    EXPECT_EQ(nullptr, m_Engine.FindObject(id));
}

// Records the messages a manager receives.
class RaRecordingMgr : public RaCObject
{
  public:
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        // The receiver is entered as 0 because the call doesn't carry it.
        m_Got.push_back({'M', sender, 0, msg, param, value1, value2});
        // An arbitrary result that the test can recognise when DispatchMsg hands it back.
        return 0xAB;
    }
    std::vector<RaMsgCall> m_Got;
};

// Negative receiver ids name managers: -13 goes to entry 13 of g_TestReceivers. Ids given out by
// the engine name objects. Both ways return the receiver's own result.
TEST_F(RaFrameTest, ManagersAreReachedByReceiverIdAndAnAbsentOneIsLogged)
{
    RaRecordingMgr grid, options;
    g_TestReceivers[13] = &grid;
    g_TestReceivers[16] = &options;
    QxMESSAGE msg = {};
    msg.nSender = 3;
    msg.nReceiver = -13;
    msg.nType = 99;
    msg.nParam = 5;
    msg.dwValue1 = 6;
    msg.dwValue2 = 7;
    EXPECT_EQ(0xABu, m_Engine.DispatchMsg(&msg));
    ASSERT_EQ(1u, grid.m_Got.size());
    EXPECT_EQ((RaMsgCall{'M', 3, 0, 99, 5, 6, 7}), grid.m_Got[0]);
    EXPECT_TRUE(options.m_Got.empty());

    // The event manager gets the whole message.
    static QxMESSAGE *seen = nullptr;
    g_pfnTestWholeMsg = [](QxMESSAGE *whole, DWORD_PTR &result) {
        seen = whole;
        result = 0x44;
        return 1;
    };
    msg.nReceiver = -4;
    // For receiver -4 the hook gets the address of the message itself instead of its separate
    // fields, and its second argument becomes the result.
    EXPECT_EQ(0x44u, m_Engine.DispatchMsg(&msg));
    EXPECT_EQ(&msg, seen);

    // An absent manager: nothing is called, the receiver and message are named in the log.
    for (int id : {-5, -20, -4})
    {
        g_pfnTestWholeMsg = nullptr;
        DebugCapture log;
        msg.nReceiver = id;
        EXPECT_EQ(0u, m_Engine.DispatchMsg(&msg));
        EXPECT_NE(std::string::npos, log.Text().find("No receiver " + std::to_string(id) + " for message 99"))
            << log.Text();
    }
    // An engine object's id goes to the object.
    RaRecordingMgr *object = new RaRecordingMgr;
    const int id = m_Engine.Add(object);
    msg.nReceiver = id;
    EXPECT_EQ(0xABu, m_Engine.DispatchMsg(&msg));
    EXPECT_EQ(1u, object->m_Got.size());
}

TEST_F(RaFrameTest, RenderMessagesSetTheLibraryAndTheDevice)
{
    RaFrameVane3D3 &library = m_Engine.m_Library;
    std::map<int, DWORD> &states = library.m_Device.m_States;
    // A parameter other than 0 means wireframe, 0 means solid.
    m_Engine.MessageProc(-1, 57, 5, 0, 0);
    EXPECT_EQ(static_cast<DWORD>(D3DFILL_WIREFRAME), states[D3DRS_FILLMODE]);
    m_Engine.MessageProc(-1, 57, 0, 0, 0);
    EXPECT_EQ(static_cast<DWORD>(D3DFILL_SOLID), states[D3DRS_FILLMODE]);
    m_Engine.MessageProc(-1, 52, 9, 0, 0);
    // The device gets a plain 1 for the parameter 9, while the library's setting keeps the 9.
    EXPECT_EQ(1u, states[D3DRS_FOGENABLE]);
    EXPECT_EQ(9u, library.m_Settings[14]);
    // Floats travel as their bit pattern in the first value: 0x41200000 is 10.0 and 0x41A00000 is
    // 20.0.
    m_Engine.MessageProc(-1, 53, 0, 0x41200000, 0);
    m_Engine.MessageProc(-1, 54, 0, 0x41A00000, 0);
    EXPECT_EQ(0x41200000u, states[D3DRS_FOGSTART]);
    EXPECT_EQ(0x41A00000u, states[D3DRS_FOGEND]);
    m_Engine.MessageProc(-1, 56, 0, 0xFF123456, 0);
    EXPECT_EQ(0xFF123456u, states[D3DRS_FOGCOLOR]);
    // The fog colour is also used as the background colour, so that distant objects fade into what
    // lies behind them.
    EXPECT_EQ(0xFF123456u, library.m_Display.GetBackgroundColor());
    // Pairs of message and library setting. The value sent is 1000 plus the message, for example
    // 1027 into setting 10, so two swapped rows would show.
    const int settings[][2] = {{27, 10}, {28, 11}, {29, 12}, {30, 13}, {31, 9}};
    for (const auto &row : settings)
    {
        m_Engine.MessageProc(-1, row[0], 0, 1000u + row[0], 0);
        EXPECT_EQ(1000u + row[0], library.m_Settings[row[1]]) << row[0];
    }
    m_Engine.MessageProc(-1, 58, 3, 0, 0);
    EXPECT_EQ(3u, library.m_Settings[5]);
    m_Engine.MessageProc(-1, 59, 12, 0, 0);
    EXPECT_EQ(12, library.m_Display.GetValue());
    library.m_Calls.clear();
    m_Engine.MessageProc(-1, 333, 0, 0, 0);
    m_Engine.MessageProc(-1, 333, 4, 0, 0);
    // The sense is reversed: parameter 0 sets the flag and 4 clears it.
    EXPECT_EQ((std::vector<std::string>{"SetFlag(1)", "SetFlag(0)"}), library.m_Calls);
    // Both render-message forms reach the library's twin.
    library.m_Calls.clear();
    const RaCGameEngine &constant = m_Engine;
    // The qualified name calls the engine's own function instead of an override in the test class,
    // and the const reference makes it the const form.
    EXPECT_EQ(0x77u, constant.RaCGameEngine::SendMsgToRdr(5, 8, 0, 0, 0));
    EXPECT_EQ((std::vector<std::string>{"Msg(5,8)"}), library.m_Calls);
}

// Message 25 sets up outline and fog together. Without tuning values the outline is opaque black
// with the weights and distances below, and linear fog runs from 20 to 30.
TEST_F(RaFrameTest, OutlineAndFogWithoutTuningValuesUseTheDefaults)
{
    RaFrameVane3D3 &library = m_Engine.m_Library;
    m_Engine.MessageProc(-1, 25, 0, 0, 0);
    // Settings and render states hold floats as raw bits, so the expected numbers are converted by
    // copying their bytes.
    auto bits = [](float value) {
        DWORD result;
        std::memcpy(&result, &value, sizeof(result));
        return result;
    };
    EXPECT_EQ(0xFF000000u, library.m_Settings[9]);
    EXPECT_EQ(bits(0.01f), library.m_Settings[10]);
    EXPECT_EQ(bits(0.015f), library.m_Settings[11]);
    EXPECT_EQ(bits(1.0f), library.m_Settings[12]);
    EXPECT_EQ(bits(10.0f), library.m_Settings[13]);
    // The device's fog is switched on below although this setting is 0; message 52, by contrast,
    // writes both.
    EXPECT_EQ(0u, library.m_Settings[14]);
    std::map<int, DWORD> &states = library.m_Device.m_States;
    EXPECT_EQ(1u, states[D3DRS_FOGENABLE]);
    EXPECT_EQ(static_cast<DWORD>(D3DFOG_LINEAR), states[D3DRS_FOGTABLEMODE]);
    EXPECT_EQ(0xFF000000u, states[D3DRS_FOGCOLOR]);
    EXPECT_EQ(bits(20.0f), states[D3DRS_FOGSTART]);
    EXPECT_EQ(bits(30.0f), states[D3DRS_FOGEND]);
}

// While the console is open it swallows key messages, so none is passed to the layer. It closes on
// the release of the back-quote key, but just if Control is held.
TEST_F(RaFrameTest, TheOpenConsoleTakesTheKeysAndControlWithBackQuoteClosesIt)
{
    ASSERT_EQ(1, m_Engine.InitPools());
    ASSERT_EQ(1, m_Engine.GetLuaEngine().Init(&m_Engine));
    // The console's Lua engine is a static of the class and would outlive this test, so it is
    // cleared again before the engine's Lua is finished.
    RaCConsole::SetLuaEngine(&m_Engine.GetLuaEngine());
    RaCConsole console;
    m_Engine.SetConsole(&console);
    console.Activate(RaCConsole::CONMODE_GAMESCREEN, 1);
    ASSERT_EQ(1, console.IsActivated());

    // The release of the back-quote key without Control does nothing.
    EXPECT_EQ(0, m_Engine.OnWndProc(nullptr, WM_KEYUP, 0xC0, 0));
    EXPECT_EQ(1, console.IsActivated());
    EXPECT_EQ(0, m_Engine.OnWndProc(nullptr, WM_KEYDOWN, 'A', 0));
    EXPECT_EQ(0, m_Engine.OnWndProc(nullptr, WM_KEYDOWN, VK_PRIOR, 0));
    EXPECT_EQ(0, m_Engine.OnWndProc(nullptr, WM_CHAR, 'x', 0));
    EXPECT_EQ(0, m_Engine.OnWndProc(nullptr, WM_KEYDOWN, VK_CONTROL, 0));
    // Bit 0 stands for Control. It is kept up to date even while the console takes the keys, since
    // closing depends on it.
    EXPECT_EQ(1, m_Engine.Modifier() & 1);
    EXPECT_EQ(0, m_Engine.OnWndProc(nullptr, WM_KEYUP, 0xC0, 0));
    EXPECT_EQ(0, console.IsActivated());
    // Closing clears the modifier although no release of Control has arrived; otherwise the key
    // could count as held afterwards.
    EXPECT_EQ(0, m_Engine.Modifier());
    // No key message reached the Direct3D 9 layer while the console was open.
    EXPECT_TRUE(m_Engine.m_Messages.empty());

    // Closed, a key goes on to the layer again.
    m_Engine.OnWndProc(nullptr, WM_KEYDOWN, 'A', 0);
    ASSERT_EQ(1u, m_Engine.m_Messages.size());
    EXPECT_EQ(QXMSG_KEYDOWN, m_Engine.m_Messages[0].msg);
    m_Engine.SetConsole(nullptr);
    console.Finish();
    RaCConsole::SetLuaEngine(nullptr);
    m_Engine.GetLuaEngine().Finish();
}

// Globals, because the hooks that fill them are plain function pointers and can't capture
// anything.
int g_nIMEMessages = 0;
std::vector<int> g_PageKeys;

TEST_F(RaFrameTest, TheWindowKeepsItsSizeAndTheBrowserCloseRequestReachesTheUI)
{
    g_nIMEMessages = 0;
    g_PageKeys.clear();
    MINMAXINFO limits = {};
    m_Engine.OnWndProc(nullptr, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    // Smallest and largest tracking size are equal, so the user can't resize the window.
    EXPECT_EQ(1024, limits.ptMinTrackSize.x);
    EXPECT_EQ(768, limits.ptMinTrackSize.y);
    EXPECT_EQ(1024, limits.ptMaxTrackSize.x);
    EXPECT_EQ(768, limits.ptMaxTrackSize.y);

    m_Engine.OnWndProc(nullptr, 1177, 0, 0);
    ASSERT_EQ(1u, m_Engine.m_Messages.size());
    EXPECT_EQ((RaMsgCall{'P', -7, -7, 247, 0, 0, 0}), m_Engine.m_Messages[0]);

    // The in-game page gets every key but Tab; an IME object that takes a message ends it.
    m_Engine.m_Messages.clear();
    // Key and direction are packed into one number: 'B' (66) going down gives 661.
    g_RaGameCalls.pfnInGamePageKey = [](int key, int down) { g_PageKeys.push_back(key * 10 + down); };
    m_Engine.OnWndProc(nullptr, WM_KEYDOWN, VK_TAB, 0);
    m_Engine.OnWndProc(nullptr, WM_KEYDOWN, 'B', 0);
    EXPECT_EQ((std::vector<int>{'B' * 10 + 1}), g_PageKeys);
    EXPECT_EQ(2u, m_Engine.m_Messages.size()); // both still reach the layer
    g_RaGameCalls.pfnIMEWndProc = [](HWND, UINT, WPARAM, LPARAM) {
        ++g_nIMEMessages;
        return 1;
    };
    // A result of 1 from the IME hook is returned at once. The layer's message count therefore
    // stays at 2.
    EXPECT_EQ(1, m_Engine.OnWndProc(nullptr, WM_KEYDOWN, 'C', 0));
    EXPECT_EQ(1, g_nIMEMessages);
    EXPECT_EQ(2u, m_Engine.m_Messages.size());
    g_RaGameCalls.pfnIMEWndProc = nullptr;
    g_RaGameCalls.pfnInGamePageKey = nullptr;
}

int g_nFogRestores = 0;

// The options manager on a scratch install folder, the sound manager recorded.
class RaOptionMsgTest : public RaFrameTest
{
  protected:
    // The game configuration has to come first, because the options file lies in the install
    // folder it provides. The scripted working folder ends with this function; by then Init has
    // taken it over as the install folder.
    void SetUp() override
    {
        RaFrameTest::SetUp();
        m_OldLine = GetCommandLineA();
        PlatformSetCommandLineText("game -nocheckregistry");
        PlatformScriptedCurrentDirectory folder(m_Install.Path().c_str());
        DebugCapture quiet;
        ASSERT_EQ(1, g_GameConfig.Init());
        ASSERT_EQ(1, m_Options.Init());
        m_Engine.SetSoundMgr(&m_Sound);
    }
    void TearDown() override
    {
        PlatformSetCommandLineText(m_OldLine.c_str());
        RaFrameTest::TearDown();
    }
    // The option as the options file holds it.
    uint32_t Saved(int index)
    {
        // The file is 4 bytes followed by 24 options of 4 bytes, 100 in all, so option 8 starts at
        // byte 36. A file of another size gives 0xFFFFFFFF, which none of the tests stores.
        const std::string bytes = ReadWholeFile(m_Install.File("Sobeting.qcf"));
        if (bytes.size() != 100)
            return 0xFFFFFFFF;
        uint32_t value = 0;
        std::memcpy(&value, bytes.data() + 4 + 4 * index, 4);
        return value;
    }

    ScratchDir m_Install;
    std::string m_OldLine;
    RaCGameConfigMgr m_Options;
    RaRecordingSoundMgr m_Sound;
};

// One row per message from 32 to 50: the option it stores, the sound call it makes, whom it
// notifies and whether it restores the fog. A row also checks that the other effects stay away.
TEST_F(RaOptionMsgTest, EachOptionMessageStoresWritesAndFollowsUp)
{
    const int terrain = m_Engine.Add(new RaTestSceneObject);
    // Makes the object known as the terrain, so that message 34 has somewhere to go.
    SetGameDetail(3, terrain);
    g_RaGameCalls.pfnRestoreTerrainFog = [](RaCObject *) { ++g_nFogRestores; };
    const struct
    {
        int msg;
        int option;
        std::string sound; // the sound manager's call, "" for none
        bool postsTo14;
        bool postsToTerrain;
        bool fog;
    } cases[] = {
        {32, 8, "", false, false, false},
        {33, 10, "", true, false, false},
        {34, 9, "", false, true, false},
        {35, 13, "SetSoundPlay", false, false, false},
        {36, 15, "SetEffectVolume", false, false, false},
        {37, 14, "SetStreamingPlay", false, false, false},
        {38, 16, "SetMusicVolume", false, false, false},
        {39, 17, "", false, false, false},
        {40, 12, "", false, false, false},
        {41, 11, "", false, false, false},
        {42, 18, "", false, false, false},
        {43, 19, "", false, false, false},
        {44, 20, "", false, false, false},
        {45, 21, "", false, false, false},
        {46, 22, "", false, false, false},
        {47, 7, "", false, false, false},
        {48, 6, "", false, false, false},
        {49, 11, "", false, false, true},
        {50, 23, "", false, false, false},
    };
    // Goes up by one per row, from 3 for message 32 to 21 for message 50. Messages 41 and 49 share
    // option 11, and the different numbers show that both really wrote it.
    int value = 2;
    for (const auto &c : cases)
    {
        ++value;
        m_Engine.m_Messages.clear();
        m_Sound.m_Calls.clear();
        g_nFogRestores = 0;
        m_Engine.MessageProc(-1, c.msg, value, 0, 0);
        // The option must have reached both the memory and the file by the time MessageProc
        // returns.
        EXPECT_EQ(static_cast<unsigned>(value), m_Options.GetGameCfg(c.option)) << c.msg;
        EXPECT_EQ(static_cast<uint32_t>(value), Saved(c.option)) << c.msg;
        if (c.sound.empty())
            EXPECT_TRUE(m_Sound.m_Calls.empty()) << c.msg;
        else
            EXPECT_EQ((std::vector<std::string>{c.sound + "(" + std::to_string(value) + ")"}), m_Sound.m_Calls);
        // The whole list is compared, so an extra message fails the row just as a missing one
        // does.
        std::vector<RaMsgCall> posts;
        if (c.postsTo14)
            posts.push_back({'P', 0, -14, 277, value, 0, 0});
        if (c.postsToTerrain)
            posts.push_back({'P', -1, terrain, 34, value, 0, 0});
        EXPECT_EQ(posts, m_Engine.m_Messages) << c.msg;
        EXPECT_EQ(c.fog ? 1 : 0, g_nFogRestores) << c.msg;
    }
    // 40 gives the scene grid its new range.
    m_Engine.MessageProc(-1, 40, 3, 0, 0);
    EXPECT_EQ(3, m_Engine.GetSceneGrid().GetCharacterRange());
    // 51 writes the options file as it stands.
    m_Options.SetGameConfig(6, 77);
    m_Engine.MessageProc(-1, 51, 0, 0, 0);
    EXPECT_EQ(77u, Saved(6));
    g_RaGameCalls.pfnRestoreTerrainFog = nullptr;
    // Detail 3 is global and would otherwise keep an id of this test's engine.
    SetGameDetail(3, 0);
}

// The sound manager itself on OpenAL Soft's silent output, chosen before the first OpenAL call.
const bool s_bTestSoundOutput = SelectTestSoundOutput();

// What the manager keeps of its switches.
class RaOptionSoundMgr : public QxCSoundMgrMiles
{
  public:
    int SoundPlay() const
    {
        return m_bSoundPlay;
    }
    int StreamingPlay() const
    {
        return m_bStreamingPlay;
    }
};

// Repeats the sound options with the real manager in place of the recorder. This shows that the
// calls seen in the test above take effect there.
TEST_F(RaOptionMsgTest, SoundOptionsReachTheSoundManager)
{
    ASSERT_TRUE(s_bTestSoundOutput);
    ScratchDir dir;
    KoIRDTestArchive archive;
    archive.AddFile(KOIRD_ROOT, "tone.wav", MakeTestAudio(TestAudio::PcmWav, 22050, 1, 2205));
    archive.Write(dir.File("Sound"));
    KoCIRD ird;
    ASSERT_EQ(1, ird.OpenIRD(dir.File("Sound").c_str(), 1));
    RaOptionSoundMgr sound;
    ASSERT_EQ(1, sound.Init(&ird, static_cast<QXS_CHANNEL>(16), QXS_BITS_16, QXS_RATE_22050, QXS_STEREO_STEREO,
                            static_cast<QXS_3DPROVIDER>(0)));
    // Replaces the recorder that SetUp installed.
    m_Engine.SetSoundMgr(&sound);

    m_Engine.MessageProc(-1, 36, 60, 0, 0); // effect volume, option 15
    EXPECT_EQ(60, sound.GetEffectVolume());
    m_Engine.MessageProc(-1, 38, 40, 0, 0); // music volume, option 16
    EXPECT_EQ(40, sound.GetMusicVolume());
    m_Engine.MessageProc(-1, 35, 0, 0, 0); // sound off, option 13
    EXPECT_EQ(0, sound.SoundPlay());
    m_Engine.MessageProc(-1, 35, 1, 0, 0);
    // Compared with 0 rather than 1: what counts is that the switch is on.
    EXPECT_NE(0, sound.SoundPlay());
    m_Engine.MessageProc(-1, 37, 0, 0, 0); // music off, option 14
    EXPECT_EQ(0, sound.StreamingPlay());
    m_Engine.MessageProc(-1, 37, 1, 0, 0);
    EXPECT_NE(0, sound.StreamingPlay());
    EXPECT_EQ(60u, m_Options.GetGameCfg(15));
    EXPECT_EQ(40u, m_Options.GetGameCfg(16));

    // The engine goes back to the recorder before the local manager is finished and destroyed.
    m_Engine.SetSoundMgr(&m_Sound);
    sound.Finish();
}

// Filled by the chat hook, one entry per line, holding the colour and not the text.
std::vector<std::string> g_ChatLines;

TEST_F(RaFrameTest, PrintScreenNeedsTenMegabytesAndKeepsEveryShotOfASecond)
{
    g_ChatLines.clear();
    ScratchDir home;
    // Null and empty are kept apart: if the variable wasn't set, it is removed at the end instead
    // of being set to an empty text. The value is copied because setenv may invalidate the
    // pointer.
    const char *old = std::getenv("XDG_DATA_HOME");
    const std::string oldHome = old ? old : "";
    setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
    // Stops the local time, so that both shots below fall into the same second and compete for one
    // file name.
    FixedLocalTime clock;
    g_RaGameCalls.pfnAddChatMsgToAllLogs = [](const char *, DWORD color) {
        g_ChatLines.push_back(std::to_string(color));
    };

    // One byte short: the UI manager is told instead.
    PlatformScriptDiskFreeSpace(10485759, false);
    m_Engine.MessageProc(-1, 14, VK_SNAPSHOT, 0, 0);
    ASSERT_EQ(1u, m_Engine.m_Messages.size());
    const RaMsgCall full = m_Engine.m_Messages[0];
    EXPECT_EQ('S', full.how);
    EXPECT_EQ(-4, full.sender);
    EXPECT_EQ(-7, full.receiver);
    EXPECT_EQ(143, full.msg);
    EXPECT_EQ(1, full.param);
    // The first value is just checked for being set.
    EXPECT_NE(0u, full.value1);
    EXPECT_EQ(1u, full.value2);
    EXPECT_TRUE(m_Engine.m_Library.m_Shots.empty());
    // An unreadable size counts as full.
    PlatformScriptDiskFreeSpace(0, true);
    m_Engine.MessageProc(-1, 14, VK_SNAPSHOT, 0, 0);
    EXPECT_EQ(2u, m_Engine.m_Messages.size());

    // Exactly 10 MB: the file is written, and a second shot in the same second gets "_2".
    PlatformScriptDiskFreeSpace(10485760, false);
    m_Engine.MessageProc(-1, 14, VK_SNAPSHOT, 0, 0);
    m_Engine.MessageProc(-1, 14, VK_SNAPSHOT, 0, 0);
    PlatformClearScriptedDiskFreeSpace();
    const std::string folder = home.Path() + "/Sorbeting\\ScreenShot";
    EXPECT_EQ((std::vector<std::string>{folder + "\\20060305150405.JPG", folder + "\\20060305150405_2.JPG"}),
              m_Engine.m_Library.m_Shots);
    // The folder above mixes both kinds of slash as the engine builds it; on disk the files are
    // reached with forward slashes.
    EXPECT_EQ("jpeg", ReadWholeFile(home.Path() + "/Sorbeting/ScreenShot/20060305150405.JPG"));
    EXPECT_EQ("jpeg", ReadWholeFile(home.Path() + "/Sorbeting/ScreenShot/20060305150405_2.JPG"));
    // One chat line per shot taken and none for the two refusals. 16711680 is 0xFF0000.
    EXPECT_EQ((std::vector<std::string>{"16711680", "16711680"}), g_ChatLines);
    // Other keys take no shot.
    m_Engine.MessageProc(-1, 14, 'A', 0, 0);
    EXPECT_EQ(2u, m_Engine.m_Library.m_Shots.size());

    g_RaGameCalls.pfnAddChatMsgToAllLogs = nullptr;
    if (old)
        setenv("XDG_DATA_HOME", oldHome.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST_F(RaFrameTest, OutlineTuningValuesReplaceTheDefaultsAndAColourPartOutsideTheRangeIsIgnored)
{
    std::string file;
    // Builds the tuning file in memory: the number of entries, then per entry the length of the
    // name, the name, a type (1 for float, 0 for integer) and a 4-byte value.
    auto put = [&](int32_t v) { file.append(reinterpret_cast<const char *>(&v), 4); };
    auto name = [&](const std::string &text) {
        put(static_cast<int32_t>(text.size()));
        file += text;
    };
    auto floatEntry = [&](const std::string &text, float f) {
        name(text);
        put(1);
        int32_t bits;
        // The float goes in as its bit pattern, not converted to an integer.
        std::memcpy(&bits, &f, 4);
        put(bits);
    };
    auto intEntry = [&](const std::string &text, int32_t v) {
        name(text);
        put(0);
        put(v);
    };
    put(7);
    floatEntry("Outline_Weight_Near", 0.5f);
    floatEntry("Outline_Weight_Far", 0.75f);
    floatEntry("Outline_Distance_Near", 2.0f);
    floatEntry("Outline_Distance_Far", 40.0f);
    intEntry("Outline_Color_R", 0x12);
    intEntry("Outline_Color_G", 256); // outside 0 to 255: ignored
    intEntry("Outline_Color_B", 0xFF);
    ASSERT_EQ(1, LoadTuneValueBytes(file.data(), file.size(), "Sobeting.qiv"));
    m_Engine.MessageProc(-1, 25, 0, 0, 0);
    // The values are global. They are cleared once message 25 has used them, so that the test of
    // the defaults doesn't find them.
    ClearTuneValues();
    RaFrameVane3D3 &library = m_Engine.m_Library;
    auto bits = [](float value) {
        DWORD result;
        std::memcpy(&result, &value, sizeof(result));
        return result;
    };
    // Opaque alpha, red 0x12, green left at its default 0 because 256 was ignored, blue 0xFF.
    EXPECT_EQ(0xFF1200FFu, library.m_Settings[9]);
    EXPECT_EQ(bits(0.5f), library.m_Settings[10]);
    EXPECT_EQ(bits(0.75f), library.m_Settings[11]);
    EXPECT_EQ(bits(2.0f), library.m_Settings[12]);
    EXPECT_EQ(bits(40.0f), library.m_Settings[13]);
    // The fog is fixed whatever the tuning.
    EXPECT_EQ(bits(20.0f), library.m_Device.m_States[D3DRS_FOGSTART]);
}

TEST_F(RaFrameTest, TheServerComesFirstTheEventsAfterTheObjectsAndQuitEndsTheStep)
{
    ASSERT_NE(0, m_Engine.CreateObject(71));
    g_RaGameCalls.pfnServerProcess = [] { g_FrameJournal.push_back("server"); };
    g_RaGameCalls.pfnEventsFrameEnd = [] { g_FrameJournal.push_back("events"); };
    g_FrameJournal.clear();
    EXPECT_EQ(1, m_Engine.MainProcess());
    EXPECT_EQ((std::vector<std::string>{"server", "A71", "events"}), g_FrameJournal);
    // The quit message: the step ends before the events and the library's updates.
    m_Engine.MessageProc(-1, QXMSG_QUIT, 0, 0, 0);
    g_FrameJournal.clear();
    m_Engine.m_Library.m_Calls.clear();
    EXPECT_EQ(0, m_Engine.MainProcess());
    EXPECT_EQ((std::vector<std::string>{"server", "A71"}), g_FrameJournal);
    EXPECT_TRUE(m_Engine.m_Library.m_Calls.empty());
    g_RaGameCalls.pfnServerProcess = nullptr;
    g_RaGameCalls.pfnEventsFrameEnd = nullptr;
}
} // namespace
