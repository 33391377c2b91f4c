/*
 * Drives the movie objects and the back-buffer effects manager with messages, frame steps and end
 * notices, and compares everything they send with an exact ordered list. The fake engine, the fake
 * sound and the fade hooks all append to one shared journal, so the order between messages, sound
 * calls and fades is checked too. A test adds an object to the engine with a made-up twin value,
 * empties the journal, acts on the object and takes the journal again. Messages sent here are
 * recorded and go no further, so no receiver reacts to them; posts with a node are the exception,
 * waiting in the real queue until delivered.
 */
#include "RaCBackbufferFxBegin.h"
#include "RaCBackbufferFxEnd.h"
#include "RaCBackbufferFxMgr.h"
#include "RaCContinueMovie.h"
#include "RaCCreateAvatarMovie.h"
#include "RaCGameCallbacks.h"
#include "RaCGameConfigMgr.h"
#include "RaCGradeUpMovie.h"
#include "RaCMyContinueMovie.h"
#include "RaCRealTimeMovie.h"
#include "RaCUIMovie.h"
#include "RaCoreTestUtil.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"

#include "KoCIRD.h"
#include "QxCSoundMgrMiles.h"
#include "QxISound.h"
#include "TestSupport/SbNullSoundMgr.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/KoIRDTestArchive.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/TestAudio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using Journal = std::vector<std::string>;
// Global, because the sounds, the captureless hook lambdas and the const render override all write
// to it. Entries pile up until a test takes or clears them, so setup noise has to be dropped
// before an exact comparison.
Journal g_Movie; // what the movies did, in order

// Builds the common entry: kind, receiver, message, param and both values. "S -4 86 1 0 0" is a
// send to receiver -4 of message 86 with param 1 and two zero values; P marks a post, N a send
// with a node and R a render message.
std::string Line(const char *how, long long target, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    return std::string(how) + " " + std::to_string(target) + " " + std::to_string(msg) + " " + std::to_string(param) +
           " " + std::to_string(value1) + " " + std::to_string(value2);
}

// A sound that records what is done with it.
class RaJournalSound : public QxISound
{
  public:
    int Stop() override
    {
        g_Movie.push_back("sound stop");
        return 1;
    }
    int Pause() override
    {
        return 1;
    }
    int Resume() override
    {
        return 1;
    }
    int IsPlaying() override
    {
        return 0;
    }
    void SetVolume(int) override
    {
    }
    int Play(int loop) override
    {
        g_Movie.push_back("sound play " + std::to_string(loop));
        return 1;
    }
    const char *GetName() override
    {
        return "etc_gradeup.wav";
    }
};

// A sound manager with one sound and a music volume.
class RaJournalSoundMgr : public SbNullSoundMgr
{
  public:
    // Hands out the manager's own member, so the pointer is valid as long as the manager lives and
    // must not be deleted by whoever asked for it. The requested name is journaled, which lets a
    // test check the file asked for.
    QxISound *CreateSound(const char *name) override
    {
        g_Movie.push_back(std::string("sound create ") + name);
        return &m_Sound;
    }
    void ReleaseSound(QxISound *sound) override
    {
        // A pointer other than the one handed out gives a different entry, so releasing the wrong
        // sound fails the journal comparison.
        g_Movie.push_back(sound == &m_Sound ? "sound release" : "sound release ?");
    }
    void SetMusicVolume(int level) override
    {
        m_nMusic = level;
    }
    int GetMusicVolume() override
    {
        return m_nMusic;
    }
    RaJournalSound m_Sound;
    // Starts at a value other than zero so that muting and giving back are both visible: 70 goes
    // to 0 and must return to 70.
    int m_nMusic = 70;
};

