/*
 * Checks how references that name a resource by class id and name are read, written, bound,
 * copied, replaced and given back. The fixture fills a context's collection with one image, one
 * wave and one font, and a test binds references against that collection and then looks at
 * players, sounds and reference counts. Binding resolves the name to an object, and unbinding or
 * destroying the reference drops what it held. The collection holds the fixture's only reference
 * to its resources, so the fixture's pointers are good only while the resource stays in it. Two
 * tests work without the fixture on the stored form of a reference, and the last one looks at a
 * bare page context.
 */
#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "MBufferedStream.h"
#include "MClassRecord.h"
#include "MDib.h"
#include "MFileDescriptorStream.h"
#include "MFileStream.h"
#include "MFontInfo.h"
#include "MImageInfo.h"
#include "MKitControlClasses.h"
#include "MMemoryReadStream.h"
#include "MPageContext.h"
#include "MRectObject.h"
#include "MResourceCollection.h"
#include "MSoundInfo.h"
#include "TestSupport/MTestResource2D.h"
#include "TestSupport/MTestResourceContext.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Builds a stored reference by hand: the four bytes of the class id, the name with its terminating
// zero, then each value as four bytes in the machine's own order. "run" with four values gives 4 +
// 4 + 16 = 24 bytes.
std::string Reference(uint32_t classId, const char *name, std::initializer_list<int32_t> values)
{
    std::string bytes(reinterpret_cast<const char *>(&classId), 4);
    bytes += std::string(name) + '\0';
    for (int32_t v : values)
        bytes.append(reinterpret_cast<const char *>(&v), 4);
    return bytes;
}

// Reads the bytes through a buffered stream over memory and passes their full length as the
// payload size. The result is the number of bytes consumed, or -1 when the payload is too short,
// so a good read must return exactly bytes.size().
int32_t ReadInfo(MResource2DInfo &info, const std::string &bytes)
{
    MMemoryReadStream source(bytes.data(), static_cast<int32_t>(bytes.size()));
    MBufferedStream stream(&source, 0);
    return static_cast<MIObject &>(info).Read(&stream, static_cast<int32_t>(bytes.size()));
}

// A control holding one reference of each kind, giving them back when destroyed.
class MRefControl : public MRectObject
{
  public:
    // Passing the collection on to Unbind is what lets a resource leave it after its last user;
    // the tests that call Unbind(nullptr) only drop the reference.
    void DropResources(MIResources *resources) override
    {
        m_Image.Unbind(resources);
        m_Sound.Unbind(resources);
        m_Font.Unbind(resources);
    }
    void Bind(MIResources *resources) override
    {
        m_Image.Bind(resources);
        m_Sound.Bind(resources);
        m_Font.Bind(resources);
    }

    MImageInfo m_Image;
    MSoundInfo m_Sound;
    MFontInfo m_Font;
};

