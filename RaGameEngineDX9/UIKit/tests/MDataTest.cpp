/*
 * Exercises the data node, which sorts loaded chunks into a resource collection and a node
 * collection, along with those two collections, resource references and the tree search. Payloads
 * are built as nested chunks, read, and compared through a text description of the contents;
 * written files are measured to the byte and read back. Much of the checking concerns ownership:
 * reference counts are probed directly, and the teardown requires that no test resource or control
 * is left alive, so each test must give back the references it creates or receives.
 */
#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"
#include "MBufferedStream.h"
#include "MClassRecord.h"
#include "MData.h"
#include "MFileStream.h"
#include "MKitClasses.h"
#include "MMemoryReadStream.h"
#include "MResourceCollection.h"
#include "MResourceInfo.h"
#include "MTestNode.h"
#include "MTestResources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// The stored size includes the 8 header bytes. A control labelled "c" is therefore a name chunk of
// 8 + 2 = 10 bytes inside a chunk of 8 + 10 = 18, the arithmetic behind the sizes expected further
// down.
std::string Chunk(uint32_t classId, const std::string &payload)
{
    MChunkHeader header = {classId, static_cast<uint32_t>(payload.size() + 8)};
    return std::string(reinterpret_cast<const char *>(&header), sizeof(header)) + payload;
}

// The terminator is stored too, so the payload is one byte longer than the text.
std::string Name(const char *name)
{
    return Chunk(0x10, std::string(name) + '\0');
}

// Reads the reference count by adding one and returning what Release reports, which leaves the
// count unchanged. The caller must hold, or know of, a live reference, since the object is touched
// twice.
template <typename Interface> int32_t Count(Interface *object)
{
    object->AddRef();
    return object->Release();
}

// The collections' contents in order: resources, then nodes.
std::string Describe(MData *data)
{
    // The form is "[resources|nodes]" with a semicolon after each member, so both content and
    // order are compared. A missing collection adds nothing, just as an empty one does.
    std::string text = "[";
    if (MIResources *resources = data->GetResources())
    {
        for (MPOSITION p = resources->Begin(); p != resources->End(); resources->Next(p))
        {
            MIResource *member = nullptr;
            EXPECT_TRUE(resources->GetAt(p, &member));
            // The cast is unchecked: tests that use Describe may put only MTestResource objects
            // among the resources and MTestControl objects among the nodes. GetAt and Get hand out
            // a reference, which is released in each round so that the counts checked later stay
            // true.
            text += static_cast<MTestResource *>(member)->Describe() + ";";
            member->Release();
        }
    }
    text += "|";
    if (MINode *nodes = data->GetNodes())
    {
        for (MPOSITION p = nodes->Begin(); p != nodes->End(); nodes->Next(p))
        {
            void *node = nullptr;
            EXPECT_TRUE(nodes->Get(p, &MIID_NODE, &node));
            text += static_cast<MTestControl *>(static_cast<MINode *>(node))->m_Label + ";";
            static_cast<MINode *>(node)->Release();
        }
    }
    return text + "]";
}

// Returns what Read reports, which callers compare with the payload size to see that it was
// consumed to the end.
int32_t ReadInto(MData *data, const std::string &payload)
{
    MMemoryReadStream source(payload.data(), static_cast<int32_t>(payload.size()));
    MBufferedStream stream(&source, 64);
    return static_cast<MIObject *>(data)->Read(&stream, static_cast<int32_t>(payload.size()));
}

// Fixture for the data tests. It makes the class records available before a chunk is read, and
// afterwards checks for leaks.
class MDataTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        MRegisterKitClasses();
        // The results are discarded; the calls are made so that the test classes' records exist
        // before reading has to turn a chunk's class id into an object.
        MTestResource::ImageClass();
        MTestResource::SoundClass();
        MTestControl::Class();
        MTestNode::Class();
    }
    void TearDown() override
    {
        // Holds only if each test released its own creation references as well as those handed out
        // by lookups, including on objects a collection refused.
        EXPECT_EQ(0, MTestResource::s_nAlive);
        EXPECT_EQ(0, MTestControl::s_nAlive);
    }
};
} // namespace