// Journals every message, node, post and render message the objects send; nodes are checked for
// their transform and given back to the pool.
class RaMovieEngine : public RaTestEngine
{
  public:
    RaMovieEngine()
    {
        // The transform nodes come out of the engine's pool, so it has to be ready before a test
        // builds or posts one.
        InitPools();
    }
    // Deletes the objects here, while this class's overrides are still in force; once this
    // destructor has ended, virtual calls would go to the base class instead.
    ~RaMovieEngine() override
    {
        // The movies' destructors still talk to the engine.
        for (auto &entry : m_ObjectMap)
            delete entry.second;
        // The pointers are dangling after the loop, so they are dropped before the base
        // destructors run.
        m_ObjectMap.clear();
        m_pSoundMgr = nullptr;
    }
    // Registers an object under a fresh id and returns that id. From here on the engine owns the
    // object: it dies through Destroy or with the engine, so tests never delete it themselves.
    int AddTwin(QxIObject *object, DWORD_PTR twin)
    {
        const int id = MakeNewID();
        object->SetID(id);
        object->SetGameEngine(this);
        object->SetRenderer(twin);
        m_ObjectMap[id] = object;
        // Init comes last, when id, engine and twin are set. The movies already send render
        // messages while being added, such as "R 100 sink", which need both the engine and the
        // twin value.
        object->Init();
        return id;
    }
    void SetSoundMgr(QxISoundMgr *sound)
    {
        m_pSoundMgr = sound;
    }
    void PostMsg(int, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        // Recorded only, neither queued nor delivered. A movie that posts its own destruction
        // therefore stays alive until the test calls Destroy.
        g_Movie.push_back(Line("P", receiver, msg, param, value1, value2));
    }
    // Posts with a node wait in the engine's queue until Deliver, as in the engine's step, which
    // gives the node back after delivery.
    void PostMsg(int sender, int receiver, int msg, int param, QxCParamNode *node, DWORD_PTR value2) override
    {
        QxCGameEngine::PostMsg(sender, receiver, msg, param, node, value2);
    }
    void Deliver()
    {
        MsgProcess();
    }
    // Lets a test find leaked nodes by comparing the count before a post and after its delivery.
    int FreeParams() const
    {
        return m_ParamPool.GetFreeCount();
    }
    DWORD_PTR SendMsg(int, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        g_Movie.push_back(Line("S", receiver, msg, param, value1, value2));
        return 0;
    }
    DWORD_PTR SendMsg(int, int receiver, int msg, int param, QxCParamNode *node, DWORD_PTR value2) override
    {
        // Stays in the entry when the node is null, of another type or of another size, so a
        // malformed node fails the comparison instead of being read.
        std::string what = "bad node";
        if (node && node->nType == QxCParamNode::TYPE_BUFFER && node->dwValue2 == 68)
        {
            float elements[16];
            std::memcpy(elements, node->pBuffer, sizeof(elements));
            // Element 13 is row 3, column 1 of the matrix (3 * 4 + 1), the height the tests set. A
            // transform with m[3][1] = 5 is journaled as "xform 5"; the cast drops any fraction.
            what = "xform " + std::to_string(static_cast<int>(elements[13]));
        }
        // The first value is written as 0 because the node's address differs from run to run.
        g_Movie.push_back(Line("N", receiver, msg, param, 0, value2) + " " + what);
        ::DeleteParam(node);
        // The node has been given back by now: a sender hands it over with the call and must not
        // touch it afterwards.
        return 0;
    }
    DWORD_PTR SendMsgToRdr(DWORD_PTR renderer, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) const override
    {
        // The sink message is journaled by name alone, without its param and values, so the tests
        // check that it was sent but not what it carried.
        if (msg == VARDR_MOVIE_END_SINK)
            g_Movie.push_back("R " + std::to_string(renderer) + " sink");
        else
            g_Movie.push_back(Line("R", static_cast<long long>(renderer), msg, param, value1, value2));
        return 0;
    }
};

// My avatar: class type 30 at a height that names its transform.
class RaMovieAvatar : public RaCObject
{
  public:
    explicit RaMovieAvatar(float y)
    {
        // Row 3, column 1 is the element the engine prints for transform nodes, so an avatar built
        // with 2 shows up as "xform 2" when its saved place is sent.
        m_matXform.m[3][1] = y;
    }
    int GetClassType() override
    {
        return 30;
    }
};

// A transform node as message 288 carries it, with y = 5.
QxCParamNode *XformNode()
{
    // The caller keeps the returned node. The movies send a copy, which the engine's SendMsg
    // frees, so each test gives this one back itself after the message.
    VaMatrix4 xform;
    xform.SetIdentity();
    xform.m[3][1] = 5.0f;
    return RaNewXformNode(xform);
}

