/*
 * Drives the static control, and the base class it shares with other page objects, through
 * loading, drawing, hit testing, property access, writing and cloning. Test bytes are built as
 * nested chunks in memory, read into a page or a control, then written to a scratch file and
 * compared by class id. The fixture gives each test a fresh context holding one picture and one
 * sound, and a renderer that records its calls. Statics made through the fixture are destroyed at
 * teardown before that context closes, after which the count of live players must be back where it
 * started.
 */
#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"
#include "MBufferedStream.h"
#include "MFileDescriptorStream.h"
#include "MFileStream.h"
#include "MKitControlClasses.h"
#include "TestSupport/SbClassListScope.h"
#include "MMemoryReadStream.h"
#include "MPage.h"
#include "TestSupport/MRecordingRenderer.h"
#include "MStatic.h"
#include "TestSupport/MTestResource2D.h"
#include "MTestRect.h"
#include "TestSupport/MTestResourceContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
// The size field counts the eight header bytes as well as the payload, so a payload of 3 bytes
// gets size 11. Nesting works by passing finished chunks, joined end to end, as the payload of an
// outer one.
std::string Chunk(uint32_t classId, const std::string &payload)
{
    MChunkHeader header = {classId, static_cast<uint32_t>(payload.size() + 8)};
    return std::string(reinterpret_cast<const char *>(&header), sizeof(header)) + payload;
}

// The terminating zero is part of the payload: "outer" gives 6 payload bytes and a size of 14.
std::string Name(const char *name)
{
    return Chunk(0x10, std::string(name) + '\0');
}

// The id as its four raw bytes in memory order, for searching in written data. The explicit length
// keeps zero bytes, which ids such as 0x02010000 contain and which would otherwise end the string
// early.
std::string Id(uint32_t classId)
{
    return std::string(reinterpret_cast<const char *>(&classId), 4);
}

std::string NameOf(MIBase2D *object)
{
    MString name;
    object->GetName(&name);
    return static_cast<const char *>(name);
}

// An empty child list gives null, so the end position is never dereferenced. No reference is added
// here; callers use the result while the parent still holds it and do not release it.
MIBase2D *FirstChild(MIBase2D *parent)
{
    return parent->Begin() == parent->End() ? nullptr : static_cast<MIBase2D *>(parent->Begin()->item);
}

// Both streams are locals over the caller's bytes, so loading has to be complete on return. A
// failed load is reported with EXPECT because ASSERT cannot be used in a function that returns a
// value; the page is handed back either way. The caller disposes of it with FreePage.
MPage *LoadPage(const std::string &bytes)
{
    auto *page = new MPage;
    MMemoryReadStream source(bytes.data(), static_cast<int32_t>(bytes.size()));
    MBufferedStream stream(&source, 0);
    EXPECT_TRUE(page->LoadFromStream(&stream, nullptr));
    return page;
}

// The collections are dropped first, while the page is still alive, and then the reference that
// LoadPage's new created.
void FreePage(MPage *page)
{
    page->ReleaseCollections();
    static_cast<MIObject *>(page)->Release();
}

// The chunk the object writes (its header first).
std::string Written(ScratchDir &dir, MIUnknown *object)
{
    // Each call uses the same scratch path, and the result is a copy of the file, so earlier
    // results stay usable after later calls. The inner block ends the stream's life before the
    // file is read back.
    const std::string path = dir.File("written");
    {
        MFileDescriptorStream file;
        EXPECT_TRUE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
        void *itf = nullptr;
        EXPECT_TRUE(object->QueryInterface(&MIID_OBJECT, &itf));
        // A bare header is 8 bytes, so a result above 8 means the object also wrote a payload. The
        // reference obtained from QueryInterface is given back right after.
        EXPECT_GT(static_cast<MIObject *>(itf)->Write(&file, 0), 8);
        static_cast<MIObject *>(itf)->Release();
    }
    return ReadWholeFile(path);
}