// Feeds loose resources, nodes, two resource collections and an unrelated object to one data node,
// and expects one collection of each kind, each in reading order.
TEST_F(MDataTest, SortsWhatItReads)
{
    auto *data = new MData;
    // The first resource arrives before a collection chunk does, so the node must create its
    // collections on demand. Members of both later collection chunks then join the same list,
    // giving img, snd, IMG2 in that order.
    std::string payload =
        Chunk(0x01010200, Name("img") + Chunk(0x30, std::string("1") + '\0')) + // creates them
        Chunk(0x02010100, Name("first")) + Chunk(0x01000100, Name("Resources") + Chunk(0x01037e00, Name("snd"))) +
        Chunk(0x01000100, Chunk(0x01010200, Name("IMG2"))) +                  // merged into the one
        Chunk(0x02010100, Name("second")) + Chunk(0x7e000000, Name("plain")); // answers none of the three
    // The count of nodes made keeps growing across tests, so the check is on the difference.
    int made = MTestNode::s_nMade;
    EXPECT_EQ(static_cast<int32_t>(payload.size()), ReadInto(data, payload));
    EXPECT_EQ(made + 1, MTestNode::s_nMade); // the plain object was made and read,
    EXPECT_EQ(0, MTestNode::s_nAlive);       // and released
    EXPECT_EQ("[MTestImage:img:1;MTestSound:snd:;MTestImage:IMG2:;|first;second;]", Describe(data));
    ASSERT_NE(nullptr, data->GetResources());
    EXPECT_EQ(3, data->GetResources()->GetCount());
    EXPECT_EQ(1, Count(data->GetResources())); // held by the data node alone
    EXPECT_EQ(1, Count(data->GetNodes()));
    EXPECT_EQ(data->GetResources()->GetResourceNodes(), data->GetResourceNodes());

    // The nodes get their parent, then the resources and themselves when bound.
    MINode *nodes = data->GetNodes();
    void *first = nullptr;
    // Get adds a reference to the control. That is why the count below is 2, one for the
    // collection and one for this pointer, and why it is released before the collections are
    // dropped.
    ASSERT_TRUE(nodes->Get(nodes->Begin(), &MIID_NODE, &first));
    auto *control = static_cast<MTestControl *>(static_cast<MINode *>(first));
    EXPECT_EQ(nodes, control->m_pParent);
    data->Bind();
    EXPECT_EQ(data->GetResources(), control->m_pBound);
    EXPECT_EQ(nodes, control->m_pLoadedWith);
    EXPECT_EQ(2, Count(static_cast<MINode *>(control)));
    static_cast<MINode *>(control)->Release();

    // Resources attach through the data node; the device notices reach every one.
    EXPECT_TRUE(data->AttachResources(static_cast<MUnknown *>(data), 0));
    data->OnLostDevice();
    data->OnResetDevice();
    data->DetachResources();
    MIResource *resource = nullptr;
    // The first member is taken as the sample for the four counters; one call of each kind must
    // have reached it exactly once.
    ASSERT_TRUE(data->GetResources()->GetAt(data->GetResources()->Begin(), &resource));
    auto *image = static_cast<MTestResource *>(resource);
    EXPECT_EQ(1, image->m_nAttached);
    EXPECT_EQ(1, image->m_nLost);
    EXPECT_EQ(1, image->m_nReset);
    EXPECT_EQ(1, image->m_nDetached);
    // Must come before ReleaseCollections: with this reference still held, the image would survive
    // and the check for no live resources would fail.
    resource->Release();

    // Frees the members while the data node itself stays alive, so the calls that follow meet a
    // node without collections.
    data->ReleaseCollections();
    EXPECT_EQ(nullptr, data->GetResources());
    EXPECT_EQ(nullptr, data->GetNodes());
    EXPECT_EQ(0, MTestControl::s_nAlive);
    EXPECT_EQ(0, MTestResource::s_nAlive);
    EXPECT_TRUE(data->AttachResources(nullptr, 0)); // no collection: nothing to fail
    static_cast<MIObject *>(data)->Release();
}