// Holds the engine as a member, so objects a test leaves behind are destroyed only after TearDown,
// with the hooks already cleared. What they journal then is wiped by the next SetUp.
class RaMovieTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_Movie.clear();
        g_RaGameCalls.pfnPauseFadeTimer = [] { g_Movie.push_back("fade pause"); };
        g_RaGameCalls.pfnResumeFadeTimer = [] { g_Movie.push_back("fade resume"); };
    }
    void TearDown() override
    {
        // The hooks, the game detail and the zone are globals that outlive the fixture; left set,
        // they would change the outcome of later tests.
        g_RaGameCalls.pfnPauseFadeTimer = nullptr;
        g_RaGameCalls.pfnResumeFadeTimer = nullptr;
        g_RaGameCalls.pfnGetFaceType = nullptr;
        g_RaGameCalls.pfnFindEpisodeMode = nullptr;
        g_RaGameCalls.pfnRequestEpisodeStartRevival = nullptr;
        g_RaGameCalls.pfnRequestSchoolRevival = nullptr;
        SetGameDetail(0, 0);
        SetZone(0, 0);
    }
    // Returns the entries so far and leaves the journal empty, so consecutive calls split the
    // record into steps.
    static Journal Take()
    {
        Journal out;
        out.swap(g_Movie);
        return out;
    }
    // Message in, journal out.
    template <class T> Journal In(T *movie, int msg, int param, DWORD_PTR value1 = 0, DWORD_PTR value2 = 0)
    {
        // Entries left from earlier steps are dropped first, so the result holds only what this
        // one message caused.
        g_Movie.clear();
        movie->MessageProc(-1, msg, param, value1, value2);
        return Take();
    }

    RaMovieEngine m_Engine;
};

TEST_F(RaMovieTest, RealTimeMoviePlaysStopsAndStopsItselfWhenAsked)
{
    // Deleted by the engine, not by the test. Message 84 carries the play mode as its param and
    // the movie's number as its first value.
    auto *movie = new RaCRealTimeMovie;
    m_Engine.AddTwin(movie, 100);
    EXPECT_EQ((Journal{"R 100 sink"}), Take());
    EXPECT_EQ(49, movie->GetClassType());
    EXPECT_EQ(0, movie->IsActive());

    // Mode 0 to an idle movie: auto-stop only.
    EXPECT_EQ(Journal{}, In(movie, 84, 0, 7));
    // The number 7 sent with mode 0 is not taken over: the sort stays 0 until a play.
    EXPECT_EQ(1, movie->IsAutoStop());
    EXPECT_EQ(0, movie->GetSort());
    // Mode 1 plays: auto-stop cleared, the number kept, the event manager told.
    movie->Action(0.5f);
    EXPECT_EQ((Journal{"R 100 14 0 0 0", "S -4 86 1 0 0"}), In(movie, 84, 1, 7));
    EXPECT_EQ(0, movie->IsAutoStop());
    EXPECT_EQ(7, movie->GetSort());
    EXPECT_EQ(1, movie->IsActive());
    // The half second stepped while idle must not count: the play starts at time zero.
    EXPECT_EQ(0.0f, movie->GetAccTime());
    EXPECT_EQ(1, movie->GetPlayMode());
    // Another mode is only kept.
    EXPECT_EQ(Journal{}, In(movie, 84, 3, 9));
    // The 9 sent along is ignored as well; the sort still names the movie that is playing.
    EXPECT_EQ(3, movie->GetPlayMode());
    EXPECT_EQ(7, movie->GetSort());
    EXPECT_EQ(1, movie->IsActive());

    // Finished without auto-stop: it stays; with it, it stops on the next frame.
    movie->OnMovieEnd();
    movie->Action(0.1f);
    EXPECT_EQ(Journal{}, Take());
    EXPECT_EQ(1, movie->IsActive());
    In(movie, 84, 0);
    movie->Action(0.1f);
    EXPECT_EQ((Journal{"R 100 16 0 0 0", "S -4 86 0 0 0"}), Take());
    EXPECT_EQ(0, movie->IsActive());
    EXPECT_EQ(0, movie->IsFinished());
    EXPECT_EQ(0, movie->IsAutoStop());
    // The stop cleared both the finished mark and auto-stop, so a further frame must not send the
    // stop messages again.
    movie->Action(0.1f);
    EXPECT_EQ(Journal{}, Take());
}

