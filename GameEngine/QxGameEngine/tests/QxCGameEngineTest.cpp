/*
 * Exercises the engine's message queue, receiver ids, parameter nodes, object walk, interface
 * queries, archive look-up and console hand-over. In the EngineTest cases the engine and its
 * objects record messages in one shared list and the objects record their Action calls in another,
 * so order and arguments can be compared as whole lists. Step runs one frame step, which delivers
 * what was posted before it and then lets the objects act. Plain TEST cases set up what they need
 * themselves, such as an engine without Init or one with a core.
 */
#include "QxTestUtil.h"

#include "QxCConsole.h"
#include "QxIConHandler.h"
#include "Platform/Base/WinBaseTesting.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/QxTestCore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace
{
// A typed zero: a bare 0 converts equally well to a node pointer and to DWORD_PTR, which would
// make the PostMsg and SendMsg overloads ambiguous.
const DWORD_PTR kNone = 0;

class EngineTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps googletest from running the test body on an engine that
        // did not start.
        ASSERT_EQ(1, engine.Init());
        // Attached after Init, so the list holds only what the test itself causes.
        engine.m_pCalls = &calls;
    }
    void TearDown() override
    {
        engine.Finish();
    }
    // Ids follow the order of these calls from 1 on, and the tests use them as literals. The
    // caller does not delete the object; tests that end one early go through engine.DestroyObject.
    QxTestObject *AddObject()
    {
        auto *object = new QxTestObject(&calls, &actions);
        engine.Add(object);
        return object;
    }

    std::vector<QxCall> calls;
    std::vector<int> actions;
    // Declared last and so destroyed first, while the lists that it and its objects write to still
    // exist.
    QxTestEngine engine;
};
} // namespace

TEST_F(EngineTest, APostedMessageWaitsForTheNextFrameStep)
{
    QxTestObject *a = AddObject();
    QxTestObject *b = AddObject();
    a->m_OnMessage = [&](int, int msg, int, DWORD_PTR, DWORD_PTR) -> DWORD_PTR {
        if (msg == 100)
            a->PostMsg(b->GetID(), 101, 7, kNone, kNone); // posted while the step runs
        return 0;
    };
    engine.PostMsg(-1, a->GetID(), 100, 1, kNone, kNone);
    engine.PostMsg(-1, a->GetID(), 102, 2, kNone, kNone);

    ASSERT_EQ(1, engine.Step());
    // An entry reads receiver, sender, message, parameter and the two values. Message 101 was
    // posted by the handler of 100 during this step, so it is missing here and is the one message
    // still queued.
    EXPECT_EQ((std::vector<QxCall>{{1, -1, 100, 1, 0, 0}, {1, -1, 102, 2, 0, 0}}), calls);
    EXPECT_EQ(1, engine.QueuedCount());

    calls.clear();
    ASSERT_EQ(1, engine.Step());
    EXPECT_EQ((std::vector<QxCall>{{2, 1, 101, 7, 0, 0}}), calls);
    EXPECT_EQ(0, engine.QueuedCount());
}

TEST_F(EngineTest, ABroadcastReachesTheEngineThenEveryObjectButTheSenderInIdOrder)
{
    // Inserted out of order: the map, not the insertion, decides the order.
    for (int id : {7, 3, 5, 1})
        engine.AddWithID(id, new QxTestObject(&calls, &actions));

    EXPECT_EQ(1u, engine.SendMsg(5, -2, 40, 9, 11, 12));
    std::vector<int> reached;
    for (const QxCall &call : calls)
    {
        reached.push_back(call.receiver);
        EXPECT_EQ((QxCall{call.receiver, 5, 40, 9, 11, 12}), call);
    }
    // The leading -1 is the engine's own entry; 5 is missing because it is the sender. In the
    // posted broadcast below the sender is 3, so 5 is reached and 3 is not.
    EXPECT_EQ((std::vector<int>{-1, 1, 3, 7}), reached);

    // Posted, it is delivered the same way in the next step.
    calls.clear();
    engine.PostMsg(3, -2, 41, 0, kNone, kNone);
    engine.Step();
    reached.clear();
    for (const QxCall &call : calls)
        reached.push_back(call.receiver);
    EXPECT_EQ((std::vector<int>{-1, 1, 5, 7}), reached);
}