// Fixture that owns the context, the renderer and the statics made by NewStatic. Tests may bind,
// destroy or edit those statics, but the creation reference belongs to m_Objects unless a test
// removes the entry itself.
class MControls : public ::testing::Test
{
  protected:
    // The list holds the kit's records alone while a test runs: a stand-in of the same id that an
    // earlier test registered would be found first and make its pages' controls.
    SbClassListScope m_Classes;

    void SetUp() override
    {
        MRegisterKitControlClasses();
        // The draw log and the live count are static members that outlast a single test. The log
        // is emptied, while the count is taken as a baseline for the comparison in TearDown.
        MTestPlayer::s_Draws.clear();
        m_nPlayersBefore = MTestPlayer::s_nAlive;
        m_pContext = new MTestResourceContext;
        m_pImage = m_pContext->Add(new MTestResource2D("Pic", 5));
        m_pWave = m_pContext->Add(new MTestWave("Snd"));
        m_pRenderer = new MRecordingRenderer;
    }
    void TearDown() override
    {
        // Statics go before the context, since a bound one still refers to the context's
        // resources. Some tests have already destroyed an object listed here, so Destroy has to
        // tolerate a second call.
        for (MStatic *object : m_Objects)
        {
            static_cast<MIBase2D *>(object)->Destroy();
            static_cast<MIBase2D *>(object)->Release();
        }
        m_pContext->CloseContext();
        static_cast<MIPageContext *>(m_pContext)->Release();
        static_cast<MRenderer *>(m_pRenderer)->Release();
        // Checked last, when the statics and the context have been let go: a player still alive
        // now was leaked by the test or by the control.
        EXPECT_EQ(m_nPlayersBefore, MTestPlayer::s_nAlive);
    }
    // A static at (5, 6) with the rectangle (0, 0, 20, 20), naming the page's picture and sound.
    MStatic *NewStatic(const char *name, bool named = true)
    {
        auto *object = new MStatic;
        object->SetPageContext(m_pContext);
        object->SetName(name);
        const POINT at = {5, 6};
        object->SetPosition(&at);
        const RECT rect = {0, 0, 20, 20};
        object->SetRect(&rect);
        if (named)
        {
            MResource2DInfo image;
            image.m_nClassID = 0x01010200;
            image.m_Name = "Pic";
            // The third value is the start and the fourth the loop value; later tests read them
            // back as 3 and 1.
            image.m_Range = {0, 5, 3, 1};
            object->SetImageInfo(&image);
            MResourceInfo sound;
            sound.m_nClassID = 0x01030100;
            sound.m_Name = "Snd";
            object->SetSoundInfo(&sound);
        }
        // The list takes over the creation reference. A test that releases the object itself must
        // erase the entry first, or TearDown would touch freed memory.
        m_Objects.push_back(object);
        return object;
    }
    // The reference is cast down to its concrete type to reach the wave it was resolved to, as
    // opposed to the name and class id it merely stores.
    MIWave *Sound(MStatic *object)
    {
        return static_cast<MSoundInfo *>(object->GetSoundInfo())->GetSound();
    }

    ScratchDir m_Dir;
    int m_nPlayersBefore = 0;
    MTestResourceContext *m_pContext = nullptr;
    MTestResource2D *m_pImage = nullptr;
    MTestWave *m_pWave = nullptr;
    MRecordingRenderer *m_pRenderer = nullptr;
    std::vector<MStatic *> m_Objects;
};
} // namespace

