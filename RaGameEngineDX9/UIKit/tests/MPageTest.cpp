/*
 * Drives a page from end to end: pages are built in memory or from hand-made chunk bytes, written
 * to a scratch directory, loaded back, and checked for tree, resources, focus, input routing,
 * drawing and reference counts. The helpers turn node lists and resource collections into strings,
 * so that a whole tree is compared in one expectation. The fixture owns the services, the renderer
 * and the pages handed to Keep, and its teardown empties each page before it expects a single
 * reference to be left. The live counters of rectangles and resources are statics shared with
 * other tests, so they are compared with their values at the start of the test, not with zero.
 */
#include "TestSupport/DebugCapture.h"
#include "TestSupport/SbClassListScope.h"
#include "TestSupport/ScratchDir.h"
#include "MBufferedStream.h"
#include "MClassRecord.h"
#include "MFileDescriptorStream.h"
#include "MIDrawable3D.h"
#include "MKitClasses.h"
#include "MMemoryReadStream.h"
#include "MPage.h"
#include "TestSupport/MRecordingRenderer.h"
#include "MServiceList.h"
#include "MTestRect.h"
#include "MTestResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The size field counts the 8-byte header as well as the payload: four payload bytes give a size
// of 12. Since the result is a plain string with its own header, chunks nest by passing one or
// more of them as the payload of another.
std::string Chunk(uint32_t classId, const std::string &payload)
{
    MChunkHeader header = {classId, static_cast<uint32_t>(payload.size() + 8)};
    return std::string(reinterpret_cast<const char *>(&header), sizeof(header)) + payload;
}

// The terminating zero belongs to the payload, so "img" takes 4 bytes and the whole chunk 12.
std::string Name(const char *name)
{
    return Chunk(0x10, std::string(name) + '\0');
}

// Reads the reference count through the only means the interface gives: one reference up, then the
// number Release returns. The object must hold at least one reference on entry, or the Release
// here would destroy it.
template <typename Interface> int32_t Count(Interface *object)
{
    object->AddRef();
    return object->Release();
}

// A 2D class of a control family (0x02050000) with no record per subclass: it keeps the subclass
// word the page gives it, as the controls do.
class MFamilyRect : public MTestRect
{
  public:
    static MClassRecord &Class()
    {
        // A function-local static is built on the first call, so it does not depend on the order
        // in which statics of other source files are set up.
        static MClassRecord record(
            "MTestPageFamily", &MTestRect::Class(), []() -> MObject * { return new MFamilyRect; }, 0x02050000);
        return record;
    }
    MFamilyRect() : MTestRect(&Class())
    {
    }
    uint32_t GetSubclassID() override
    {
        return m_nSubclass;
    }
    void SetSubclassID(uint32_t id) override
    {
        // The full word is kept, family bits included: a chunk of id 0x02050007 leaves 0x02050007
        // here, not 7.
        m_nSubclass = id;
    }
    uint32_t m_nSubclass = 0;
};

// A text control that remembers the input method object handed to it.
class MImeEdit : public MTestEdit
{
  public:
    void AttachIme(MIIme *ime) override
    {
        // Stored without taking a reference, so the pointer is good only while the test holds the
        // input object.
        m_pAttached = ime;
    }
    MIIme *m_pAttached = nullptr;
};

// A top-level node that is no 2D object: it counts broadcasts and ticks and is drawn in 3D.
class M3DNode : public MTestControl, public MIDrawable3D
{
  public:
    // Both bases declare the reference methods; sending them to MTestControl makes the node and
    // the 3D interface share one count.
    int32_t AddRef() override
    {
        return MTestControl::AddRef();
    }
    int32_t Release() override
    {
        return MTestControl::Release();
    }
    bool QueryInterface(const MInterfaceID *id, void **out) override
    {
        // Only the 3D interface is answered here. Any other id, null included, goes on to the base
        // class, so the id is tested before it is read.
        if (id && *id == MIID_DRAWABLE_3D)
            return Answer(static_cast<MIDrawable3D *>(this), out);
        return MTestControl::QueryInterface(id, out);
    }
    void Draw3D(MIUnknown *renderer) override
    {
        // Kept as a bare pointer for comparison; no reference is taken on the renderer.
        m_Drawn.push_back(renderer);
    }
    void BroadcastValue(int32_t value) override
    {
        m_Values.push_back(value);
    }
    void Tick(float elapsed) override
    {
        m_Ticks.push_back(elapsed);
    }
    std::vector<MIUnknown *> m_Drawn;
    std::vector<int32_t> m_Values;
    std::vector<float> m_Ticks;
};