TEST_F(RaMovieTest, CreationMovie)
{
    auto *movie = new RaCCreateAvatarMovie;
    m_Engine.AddTwin(movie, 100);
    Take();
    EXPECT_EQ(50, movie->GetClassType());
    // The order matters: the fade timer is paused before the twin starts and resumed only after
    // all the other messages have gone out.
    EXPECT_EQ((Journal{"fade pause", "R 100 14 0 0 0", "S -5 68 1 0 0", "S -11 71 0 0 0", "fade resume"}),
              In(movie, 84, 2, 3));
    EXPECT_EQ(10004, movie->GetSort());
    EXPECT_EQ(1, movie->IsActive());
    // It never stops by itself.
    movie->OnMovieEnd();
    movie->Action(0.1f);
    EXPECT_EQ(Journal{}, Take());

    // Odd steps are passed on to the UI as (step - 1) / 2, so 1, 3 and 5 become 0, 1 and 2. The
    // rows run on one movie and build on each other: step 5 leaves the notified flag set, and step
    // 2 must clear it while sending nothing.
    const struct
    {
        int step;
        Journal out;
        int notified;
    } steps[] = {
        {1, {"S -7 282 0 0 0"}, 1}, {3, {"S -7 282 1 0 0"}, 1}, {5, {"S -7 282 2 0 0"}, 1}, {2, {}, 0}, {0, {}, 0},
    };
    for (const auto &row : steps)
    {
        EXPECT_EQ(row.out, In(movie, 282, row.step)) << row.step;
        EXPECT_EQ(row.notified, movie->IsUINotified()) << row.step;
    }
    // Sets the notified flag again, since the table ended with it cleared; otherwise the check
    // after message 85 would prove nothing.
    In(movie, 282, 1);
    EXPECT_EQ((Journal{"R 100 81 0 0 0"}), In(movie, 85, 0));
    EXPECT_EQ(0, movie->IsUINotified());

    QxCParamNode *node = XformNode();
    EXPECT_EQ((Journal{"N -7 282 3 0 0 xform 5"}), In(movie, 288, 0, reinterpret_cast<DWORD_PTR>(node)));
    ::DeleteParam(node);
    {
        DebugCapture log;
        EXPECT_EQ(Journal{}, In(movie, 288, 0, 0));
        EXPECT_NE(std::string::npos, log.Text().find("message 288 without a transform")) << log.Text();
    }

    // Finish ends the scene without stopping the twin.
    movie->Finish();
    // The two sends repeat those of the start with the opposite param, 0 for 1 and 1 for 0.
    EXPECT_EQ((Journal{"S -5 68 0 0 0", "S -11 71 1 0 0"}), Take());
    EXPECT_EQ(0, movie->IsActive());
}

// The 3D library's stop with the avatar's placement reaches the creation scene's object as a post
// with a node of the transform, which goes back to the pool once delivered; the scene hands the UI
// step 3 a copy of it.
TEST_F(RaMovieTest, ThePlacementPostedByTheCallbacksReachesTheCreationSceneAsStep3)
{
    auto *movie = new RaCCreateAvatarMovie;
    m_Engine.AddTwin(movie, 100);
    Take();
    // Taken after the movie was added, as the baseline for both later counts.
    const int free = m_Engine.FreeParams();
    VaMatrix4 xform;
    xform.SetIdentity();
    xform.m[3][1] = 7.0f;
    g_GameCallbacks.PostObjectXform(movie, 288, xform);
    EXPECT_EQ(free - 1, m_Engine.FreeParams()) << "the node waits with the post";
    EXPECT_EQ(Journal{}, Take()) << "nothing before delivery";
    // Delivery runs the movie's handler, which sends its copy at once. Two nodes are in use for a
    // moment: the copy is freed in SendMsg and the posted one by the queue.
    m_Engine.Deliver();
    EXPECT_EQ((Journal{"N -7 282 3 0 0 xform 7"}), Take());
    EXPECT_EQ(free, m_Engine.FreeParams()) << "the posted node and the copy are back in the pool";
    // No object: nothing posted, no node taken.
    g_GameCallbacks.PostObjectXform(nullptr, 288, xform);
    m_Engine.Deliver();
    EXPECT_EQ(Journal{}, Take());
    EXPECT_EQ(free, m_Engine.FreeParams());
}