// The low part of a chunk's class id carries the subclass: 0x0201002A is made by the record for
// 0x02010000 and keeps 0x2A as its subclass id. The test follows that value through loading,
// writing and loading again.
TEST_F(MControls, SubclassIdsThroughPages)
{
    const std::string bytes =
        Chunk(0x00100000, Chunk(0x02010000, Name("outer") + Chunk(0x0201002A, Name("inner")) +
                                                Chunk(0x027F0001, Name("lost")))); // a family without a record
    MPage *page = LoadPage(bytes);
    MIBase2D *outer = page->GetFirstChild();
    ASSERT_NE(nullptr, outer);
    EXPECT_EQ("outer", NameOf(outer));
    // Two child chunks were supplied, but the one with id 0x027F0001 matches no record and is
    // passed over without failing the load, which leaves one child.
    ASSERT_EQ(1, outer->GetCount());
    MIBase2D *inner = FirstChild(outer);
    EXPECT_EQ("inner", NameOf(inner));
    EXPECT_EQ(0x2Au, inner->GetSubclassID());
    EXPECT_NE(nullptr, MDynamicCast(inner, &MStatic::s_Class));

    // Written back under the subclass's id, and read again the same.
    std::string written = Written(m_Dir, static_cast<MIObject *>(page));
    EXPECT_NE(std::string::npos, written.find(Id(0x0201002A)));
    // A chunk starts with its class id, so the first four bytes of what an object writes show the
    // id it chose.
    EXPECT_EQ(Id(0x0201002A), Written(m_Dir, inner).substr(0, 4));
    MPage *again = LoadPage(written);
    ASSERT_NE(nullptr, again->GetFirstChild());
    EXPECT_EQ(0x2Au, FirstChild(again->GetFirstChild())->GetSubclassID());
    FreePage(again);

    // A high half is ORed into the class id.
    outer->SetSubclassHigh(0x00030000);
    EXPECT_EQ(0u, outer->GetSubclassID());
    EXPECT_EQ(Id(0x02030000), Written(m_Dir, outer).substr(0, 4));
    // 0x0201002A combined with 0x00050000 gives 0x0205002A. The high half changes the id written
    // but must not leak into GetSubclassID, which stays 0x2A.
    inner->SetSubclassHigh(0x00050000);
    EXPECT_EQ(0x2Au, inner->GetSubclassID());
    EXPECT_EQ(Id(0x0205002A), Written(m_Dir, inner).substr(0, 4));
    FreePage(page);
}

// Each case builds a fresh five-node tree, applies one action to the nodes that match one
// criterion, and compares the state of all five nodes, so a change to the wrong node shows as well
// as a missed one.
TEST_F(MControls, ApplyToMatchingReachesTheWholeTree)
{
    // As the table shows, actions 0 to 3 set the name, the high half, the subclass id and the
    // control id; kinds 0 to 3 match by name, class id, subclass id and control id. Names are
    // passed as text, the other values by address. Other numbers must change nothing.
    struct Case
    {
        const char *what;
        int32_t action;
        const void *value;
        int32_t kind;
        const void *match;
        // name:subclass word:control id of root, ok, box, Ok (under box), cancel
        std::vector<std::string> expected;
    };
    static const uint32_t classId = 0x02010000, subclass = 5, high = 0x00030000, seven = 7;
    static const int32_t boxId = 3, nine = 9;
    const Case cases[] = {
        {"names ignoring case", 0, "yes", 0, "OK", {"root:0:1", "yes:5:2", "box:0:3", "yes:0:4", "cancel:0:5"}},
        {"class id", 3, &nine, 1, &classId, {"root:0:9", "ok:5:9", "box:0:9", "Ok:0:9", "cancel:0:9"}},
        {"subclass id", 2, &seven, 2, &subclass, {"root:0:1", "ok:7:2", "box:0:3", "Ok:0:4", "cancel:0:5"}},
        {"control id", 1, &high, 3, &boxId, {"root:0:1", "ok:5:2", "box:0:3+high", "Ok:0:4", "cancel:0:5"}},
        {"unknown kind", 0, "x", 4, "ok", {"root:0:1", "ok:5:2", "box:0:3", "Ok:0:4", "cancel:0:5"}},
        {"unknown action", 9, "x", 0, "ok", {"root:0:1", "ok:5:2", "box:0:3", "Ok:0:4", "cancel:0:5"}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        MStatic *root = NewStatic("root", false);
        MStatic *objects[] = {root, NewStatic("ok", false), NewStatic("box", false), NewStatic("Ok", false),
                              NewStatic("cancel", false)};
        for (int32_t i = 0; i < 5; ++i)
            objects[i]->SetControlID(i + 1);
        // Gives "ok" a subclass the others lack. The class id case still expects it to match
        // 0x02010000, so matching by class disregards the subclass.
        objects[1]->SetSubclassID(5);
        MPOSITION position;
        // "ok", "box" and "cancel" go directly under the root and "Ok" goes under "box", so the
        // name case passes only if the search descends past the first level.
        for (int32_t i : {1, 2, 4})
            root->InsertChild(&position, root->End(), objects[i]);
        objects[2]->InsertChild(&position, objects[2]->End(), objects[3]);
        static_cast<MIBase2D *>(root)->ApplyToMatching(c.action, c.value, c.kind, c.match);
        std::vector<std::string> got;
        for (MStatic *object : objects)
            got.push_back(NameOf(object) + ":" + std::to_string(object->GetSubclassID()) + ":" +
                          std::to_string(object->GetControlID()));
        // The subclass word's high half shows in the class id written.
        got[2] +=
            Written(m_Dir, static_cast<MIBase2D *>(objects[2])).substr(0, 4) == Id(0x02010000 | high) ? "+high" : "";
        EXPECT_EQ(c.expected, got);
        // The four descendants leave m_Objects before their creation references are released, so
        // TearDown will not reach them. The root stays listed and is released there.
        static_cast<MIBase2D *>(root)->Destroy();
        for (int32_t i : {1, 2, 3, 4})
            m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), objects[i]));
        for (int32_t i : {1, 2, 3, 4})
            static_cast<MIBase2D *>(objects[i])->Release();
    }
}