// Records each on or off switch in order, so a test sees both how often and which way the input
// object was switched.
class MSwitchIme : public MTestIme
{
  public:
    void AssociateContext(bool on) override
    {
        m_Switches.push_back(on);
    }
    std::vector<bool> m_Switches;
};

// Collects the names in list order. A child that does not answer to MIID_NODE is left out, so the
// result can be shorter than the list's own count.
std::vector<std::string> Names(MIList *list)
{
    std::vector<std::string> names;
    for (MPOSITION p = list->Begin(); p != list->End(); list->Next(p))
    {
        void *child = nullptr;
        if (!list->Get(p, &MIID_NODE, &child))
            continue;
        MString name;
        static_cast<MINode *>(child)->GetName(&name);
        names.push_back(static_cast<const char *>(name));
        // Get handed out a reference of its own; without this release the child would outlive its
        // page and upset the live counters in TearDown.
        static_cast<MINode *>(child)->Release();
    }
    return names;
}

// Describes each member as class, name and data, as in "MTestImage:img:pixels". A page without a
// collection and one with an empty collection both give an empty vector.
std::vector<std::string> Resources(MPage *page)
{
    std::vector<std::string> found;
    MIResources *resources = page->GetResources();
    if (!resources)
        return found;
    for (MPOSITION p = resources->Begin(); p != resources->End(); resources->Next(p))
    {
        MIResource *member = nullptr;
        if (!resources->GetAt(p, &member))
            continue;
        // The cast is unchecked, so this helper may only be used on pages whose resources are all
        // MTestResource objects.
        found.push_back(static_cast<MTestResource *>(member)->Describe());
        member->Release();
    }
    return found;
}

// Returns a borrowed pointer: the reference from GetAt is dropped before the return, and the
// page's collection keeps the object alive. The result is null when there is no collection or the
// index lies past its end.
MTestResource *ResourceAt(MPage *page, size_t index)
{
    MIResources *resources = page->GetResources();
    size_t i = 0;
    // Without a collection p starts as null, and the test of p ends the loop before End() would be
    // called through a null pointer.
    for (MPOSITION p = resources ? resources->Begin() : nullptr; p && p != resources->End(); resources->Next(p), ++i)
    {
        MIResource *member = nullptr;
        if (i == index && resources->GetAt(p, &member))
        {
            member->Release();
            return static_cast<MTestResource *>(member);
        }
    }
    return nullptr;
}