TEST_F(RaMovieTest, ContinueMovie)
{
    auto *movie = new RaCContinueMovie;
    const int id = m_Engine.AddTwin(movie, 100);
    Take();
    EXPECT_EQ(52, movie->GetClassType());
    // Without my avatar.
    EXPECT_EQ((Journal{"fade pause", "R 100 14 0 0 0", "S -5 68 1 0 0", "fade resume"}), In(movie, 21, 0));
    EXPECT_EQ(1, movie->IsActive());

    const int avatar = m_Engine.AddTwin(new RaMovieAvatar(2.0f), 300);
    // Detail 0 holds my avatar's id, through which the movie finds the object. The same start
    // message now also reaches the avatar's twin, 300, directly.
    SetGameDetail(0, avatar);
    g_RaGameCalls.pfnGetFaceType = [](RaCObject *) { return 9; };
    Take();
    // The 9 in message 52 is the face type the hook returned. The avatar's render messages come
    // after the movie's own start and before the scene is announced, all within the fade pause.
    EXPECT_EQ((Journal{"fade pause", "R 100 14 0 0 0", "R 300 20 0 0 0", "R 300 21 104 0 0", "R 300 52 9 2 1",
                       "S -5 68 1 0 0", "fade resume"}),
              In(movie, 21, 0));

    QxCParamNode *node = XformNode();
    const std::string me = std::to_string(avatar);
    EXPECT_EQ((Journal{"N " + me + " 89 0 0 0 xform 5", "S " + me + " 116 1 0 0"}),
              In(movie, 288, 0, reinterpret_cast<DWORD_PTR>(node)));
    ::DeleteParam(node);

    // Destroying the movie ends the scene by itself, with no stop or finish call before it.
    m_Engine.Destroy(id);
    EXPECT_EQ((Journal{"S -5 68 0 0 0"}), Take());
}

TEST_F(RaMovieTest, GradeUpMovie)
{
    RaJournalSoundMgr sound;
    // Has to precede adding the movie, which creates its sound and mutes the music while being
    // added.
    m_Engine.SetSoundMgr(&sound);
    const int avatar = m_Engine.AddTwin(new RaMovieAvatar(2.0f), 300);
    SetGameDetail(0, avatar);
    Take();

    auto *movie = new RaCGradeUpMovie;
    const int id = m_Engine.AddTwin(movie, 100);
    EXPECT_EQ((Journal{"sound create etc_gradeup.wav", "R 100 sink"}), Take());
    EXPECT_EQ(53, movie->GetClassType());
    // Silent from its creation on.
    EXPECT_EQ(0, sound.m_nMusic);
    movie->Action(0.5f);
    EXPECT_EQ(Journal{}, Take());

    const std::string me = std::to_string(avatar);
    // Each switch made here has its counterpart in the list sent at the end: 68 goes from 1 to 0,
    // 26 from 1 to -1, 71 from 0 to 1, and 317 from 1 to 0.
    EXPECT_EQ((Journal{"R 100 14 0 0 0", "S -5 68 1 0 0", "S -1 26 1 0 0", "S -11 71 0 0 0", "S " + me + " 120 0 0 0",
                       "S -7 317 1 1 0", "sound play 1"}),
              In(movie, 21, 0));
    // The avatar's place is saved at the start. Message 288 then sends it a transform with height
    // 5, yet the one sent back at the end must still have height 2.
    EXPECT_EQ(2.0f, movie->GetSavedXform().m[3][1]);
    QxCParamNode *node = XformNode();
    EXPECT_EQ((Journal{"N " + me + " 89 0 0 0 xform 5"}), In(movie, 288, 0, reinterpret_cast<DWORD_PTR>(node)));
    ::DeleteParam(node);
    movie->Action(0.5f);
    EXPECT_EQ(Journal{}, Take());

    // Finished: everything back, my avatar at its saved place, and the engine asked to destroy it.
    movie->OnMovieEnd();
    movie->Action(0.1f);
    EXPECT_EQ(
        (Journal{"R 100 16 0 0 0", "S -5 68 0 0 0", "S -1 26 -1 0 0", "S -11 71 1 0 0", "N " + me + " 89 0 0 0 xform 2",
                 "S " + me + " 104 5 0 0", "S -7 317 0 1 0", "P -1 17 " + std::to_string(id) + " 0 0"}),
        Take());
    // The destruction was only posted, so the movie still gets frames and must not run its ending
    // twice.
    movie->Action(0.1f);
    EXPECT_EQ(Journal{}, Take());
    EXPECT_EQ(0, sound.m_nMusic);
    // Only destruction gives the volume back and releases the sound; after the ending the music is
    // still at 0.
    m_Engine.Destroy(id);
    EXPECT_EQ((Journal{"sound stop", "sound release"}), Take());
    EXPECT_EQ(70, sound.m_nMusic);
}