// With a bound image, the picture replaces the rectangle for drawing, hit testing and measuring,
// while the stored rectangle is kept underneath and returns once the image is removed.
TEST_F(MControls, StaticWithAnImage)
{
    MStatic *object = NewStatic("pic");
    MTestRect *child = MTestRect::Make("child", 1, 1, 2, 2);
    MPOSITION position;
    object->InsertChild(&position, object->End(), child);
    // The tree keeps the child alive from here on, so the test gives up its creation reference.
    static_cast<MIBase2D *>(child)->Release();
    static_cast<MIBase2D *>(object)->Bind(m_pContext->GetResources());
    ASSERT_NE(nullptr, object->GetImage());
    ASSERT_NE(nullptr, Sound(object));

    const POINT offset = {100, 200};
    // Positions add up down the tree: offset (100, 200) plus the static's (5, 6) puts the picture
    // at (105, 206), and the child at (1, 1) with size 2 by 2 covers (106, 207) to (108, 209).
    object->Draw(m_pRenderer, &offset);
    EXPECT_EQ(std::vector<std::string>({"Pic@(105,206)"}), MTestPlayer::s_Draws);
    ASSERT_EQ(2u, m_pRenderer->m_Calls.size()); // only the child's rectangle
    EXPECT_NE(std::string::npos, m_pRenderer->m_Calls[0].find("(106,207)-(108,209)"));

    // Hit and measured by the picture (16 x 8), not by the rectangle (20 x 20).
    const POINT inside = {5 + 15, 6 + 7}, below = {5 + 3, 6 + 9};
    EXPECT_TRUE(object->HitTest(&inside));
    EXPECT_FALSE(object->HitTest(&below));
    RECT rect;
    object->GetRect(&rect);
    EXPECT_EQ(16, rect.right);
    EXPECT_EQ(8, rect.bottom);
    int32_t flags = 0;
    // The flag of these two properties depends on the control's state: 1 while an image is
    // present, whereas the test without an image expects 0 for property 3.
    for (int32_t index : {3, 4})
    {
        ASSERT_TRUE(object->GetPropertyInfo(index, nullptr, nullptr, &flags));
        EXPECT_EQ(1, flags);
    }
    int32_t width = 0;
    ASSERT_TRUE(object->AccessProperty(3, MIProperties::ACCESS_GET, MIProperties::TYPE_INT, &width));
    EXPECT_EQ(16, width);

    // The elapsed time is passed on unchanged to the player, which was given the start value 3
    // from the image info set in NewStatic.
    object->Tick(16.0f);
    auto *player = static_cast<MTestPlayer *>(object->GetImage());
    EXPECT_EQ("Advance(16)", player->m_Calls.back());
    EXPECT_EQ(3, player->m_Range.start);

    // SetRect stores even with an image; without one the stored rectangle shows.
    const RECT bigger = {0, 0, 40, 30};
    object->SetRect(&bigger);
    object->GetRect(&rect);
    EXPECT_EQ(16, rect.right);
    // A default-constructed info names no resource, and setting it drops the current image at
    // once, without another Bind.
    MResource2DInfo none;
    object->SetImageInfo(&none);
    EXPECT_EQ(nullptr, object->GetImage());
    object->GetRect(&rect);
    EXPECT_EQ(40, rect.right);
    EXPECT_EQ(30, rect.bottom);
}