// Round trip through a real file: the description taken before writing must equal that of a second
// object created from the chunk header alone.
TEST_F(MDataTest, WrittenAndReadBackIsEqual)
{
    ScratchDir dir;
    const std::string path = dir.Path() + "\\Data.mpd";
    auto *data = new MData;
    // A new data node has no collections, and the insertions below go straight to the resource
    // collection, so it has to exist first.
    data->EnsureCollections();
    ASSERT_NE(nullptr, data->GetResources());
    // The second name consists of two bytes outside ASCII, and one of the labels below is empty;
    // both must survive the round trip unaltered.
    for (auto [record, name, bytes] : {std::tuple{&MTestResource::ImageClass(), "a.tga", "x"},
                                       std::tuple{&MTestResource::SoundClass(), "\xB0\xA1", "y"}})
    {
        auto *resource = new MTestResource(record, name, bytes);
        data->GetResources()->Insert(nullptr, static_cast<MIResource *>(resource));
        static_cast<MIResource *>(resource)->Release();
    }
    for (const char *label : {"one", "two", ""})
    {
        auto *control = new MTestControl(label);
        data->AddNode(control);
        static_cast<MINode *>(control)->Release();
    }
    // Taken now because the source object is released before the copy is read.
    const std::string original = Describe(data);

    MFileDescriptorStream out;
    ASSERT_TRUE(out.Open(path.c_str(), MFileDescriptorStream::OPEN_WRITE | MFileDescriptorStream::OPEN_CREATE));
    // Write returns the full chunk size with its header, so for a file holding this one chunk it
    // equals the file size.
    int32_t size = static_cast<MIObject *>(data)->Write(&out, 0);
    EXPECT_EQ(out.GetSize(), size);
    out.Close();
    static_cast<MIObject *>(data)->Release();

    MFileStream in;
    ASSERT_TRUE(in.Open(path.c_str(), MFileStream::MODE_READ));
    MClassRecord *record = nullptr;
    int32_t payload = 0;
    // The return value is the 8 header bytes consumed. The length handed back is that of the
    // payload alone, and is exactly what Read is then told to consume.
    ASSERT_EQ(8, ReadChunkHeader(&in, &record, &payload));
    ASSERT_EQ(&MData::s_Class, record);
    void *made = nullptr;
    ASSERT_TRUE(record->CreateInstance(&MIID_OBJECT, &made));
    // The pointer was requested as MIID_OBJECT, so it must be cast to that interface first. The
    // later cast down to MData can then adjust the address correctly.
    auto *copy = static_cast<MIObject *>(made);
    EXPECT_EQ(payload, copy->Read(&in, payload));
    EXPECT_EQ(original, Describe(static_cast<MData *>(copy)));
    copy->Release();

    // Without collections the payload is empty.
    auto *empty = new MData;
    ASSERT_TRUE(out.Open(path.c_str(), MFileDescriptorStream::OPEN_WRITE | MFileDescriptorStream::OPEN_CREATE));
    // A header with nothing behind it is 8 bytes.
    EXPECT_EQ(8, static_cast<MIObject *>(empty)->Write(&out, 0));
    static_cast<MIObject *>(empty)->Release();
}