TEST_F(EngineTest, ABroadcastSurvivesAHandlerThatDestroysObjects)
{
    QxTestObject *a = AddObject();
    AddObject();
    QxTestObject *c = AddObject();
    // Object 1 destroys object 2 before the walk gets there, and then itself while its handler is
    // still running. The engine has to find its way to id 3 without using either of them.
    a->m_OnMessage = [&](int, int, int, DWORD_PTR, DWORD_PTR) -> DWORD_PTR {
        engine.DestroyObject(2);
        engine.DestroyObject(1); // itself
        return 0;
    };
    EXPECT_EQ(1u, engine.SendMsg(-1, -2, 50, 0, kNone, kNone));
    std::vector<int> reached;
    for (const QxCall &call : calls)
        reached.push_back(call.receiver);
    EXPECT_EQ((std::vector<int>{-1, 1, 3}), reached);
    EXPECT_EQ(c, engine.GetObjectInstance(3));
    EXPECT_EQ(nullptr, engine.GetObjectInstance(2));
}

TEST_F(EngineTest, TheRegisteredReceiverIsTheObjectNamedByMessage20)
{
    QxTestObject *a = AddObject();
    QxTestObject *b = AddObject();
    // Adding 1000 makes the result recognisable as coming from this handler.
    b->m_OnMessage = [](int, int, int param, DWORD_PTR, DWORD_PTR) -> DWORD_PTR { return 1000 + param; };

    // Nobody is registered yet.
    EXPECT_EQ(0u, engine.SendMsg(-1, -3, 60, 1, kNone, kNone));
    EXPECT_TRUE(calls.empty());

    // An id that no object has registers nobody.
    engine.SendMsg(-1, -1, 20, 0, 99, kNone);
    // Message 20 goes to the engine, which records it, so the list is emptied before checking that
    // -3 reaches nobody.
    calls.clear();
    EXPECT_EQ(0u, engine.SendMsg(-1, -3, 60, 2, kNone, kNone));
    EXPECT_TRUE(calls.empty());

    // Posted message 20 takes effect in the step; then -3 reaches b with its result.
    engine.PostMsg(a->GetID(), -1, 20, 0, static_cast<DWORD_PTR>(b->GetID()), kNone);
    engine.Step();
    calls.clear();
    // 1003 is 1000 plus parameter 3: the result of b's handler comes back to the sender.
    EXPECT_EQ(1003u, engine.SendMsg(a->GetID(), -3, 61, 3, 4, 5));
    EXPECT_EQ((std::vector<QxCall>{{2, 1, 61, 3, 4, 5}}), calls);

    // Once b is gone, -3 reaches nobody rather than a dead object.
    engine.DestroyObject(b->GetID());
    calls.clear();
    EXPECT_EQ(0u, engine.SendMsg(-1, -3, 62, 0, kNone, kNone));
    EXPECT_TRUE(calls.empty());
}

TEST_F(EngineTest, MessagesToTheEngineAndToMissingIdsFollowTheReceiverId)
{
    QxTestObject *a = AddObject();
    a->m_OnMessage = [](int, int, int, DWORD_PTR, DWORD_PTR) -> DWORD_PTR { return 77; };
    EXPECT_EQ(77u, engine.SendMsg(-1, a->GetID(), 70, 0, kNone, kNone));
    EXPECT_EQ(0u, engine.SendMsg(-1, 42, 70, 0, kNone, kNone));
    EXPECT_EQ(0u, engine.SendMsg(a->GetID(), -1, 70, 0, kNone, kNone));
    // The message to id 42 leaves no entry: an id without an object gives 0 and no call.
    EXPECT_EQ((std::vector<QxCall>{{1, -1, 70, 0, 0, 0}, {-1, 1, 70, 0, 0, 0}}), calls);
}