// Each test gets a fresh context with its own three resources. References declared inside a test
// body are destroyed before TearDown runs, so their players are already gone when the count is
// compared.
class MResourceRefs : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        MRegisterKitControlClasses();
        // The player count is static and shared by the whole test run, so it is compared with its
        // value at the start and not with zero.
        m_nPlayersBefore = MTestPlayer::s_nAlive;
        m_pContext = new MTestResourceContext;
        m_pImage = Add(new MTestResource2D("Button", 5));
        m_pWave = Add(new MTestWave("Click"));
        m_pFont = Add(new MTestFont("Gulim"));
    }
    void TearDown() override
    {
        // The context goes first, and its collection and resources with it; a player still alive
        // after that was leaked by a reference.
        static_cast<MIPageContext *>(m_pContext)->Release();
        EXPECT_EQ(m_nPlayersBefore, MTestPlayer::s_nAlive);
    }
    // Insert takes a reference of its own, so the one from new is released here and the collection
    // becomes the owner. The returned pointer is borrowed: once the resource leaves the
    // collection, nothing in the fixture keeps it alive.
    template <typename T> T *Add(T *resource)
    {
        Resources()->Insert(Resources()->End(), static_cast<MIResource *>(static_cast<MResource *>(resource)));
        static_cast<MIResource *>(static_cast<MResource *>(resource))->Release();
        return resource;
    }
    MIResources *Resources()
    {
        return m_pContext->GetResources();
    }
    // Find matches the object whichever interface is passed: resources go in as MIResource, yet
    // the tests look them up as MIWave, MIFont or MIResource2D.
    bool Held(MIUnknown *resource)
    {
        return Resources()->Find(resource) != nullptr;
    }
    // Makes a control with its page context set before Bind, as the later teardown depends on that
    // context's flag. The font reference gets no class id because MFontInfo starts with its own,
    // 0x01010300. The caller owns the control and must pass it to Destroy.
    MRefControl *Control(const char *image, const char *sound, const char *font)
    {
        auto *control = new MRefControl;
        control->SetPageContext(m_pContext);
        control->m_Image.m_nClassID = 0x01010200;
        control->m_Image.m_Name = image;
        control->m_Sound.m_nClassID = 0x01030100;
        control->m_Sound.m_Name = sound;
        control->m_Font.m_Name = font;
        static_cast<MIBase2D *>(control)->Bind(Resources());
        return control;
    }
    // Destroy takes the control apart and gives its resources back; Release then drops the
    // reference left from new. The pointer is dead afterwards.
    void Destroy(MRefControl *control)
    {
        static_cast<MIBase2D *>(control)->Destroy();
        static_cast<MIBase2D *>(control)->Release();
    }

    int m_nPlayersBefore = 0;
    MTestResourceContext *m_pContext = nullptr;
    MTestResource2D *m_pImage = nullptr;
    MTestWave *m_pWave = nullptr;
    MTestFont *m_pFont = nullptr;
};
} // namespace

TEST(MResource2DInfo, PayloadWithAndWithoutTheLoopWord)
{
    MResource2DInfo info;
    EXPECT_EQ(0x02010040u, static_cast<MIObject &>(info).GetClassID());
    // Three values are the form without the loop word: first, end and start. The loop field must
    // then read as 0.
    const std::string older = Reference(0x01010200, "walk", {1, 4, 2});
    ASSERT_EQ(static_cast<int32_t>(older.size()), ReadInfo(info, older)); // 12 + n + 1 bytes
    EXPECT_EQ(0x01010200u, info.m_nClassID);
    EXPECT_STREQ("walk", info.m_Name);
    EXPECT_EQ(1, info.m_Range.first);
    EXPECT_EQ(4, info.m_Range.end);
    EXPECT_EQ(2, info.m_Range.start);
    EXPECT_EQ(0u, info.m_Range.loop);

    // The fourth value is 0x101, with a higher bit set as well, to show that only bit 0 reaches
    // the loop field: 0x101 & 1 = 1.
    const std::string newer = Reference(0x01010100, "run", {0, 3, 0, 0x101});
    ASSERT_EQ(static_cast<int32_t>(newer.size()), ReadInfo(info, newer));
    EXPECT_EQ(1u, info.m_Range.loop); // bit 0 of the word
    EXPECT_EQ(3, info.m_Range.end);

    DebugCapture log;
    // Two values end the payload before the play range is complete, so the read fails and logs
    // why.
    EXPECT_EQ(-1, ReadInfo(info, Reference(0x01010200, "cut", {1, 4})));
    EXPECT_NE(std::string::npos, log.Text().find("play range"));
    // Two bytes cannot even hold the class id.
    EXPECT_EQ(-1, ReadInfo(info, std::string("\1\2", 2)));
}