// Holds what the tests share and checks for leaks: whatever a test creates must be gone, or down
// to the fixture's own reference, when TearDown runs.
class MPageTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        MRegisterKitClasses();
        // Loading creates objects from the class id in a chunk, so the test classes have to be
        // registered before a page is read.
        for (MClassRecord *record :
             {&MTestRect::Class(), &MTestResource::ImageClass(), &MTestControl::Class(), &MFamilyRect::Class()})
            MClassRecord::Register(record);
        MTestRect::s_Events.clear();
        // Taken before the test creates anything; TearDown expects the very same numbers again.
        m_nRectsBefore = MTestRect::s_nAlive;
        m_nResourcesBefore = MTestResource::s_nAlive;
        m_pRenderer = new MRecordingRenderer;
        m_pServices = new MServiceList;
        m_pServices->Add(static_cast<MRenderer *>(m_pRenderer));
    }
    void TearDown() override
    {
        for (MPage *page : m_Pages)
        {
            // The contents go first. After that only the reference from creation or loading may
            // remain, so a test that forgets to release a page's interface fails on the next line.
            page->ReleaseCollections();
            EXPECT_EQ(1, Count(static_cast<MIObject *>(page)));
            static_cast<MIObject *>(page)->Release();
        }
        m_pServices->Release();
        static_cast<MRenderer *>(m_pRenderer)->Release();
        // Compared last, once pages, services and renderer are gone, because objects they still
        // held would otherwise be counted as leaks.
        EXPECT_EQ(m_nRectsBefore, MTestRect::s_nAlive);
        EXPECT_EQ(m_nResourcesBefore, MTestResource::s_nAlive);
    }
    // Kept until the end of the test.
    MPage *Keep(MPage *page)
    {
        // Null passes through unrecorded, so a load that may fail can be wrapped directly and the
        // test asserts on the result.
        if (page)
            m_Pages.push_back(page);
        return page;
    }
    // The page takes its own reference and the creator's is released, so the returned pointer is
    // borrowed: it stays good only while the page holds the node.
    MTestRect *AddTop(MPage *page, const char *name, int32_t x, int32_t y, int32_t w = 50, int32_t h = 50)
    {
        MTestRect *rect = MTestRect::Make(name, x, y, w, h);
        page->AddNode(rect);
        static_cast<MIBase2D *>(rect)->Release();
        return rect;
    }
    MTestRect *AddChild(MIBase2D *parent, const char *name, int32_t x, int32_t y)
    {
        MTestRect *child = MTestRect::Make(name, x, y, 10, 10);
        MPOSITION position = nullptr;
        // Inserting at End() appends, so children keep the order of the AddChild calls. As in
        // AddTop, the returned pointer is borrowed.
        parent->InsertChild(&position, parent->End(), child);
        static_cast<MIBase2D *>(child)->Release();
        return child;
    }
    void AddResource(MPage *page, const char *name, const char *data)
    {
        // A new page has no resource collection yet; GetResources() would give null on the next
        // lines without this call.
        page->EnsureCollections();
        auto *resource = new MTestResource(&MTestResource::ImageClass(), name, data);
        page->GetResources()->Insert(page->GetResources()->End(), static_cast<MIResource *>(resource));
        static_cast<MIResource *>(resource)->Release();
    }
    // Writes the page and returns the path for a later load. The checks are EXPECT because an
    // ASSERT cannot be used in a function that returns a value.
    std::string WritePage(MPage *page, const char *name)
    {
        std::string path = m_Dir.File(name);
        MFileDescriptorStream file;
        EXPECT_TRUE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
        // A bare chunk header is 8 bytes, so more than 8 means that some content was written as
        // well.
        EXPECT_GT(static_cast<MIObject *>(page)->Write(&file, 0), 8);
        return path;
    }

    // The pages' ids name the test classes, whatever records of the same ids other tests registered (the kit's
    // controls carry the family's id).
    SbClassListScope m_List;
    ScratchDir m_Dir;
    MRecordingRenderer *m_pRenderer = nullptr;
    MServiceList *m_pServices = nullptr;
    // Each entry stands for one reference that TearDown releases, so a test must not release a
    // kept page itself.
    std::vector<MPage *> m_Pages;
    int m_nRectsBefore = 0;
    int m_nResourcesBefore = 0;
};