TEST_F(EngineTest, AfterTheQuitMessagePostsAreDroppedAndTheirNodesFreed)
{
    AddObject();
    // Message 1 is QXMSG_QUIT, here addressed to the engine itself.
    engine.PostMsg(-1, -1, 1, 0, kNone, kNone);
    EXPECT_EQ(0, engine.Step()); // the step that processes quit already ends the loop
    ASSERT_EQ(1, engine.IsQuit());
    EXPECT_EQ(0, engine.Step());

    calls.clear();
    QxCParamNode *posted = engine.NewParam();
    QxCParamNode *sent = engine.NewParam();
    engine.PostMsg(-1, 1, 80, 0, posted, kNone);
    engine.PostMsg(-1, 1, 81, 0, kNone, kNone);
    EXPECT_EQ(0u, engine.SendMsg(-1, 1, 82, 0, sent, kNone));
    EXPECT_EQ(0u, engine.SendMsg(-1, -1, 83, 0, kNone, kNone));
    EXPECT_EQ(0, engine.QueuedCount());
    // The engine takes over a node with the call, even when it delivers nothing, so the refused
    // post and the refused send both give theirs back. The next check confirms that no node stays
    // out of the pool.
    EXPECT_EQ((std::vector<QxCParamNode *>{posted, sent}), engine.m_DeletedParams);
    EXPECT_EQ(engine.ParamPool().GetAllocated(), engine.ParamPool().GetFreed());
    engine.Step();
    EXPECT_TRUE(calls.empty());
}

TEST_F(EngineTest, NodesComeBackAfterDeliveryAndAtFinish)
{
    QxTestObject *a = AddObject();
    std::string seen;
    // The messages sent to this object all carry a node, so the handler uses value1 as a node
    // pointer without a check. It returns the message number, which lets the send below prove that
    // its result survives the node's return to the pool.
    a->m_OnMessage = [&](int, int msg, int, DWORD_PTR value1, DWORD_PTR) -> DWORD_PTR {
        auto *node = reinterpret_cast<QxCParamNode *>(value1);
        if (node->nType == QxCParamNode::TYPE_BUFFER)
            seen += std::string(node->pBuffer, node->dwValue2) + "/";
        if (node->nType == QxCParamNode::TYPE_VECTOR)
            seen += std::to_string(static_cast<int>(node->fX + node->fY + node->fZ)) + "/";
        return static_cast<DWORD_PTR>(msg);
    };
    auto textNode = [&](const char *text) {
        QxCParamNode *node = engine.NewParam();
        EXPECT_EQ(QxCParamNode::TYPE_EMPTY, node->nType);
        node->nType = QxCParamNode::TYPE_BUFFER;
        node->dwValue2 = std::strlen(text);
        // QxCParamNode::Clear frees the buffer with delete[], so it has to come from new[]. It
        // holds no terminator; dwValue2 is its only length.
        node->pBuffer = new char[node->dwValue2];
        std::memcpy(node->pBuffer, text, node->dwValue2);
        return node;
    };

    QxCParamNode *vector = engine.NewParam();
    vector->nType = QxCParamNode::TYPE_VECTOR;
    // The floats share storage with the values and the buffer pointer, so nType alone tells which
    // may be read. The handler adds them up: 1 + 2 + 3 gives the "6" in seen.
    vector->fX = 1.0f;
    vector->fY = 2.0f;
    vector->fZ = 3.0f;
    EXPECT_EQ(90u, engine.SendMsg(-1, a->GetID(), 90, 0, vector, kNone));
    QxCParamNode *posted = textNode("posted");
    engine.PostMsg(-1, a->GetID(), 91, 0, posted, kNone);
    engine.Step();
    EXPECT_EQ("6/posted/", seen);
    EXPECT_EQ((std::vector<QxCParamNode *>{vector, posted}), engine.m_DeletedParams);
    // A node back in the pool is empty and its buffer is gone.
    EXPECT_EQ(QxCParamNode::TYPE_EMPTY, posted->nType);
    // Reading the node after its return relies on the pool keeping its memory allocated.
    EXPECT_EQ(nullptr, posted->pBuffer);

    // Still queued at Finish: the node and its buffer are given back too.
    QxCParamNode *queued = textNode("queued");
    engine.PostMsg(-1, a->GetID(), 92, 0, queued, kNone);
    // Emptied so that the list below shows only what Finish gives back.
    engine.m_DeletedParams.clear();
    // TearDown calls Finish again, so a second call has to do no harm.
    engine.Finish();
    EXPECT_EQ((std::vector<QxCParamNode *>{queued}), engine.m_DeletedParams);
    // Unchanged text shows that the queued message was discarded, not delivered late.
    EXPECT_EQ("6/posted/", seen);
}