TEST(MResource2DInfo, WritesTheLoopWordAndTheNameWithoutItsExtension)
{
    ScratchDir dir;
    const std::string path = dir.File("info");
    // ReadChunkHeader below hands back a class record and not a bare id, so the records are
    // registered first.
    MRegisterKitControlClasses();
    MResource2DInfo info;
    info.m_nClassID = 0x01010200;
    info.m_Name = "walk.bmp";
    // The order is first, end, start, loop.
    info.m_Range = {1, 4, 2, 1};
    {
        // The inner scope destroys the writing stream before the same path is opened for reading.
        MFileDescriptorStream file;
        ASSERT_TRUE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
        // Chunk header 8, class id 4, "walk" with its zero 5, play range 16: 33 bytes. The ".bmp"
        // is not counted because it is not written.
        EXPECT_EQ(8 + 4 + 5 + 16, static_cast<MIObject &>(info).Write(&file, 0));
    }
    MFileStream file;
    ASSERT_TRUE(file.Open(path.c_str(), MFileStream::MODE_READ));
    MClassRecord *record = nullptr;
    int32_t payload = 0;
    // The header takes 8 of the 33 bytes and leaves a payload of 25, which the read below must
    // consume in full.
    ASSERT_EQ(8, ReadChunkHeader(&file, &record, &payload));
    EXPECT_EQ(&MResource2DInfo::s_Class, record);
    MResource2DInfo read;
    EXPECT_EQ(payload, static_cast<MIObject &>(read).Read(&file, payload));
    EXPECT_STREQ("walk", read.m_Name);
    EXPECT_EQ(0, std::memcmp(&info.m_Range, &read.m_Range, sizeof(MPlayRange)));
}

TEST_F(MResourceRefs, ImageReferenceBindsAndKeepsItsPlayer)
{
    MImageInfo image;
    image.m_nClassID = 0x01010200;
    image.m_Name = "nothing";
    image.Bind(Resources());
    EXPECT_EQ(nullptr, image.GetPlayer()); // names no resource

    image.m_Name = "BUTTON"; // names compare without case
    // The start of 1 must reach the player that Bind makes, which the check on its range confirms.
    image.m_Range = {0, 2, 1, 0};
    image.Bind(Resources());
    MIPlayer *player = image.GetPlayer();
    ASSERT_NE(nullptr, player);
    EXPECT_EQ(1, static_cast<MTestPlayer *>(player)->m_Range.start);
    image.Bind(Resources()); // the same resource still in the collection: the player stays
    EXPECT_EQ(player, image.GetPlayer());
    EXPECT_EQ(1u, m_pImage->m_Players.size());

    // A bind that finds nothing leaves the old player in place; it does not clear it.
    image.m_nClassID = 0x01010100; // another class: a new resolve, which finds nothing
    image.Bind(Resources());
    EXPECT_EQ(player, image.GetPlayer());
    image.m_nClassID = 0x01010200;

    // Once the resource left the collection a bind makes a new player from its replacement.
    Resources()->Remove(Resources()->Find(static_cast<MIResource2D *>(m_pImage)));
    // The replacement has the same name in other letters, so the unchanged reference resolves to
    // it.
    auto *other = Add(new MTestResource2D("button", 2));
    image.Bind(Resources());
    ASSERT_NE(nullptr, image.GetPlayer());
    EXPECT_NE(player, image.GetPlayer());
    EXPECT_EQ(1u, other->m_Players.size());
    EXPECT_TRUE(image.UsesResource(static_cast<MIResource *>(static_cast<MResource *>(other))));
    EXPECT_FALSE(image.UsesResource(static_cast<MIResource *>(static_cast<MResource *>(m_pWave))));
}

TEST_F(MResourceRefs, ResetCoversTheWholeAnimation)
{
    // The image has 5 frames. Reset widens the range to 0 to 5 and keeps the start only if it lies
    // inside: 3 stays 3, while 7 and -1 become 0.
    for (auto [start, expected] : {std::pair{7, 0}, std::pair{3, 3}, std::pair{-1, 0}})
    {
        MImageInfo image;
        image.m_nClassID = 0x01010200;
        image.m_Name = "Button";
        image.m_Range = {2, 3, start, 0};
        image.Reset(); // no player: nothing
        EXPECT_EQ(2, image.m_Range.first);
        image.Bind(Resources());
        ASSERT_NE(nullptr, image.GetPlayer());
        image.Reset();
        EXPECT_EQ(0, image.m_Range.first);
        EXPECT_EQ(5, image.m_Range.end);
        EXPECT_EQ(expected, image.m_Range.start);
    }
}