TEST_F(MControls, StaticWithoutAnImageIsARectangle)
{
    MStatic *object = NewStatic("plain", false);
    const POINT offset = {100, 200};
    object->Draw(m_pRenderer, &offset);
    EXPECT_TRUE(MTestPlayer::s_Draws.empty());
    ASSERT_EQ(2u, m_pRenderer->m_Calls.size());
    EXPECT_NE(std::string::npos, m_pRenderer->m_Calls[0].find("(105,206)-(125,226)"));
    // The right edge is exclusive: with a width of 20, local x 19 hits and local x 20 misses.
    const POINT inside = {5 + 19, 6 + 19}, outside = {5 + 20, 6};
    EXPECT_TRUE(object->HitTest(&inside));
    EXPECT_FALSE(object->HitTest(&outside));
    // Starts at -1 so that the expected 0 must have been written by the call.
    int32_t flags = -1;
    ASSERT_TRUE(object->GetPropertyInfo(3, nullptr, nullptr, &flags));
    EXPECT_EQ(0, flags);
    object->Tick(5.0f); // no image to advance

    // A name that names no resource leaves it a rectangle.
    MResource2DInfo missing;
    missing.m_nClassID = 0x01010200;
    missing.m_Name = "Nothing";
    object->SetImageInfo(&missing);
    static_cast<MIBase2D *>(object)->Bind(m_pContext->GetResources());
    EXPECT_EQ(nullptr, object->GetImage());
}

// Checks that the base class's resource calls cover both the image and the sound reference, and
// where the two are treated differently.
TEST_F(MControls, ResourceHooksReachBothReferences)
{
    MStatic *object = NewStatic("pic");
    static_cast<MIBase2D *>(object)->Bind(m_pContext->GetResources());
    MIResource *image = static_cast<MIResource2D *>(m_pImage);
    MIResource *wave = static_cast<MIResource *>(static_cast<MResource *>(m_pWave));
    EXPECT_TRUE(object->UsesResource(image));
    EXPECT_TRUE(object->UsesResource(wave));

    // Reset concerns the image: its range becomes the whole animation, the start kept.
    static_cast<MIBase2D *>(object)->ResetResources();
    MResource2DInfo info;
    object->GetImageInfo(&info);
    EXPECT_EQ(5, info.m_Range.end);
    EXPECT_EQ(3, info.m_Range.start);

    // This wave is never added to the context; it reaches the static through ReplaceResource
    // alone, and the test then drops its own creation reference.
    auto *other = new MTestWave("Other");
    object->ReplaceResource(wave, static_cast<MIResource *>(static_cast<MResource *>(other)));
    EXPECT_EQ(static_cast<MIWave *>(other), Sound(object));
    static_cast<MIWave *>(other)->Release();

    // Destroyed under the page's flag: the image goes back, the sound stays bound to the end.
    MIResources *resources = m_pContext->GetResources();
    // The two are the picture and the sound. Destroying the static takes the picture out of the
    // collection and leaves the sound, so the count falls to 1.
    EXPECT_EQ(2, resources->GetCount());
    static_cast<MIBase2D *>(object)->Destroy();
    EXPECT_EQ(nullptr, object->GetImage());
    EXPECT_EQ(1, resources->GetCount()); // the picture is gone
    EXPECT_NE(nullptr, Sound(object));
}