TEST_F(EngineTest, MoreMessagesThanThePoolHoldsAreAllDeliveredInOrder)
{
    QxTestObject *a = AddObject();
    // One and a half times the pool size, all queued before a step runs, so the pool has to grow.
    const int count = 3 * QxCGameEngine::POOL_SIZE / 2;
    for (int i = 0; i < count; ++i)
        engine.PostMsg(-1, a->GetID(), 100, i, kNone, kNone);
    EXPECT_EQ(count, engine.MsgPool().GetAllocated());
    engine.Step();
    ASSERT_EQ(static_cast<size_t>(count), calls.size());
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(i, calls[i].param);
    EXPECT_EQ(count, engine.MsgPool().GetFreed());
    // The entries beyond POOL_SIZE are expected to stay in the pool as free ones after delivery.
    EXPECT_EQ(count, engine.MsgPool().GetFreeCount());
}

TEST_F(EngineTest, MessagesPostedFromAnotherThreadAreDeliveredByTheNextStep)
{
    QxTestObject *a = AddObject();
    const int perThread = 200;
    std::vector<std::thread> threads;
    // Each thread needs its own copy of t, which changes as the loop goes on; what is captured by
    // reference lives until after the joins.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i)
                engine.PostMsg(-1, a->GetID(), 110 + t, i, kNone, kNone);
        });
    // All posts are finished before the step, so this one step has to deliver all 4 * 200 = 800
    // messages.
    for (std::thread &thread : threads)
        thread.join();
    engine.Step();
    ASSERT_EQ(static_cast<size_t>(4 * perThread), calls.size());
    // Each thread's messages keep their order.
    std::vector<int> next(4, 0);
    // The message number less 110 is the thread's index, and next holds the parameter due from
    // that thread. The threads may interleave in any way, but each one's parameters have to run
    // from 0 to 199.
    for (const QxCall &call : calls)
        EXPECT_EQ(next[call.msg - 110]++, call.param);
}

TEST_F(EngineTest, ObjectsActInIdOrderWithTheFrameTime)
{
    // Turns the fake clock off again however the test ends, so that later tests do not run on it.
    struct FakeClock
    {
        FakeClock()
        {
            PlatformUseFakeClock(true);
        }
        ~FakeClock()
        {
            PlatformUseFakeClock(false);
        }
    } clock;
    for (int id : {7, 3, 5})
        engine.AddWithID(id, new QxTestObject(&calls, &actions));

    engine.Step(); // the first step measures nothing
    EXPECT_EQ(0.0f, engine.GetElapsedTime());
    EXPECT_EQ((std::vector<int>{3, 5, 7}), actions);

    // The clock counts in nanoseconds. Only this advance passes between the two steps, so the
    // frame time is known exactly.
    PlatformAdvanceFakeClock(250000000); // 0.25 s
    actions.clear();
    engine.Step();
    EXPECT_FLOAT_EQ(0.25f, engine.GetElapsedTime());
    EXPECT_EQ((std::vector<int>{3, 5, 7}), actions);
    for (int id : {3, 5, 7})
        EXPECT_FLOAT_EQ(0.25f, static_cast<QxTestObject *>(engine.GetObjectInstance(id))->m_fLastElapsed);
}

TEST_F(EngineTest, AnObjectDestroyedDuringAnActionIsNotCalledAfterItsDeath)
{
    QxTestObject *a = AddObject();
    QxTestObject *b = AddObject();
    AddObject();
    bool bDestroyed = false;
    // The flag lives outside the object, so it can still be read after b is gone.
    b->m_pDestroyed = &bDestroyed;
    a->m_OnAction = [&] {
        engine.DestroyObject(2);
        engine.DestroyObject(1); // and itself
    };
    engine.Step();
    EXPECT_TRUE(bDestroyed);
    // Object 1 was called before it destroyed itself, so it is listed; object 2 died before its
    // turn.
    EXPECT_EQ((std::vector<int>{1, 3}), actions);

    actions.clear();
    engine.Step();
    EXPECT_EQ((std::vector<int>{3}), actions);
}

TEST_F(EngineTest, AnObjectCreatedDuringAnActionIsReachedInTheSameWalk)
{
    QxTestObject *a = AddObject();
    AddObject();
    a->m_OnAction = [&] {
        // The test for id 3 limits this to one new object. Id 3 lies ahead of the walk, which is
        // at id 1, so the new object still gets its turn in this step.
        if (engine.GetObjectInstance(3) == nullptr)
            AddObject();
    };
    engine.Step();
    EXPECT_EQ((std::vector<int>{1, 2, 3}), actions);
}