// Each bound image reference adds one to the resource's count, so the count shows who still holds
// it: before + 2 with two references, before + 1 once one is overwritten, and before again after
// the scope ends.
TEST_F(MResourceRefs, AssigningAnImageReferenceMakesASecondPlayer)
{
    const int32_t before = m_pImage->Count();
    {
        MImageInfo first;
        first.m_nClassID = 0x01010200;
        first.m_Name = "Button";
        first.m_Range = {0, 5, 2, 1};
        first.Bind(Resources());
        MImageInfo second;
        // Assigning from another MImageInfo also makes a player, from the same resource and with
        // the copied range, so the two references play independently.
        second.Assign(first);
        ASSERT_NE(nullptr, second.GetPlayer());
        EXPECT_NE(first.GetPlayer(), second.GetPlayer());
        EXPECT_EQ(2u, m_pImage->m_Players.size());
        EXPECT_EQ(2, static_cast<MTestPlayer *>(second.GetPlayer())->m_Range.start);
        EXPECT_STREQ("Button", second.m_Name);
        EXPECT_EQ(before + 2, m_pImage->Count());

        // The plain form copies the data and drops the player.
        MResource2DInfo plain;
        plain.m_Name = "Other";
        // The static type of the argument picks the overload: a MResource2DInfo has no player to
        // follow, so the old one is released.
        second.Assign(plain);
        EXPECT_EQ(nullptr, second.GetPlayer());
        EXPECT_STREQ("Other", second.m_Name);
        EXPECT_EQ(before + 1, m_pImage->Count());
    }
    EXPECT_EQ(before, m_pImage->Count()); // each reference released its own
}

TEST_F(MResourceRefs, ReplaceResourceTakesTheNewClassAndName)
{
    MImageInfo image;
    image.m_nClassID = 0x01010200;
    image.m_Name = "Button";
    image.Bind(Resources());
    // Neither object is put into the collection; ReplaceResource binds straight to the object it
    // is given. The test therefore keeps the references from new and must release both itself.
    auto *list = new MTestResource2D("Sparkle", 3);
    auto *unrelated = new MTestResource2D("Unrelated");
    image.ReplaceResource(static_cast<MIResource2D *>(unrelated), static_cast<MIResource2D *>(list));
    EXPECT_STREQ("Button", image.m_Name); // not its resource: nothing
    // Class id and name are taken from the new resource, so a later bind looks for "Sparkle" and
    // not for "Button".
    image.ReplaceResource(static_cast<MIResource2D *>(m_pImage), static_cast<MIResource2D *>(list));
    EXPECT_STREQ("Sparkle", image.m_Name);
    EXPECT_EQ(0x01010200u, image.m_nClassID);
    ASSERT_NE(nullptr, image.GetPlayer());
    EXPECT_EQ(1u, list->m_Players.size());
    EXPECT_TRUE(image.UsesResource(static_cast<MIResource *>(static_cast<MResource *>(list))));
    // The image lets go of its resource before the test releases its own reference.
    image.Unbind(nullptr);
    static_cast<MIResource2D *>(list)->Release();
    static_cast<MIResource2D *>(unrelated)->Release();
}

