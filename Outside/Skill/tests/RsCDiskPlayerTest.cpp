/*
 * Plays skill files through RsCDiskPlayer and checks which bridge calls come out, and in what
 * order. Tests build files with RsSkillFileWriter, pack them into an archive in a scratch folder,
 * load them from there and step the player by seconds, while RecordingBridge turns the callbacks
 * into lines of text to compare. The fixture installs that bridge in g_Bridge before the player
 * starts and takes it out again at the end. A line names skill and slot, so "Motion 1/1 0x100 7"
 * is motion 7 for the actor of skill 1 in slot 1.
 */
#include "ArCArchive.h"
#include "KoCIRD.h"
#include "QxISound.h"
#include "RsCAnimation.h"
#include "RsCBridge.h"
#include "RsCDiskPlayer.h"
#include "RsCGlobalConstant.h"
#include "RsCSkillFile.h"
#include "RsIBridgeImp.h"
#include "RsRole.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/RsSkillFileWriter.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Makes no noise and counts its Play calls. Nothing lowers the count, so ReleaseSound can still
// write the total.
class FakeSound : public QxISound
{
  public:
    explicit FakeSound(std::string name) : m_name(std::move(name))
    {
    }
    int Stop() override
    {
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
        return m_plays > 0;
    }
    void SetVolume(int) override
    {
    }
    int Play(int) override
    {
        ++m_plays;
        return 1;
    }
    const char *GetName() override
    {
        return m_name.c_str();
    }

    std::string m_name;
    int m_plays = 0;
};

// Writes down every call as a line; the actor's matrix of every step only when asked to.
class RecordingBridge : public RsIBridgeImp
{
  public:
    // Answers the identity matrix for any role and bone and sets ok. The call is noted only on
    // request because it comes on every step of an activated instance and would otherwise stand in
    // the expected lists.
    VaMatrix4 GetCharacterMatrix(bool &ok, int32_t id, int8_t slot, uint16_t role, int32_t bone, int32_t index) override
    {
        if (m_bMatrices)
            Note("Matrix", id, slot, Hex(role) + " bone " + std::to_string(bone) + " index " + std::to_string(index));
        ok = true;
        VaMatrix4 m;
        m.SetIdentity();
        return m;
    }
    int32_t GetOtherCharacterNumber(int32_t id, int8_t slot) override
    {
        Note("Others", id, slot, "");
        return 0;
    }
    // The line is written before the hook runs, so a hook that removes the instance still leaves
    // the motion that triggered it in the record.
    void SetMotion(int32_t id, int8_t slot, uint16_t role, int32_t motion, int32_t) override
    {
        Note("Motion", id, slot, Hex(role) + " " + std::to_string(motion));
        if (m_OnMotion)
            m_OnMotion(id, slot);
    }
    void StopMotion(int32_t id, int8_t slot, uint16_t role) override
    {
        Note("StopMotion", id, slot, Hex(role));
    }
    void EndAnimation(int32_t id, int8_t slot) override
    {
        Note("End", id, slot, "");
        // As the game's bridge does.
        if (m_pRemoveOnEnd)
        {
            // Removes the instance while the player is still inside its own step, then looks it up
            // at once: the answer has to be null already here, not only after Action returns.
            m_pRemoveOnEnd->RemoveAnimation(id, slot, false);
            m_bGoneInEnd = m_pRemoveOnEnd->GetAnimation(id, slot) == nullptr;
        }
    }
    // The sounds stay owned by m_Sounds until the bridge itself goes. Holding them by unique_ptr
    // keeps the pointers given to the player valid when the vector grows.
    QxISound *CreateSound(const char *name) override
    {
        m_Calls.push_back(std::string("CreateSound ") + name);
        m_Sounds.push_back(std::make_unique<FakeSound>(name));
        return m_Sounds.back().get();
    }
    // Frees nothing, so the name and play count can still be read. The cast relies on the player
    // handing back sounds that came from CreateSound, which makes FakeSound objects.
    void ReleaseSound(QxISound *sound) override
    {
        m_Calls.push_back(std::string("ReleaseSound ") + sound->GetName() + " played " +
                          std::to_string(static_cast<FakeSound *>(sound)->m_plays));
    }
    KoCIRD *GetSkillIRD() override
    {
        return nullptr;
    }
    void SetCharacterGeneralMaterial(int32_t id, int8_t slot, uint16_t role, VaCMaterial *material) override
    {
        char colour[64];
        snprintf(colour, sizeof(colour), " %g %g %g %g", material->m_Material.Diffuse.r, material->m_Material.Diffuse.g,
                 material->m_Material.Diffuse.b, material->m_Material.Diffuse.a);
        Note("Material", id, slot, Hex(role) + colour);
    }
    void NotifyEndAnimation(int32_t id, int8_t slot) override
    {
        Note("Notify", id, slot, "");
    }
    void SetCameraOffset(int32_t id, int32_t value, float factor) override
    {
        char text[64];
        snprintf(text, sizeof(text), "CameraOffset %d %d %g", id, value, factor);
        m_Calls.push_back(text);
    }
    bool IsCriticalSkill(int32_t id, int8_t slot, int8_t kind) override
    {
        Note("Critical", id, slot, std::to_string(kind));
        return false;
    }
    void SetSwordTraceFactor(int32_t id, int8_t slot, float factor) override
    {
        char text[32];
        snprintf(text, sizeof(text), "%g", factor);
        Note("TraceFactor", id, slot, text);
    }
    void SwordTraceBegin(int32_t id, int8_t slot) override
    {
        Note("TraceBegin", id, slot, "");
    }
    void SwordTraceEnd(int32_t id, int8_t slot) override
    {
        Note("TraceEnd", id, slot, "");
    }