TEST_F(EngineTest, IdsStartAtOneAndAreNotReused)
{
    EXPECT_EQ(1, AddObject()->GetID());
    EXPECT_EQ(2, AddObject()->GetID());
    engine.DestroyObject(2);
    // Id 2 is free again, but the next object gets 3, so a message meant for the dead object
    // cannot reach a new one.
    EXPECT_EQ(3, AddObject()->GetID());
    EXPECT_EQ(nullptr, engine.GetObjectInstance(2));
    EXPECT_EQ(nullptr, engine.GetObjectInstance(-1));
}

TEST_F(EngineTest, TheBaseCannotCreateOrDestroyObjects)
{
    DebugCapture log;
    EXPECT_EQ(0, engine.CreateBase(5));
    EXPECT_EQ(0, engine.DestroyBase(1));
    EXPECT_EQ(0, engine.DestroyAllBase());
    const std::string text = log.Text();
    const char *lines[] = {"QxCGameEngine::CreateObject Failed!\n", "QxCGameEngine::DestroyObject Failed!\n",
                           "QxCGameEngine::DestroyAllObject Failed!\n"};
    size_t at = 0;
    for (const char *line : lines)
    {
        // Each search begins where the previous line was found, so the log lines have to appear in
        // the order of the calls.
        at = text.find(line, at);
        EXPECT_NE(std::string::npos, at) << line;
    }
    EXPECT_NE(std::string::npos, text.find("QxCGameEngine.cpp("));
}

TEST(QxCGameEngine, StartRunsOneFrameStep)
{
    QxTestEngine engine;
    // Start does the initialising itself, so no Init comes before it; Finish is still up to the
    // caller.
    EXPECT_EQ(1, engine.Start());
    EXPECT_EQ(1, engine.m_nSteps);
    EXPECT_EQ(1, engine.Finish());
}

TEST(QxCGameEngine, PostingBeforeInitDropsTheMessageWithALogLine)
{
    DebugCapture log;
    QxTestEngine engine;
    engine.PostMsg(-1, -1, 1, 0, kNone, kNone);
    // Before Init no node is handed out, so a caller this early has to reckon with null.
    EXPECT_EQ(nullptr, engine.NewParam());
    EXPECT_NE(std::string::npos, log.Text().find("message 1 dropped"));
    EXPECT_EQ(0, engine.QueuedCount());
}

TEST(QxCGameEngine, InterfacesAreAnsweredForCompatibleVersionsAndOthersGoToTheCore)
{
    QxTestCore core;
    int answer = 0;
    // The address of a local serves as an answer that can only have come from the core.
    core.m_pAnswer = &answer;
    bool destroyed = false;
    // Made with new because the last Release deletes it.
    auto *engine = new QxTestEngine(&core);
    engine->m_pDestroyed = &destroyed;
    EXPECT_EQ(1, core.m_nRefs);

    // Against the implemented version 1, requests for 1 and 0 are answered, while 2 and 0x02000001
    // are passed to the core, as is an unknown name.
    struct Case
    {
        const char *name;
        int version;
        bool answered;
    } cases[] = {
        {"QxIGameEngine", 1, true},  {"QxIGameEngine", 0, true},           {"crIPlugIn", 1, true},
        {"QxIGameEngine", 2, false}, {"QxIGameEngine", 0x02000001, false}, {"VaIVane3D3", 1, false},
    };
    // Counts the reference from construction plus one for each answered query: 1 + 3 = 4 after the
    // loop. The core's count has to follow it at each step.
    int refs = 1;
    for (const Case &c : cases)
    {
        void *result = engine->QueryInterface(c.name, c.version);
        if (c.answered)
        {
            // The caller gets a void pointer and casts it back to the interface, so it has to be
            // the address of the engine's QxIGameEngine part.
            EXPECT_EQ(static_cast<QxIGameEngine *>(engine), result) << c.name << " " << c.version;
            ++refs;
        }
        else
        {
            EXPECT_EQ(&answer, result) << c.name << " " << c.version;
            EXPECT_EQ(c.name, core.m_LastName);
            EXPECT_EQ(c.version, core.m_nLastVersion);
        }
        EXPECT_EQ(refs, core.m_nRefs);
    }
    EXPECT_EQ(3, core.m_nQueries);

    // Every reference goes back; the last one deletes the engine.
    while (refs > 1)
    {
        // Release returns the references left: 3, 2 and 1 here, with the engine still alive, and
        // then 0 below.
        EXPECT_EQ(--refs, engine->Release());
        EXPECT_FALSE(destroyed);
    }
    EXPECT_EQ(0, engine->Release());
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(0, core.m_nRefs);
}