TEST_F(MResourceRefs, SoundAndFontReferences)
{
    MSoundInfo sound;
    EXPECT_EQ(0u, sound.m_nClassID);
    sound.m_nClassID = 0x01030100;
    sound.m_Name = "click";
    sound.Bind(Resources());
    ASSERT_NE(nullptr, sound.GetSound());
    sound.GetSound()->Play(false);
    EXPECT_EQ(1, m_pWave->m_nPlayed);
    // Uses compares objects, whichever of their interfaces is handed in.
    EXPECT_TRUE(sound.UsesResource(static_cast<MIResource *>(static_cast<MResource *>(m_pWave))));
    EXPECT_TRUE(sound.UsesResource(static_cast<MIWave *>(m_pWave)));
    EXPECT_FALSE(sound.UsesResource(static_cast<MIResource *>(static_cast<MResource *>(m_pFont))));

    MSoundInfo copy;
    // Unlike images, sounds are shared: the copy points at the same object and only adds a
    // reference.
    copy.Assign(sound);
    EXPECT_EQ(sound.GetSound(), copy.GetSound());
    EXPECT_EQ(3, m_pWave->Count()); // the collection and both references
    // The cast to the base picks the plain overload, which copies the data and drops the sound.
    // The wave's count falls from 3 to 2.
    copy.Assign(static_cast<const MResourceInfo &>(sound));
    EXPECT_EQ(nullptr, copy.GetSound());

    auto *other = new MTestWave("Beep");
    // The reference moves from the old wave to the new one, which leaves the old wave with the
    // collection's reference alone.
    sound.ReplaceResource(static_cast<MIResource *>(static_cast<MResource *>(m_pWave)),
                          static_cast<MIResource *>(static_cast<MResource *>(other)));
    EXPECT_EQ(static_cast<MIWave *>(other), sound.GetSound());
    EXPECT_EQ(1, m_pWave->Count());
    sound.Unbind(nullptr);
    // Only the reference from new is left, and it is released next.
    EXPECT_EQ(1, other->Count());
    static_cast<MIWave *>(other)->Release();

    MFontInfo font;
    EXPECT_EQ(0x01010300u, font.m_nClassID);
    font.m_Name = "GULIM";
    font.Bind(Resources());
    ASSERT_EQ(static_cast<MIFont *>(m_pFont), font.GetFont());
    EXPECT_TRUE(font.UsesResource(static_cast<MIResource *>(static_cast<MResource *>(m_pFont))));
    font.ReplaceResource(static_cast<MIResource *>(static_cast<MResource *>(m_pFont)), nullptr);
    EXPECT_EQ(static_cast<MIFont *>(m_pFont), font.GetFont()); // nothing to replace it with
}

TEST_F(MResourceRefs, DestroyedControlsGiveSharedResourcesBack)
{
    MRefControl *first = Control("Button", "Click", "Gulim");
    // The names differ from the first control's only in case, so both controls share the same
    // three resources.
    MRefControl *second = Control("button", "CLICK", "gulim");
    ASSERT_NE(nullptr, first->m_Image.GetPlayer());
    ASSERT_NE(nullptr, second->m_Sound.GetSound());
    ASSERT_NE(nullptr, second->m_Font.GetFont());
    // The second control still uses all three, so none may leave the collection yet.
    Destroy(first);
    EXPECT_TRUE(Held(static_cast<MIWave *>(m_pWave)));
    EXPECT_TRUE(Held(static_cast<MIFont *>(m_pFont)));
    EXPECT_TRUE(Held(static_cast<MIResource2D *>(m_pImage)));
    EXPECT_EQ(3, Resources()->GetCount());
    // The last user gives them back: the collection lets them go.
    Destroy(second);
    // From here the fixture's old pointers must not be used; the image is added anew below and its
    // field set again.
    EXPECT_EQ(0, Resources()->GetCount());

    // Without the page's flag nothing is given back.
    m_pImage = Add(new MTestResource2D("Button", 5));
    // With the flag cleared, the destroyed control drops its reference but leaves the image in the
    // collection, so the count stays at 1.
    m_pContext->SetFlag(0);
    Destroy(Control("Button", "", ""));
    EXPECT_EQ(1, Resources()->GetCount());
}

// The test registers no classes itself, so the single record comes from the context. It is
// compared by address: it has to be MDib's own static record, not a copy with the same name.
TEST(MPageContextRecords, HoldTheBitmapRecord)
{
    auto *context = new MPageContext;
    ASSERT_EQ(1u, context->GetClassRecords().size());
    EXPECT_EQ(&MDib::s_Class, context->GetClassRecords()[0]);
    EXPECT_STREQ("MDib", context->GetClassRecords()[0]->name);
    static_cast<MIPageContext *>(context)->Release();
}