TEST_F(RaMovieTest, UIMovie)
{
    auto *movie = new RaCUIMovie;
    m_Engine.AddTwin(movie, 100);
    Take();
    EXPECT_EQ(54, movie->GetClassType());
    // -1 is the number of an idle movie.
    EXPECT_EQ(-1, movie->GetCurrentNumber());
    EXPECT_EQ((Journal{"R 100 82 10004 0 0"}), In(movie, 307, 10004));
    // The number played need not be the one prepared: 10004 was prepared, 10005 plays.
    EXPECT_EQ((Journal{"R 100 83 10005 0 0"}), In(movie, 308, 10005));
    EXPECT_EQ(1, movie->IsActive());
    EXPECT_EQ(10005, movie->GetCurrentNumber());
    // While playing: nothing prepared, a second play refused with its own number.
    EXPECT_EQ(Journal{}, In(movie, 307, 10012));
    EXPECT_EQ((Journal{"S -7 309 10008 0 0"}), In(movie, 308, 10008));
    EXPECT_EQ(10005, movie->GetCurrentNumber());
    movie->Action(0.1f);
    EXPECT_EQ(Journal{}, Take());
    // The end reports the number that played.
    movie->OnMovieEnd();
    movie->Action(0.1f);
    EXPECT_EQ((Journal{"S -7 309 10005 0 0"}), Take());
    EXPECT_EQ(0, movie->IsActive());
    EXPECT_EQ(-1, movie->GetCurrentNumber());
    // Finish ends a playing one; an idle one reports nothing.
    In(movie, 308, -1);
    movie->Finish();
    EXPECT_EQ((Journal{"S -7 309 -1 0 0"}), Take());
    movie->Finish();
    EXPECT_EQ(Journal{}, Take());
}

// The hook lambdas capture nothing, so the counters they raise must live at namespace scope. They
// keep their values until a test sets them to zero.
int g_nSchoolRequests = 0;
int g_nEpisodeRequests = 0;