// A round trip through a file. Whole vectors are compared, so the order of siblings has to survive
// as well as their number and names.
TEST_F(MPageTest, APageWrittenByTheKitReadsBackWithItsTreeAndResources)
{
    MPage *written = Keep(new MPage);
    AddResource(written, "img", "pixels");
    MTestRect *frame = AddTop(written, "frame", 10, 20, 200, 100);
    AddChild(frame, "ok", 5, 6);
    AddChild(frame, "cancel", 50, 6);
    AddTop(written, "tooltip", 300, 400);
    const std::string path = WritePage(written, "main.mpd");

    bool whole = false;
    MPage *page = Keep(MLoadPageFile(path.c_str(), m_pServices, &whole));
    ASSERT_NE(nullptr, page);
    EXPECT_TRUE(whole);
    ASSERT_NE(nullptr, page->GetNodes());
    EXPECT_EQ((std::vector<std::string>{"frame", "tooltip"}), Names(page->GetNodes()));
    MIBase2D *first = page->GetFirstChild();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ((std::vector<std::string>{"ok", "cancel"}), Names(first));
    POINT position = {};
    first->GetPosition(&position);
    EXPECT_EQ(10, position.x);
    EXPECT_EQ(20, position.y);
    EXPECT_EQ((std::vector<std::string>{"MTestImage:img:pixels"}), Resources(page));
    // Attached through the services given, once.
    MTestResource *image = ResourceAt(page, 0);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(1, image->m_nAttached);
    // The services object is reached through several bases; the double cast picks the MIUnknown of
    // its main interface, the one the resource is expected to have been given.
    EXPECT_EQ(static_cast<MIUnknown *>(static_cast<MUnknown *>(m_pServices)), image->m_pServices);
    // Every control reaches the page's context.
    first->SetFocus();
    void *context = nullptr;
    ASSERT_TRUE(static_cast<MIObject *>(page)->QueryInterface(&MIID_PAGE_CONTEXT, &context));
    EXPECT_EQ(first, static_cast<MIPageContext *>(context)->GetFocus());
    static_cast<MIPageContext *>(context)->Release();
}

// The file is just an 8-byte header. Loaded on its own it gives a page whose collections were
// never created; loaded into a page that has content it reports false and leaves that page's
// resource unattached and the parent without children.
TEST_F(MPageTest, AnEmptyDataChunkIsAnEmptyUnboundPageAndLoadsNothingIntoAnother)
{
    const std::string empty = m_Dir.Write("empty.mpd", Chunk(0x00100000, ""));
    MPage *page = Keep(MLoadPageFile(empty.c_str(), m_pServices));
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(nullptr, page->GetNodes());
    EXPECT_EQ(nullptr, page->GetResources());

    MPage *main = Keep(new MPage);
    AddResource(main, "img", "x");
    MTestRect *root = AddTop(main, "root", 0, 0);
    EXPECT_FALSE(main->GetPageContext()->LoadFromFile(empty.c_str(), m_pServices, root));
    EXPECT_EQ(0, ResourceAt(main, 0)->m_nAttached);
    EXPECT_EQ(0, static_cast<MIBase2D *>(root)->GetCount());
}

TEST_F(MPageTest, AControlOfAnUnregisteredSubclassIsBuiltAsItsFamilyAndKeepsTheSubclass)
{
    // No record carries 0x02050007, so the control is built from the family record 0x02050000 and
    // told its full id. The second chunk matches neither a class nor a family. The services are
    // null here, which loading has to accept.
    const std::string path =
        m_Dir.Write("sub.mpd", Chunk(0x00100000, Chunk(0x02050007, "") + Chunk(0x7e5f0003, "skipped")));
    MPage *page = Keep(MLoadPageFile(path.c_str(), nullptr));
    ASSERT_NE(nullptr, page);
    MIBase2D *first = page->GetFirstChild();
    ASSERT_NE(nullptr, first);
    MIObject *object = MDynamicCast(first, &MFamilyRect::Class());
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(0x02050007u, first->GetSubclassID());
    // The chunk of neither a class nor a family is skipped whole.
    EXPECT_EQ(1, page->GetNodes()->GetCount());
}

TEST_F(MPageTest, TwoResourceCollectionChunksMergeIntoOne)
{
    // Two collection chunks and one resource placed directly in the page all end up in one
    // collection, in file order. The name "R" belongs to the first collection and does not appear
    // as a member.
    const std::string path =
        m_Dir.Write("res.mpd", Chunk(0x00100000, Chunk(0x01000100, Name("R") + Chunk(0x01010200, Name("a"))) +
                                                     Chunk(0x01000100, Chunk(0x01010200, Name("b"))) +
                                                     Chunk(0x01010200, Name("c"))));
    MPage *page = Keep(MLoadPageFile(path.c_str(), nullptr));
    ASSERT_NE(nullptr, page);
    EXPECT_EQ((std::vector<std::string>{"MTestImage:a:", "MTestImage:b:", "MTestImage:c:"}), Resources(page));
}