    std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        calls.swap(m_Calls);
        return calls;
    }

    bool m_bMatrices = false;
    RsCDiskPlayer *m_pRemoveOnEnd = nullptr;
    bool m_bGoneInEnd = false;
    std::function<void(int32_t, int8_t)> m_OnMotion;
    std::vector<std::string> m_Calls;
    std::vector<std::unique_ptr<FakeSound>> m_Sounds;

  private:
    static std::string Hex(uint16_t v)
    {
        char text[8];
        snprintf(text, sizeof(text), "%#x", v);
        return text;
    }
    // Writes the slot as unsigned, since slots run past 127: slot 254 is -2 in an int8_t but reads
    // 254 in the line.
    void Note(const char *what, int32_t id, int8_t slot, const std::string &rest)
    {
        std::string line = std::string(what) + " " + std::to_string(id) + "/" + std::to_string(uint8_t(slot));
        if (!rest.empty())
            line += " " + rest;
        m_Calls.push_back(line);
    }
};

using Calls = std::vector<std::string>;

// Skill files packed with the archive writer into a Skill archive, read through ArCArchive.
class RsCDiskPlayerTest : public ::testing::Test
{
  protected:
    // The bridge goes in first, then Init and Start. Start is needed before a step, as a stopped
    // player ignores Action.
    void SetUp() override
    {
        g_Bridge.SetBridgeImp(&m_bridge);
        m_player.Init();
        m_player.Start();
    }
    // g_Bridge was given the address of m_bridge, a member about to be destroyed with the fixture,
    // and must not keep it for the next test.
    void TearDown() override
    {
        g_Bridge.SetBridgeImp(nullptr);
    }