TEST_F(RaMovieTest, MyContinueMovie)
{
    auto *movie = new RaCMyContinueMovie;
    m_Engine.AddTwin(movie, 100);
    Take();
    EXPECT_EQ(movie, RaCMyContinueMovie::GetSingletonPtr());
    EXPECT_EQ(51, movie->GetClassType());
    // Message 21 starts the twin but does not count as playing; that takes PlayContinue.
    EXPECT_EQ((Journal{"R 100 14 0 0 0"}), In(movie, 21, 0));
    EXPECT_EQ(0, movie->IsPlaying());

    movie->PlayContinue();
    EXPECT_EQ((Journal{"S -5 68 1 0 0", "R 100 80 0 0 0"}), Take());
    EXPECT_EQ(1, movie->IsPlaying());
    movie->SuspendContinue();
    EXPECT_EQ((Journal{"S -5 68 0 0 0"}), Take());
    EXPECT_EQ(0, movie->IsPlaying());
    EXPECT_EQ(1, movie->IsSuspended());
    // 85 ends a suspension without playing.
    EXPECT_EQ(Journal{}, In(movie, 85, 0));
    EXPECT_EQ(0, movie->IsSuspended());
    EXPECT_EQ(0, movie->IsPlaying());
    movie->SuspendContinue();
    Take();
    movie->ResumeContinue();
    EXPECT_EQ((Journal{"S -5 68 1 0 0", "R 100 81 0 0 0"}), Take());
    EXPECT_EQ(1, movie->IsPlaying());
    EXPECT_EQ(0, movie->IsSuspended());
    // The argument decides whether the scene's end is announced: with 0 playing stops silently,
    // with 1 message 68 is sent with param 0. Playing is resumed in between so that the second
    // call has something to stop.
    movie->StopContinue(0);
    EXPECT_EQ(Journal{}, Take());
    EXPECT_EQ(0, movie->IsPlaying());
    movie->ResumeContinue();
    Take();
    movie->StopContinue(1);
    EXPECT_EQ((Journal{"S -5 68 0 0 0"}), Take());

    // One revival request per play: the school one outside an episode of mode 0.
    g_nSchoolRequests = g_nEpisodeRequests = 0;
    // The comma operator counts the call and then returns 1, which tells the movie that the
    // request was sent.
    g_RaGameCalls.pfnRequestSchoolRevival = [] { return ++g_nSchoolRequests, 1; };
    g_RaGameCalls.pfnRequestEpisodeStartRevival = [] { return ++g_nEpisodeRequests, 1; };
    movie->PlayContinue();
    // A frame while the movie still runs must not request anything; the end notice has to come
    // first.
    movie->Action(0.1f);
    EXPECT_EQ(0, g_nSchoolRequests);
    movie->OnMovieEnd();
    movie->Action(0.1f);
    // The second frame after the end shows that the requested mark holds the movie to one request.
    movie->Action(0.1f);
    EXPECT_EQ(1, g_nSchoolRequests);
    EXPECT_EQ(1, movie->IsRequested());
    // A request sent elsewhere counts too.
    movie->PlayContinue();
    // Must follow PlayContinue, because a new play clears the mark. The count then stays at 1
    // although the movie ends again.
    movie->SetRequested(1);
    movie->OnMovieEnd();
    movie->Action(0.1f);
    EXPECT_EQ(1, g_nSchoolRequests);

    // The current zone's episode decides: mode 0 the episode-start request, another mode the school one.
    g_RaGameCalls.pfnFindEpisodeMode = [](int id, int *mode) {
        *mode = id == 40 ? 0 : 1;
        return id == 40 || id == 41 ? 1 : 0;
    };
    // Zone 40 has an episode of mode 0 and gets the episode-start request; 41 has one of mode 1
    // and 42 has none, so both get the school request.
    const struct
    {
        int zone;
        int episode;
        int school;
    } zones[] = {{40, 1, 0}, {41, 0, 1}, {42, 0, 1}};
    for (const auto &row : zones)
    {
        // Zeroed for each row, so a row also proves that the other kind of request was not sent.
        g_nSchoolRequests = g_nEpisodeRequests = 0;
        SetZone(2, row.zone);
        movie->PlayContinue();
        movie->OnMovieEnd();
        movie->Action(0.1f);
        EXPECT_EQ(row.episode, g_nEpisodeRequests) << row.zone;
        EXPECT_EQ(row.school, g_nSchoolRequests) << row.zone;
    }
    // Not playing: nothing, finished or not.
    g_nSchoolRequests = 0;
    movie->PlayContinue();
    // Suspending ends the playing state, so the end notice that follows must lead to no request.
    movie->SuspendContinue();
    movie->OnMovieEnd();
    movie->Action(0.1f);
    EXPECT_EQ(0, g_nSchoolRequests);
    // A request that cannot be sent is logged.
    g_RaGameCalls.pfnRequestSchoolRevival = nullptr;
    // Zone 42 has no episode, which leads to the school request, the one whose hook was just
    // removed.
    SetZone(2, 42);
    movie->PlayContinue();
    movie->OnMovieEnd();
    DebugCapture log;
    movie->Action(0.1f);
    EXPECT_NE(std::string::npos, log.Text().find("the school revival request could not be sent")) << log.Text();
}