// The loaded top-level nodes go after the parent's existing child and not into the page's own
// list, which still holds only "root". The loaded resource is appended at index 1 and attached
// once.
TEST_F(MPageTest, LoadFromFileAppendsTheTopLevelControlsToTheParentAndMergesResources)
{
    MPage *other = Keep(new MPage);
    AddResource(other, "second", "2");
    AddTop(other, "a", 1, 1);
    AddTop(other, "b", 2, 2);
    AddTop(other, "c", 3, 3);
    const std::string path = WritePage(other, "login.mpd");

    MPage *main = Keep(new MPage);
    AddResource(main, "first", "1");
    MTestRect *root = AddTop(main, "root", 0, 0, 640, 480);
    AddChild(root, "old", 0, 0);
    ASSERT_TRUE(main->LoadFromFile(path.c_str(), m_pServices, root));
    EXPECT_EQ((std::vector<std::string>{"old", "a", "b", "c"}), Names(static_cast<MIBase2D *>(root)));
    EXPECT_EQ((std::vector<std::string>{"root"}), Names(main->GetNodes()));
    EXPECT_EQ((std::vector<std::string>{"MTestImage:first:1", "MTestImage:second:2"}), Resources(main));
    EXPECT_EQ(1, ResourceAt(main, 1)->m_nAttached);
    // The new controls belong to the page: one of them takes the focus.
    MIBase2D *parent = root;
    // The first position is "old", which was there before the load; one step on is "a", the first
    // of the loaded controls.
    MPOSITION second = parent->Begin();
    parent->Next(second);
    void *a = nullptr;
    // Get gives a reference with the pointer, which the last line of the test releases.
    ASSERT_TRUE(parent->Get(second, &MIID_PARENT, &a));
    static_cast<MIBase2D *>(a)->SetFocus();
    EXPECT_EQ(a, main->GetPageContext()->GetFocus());
    static_cast<MIBase2D *>(a)->Release();
}

TEST_F(MPageTest, APageThatFailsHalfWayKeepsWhatWasReadUnbound)
{
    // The second control claims more bytes than the page holds.
    std::string broken = Chunk(0x02010100, Name("whole")) + Chunk(0x01000100, Chunk(0x01010200, Name("img")));
    // The header claims 400 bytes, but only the 8 of the header and 2 more follow.
    MChunkHeader liar = {0x02010100, 400};
    broken += std::string(reinterpret_cast<const char *>(&liar), 8) + "xx";
    const std::string path = m_Dir.Write("broken.mpd", Chunk(0x00100000, broken));
    DebugCapture log;
    // Starts as true so that the false expected below can only have been written by the loader.
    bool whole = true;
    MPage *page = Keep(MLoadPageFile(path.c_str(), m_pServices, &whole));
    ASSERT_NE(nullptr, page);
    EXPECT_FALSE(whole) << "the caller learns that the page is cut";
    ASSERT_NE(nullptr, page->GetNodes());
    // At least one, not exactly one: the test leaves open whether the cut control stays in the
    // list.
    ASSERT_GE(page->GetNodes()->GetCount(), 1);
    void *first = nullptr;
    ASSERT_TRUE(page->GetNodes()->Get(page->GetNodes()->Begin(), &MIID_NULL, &first));
    // A void pointer carries no type, so it must first be cast to the interface that MIID_NULL
    // answers with, MUnknown, and only then down to the control.
    auto *control = static_cast<MTestControl *>(static_cast<MObject *>(static_cast<MUnknown *>(first)));
    EXPECT_EQ("whole", control->m_Label);
    // Binding and the load notice come after a complete read; a page that is cut keeps its
    // controls but gets neither.
    EXPECT_EQ(nullptr, control->m_pBound);
    EXPECT_EQ(nullptr, control->m_pLoadedWith);
    static_cast<MUnknown *>(first)->Release();
    EXPECT_NE(std::string::npos, log.Text().find(path));
    // Read into a page, the same file gives false and attaches nothing.
    MPage *main = Keep(new MPage);
    EXPECT_FALSE(main->LoadFromFile(path.c_str(), m_pServices, nullptr));
    // The resource stood before the cut, so it is in the collection, yet it was not attached to
    // the services.
    EXPECT_EQ(0, ResourceAt(main, 0)->m_nAttached);
}