// References are saved from the stored name and class id, not from resolved objects, so a control
// that was never bound loses nothing when written and read again.
TEST_F(MControls, StaticPayloadKeepsUnresolvedReferences)
{
    MStatic *object = NewStatic("pic");
    // Not bound: the references are written all the same.
    const std::string written = Written(m_Dir, static_cast<MIBase2D *>(object));
    EXPECT_EQ(Id(0x02010000), written.substr(0, 4));
    EXPECT_NE(std::string::npos, written.find(Id(0x02010040)));
    EXPECT_NE(std::string::npos, written.find(Id(MStatic::CHUNK_SOUND)));

    auto *read = new MStatic;
    // Read expects the payload without its header, so the first 8 bytes are skipped and the length
    // is reduced to match. Its result must equal that length, meaning the payload was consumed to
    // its end.
    MMemoryReadStream source(written.data() + 8, static_cast<int32_t>(written.size() - 8));
    MBufferedStream stream(&source, 0);
    EXPECT_EQ(static_cast<int32_t>(written.size() - 8),
              static_cast<MIObject *>(read)->Read(&stream, static_cast<int32_t>(written.size() - 8)));
    MResource2DInfo image;
    read->GetImageInfo(&image);
    EXPECT_STREQ("Pic", image.m_Name);
    EXPECT_EQ(0x01010200u, image.m_nClassID);
    EXPECT_EQ(3, image.m_Range.start);
    EXPECT_EQ(1u, image.m_Range.loop);
    EXPECT_STREQ("Snd", read->GetSoundInfo()->m_Name);
    EXPECT_EQ(0x01030100u, read->GetSoundInfo()->m_nClassID);
    EXPECT_EQ(0, read->GetCount()); // the reference is no child
    EXPECT_EQ("pic", NameOf(read));
    // This object was made outside NewStatic, so it is not in m_Objects and has to be released
    // here.
    static_cast<MIBase2D *>(read)->Release();

    // A static naming nothing writes no reference chunks.
    const std::string plain = Written(m_Dir, static_cast<MIBase2D *>(NewStatic("plain", false)));
    EXPECT_EQ(std::string::npos, plain.find(Id(0x02010040)));
    EXPECT_EQ(std::string::npos, plain.find(Id(MStatic::CHUNK_SOUND)));
}

// The sound payload here has 2 bytes, fewer than the 4 a class id takes. Read must report -1 for
// the whole control and name the chunk in the debug output.
TEST_F(MControls, ShortSoundChunkIsRefused)
{
    // Created ahead of the Read call so that the message is captured.
    DebugCapture log;
    const std::string payload = Chunk(MStatic::CHUNK_SOUND, "\1\2");
    auto *read = new MStatic;
    MMemoryReadStream source(payload.data(), static_cast<int32_t>(payload.size()));
    MBufferedStream stream(&source, 0);
    EXPECT_EQ(-1, static_cast<MIObject *>(read)->Read(&stream, static_cast<int32_t>(payload.size())));
    EXPECT_NE(std::string::npos, log.Text().find("0x02010010"));
    static_cast<MIBase2D *>(read)->Release();
}

// A clone of a bound static comes out with its references already resolved, without a Bind call of
// its own.
TEST_F(MControls, CloneCopiesSubclassAndReferences)
{
    MStatic *object = NewStatic("pic");
    object->SetSubclassID(0x12);
    static_cast<MIBase2D *>(object)->Bind(m_pContext->GetResources());
    MINode *copy = nullptr;
    ASSERT_TRUE(object->Clone(&copy));
    auto *clone = static_cast<MStatic *>(static_cast<MObject *>(MDynamicCast(copy, &MStatic::s_Class)));
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(0x12u, clone->GetSubclassID());
    ASSERT_NE(nullptr, clone->GetImage());
    // The clone must have its own image object, separate from the original's, whereas both statics
    // point to the same wave.
    EXPECT_NE(object->GetImage(), clone->GetImage());
    EXPECT_EQ(Sound(object), Sound(clone));
    // The clone is not in m_Objects. It must be destroyed and released here, or its player would
    // still be counted when TearDown compares.
    copy->Destroy();
    copy->Release();
}