TEST_F(RaMovieTest, BackBufferEffects)
{
    RaCGameConfigMgr options;
    for (unsigned long level : {0ul, 128ul})
    {
        // Set before the manager is added, because the level is sent to the twin during that step:
        // 128 gives "R 100 70 128 0 0", while 0 sends nothing.
        options.SetGameConfig(10, level);
        auto *fx = new RaCBackbufferFxMgr;
        const int id = m_Engine.AddTwin(fx, 100);
        EXPECT_EQ(fx, RaCBackbufferFxMgr::GetSingletonPtr());
        EXPECT_EQ(18, fx->GetClassType());
        // The params 58 and 59 are the class types of the begin and end effect objects checked at
        // the end of this test. The posts are only journaled here, so the test builds those two
        // objects itself.
        Journal expected = {"P -1 16 58 0 0", "P -1 16 59 0 0"};
        if (level)
            expected.push_back("R 100 70 128 0 0");
        EXPECT_EQ(expected, Take()) << level;
        EXPECT_EQ((Journal{"R 100 70 200 3 4"}), In(fx, 277, 200, 3, 4));
        EXPECT_EQ(Journal{}, In(fx, 278, 200, 3, 4));
        // Each pass destroys its manager, so the next pass can check that the singleton pointer
        // names the new one.
        m_Engine.Destroy(id);
    }
    RaCBackbufferFxBegin begin;
    RaCBackbufferFxEnd end;
    EXPECT_EQ(58, begin.GetClassType());
    EXPECT_EQ(59, end.GetClassType());
    EXPECT_EQ(&RaCObject::rtClass, begin.GetRTClass()->m_pBaseClass);
}

// The grade-up movie on the real sound manager, on OpenAL Soft's silent output.
const bool s_bSoundOutput = SelectTestSoundOutput();

TEST_F(RaMovieTest, GradeUpGivesTheMusicVolumeBackOnTheSoundManager)
{
    // The output was selected during static initialization, before the first test ran, so here
    // only its success is checked.
    ASSERT_TRUE(s_bSoundOutput);
    ScratchDir dir;
    KoIRDTestArchive archive;
    // The name must equal the one the movie asks its sound manager for, as journaled in the
    // grade-up test.
    archive.AddFile(KOIRD_ROOT, "etc_gradeup.wav", MakeTestAudio(TestAudio::PcmWav, 22050, 1, 2205));
    archive.Write(dir.File("Sound"));
    // Declared before the sound manager, which is given its address, so it is destroyed after it.
    KoCIRD ird;
    ASSERT_EQ(1, ird.OpenIRD(dir.File("Sound").c_str(), 1));
    QxCSoundMgrMiles sound;
    ASSERT_EQ(1, sound.Init(&ird, static_cast<QXS_CHANNEL>(16), QXS_BITS_16, QXS_RATE_22050, QXS_STEREO_STEREO,
                            static_cast<QXS_3DPROVIDER>(0)));
    // A level other than 0 and the fake manager's 70, so the final check can only pass if the
    // movie read this manager's own volume.
    sound.SetMusicVolume(40);
    m_Engine.SetSoundMgr(&sound);

    auto *movie = new RaCGradeUpMovie;
    const int id = m_Engine.AddTwin(movie, 100);
    EXPECT_EQ(0, sound.GetMusicVolume());
    movie->MessageProc(-1, 21, 0, 0, 0);
    EXPECT_EQ(0, sound.GetMusicVolume());
    // The movie must go while the manager is still set and running, since its destructor gives the
    // volume back through it.
    m_Engine.Destroy(id);
    EXPECT_EQ(40, sound.GetMusicVolume());

    // The engine outlives this test's locals, so it has to let go of the manager before that is
    // shut down and destroyed.
    m_Engine.SetSoundMgr(nullptr);
    sound.Finish();
}
} // namespace