TEST_F(MPageTest, APageFileOfNoDataClassGivesNoPageAndSaysWhy)
{
    struct Case
    {
        const char *name;
        std::string bytes;
        const char *reason;
    };
    // Three different refusals: too few bytes for a header, an id without a class, and a
    // registered class that cannot be a page. The first string is given its length because it
    // contains zero bytes and would otherwise end at once.
    const Case cases[] = {
        {"short.mpd", std::string("\x00\x00\x10\x00\x08", 5), "no chunk header"},
        {"unknown.mpd", Chunk(0x7e5f0000, ""), "not registered"},
        {"resource.mpd", Chunk(0x01010200, Name("img")), "not a data node"},
    };
    for (const Case &c : cases)
    {
        const std::string path = m_Dir.Write(c.name, c.bytes);
        // Created anew for each case, so the path and the reason are looked for in the output of
        // this case.
        DebugCapture log;
        EXPECT_EQ(nullptr, MLoadPageFile(path.c_str(), m_pServices)) << c.name;
        EXPECT_NE(std::string::npos, log.Text().find(path)) << c.name;
        EXPECT_NE(std::string::npos, log.Text().find(c.reason)) << c.name << ": " << log.Text();
        // The same bytes read into an existing page through a stream must fail too, not only the
        // file loader.
        MPage *page = Keep(new MPage);
        MMemoryReadStream source(c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
        MBufferedStream stream(&source, 0);
        EXPECT_FALSE(page->LoadFromStream(&stream, nullptr)) << c.name;
    }
    DebugCapture log;
    EXPECT_EQ(nullptr, MLoadPageFile(m_Dir.File("missing.mpd").c_str(), nullptr));
    EXPECT_NE(std::string::npos, log.Text().find("missing.mpd"));
}

TEST_F(MPageTest, MouseGoesToEveryTopLevelNodeKeysAndTheWheelToTheFocus)
{
    MPage *page = Keep(new MPage);
    MTestRect *a = AddTop(page, "a", 0, 0, 100, 100);
    AddTop(page, "b", 50, 50, 100, 100);
    auto *input = static_cast<MIInput *>(page);
    // Inside both rectangles: a spans 0 to 100 and b starts at (50,50), so the same point is
    // (60,60) for a and (10,10) for b.
    const POINT both = {60, 60};
    // Without a focus keys and the wheel reach no one.
    input->KeyInput(65, 0);
    EXPECT_FALSE(input->MouseWheel(&both, 3));
    EXPECT_TRUE(MTestRect::s_Events.empty());

    input->LButtonDown(&both);
    // A press may cause other events as well; only the button events are kept, so the comparison
    // shows that both nodes got the press, in list order.
    std::vector<std::string> downs;
    for (const std::string &event : MTestRect::s_Events)
        if (event.find("LDown") != std::string::npos)
            downs.push_back(event);
    EXPECT_EQ((std::vector<std::string>{"a:LDown(60,60)", "b:LDown(10,10)"}), downs);

    static_cast<MIBase2D *>(a)->SetFocus();
    MTestRect::s_Events.clear();
    input->KeyInput(65, 0);
    input->MouseWheel(&both, 3);
    ASSERT_EQ(2u, MTestRect::s_Events.size());
    EXPECT_EQ("a:Key65", MTestRect::s_Events[0]);
    // rfind with start position 0 can match only at the beginning, so this is a prefix test: what
    // follows "a:Wheel3" is left open.
    EXPECT_EQ(0u, MTestRect::s_Events[1].rfind("a:Wheel3", 0)) << MTestRect::s_Events[1];
}

TEST_F(MPageTest, AMoveOverNoControlClearsTheHoverOnce)
{
    MPage *page = Keep(new MPage);
    MTestRect *a = AddTop(page, "a", 0, 0, 100, 100);
    AddTop(page, "b", 200, 0, 100, 100);
    const POINT over = {10, 10};
    // Outside both rectangles, which end at x = 100 and x = 300 and at y = 100.
    const POINT nowhere = {500, 500};
    static_cast<MIInput *>(page)->MouseMove(&over, 0);
    EXPECT_EQ(static_cast<MIBase2D *>(a), page->GetPageContext()->GetHover());
    MTestRect::s_Events.clear();
    EXPECT_FALSE(static_cast<MIInput *>(page)->MouseMove(&nowhere, 0));
    EXPECT_EQ(nullptr, page->GetPageContext()->GetHover());
    EXPECT_EQ(1, std::count(MTestRect::s_Events.begin(), MTestRect::s_Events.end(), "a:Leave"));
    MTestRect::s_Events.clear();
    // The hover is already null, so a second move over empty space must not send "a:Leave" again.
    EXPECT_FALSE(static_cast<MIInput *>(page)->MouseMove(&nowhere, 0));
    EXPECT_EQ(0, std::count(MTestRect::s_Events.begin(), MTestRect::s_Events.end(), "a:Leave"));
}

TEST_F(MPageTest, APageWhoseFirstNodeIsNo2DObjectHasNoFirstChild)
{
    MPage *page = Keep(new MPage);
    EXPECT_EQ(nullptr, page->GetFirstChild());
    auto *control = new MTestControl("plain");
    page->AddNode(control);
    static_cast<MINode *>(control)->Release();
    AddTop(page, "rect", 0, 0);
    // Only the first node is looked at: the rectangle behind the plain control is not searched
    // for.
    EXPECT_EQ(nullptr, page->GetFirstChild());
}

TEST_F(MPageTest, DrawAsksTheServicesForTheRenderersAndDrawsEachNodeOnce)
{
    MPage *page = Keep(new MPage);
    AddTop(page, "a", 0, 0)->SetFill(0xff000001);
    MTestRect *b = AddTop(page, "b", 10, 10);
    b->SetFill(0xff000002);
    AddChild(b, "inner", 1, 1)->SetFill(0xff000003);
    auto *node3D = new M3DNode;
    page->AddNode(node3D);

    // Without services there is no renderer to ask for, and neither the 2D nor the 3D nodes may be
    // drawn.
    page->Draw(nullptr);
    EXPECT_TRUE(m_pRenderer->m_Calls.empty());
    EXPECT_TRUE(node3D->m_Drawn.empty());
    page->Draw(m_pServices);
    EXPECT_EQ((std::vector<MIUnknown *>{static_cast<MRenderer *>(m_pRenderer)}), node3D->m_Drawn);
    static_cast<MINode *>(node3D)->Release();
    std::vector<std::string> fills;
    // Other recorded calls are passed over. The order of the fills shows that nodes are drawn in
    // list order and b before its child, and a node drawn twice would show up as a repeated
    // colour.
    for (const std::string &call : m_pRenderer->m_Calls)
        for (const char *colour : {"0xff000001", "0xff000002", "0xff000003"})
            if (call.find(colour) != std::string::npos)
                fills.push_back(colour);
    EXPECT_EQ((std::vector<std::string>{"0xff000001", "0xff000002", "0xff000003"}), fills);
}

TEST_F(MPageTest, BroadcastAndTickReachEveryTopLevelNode)
{
    MPage *page = Keep(new MPage);
    page->Tick(1.0f); // no nodes: nothing
    auto *first = new M3DNode;
    auto *second = new M3DNode;
    page->AddNode(first);
    AddTop(page, "rect", 0, 0);
    page->AddNode(second);
    page->BroadcastValue(7);
    page->Tick(0.25f);
    // The test kept its own references up to here to read the records; the page holds others until
    // TearDown.
    for (M3DNode *node : {first, second})
    {
        EXPECT_EQ((std::vector<int32_t>{7}), node->m_Values);
        EXPECT_EQ((std::vector<float>{0.25f}), node->m_Ticks);
        static_cast<MINode *>(node)->Release();
    }
}

TEST_F(MPageTest, LoadFromStreamFillsThePageItselfWithoutAParentAndDropsTheParentAfter)
{
    MPage *other = Keep(new MPage);
    AddTop(other, "x", 1, 1);
    const std::string path = WritePage(other, "x.mpd");
    std::string bytes;
    {
        FILE *file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(nullptr, file);
        char buffer[4096];
        // One read of at most 4096 bytes; a written page larger than the buffer would be cut and
        // fail to load below.
        size_t got = std::fread(buffer, 1, sizeof(buffer), file);
        std::fclose(file);
        bytes.assign(buffer, got);
    }
    // Written with the data node's class id.
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(0x00100000u, *reinterpret_cast<const uint32_t *>(bytes.data()));

    MPage *page = Keep(new MPage);
    MTestRect *root = AddTop(page, "root", 0, 0);
    // The baseline before either load, against which the last check of the test measures.
    const int32_t rootCount = Count(static_cast<MIBase2D *>(root));
    // The first pass has no parent, so "x" joins the page's own list after "root"; the second
    // loads the same bytes again below root.
    for (MINode *parent : {static_cast<MINode *>(nullptr), static_cast<MINode *>(static_cast<MIBase2D *>(root))})
    {
        MMemoryReadStream source(bytes.data(), static_cast<int32_t>(bytes.size()));
        MBufferedStream stream(&source, 16);
        EXPECT_TRUE(page->LoadFromStream(&stream, parent));
    }
    EXPECT_EQ((std::vector<std::string>{"root", "x"}), Names(page->GetNodes()));
    EXPECT_EQ((std::vector<std::string>{"x"}), Names(static_cast<MIBase2D *>(root)));
    // Only the new child's hold on its parent is left: the page let go of the parent.
    EXPECT_EQ(rootCount + 1, Count(static_cast<MIBase2D *>(root)));
}

TEST_F(MPageTest, ActivateTextInputSwitchesTheInputObjectAndHandsItToTheFocus)
{
    MPage *page = Keep(new MPage);
    auto *ime = new MSwitchIme;
    page->ActivateTextInput(1); // no input object: nothing
    page->GetPageContext()->SetTextInput(ime);
    auto *edit = new MImeEdit;
    page->AddNode(static_cast<MIBase2D *>(edit));
    page->ActivateTextInput(1);
    // Nothing had the focus during the first switch, so there was no control to hand the object
    // to.
    EXPECT_EQ(nullptr, edit->m_pAttached);
    static_cast<MIBase2D *>(edit)->SetFocus();
    page->ActivateTextInput(0);
    // Two entries for three calls: the one made before an input object was set left no trace. The
    // edit got the object during the last call, so it is handed over on switching off too.
    EXPECT_EQ((std::vector<bool>{true, false}), ime->m_Switches);
    EXPECT_EQ(static_cast<MIIme *>(ime), edit->m_pAttached);
    static_cast<MIBase2D *>(edit)->Release();
    static_cast<MIIme *>(ime)->Release();
}

TEST_F(MPageTest, ReleaseCollectionsDropsTheContextsObjects)
{
    MPage *page = Keep(new MPage);
    MTestRect *a = AddTop(page, "a", 0, 0);
    auto *ime = new MSwitchIme;
    MIPageContext *context = page->GetPageContext();
    context->SetTextInput(ime);
    static_cast<MIBase2D *>(a)->SetFocus();
    context->SetCapture(a);
    context->SetSlotA(a);
    context->SetHover(a);
    context->SetSlotB(a);
    page->ReleaseCollections();
    EXPECT_EQ(nullptr, context->GetFocus());
    EXPECT_EQ(nullptr, context->GetCapture());
    EXPECT_EQ(nullptr, context->GetSlotA());
    EXPECT_EQ(nullptr, context->GetHover());
    EXPECT_EQ(nullptr, context->GetTextInput());
    // Back to the test's own reference, so the context has dropped the one it took in
    // SetTextInput.
    EXPECT_EQ(1, Count(static_cast<MIIme *>(ime)));
    EXPECT_EQ(nullptr, page->GetNodes());
    // Slot B stays until the page goes.
    EXPECT_EQ(static_cast<MIBase2D *>(a), context->GetSlotB());
    // Cleared by hand because ReleaseCollections, which TearDown calls again, leaves this slot as
    // it is.
    context->SetSlotB(nullptr);
    static_cast<MIIme *>(ime)->Release();
}

} // namespace