// Covers insertion, reordering, searching, writing and clearing of a node collection. The test
// keeps its own reference to each control, so it can still inspect them after the collection lets
// go.
TEST_F(MDataTest, NodeCollection)
{
    auto *nodes = new MNodeCollection;
    std::vector<MTestControl *> controls;
    for (const char *label : {"a", "b", "c"})
    {
        controls.push_back(new MTestControl(label));
        nodes->Insert(nodes->End(), static_cast<MINode *>(controls.back()));
        // One reference belongs to the test and one to the collection.
        EXPECT_EQ(2, Count(static_cast<MINode *>(controls.back())));
    }
    auto order = [&] {
        std::string text;
        for (MPOSITION p = nodes->Begin(); p != nodes->End(); nodes->Next(p))
        {
            void *node = nullptr;
            nodes->Get(p, &MIID_NODE, &node);
            text += static_cast<MTestControl *>(static_cast<MINode *>(node))->m_Label;
            static_cast<MINode *>(node)->Release();
        }
        return text;
    };
    // The cases run in sequence on the same list, each starting from the order the one before
    // left. Kind 0 moves to the front, 1 to the back, 2 one place towards the back, 3 one place
    // towards the front; 7 changes nothing. From "abc", sending member 0 to the back gives "bca",
    // and kind 0 restores "abc". A step past either end leaves the order as it is.
    struct Case
    {
        int member;
        int32_t kind;
        const char *order;
    } cases[] = {
        {2, 1, "abc"}, // the last to the back: unchanged
        {0, 3, "abc"}, // the first forward: unchanged
        {0, 1, "bca"}, {0, 0, "abc"}, {0, 2, "bac"}, {0, 2, "bca"},
        {0, 2, "bca"}, {2, 3, "cba"}, {1, 3, "bca"}, {1, 7, "bca"},
    };
    for (const Case &c : cases)
    {
        nodes->Reorder(static_cast<MINode *>(controls[c.member]), c.kind);
        EXPECT_EQ(c.order, order()) << c.member << " " << c.kind;
    }

    // An object without the node interface is not added.
    auto *resource = new MTestResource(&MTestResource::ImageClass());
    // A refused object yields a null position and must not keep a reference, hence the count of 1
    // afterwards.
    EXPECT_EQ(nullptr, nodes->Insert(nodes->End(), static_cast<MIResource *>(resource)));
    EXPECT_EQ(3, nodes->GetCount());
    EXPECT_EQ(1, Count(static_cast<MIResource *>(resource)));
    static_cast<MIResource *>(resource)->Release();
    // The last reordering left "bca", so control 1 is first and control 2 second.
    EXPECT_EQ(nodes->Begin(), nodes->Find(static_cast<MINode *>(controls[1])));
    EXPECT_EQ(nodes->Begin()->next, nodes->Find(static_cast<MINode *>(controls[2])));

    // A written collection is an empty chunk, and reads back empty.
    ScratchDir dir;
    MFileDescriptorStream out;
    ASSERT_TRUE(
        out.Open((dir.Path() + "/n").c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
    EXPECT_EQ(8, static_cast<MIObject *>(nodes)->Write(&out, 0));
    // Back to the start, to read the header just written through the same stream.
    out.Seek(0, SEEK_SET);
    MChunkHeader header = {};
    ASSERT_EQ(8, out.Read(&header, 8));
    EXPECT_EQ(0x01000200u, header.classId);
    // A well-formed child of 24 bytes. The collection must report all of them consumed while
    // adding no member, so that a reader can carry on behind the chunk.
    std::string children = Chunk(0x02010100, Name("skipped"));
    auto *read = new MNodeCollection;
    MMemoryReadStream source(children.data(), static_cast<int32_t>(children.size()));
    MBufferedStream stream(&source, 0);
    EXPECT_EQ(static_cast<int32_t>(children.size()),
              static_cast<MIObject *>(read)->Read(&stream, static_cast<int32_t>(children.size())));
    EXPECT_EQ(0, read->GetCount());
    static_cast<MIObject *>(read)->Release();

    // Clear takes every member out and releases it once.
    nodes->Clear();
    EXPECT_EQ(0, nodes->GetCount());
    // Each control must have been destroyed once, lost its parent and been left with the test's
    // reference alone, which is released last.
    for (MTestControl *control : controls)
    {
        EXPECT_EQ(1, control->m_nDestroyed);
        EXPECT_EQ(nullptr, control->m_pParent);
        EXPECT_EQ(1, Count(static_cast<MINode *>(control)));
        static_cast<MINode *>(control)->Release();
    }
    static_cast<MIObject *>(nodes)->Release();
}

// Covers uniqueness by class and name, the lookups, attaching, and the stored form of a resource
// reference.
TEST_F(MDataTest, ResourceCollection)
{
    auto *collection = new MResourceCollection;
    MIResources *resources = collection;
    // The creation reference is dropped whether or not the insertion succeeded, so a refused
    // duplicate is freed at once. That is why three resources are alive after four calls. The
    // position returned is null on refusal.
    auto add = [&](const MClassRecord &record, const char *name) {
        auto *resource = new MTestResource(&record, name);
        MPOSITION position = resources->Insert(nullptr, static_cast<MIResource *>(resource));
        static_cast<MIResource *>(resource)->Release();
        return position;
    };
    // A lookup in an empty collection, with no place for a result, must simply fail.
    EXPECT_FALSE(resources->FindByName("button", &MIID_NULL, nullptr));
    EXPECT_NE(nullptr, add(MTestResource::ImageClass(), "Button"));
    EXPECT_EQ(nullptr, add(MTestResource::ImageClass(), "BUTTON")); // same class and name
    EXPECT_NE(nullptr, add(MTestResource::SoundClass(), "button")); // another class
    EXPECT_NE(nullptr, add(MTestResource::ImageClass(), "\xB0\xA1"));
    EXPECT_EQ(3, resources->GetCount());
    EXPECT_EQ(3, MTestResource::s_nAlive);

    void *out = nullptr;
    // An address no lookup would return. The failed lookups must leave it in the output variable,
    // which is checked after the last of them.
    void *const sentinel = &out;
    struct Lookup
    {
        const char *what;
        bool found;
        const char *name;
    };
    // Takes over the reference returned by a lookup: it reads the name and releases the object, so
    // the pointer must not be used afterwards.
    auto name = [](void *found) {
        MString text;
        static_cast<MIResource *>(found)->GetName(&text);
        static_cast<MIResource *>(found)->Release();
        return std::string(text);
    };
    out = sentinel;
    // Names compare without regard to case, and the earliest member wins: both "Button" and
    // "button" fit, and the first inserted comes back. Adding the class id, as in the next lookup,
    // picks out the sound.
    ASSERT_TRUE(resources->FindByName("BUTTON", &MIID_RESOURCE, &out));
    EXPECT_EQ("Button", name(out));
    ASSERT_TRUE(resources->FindByClassAndName("button", 0x01037e00, &MIID_RESOURCE, &out));
    EXPECT_EQ("button", name(out));
    ASSERT_TRUE(resources->FindByClass(0x01010200, &MIID_RESOURCE, &out));
    EXPECT_EQ("Button", name(out));
    ASSERT_TRUE(resources->FindByInterface(&MIID_RESOURCE, &out));
    EXPECT_EQ("Button", name(out));
    ASSERT_TRUE(resources->FindByClassAndName("\xB0\xA1", 0x01010200, &MIID_NULL, &out)); // existence test
    // Even with the null interface id a successful lookup stores a referenced object, which has to
    // be released.
    static_cast<MUnknown *>(out)->Release();
    out = sentinel;
    EXPECT_FALSE(resources->FindByClassAndName("\xB0\xA1", 0x01037e00, &MIID_NULL, &out));
    EXPECT_FALSE(resources->FindByName("Buttons", &MIID_NULL, &out));
    EXPECT_FALSE(resources->FindByClass(0x01010300, &MIID_NULL, &out));
    EXPECT_FALSE(resources->FindByInterface(&MIID_BUTTON, &out));
    EXPECT_EQ(sentinel, out);

    // Attach goes on past a failing member, then reports it.
    MIResource *second = nullptr;
    MPOSITION p = resources->Begin();
    resources->Next(p);
    ASSERT_TRUE(resources->GetAt(p, &second));
    // The failing member is in the middle, so the loop below shows that the one after it was still
    // attached. The overall result must nevertheless be false.
    static_cast<MTestResource *>(second)->m_bAttachResult = false;
    MIResource *asResource = collection;
    EXPECT_FALSE(asResource->Attach(static_cast<MUnknown *>(collection), 0));
    for (MPOSITION q = resources->Begin(); q != resources->End(); resources->Next(q))
    {
        MIResource *member = nullptr;
        resources->GetAt(q, &member);
        EXPECT_EQ(1, static_cast<MTestResource *>(member)->m_nAttached);
        member->Release();
    }
    second->Release();

    // A resource reference: the name up to its last dot, resolved by class and name.
    MResourceInfo info;
    MIResource *third = nullptr;
    p = resources->Begin();
    resources->Next(p);
    resources->Next(p);
    ASSERT_TRUE(resources->GetAt(p, &third));
    // Copies class id and name from the resource. Resolving them must lead back to the very same
    // object, with a further reference to release.
    info.SetFrom(third);
    EXPECT_EQ(0x01010200u, info.m_nClassID);
    ASSERT_TRUE(info.Resolve(resources, &MIID_RESOURCE, &out));
    EXPECT_EQ(third, out);
    static_cast<MIResource *>(out)->Release();
    third->Release();

    ScratchDir dir;
    const std::string path = dir.Path() + "/info";
    MFileDescriptorStream file;
    ASSERT_TRUE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
    // Cut at the last dot, this is written as "ui.main": 4 bytes of class id, 7 characters and a
    // terminator make 12.
    info.m_Name = "ui.main.tga";
    EXPECT_EQ(4 + 8, info.WritePayload(&file));
    file.Seek(0, SEEK_SET);
    char bytes[16] = {};
    // The buffer is larger than the expected data, so a result of 12 also shows that nothing
    // follows it in the file.
    ASSERT_EQ(12, file.Read(bytes, sizeof(bytes)));
    // The id 0x01010200 appears with its lowest byte first. The explicit length is needed because
    // the expected bytes begin with a zero.
    EXPECT_EQ(std::string("\x00\x02\x01\x01ui.main\0", 12), std::string(bytes, 12));
    file.Seek(0, SEEK_SET);
    MResourceInfo back;
    MFileStream in;
    ASSERT_TRUE(in.Open(path.c_str(), MFileStream::MODE_READ));
    EXPECT_EQ(12, static_cast<MIObject *>(&back)->ReadChildren(&in, 12));
    EXPECT_EQ(0x01010200u, back.m_nClassID);
    EXPECT_STREQ("ui.main", back.m_Name);

    resources->Clear();
    EXPECT_EQ(0, resources->GetCount());
    EXPECT_EQ(0, MTestResource::s_nAlive);
    EXPECT_EQ(nullptr, resources->GetResourceNodes());
    static_cast<MIResources *>(collection)->Release();
}

// Checks the order and early stop of the tree search, then the static writer that takes its parts
// as arguments instead of from a data node.
TEST_F(MDataTest, TreeSearchAndSecondWriter)
{
    // root: a, inner (c, d), b
    auto *root = new MNodeCollection;
    auto *inner = new MTestControl("inner");
    std::vector<MTestControl *> made;
    for (const char *label : {"a", "c", "d", "b"})
        made.push_back(new MTestControl(label));
    // A null position appends, which the visiting order below depends on.
    root->Insert(nullptr, static_cast<MINode *>(made[0]));
    root->Insert(nullptr, static_cast<MINode *>(inner));
    inner->Insert(nullptr, static_cast<MINode *>(made[1]));
    inner->Insert(nullptr, static_cast<MINode *>(made[2]));
    root->Insert(nullptr, static_cast<MINode *>(made[3]));

    std::string visited;
    // Captures nothing and receives its log through the context argument. The root is a plain
    // collection, so the dynamic cast gives null for it and it is logged as "root".
    auto test = [](MINode *node, void *context) {
        auto *label = static_cast<std::string *>(context);
        auto *control = dynamic_cast<MTestControl *>(node);
        std::string name = control ? control->m_Label : "root";
        *label += name + ",";
        return name == "d";
    };
    // Visits a node before its children and goes down before moving on, so "d" is found inside
    // "inner" and "b" is never reached. The node returned carries a reference for the caller to
    // release.
    MINode *found = MFindNode(root, test, &visited);
    EXPECT_EQ(static_cast<MINode *>(made[2]), found);
    EXPECT_EQ("root,a,inner,c,d,", visited);
    found->Release();
    visited.clear();
    EXPECT_EQ(nullptr, MFindNode(
                           root, [](MINode *, void *) { return false; }, nullptr));

    ScratchDir dir;
    MFileDescriptorStream out;
    ASSERT_TRUE(out.Open((dir.Path() + "/part").c_str(),
                         MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
    auto *resources = new MResourceCollection;
    // The collection (name chunk 18 bytes), then the inner node's own chunk (its label, 14 bytes).
    EXPECT_EQ(8 + 8 + 18 + 8 + 14, MData::WriteData(&out, resources, inner, nullptr));
    // Where the second chunk begins, kept so that its header can be checked after writing.
    int32_t second = out.Tell();
    // The same node passed as the last argument contributes its children without a chunk of its
    // own: two controls of 18 bytes behind one header, 44 in all.
    EXPECT_EQ(8 + 2 * (8 + 10), MData::WriteData(&out, nullptr, nullptr, inner)); // c and d, and nothing else
    out.Seek(second, SEEK_SET);
    MChunkHeader header = {};
    ASSERT_EQ(8, out.Read(&header, 8));
    EXPECT_EQ(0x00100000u, header.classId);
    static_cast<MIResources *>(resources)->Release();

    // Both collections are emptied first, so the members no longer depend on a parent when the
    // test releases its own references one by one.
    inner->Clear();
    root->Clear();
    for (MTestControl *control : made)
        static_cast<MINode *>(control)->Release();
    static_cast<MINode *>(inner)->Release();
    static_cast<MINode *>(root)->Release();
}