    // Builds a fresh archive from name and bytes pairs and makes it the open one. Each call takes
    // a new number, src1 and Skill1, then src2 and Skill2, so files of an earlier pack cannot slip
    // in. A failing ASSERT leaves only this helper, not the test that called it.
    void Pack(const std::map<std::string, std::string> &files)
    {
        const std::string src = m_dir.File("src" + std::to_string(++m_nPacks));
        std::filesystem::create_directories(src + "/Skill");
        for (const auto &[name, bytes] : files)
            WriteWholeFile(src + "/Skill/" + name, bytes);
        const char *names[] = {"Skill"};
        const std::string base = m_dir.File("Skill" + std::to_string(m_nPacks));
        m_ird.CloseIRD();
        ASSERT_EQ(1, m_ird.MakeIRD(base.c_str(), src.c_str(), names, 1));
        ASSERT_EQ(1, m_ird.OpenIRD(base.c_str(), 1));
    }
    int32_t Load(const char *name)
    {
        ArCArchive archive((std::string("\\Skill\\") + name).c_str(), 3, &m_ird);
        return m_player.LoadAnimation(archive);
    }
    // Packs and loads one skill file.
    int32_t LoadOne(const RsSkillFileWriter &w)
    {
        char name[32];
        snprintf(name, sizeof(name), "sk%06d.skl", w.nSkillID);
        Pack({{name, w.Bytes()}});
        return Load(name);
    }
    // Adds an instance, sets its speed, then activates it. AddAnimation alone leaves it waiting,
    // with no calls on a step. Without an instance it returns what AddAnimation gave, NO_SLOT for
    // a skill that is not loaded.
    int8_t Play(int32_t id, float speed = 1.0f)
    {
        const int8_t slot = m_player.AddAnimation(id, false);
        RsCAnimation *animation = m_player.GetAnimation(id, slot);
        if (!animation)
            return slot;
        animation->SetAnimationSpeed(speed);
        animation->Activate(true);
        return slot;
    }
    Calls Step(float seconds)
    {
        m_player.Action(seconds);
        return m_bridge.Take();
    }

    ScratchDir m_dir;
    KoCIRD m_ird;
    int m_nPacks = 0;
    RecordingBridge m_bridge;
    RsCDiskPlayer m_player;
};