TEST(QxCGameEngine, WithoutACoreUnknownInterfacesAreNull)
{
    auto *engine = new QxTestEngine(nullptr);
    EXPECT_EQ(nullptr, engine->QueryInterface("QxIGameEngine", 2));
    EXPECT_EQ(nullptr, engine->QueryInterface(nullptr, 1));
    // AddRef and Release return the count after the change. The Release that gives 0 deletes the
    // engine, so it must not be used after that.
    EXPECT_EQ(2, engine->AddRef());
    EXPECT_EQ(1, engine->Release());
    EXPECT_EQ(0, engine->Release());
}

TEST(QxCGameEngine, VersionRule)
{
    // In these rows a request passes when it is not above the implemented number: 0x01000001
    // passes against 0x01000002, and 0x01000003 does not.
    struct Case
    {
        uint32_t requested, implemented;
        int result;
    } cases[] = {
        {0x01000001, 0x01000002, 1},
        {2, 1, 0},
        {0x02000000, 0x01000005, 0},
        {0, 1, 1},
        {1, 1, 1},
        {0x01000000, 0x01FFFFFF, 1},
        {0x01000003, 0x01000002, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.result, crCheckVersion(static_cast<int>(c.requested), static_cast<int>(c.implemented)))
            << std::hex << c.requested << " " << c.implemented;
}

TEST(QxCGameEngine, GetIRDAnswersOnlyIndicesOfTheArchives)
{
    DebugCapture log;
    QxTestEngine engine;
    EXPECT_EQ(nullptr, engine.GetIRD(0));
    // The archives are only stored, never used, so any distinct addresses stand in for them.
    alignas(8) char storage[3];
    KoCIRD *archives[3] = {reinterpret_cast<KoCIRD *>(&storage[0]), reinterpret_cast<KoCIRD *>(&storage[1]),
                           reinterpret_cast<KoCIRD *>(&storage[2])};
    engine.SetArchives(archives, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(archives[i], engine.GetIRD(i));
    // The look-up before SetArchives is covered too: with no archives at all, index 0 gives null
    // without a log line. An index outside the three archives is expected to be logged.
    EXPECT_EQ("", log.Text());
    EXPECT_EQ(nullptr, engine.GetIRD(3));
    EXPECT_EQ(nullptr, engine.GetIRD(-1));
    EXPECT_NE(std::string::npos, log.Text().find("QxCGameEngine::GetIRD: no archive 3"));
}

namespace
{
// Counts how often it is attached. The other methods are here because the interface declares them
// pure virtual; the test enters no line.
class CountingHandler : public QxIConHandler
{
  public:
    void OnAttach() override
    {
        ++m_nAttached;
    }
    QxIObject *GetOwner() override
    {
        return nullptr;
    }
    int ProcessTokens(char **, int) override
    {
        return 0;
    }
    void ProcessLine(char *) override
    {
    }
    int m_nAttached = 0;
};
} // namespace

TEST(QxCGameEngine, TheConsoleHandlerReachesTheConsoleOnlyWhenOneIsSet)
{
    DebugCapture log;
    QxTestEngine engine;
    CountingHandler handler;
    engine.SetConHandler(&handler);
    EXPECT_EQ(0, handler.m_nAttached);
    EXPECT_NE(std::string::npos, log.Text().find("the engine has no console"));

    QxCConsole console;
    console.Init();
    engine.SetConsole(&console);
    engine.SetConHandler(&handler);
    // A count of 1 shows that the engine did not keep the handler from the first call: SetConsole
    // attaches nothing, so the handler has to be given again once a console is set.
    EXPECT_EQ(1, handler.m_nAttached);
    EXPECT_EQ(&handler, console.GetHandler());
    console.Finish();
}