TEST_F(RsCDiskPlayerTest, TimelinesMakeTheirCallsInOrder)
{
    const struct
    {
        const char *what;
        std::function<void(RsSkillFileWriter &)> write;
        float speed;
        std::vector<float> steps;
        std::vector<Calls> calls; // per step
    } cases[] = {
        {"an entry on a step's end frame is called once",
         [](RsSkillFileWriter &w) {
             w.Motion(2, RSROLE_ACTOR, 7);
             w.TraceBegin(3);
         },
         1.0f,
         {0.25f, 0.25f},
         {{"Motion 1/1 0x100 7"}, {"TraceBegin 1/1"}}},
        {"a speed of 2 crosses twice the frames",
         [](RsSkillFileWriter &w) {
             // Twice 0.25 s at 8 frames a second is 4 frames: the first step takes frames 0 to 4,
             // the second 5 to 8, short of the last frame 10.
             w.Motion(2, RSROLE_ACTOR, 7);
             w.TraceBegin(3);
             w.TraceEnd(5);
         },
         2.0f,
         {0.25f, 0.25f},
         {{"Motion 1/1 0x100 7", "TraceBegin 1/1"}, {"TraceEnd 1/1"}}},
        {"frame 0 comes with the first step, the frames of the file's order within a frame",
         [](RsSkillFileWriter &w) {
             w.StopMotion(1, RSROLE_OTHER);
             w.Material(0, RSROLE_TARGET | RSROLE_ACTIVEOBJECT, 1, 0.5f, 0, 1);
             w.CameraOffset(1, 4, 0.5f);
             w.TraceFactor(1, 2.5f);
         },
         1.0f,
         {0.0f, 0.125f},
         {{"Material 1/1 0x1200 1 0.5 0 1"}, {"StopMotion 1/1 0x400", "CameraOffset 1 4 0.5", "TraceFactor 1/1 2.5"}}},
        {"the attack, notifying and last frames after the entries of their frame",
         [](RsSkillFileWriter &w) {
             // The steps end on frames 2, 6 and 8; the third would reach 10 but stops at the last
             // frame. On frame 8 the motion comes first, then Notify, then End, and the fourth
             // step finds nothing left to play.
             w.nAttackFrame = 2;
             w.nNotifyingFrame = 8;
             w.nLastFrame = 8;
             w.Motion(8, RSROLE_TARGET, 3);
             w.Motion(2, RSROLE_ACTOR, 1);
         },
         1.0f,
         {0.25f, 0.5f, 0.5f, 0.5f},
         {{"Motion 1/1 0x100 1", "Critical 1/1 6"}, {}, {"Motion 1/1 0x200 3", "Notify 1/1", "End 1/1"}, {}}},
        {"a long step crosses everything at once",
         [](RsSkillFileWriter &w) {
             w.nAttackFrame = 1;
             w.nNotifyingFrame = 4;
             w.nLastFrame = 6;
             w.TraceBegin(2);
             w.TraceEnd(6);
         },
         1.0f,
         {100.0f},
         {{"Critical 1/1 6", "TraceBegin 1/1", "Notify 1/1", "TraceEnd 1/1", "End 1/1"}}},
        {"a speed of 0 holds the instance",
         [](RsSkillFileWriter &w) { w.TraceBegin(1); },
         0.0f,
         {1.0f, 1.0f},
         {{}, {}}},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        RsSkillFileWriter w;
        w.fFPS = 8.0f;
        // Frame 10 lies beyond the steps of the cases that do not set these themselves, which
        // keeps Critical, Notify and End out of their lists.
        w.nLastFrame = w.nAttackFrame = w.nNotifyingFrame = 10;
        c.write(w);
        ASSERT_EQ(1, LoadOne(w));
        ASSERT_EQ(1, Play(1, c.speed));
        for (size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(c.calls[i], Step(c.steps[i])) << "step " << i;
        m_player.RemoveAnimation(1, 1, false);
        m_bridge.Take();
    }
}

TEST_F(RsCDiskPlayerTest, EveryStepAsksForTheActorsMatrixOfActivatedInstancesOnly)
{
    RsSkillFileWriter w;
    w.nSkillID = 5;
    w.nLastFrame = w.nAttackFrame = w.nNotifyingFrame = 100;
    ASSERT_EQ(5, LoadOne(w));
    m_bridge.m_bMatrices = true;
    const int8_t prepared = m_player.AddAnimation(5, false);
    const int8_t playing = Play(5);
    ASSERT_EQ(1, prepared);
    ASSERT_EQ(2, playing);
    EXPECT_EQ(Calls{"Matrix 5/2 0x100 bone 0 index 0"}, Step(0.1f));
    EXPECT_EQ(Calls{"Matrix 5/2 0x100 bone 0 index 0"}, Step(0.1f));
    m_player.GetAnimation(5, prepared)->UpdatePathBaseMatrix();
    EXPECT_EQ(Calls{"Matrix 5/1 0x100 bone 0 index 0"}, m_bridge.Take());

    // Nothing advances before Start or after Stop; a held instance stays where it is.
    m_player.Stop();
    EXPECT_EQ(Calls{}, Step(100.0f));
    m_player.Start();
    m_player.GetAnimation(5, playing)->Activate(false);
    EXPECT_EQ(Calls{}, Step(100.0f));
}

TEST_F(RsCDiskPlayerTest, AnInstanceRemovedInsideItsEndIsGone)
{
    RsSkillFileWriter w;
    w.nSkillID = 7;
    w.nLastFrame = w.nNotifyingFrame = 4;
    w.nAttackFrame = 1;
    w.TraceEnd(4);
    ASSERT_EQ(7, LoadOne(w));
    m_bridge.m_pRemoveOnEnd = &m_player;
    ASSERT_EQ(1, Play(7));
    // At the default rate of 10 one second would reach frame 10, but the timeline stops at 4. The
    // removal happens inside the last call.
    EXPECT_EQ((Calls{"Critical 7/1 6", "TraceEnd 7/1", "Notify 7/1", "End 7/1"}), Step(1.0f));
    EXPECT_TRUE(m_bridge.m_bGoneInEnd);
    EXPECT_EQ(nullptr, m_player.GetAnimation(7, 1));
    EXPECT_EQ(Calls{}, Step(1.0f));
    // Its slot is free again.
    EXPECT_EQ(1, m_player.AddAnimation(7, false));
}

// Two motions share frame 1. The first one's callback removes the instance in the middle of that
// frame, and the second motion, the trace of frame 2 and the end calls must all stay out. The
// player therefore has to notice after a callback that the instance is gone.
TEST_F(RsCDiskPlayerTest, AnInstanceStoppedFromACallbackMakesNoMoreCalls)
{
    RsSkillFileWriter w;
    w.nSkillID = 8;
    w.nLastFrame = w.nAttackFrame = w.nNotifyingFrame = 4;
    w.Motion(1, RSROLE_TARGET, 2);
    w.Motion(1, RSROLE_ACTOR, 3);
    w.TraceBegin(2);
    ASSERT_EQ(8, LoadOne(w));
    ASSERT_EQ(1, Play(8));
    m_bridge.m_OnMotion = [this](int32_t id, int8_t slot) { m_player.RemoveAnimation(id, slot, false); };
    EXPECT_EQ(Calls{"Motion 8/1 0x200 2"}, Step(10.0f));
    EXPECT_EQ(nullptr, m_player.GetAnimation(8, 1));
}

TEST_F(RsCDiskPlayerTest, EffectInstancesMoveWithTheirMainOneAndGoWithIt)
{
    RsSkillFileWriter main, effect;
    main.nSkillID = 10;
    main.nLastFrame = main.nAttackFrame = main.nNotifyingFrame = 4;
    effect.nSkillID = 11;
    effect.nLastFrame = effect.nAttackFrame = effect.nNotifyingFrame = 2;
    effect.TraceBegin(0);
    effect.Sound(1, "never.wav");
    Pack({{"sk000010.skl", main.Bytes()}, {"sk000011.skl", effect.Bytes()}});
    ASSERT_EQ(10, Load("sk000010.skl"));
    ASSERT_EQ(11, Load("sk000011.skl"));
    const int8_t a = m_player.AddAnimation(11, true);
    const int8_t b = m_player.AddAnimation(11, true);
    const int8_t slot = Play(10);
    ASSERT_EQ(1, slot);
    m_player.GetAnimation(10, slot)->SetEffectAnimations(m_player.GetAnimation(11, a), m_player.GetAnimation(11, b));
    // Activated alone, an effect instance still calls nothing.
    m_player.GetAnimation(11, a)->Activate(true);
    m_player.GetAnimation(11, a)->UpdatePathBaseMatrix();
    // 0.2 s is 2 frames, the effect's own last frame and half of the main one's. Nothing is called
    // and the effect instance stays, since its life hangs on the main instance and not on its own
    // end.
    EXPECT_EQ(Calls{}, Step(0.2f));
    EXPECT_NE(nullptr, m_player.GetAnimation(11, a));
    EXPECT_EQ((Calls{"Critical 10/1 6", "Notify 10/1", "End 10/1"}), Step(1.0f));
    EXPECT_EQ(nullptr, m_player.GetAnimation(10, slot));
    EXPECT_EQ(nullptr, m_player.GetAnimation(11, a));
    EXPECT_EQ(nullptr, m_player.GetAnimation(11, b));

    // Removed by the game, the main instance takes its effect instances along.
    const int8_t c = m_player.AddAnimation(11, true);
    const int8_t again = Play(10);
    m_player.GetAnimation(10, again)->SetEffectAnimations(nullptr, m_player.GetAnimation(11, c));
    // Removal is silent: the effect instance goes too, but no End is called for either.
    m_player.RemoveAnimation(10, again, false);
    EXPECT_EQ(nullptr, m_player.GetAnimation(11, c));
    EXPECT_EQ(Calls{}, m_bridge.Take());
}

TEST_F(RsCDiskPlayerTest, SoundsPlayAndAreReleasedWhenTheInstanceEnds)
{
    RsSkillFileWriter w;
    w.nSkillID = 12;
    w.nLastFrame = w.nAttackFrame = w.nNotifyingFrame = 4;
    w.Sound(1, "sound\\hit.wav");
    w.Sound(2, "sound\\swing.wav");
    ASSERT_EQ(12, LoadOne(w));
    ASSERT_EQ(1, Play(12));
    // 0.25 s at 10 frames a second is frame 2.5, past both sounds. Each is created when its frame
    // comes, not when the skill is loaded or the instance added.
    EXPECT_EQ((Calls{"CreateSound sound\\hit.wav", "CreateSound sound\\swing.wav"}), Step(0.25f));
    // Sounds are released after Notify but before End, in the order they were created; by the time
    // the bridge may remove the instance it holds none.
    EXPECT_EQ((Calls{"Critical 12/1 6", "Notify 12/1", "ReleaseSound sound\\hit.wav played 1",
                     "ReleaseSound sound\\swing.wav played 1", "End 12/1"}),
              Step(1.0f));

    // Removed early, the instance releases its sounds then.
    ASSERT_EQ(1, Play(12));
    EXPECT_EQ(Calls{"CreateSound sound\\hit.wav"}, Step(0.15f));
    m_player.RemoveAnimation(12, 1, false);
    EXPECT_EQ(Calls{"ReleaseSound sound\\hit.wav played 1"}, m_bridge.Take());
    // And at Finish, with every instance and skill.
    ASSERT_EQ(1, Play(12));
    Step(0.15f);
    m_bridge.Take();
    m_player.Finish();
    EXPECT_EQ(Calls{"ReleaseSound sound\\hit.wav played 1"}, m_bridge.Take());
    EXPECT_EQ(nullptr, m_player.GetAnimation(12, 1));
    EXPECT_EQ(RsCDiskPlayer::NO_SLOT, m_player.AddAnimation(12, false));
}

TEST_F(RsCDiskPlayerTest, SlotsPerSkill)
{
    RsSkillFileWriter w;
    w.nSkillID = 20;
    w.nLastFrame = w.nAttackFrame = w.nNotifyingFrame = 2;
    EXPECT_EQ(RsCDiskPlayer::NO_SLOT, m_player.AddAnimation(20, false)); // never loaded
    EXPECT_EQ(255, uint8_t(m_player.AddAnimation(20, false)));
    ASSERT_EQ(20, LoadOne(w));
    EXPECT_EQ(1, m_player.AddAnimation(20, false));
    EXPECT_EQ(2, m_player.AddAnimation(20, false));
    EXPECT_NE(m_player.GetAnimation(20, 1), m_player.GetAnimation(20, 2));
    EXPECT_EQ(3, m_player.AddAnimation(20, true));
    m_player.RemoveAnimation(20, 2, false);
    EXPECT_EQ(nullptr, m_player.GetAnimation(20, 2));
    // Slot 2 is the gap between 1 and 3 and is filled before a new number is used.
    EXPECT_EQ(2, m_player.AddAnimation(20, false)); // given again
    EXPECT_EQ(nullptr, m_player.GetAnimation(20, 9));
    EXPECT_EQ(nullptr, m_player.GetAnimation(21, 1));

    // Slot 0 answers the loaded skill's timing, whatever plays.
    RsCAnimation *loaded = m_player.GetAnimation(20, 0);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(10.0f, loaded->GetAnimationFPS());
    EXPECT_EQ(2, loaded->GetNotifyingFrame());

    // Every slot taken: the next is refused, with a line.
    DebugCapture log;
    // Slots 1 to 3 are taken, so 251 more fill 4 to 254. As 0 means the loaded skill and 255 means
    // no slot, 254 is the last one to give; in an int8_t it is -2.
    int8_t last = 0;
    for (int i = 0; i < 251; ++i)
        last = m_player.AddAnimation(20, false);
    EXPECT_EQ(int8_t(254), last);
    EXPECT_EQ(RsCDiskPlayer::NO_SLOT, m_player.AddAnimation(20, false));
    EXPECT_NE(std::string::npos,
              log.Text().find("RsCDiskPlayer::AddAnimation: skill 20 plays in every slot already\n"));
}

TEST_F(RsCDiskPlayerTest, AnInstanceStartedBeforeAnUnloadPlaysToItsEnd)
{
    RsSkillFileWriter w;
    w.nSkillID = 30;
    w.nLastFrame = w.nAttackFrame = w.nNotifyingFrame = 4;
    w.Motion(3, RSROLE_ACTOR, 9);
    ASSERT_EQ(30, LoadOne(w));
    ASSERT_EQ(1, Play(30));
    EXPECT_EQ(Calls{}, Step(0.1f));
    // The instance stands at frame 1 of 4 here. It keeps what it needs from the file, so the
    // motion of frame 3 still comes, while new instances and the skill's slot 0 are refused at
    // once.
    m_player.UnloadAnimation(30);
    EXPECT_EQ(RsCDiskPlayer::NO_SLOT, m_player.AddAnimation(30, false));
    EXPECT_EQ(nullptr, m_player.GetAnimation(30, 0));
    // Filled beforehand to show that a failed GetRegion empties the vector instead of leaving old
    // regions in it.
    std::vector<RsSRegion> regions(3);
    EXPECT_EQ(0, m_player.GetRegion(30, regions));
    EXPECT_TRUE(regions.empty());
    EXPECT_EQ((Calls{"Motion 30/1 0x100 9", "Critical 30/1 6", "Notify 30/1", "End 30/1"}), Step(1.0f));
    EXPECT_EQ(nullptr, m_player.GetAnimation(30, 1));
}

TEST_F(RsCDiskPlayerTest, RegionsMaterialsAndWhatIsKept)
{
    RsSkillFileWriter w;
    w.nSkillID = 40;
    w.nLastFrame = w.nAttackFrame = w.nNotifyingFrame = 4;
    w.Region(2, 7, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    w.Region(3, 0, {0, 0, 0, 0, 0, 0, 0, 0, -1});
    w.Material(0, RSROLE_OTHER, 0.25f, 0.5f, 0.75f, 1.0f);
    ASSERT_EQ(40, LoadOne(w));
    std::vector<RsSRegion> regions;
    // The 1 means the skill was found; it is not a count, as two regions come back.
    ASSERT_EQ(1, m_player.GetRegion(40, regions));
    ASSERT_EQ(2u, regions.size());
    EXPECT_EQ(7, regions[0].wFlag);
    EXPECT_EQ(5.0f, regions[0].vSize.y);
    EXPECT_EQ(-1.0f, regions[1].vDirection.z);
    ASSERT_EQ(1, Play(40));
    EXPECT_EQ(Calls{"Material 40/1 0x400 0.25 0.5 0.75 1"}, Step(0.0f));

    VaMatrix4 camera;
    camera.SetIdentity();
    camera.m[3][0] = 12.0f;
    m_player.SetSFXCameraMatrix(camera);
    EXPECT_EQ(12.0f, m_player.GetSFXCameraMatrix().m[3][0]);
    // The matrix's address serves only as a pointer value to compare. It is set back to null
    // because g_GlobalConstant would otherwise keep the address of a local.
    g_GlobalConstant.SetVane3D3(reinterpret_cast<VaIVane3D3 *>(&camera));
    EXPECT_EQ(reinterpret_cast<VaIVane3D3 *>(&camera), g_GlobalConstant.GetVane3D3());
    g_GlobalConstant.SetVane3D3(nullptr);
    // Drawing draws nothing and changes nothing.
    m_player.Render(nullptr, false, false);
    m_player.RenderAnimation(nullptr, 40, 1);
    EXPECT_EQ(Calls{}, m_bridge.Take());
}

TEST_F(RsCDiskPlayerTest, RefusedFilesAreLoggedWithTheirName)
{
    RsSkillFileWriter good;
    good.nSkillID = 50;
    RsSkillFileWriter bad;
    bad.nSkillID = 51;
    bad.TraceBegin(99);
    std::string big = good.Bytes();
    // One byte over the limit: the player refuses this by size, with its own line instead of the
    // parser's.
    big.resize(RsCSkillFile::MAX_FILE_SIZE + 1);
    Pack({{"sk000050.skl", good.Bytes()}, {"sk000051.skl", bad.Bytes()}, {"sk000052.skl", big}});
    DebugCapture log;
    EXPECT_EQ(50, Load("sk000050.skl"));
    EXPECT_EQ(0, Load("sk000051.skl"));
    EXPECT_EQ(0, Load("sk000052.skl"));
    EXPECT_EQ(0, Load("sk000053.skl"));
    EXPECT_NE(std::string::npos,
              log.Text().find("RsCSkillFile: \\Skill\\sk000051.skl: an entry's frame outside 0 to the last frame\n"));
    EXPECT_NE(std::string::npos,
              log.Text().find("RsCDiskPlayer::LoadAnimation: \\Skill\\sk000052.skl: larger than 1 MiB\n"));
    EXPECT_NE(std::string::npos,
              log.Text().find("RsCDiskPlayer::LoadAnimation: \\Skill\\sk000053.skl: the file is not open\n"));
    EXPECT_EQ(RsCDiskPlayer::NO_SLOT, m_player.AddAnimation(51, false));
}

// A loader thread reloads four skills 40 times each while the main thread adds, steps, removes and
// unloads them. RecordingBridge has no lock, so loading must make no bridge calls, and the main
// thread leaves the archive alone until the loader is done.
TEST_F(RsCDiskPlayerTest, LoadingOnASecondThreadWhileTheMainThreadPlays)
{
    std::map<std::string, std::string> files;
    for (int32_t id = 60; id < 64; ++id)
    {
        RsSkillFileWriter w;
        w.nSkillID = id;
        w.nLastFrame = w.nAttackFrame = w.nNotifyingFrame = 3;
        w.Motion(1, RSROLE_ACTOR, id);
        w.Sound(2, "s.wav");
        char name[32];
        snprintf(name, sizeof(name), "sk%06d.skl", id);
        files[name] = w.Bytes();
    }
    Pack(files);
    m_bridge.m_pRemoveOnEnd = &m_player;
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int round = 0; round < 40; ++round)
        {
            for (const auto &[name, bytes] : files)
                EXPECT_LT(59, Load(name.c_str()));
        }
        done = true;
    });
    int ends = 0;
    bool reloaded = false;
    // The main thread plays while the loader runs its rounds, then at most 100 rounds more.
    for (int round = 0, after = 0; after < 100 && !(reloaded && ends > 8); ++round)
    {
        if (reloaded)
            ++after;
        else if (done)
        {
            // The loader has let go of the archive: whatever the last unload left out comes back.
            for (const auto &[name, bytes] : files)
                Load(name.c_str());
            // From here no skill is unloaded again, as done stays true, so further Play calls get
            // a slot and the loop reaches its nine ends within a few rounds.
            reloaded = true;
        }
        for (int32_t id = 60; id < 64; ++id)
        {
            const int8_t slot = Play(id);
            if (slot != RsCDiskPlayer::NO_SLOT && round % 3 == 0)
                m_player.RemoveAnimation(id, slot, false);
            if (round % 5 == 0 && !done)
                m_player.UnloadAnimation(id);
        }
        m_player.Action(0.2f);
        for (const std::string &call : m_bridge.Take())
            ends += call.rfind("End ", 0) == 0;
    }
    // The loop ends only after done was seen, so the thread has no loads left; it must be joined
    // before the locals it refers to go away.
    loader.join();
    EXPECT_LT(0, ends);
}
} // namespace
