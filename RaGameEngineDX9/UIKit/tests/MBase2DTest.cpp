/*
 * Exercises the tree of 2D objects and the page context it hangs on: inserting, moving, finding,
 * cloning and freeing children, coordinates, styles, properties, and the chunks an object is
 * written to and read from. The fixture makes a frame on a context, and its Add puts children in
 * and leaves them to their parent. The context takes part in ownership, since its slots hold
 * counted references and slot A follows the object added last. Count therefore looks at one
 * object's references, while the static MTestRect::s_nAlive shows in TearDown whether anything was
 * left behind. A test must release each reference it took before it ends.
 */
#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"
#include "MBufferedStream.h"
#include "MClassRecord.h"
#include "MFileDescriptorStream.h"
#include "MMemoryReadStream.h"
#include "MPageContext.h"
#include "MTestRect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Reads the reference count by adding one and returning what Release reports as left. The object
// must already be held by somebody, or the Release here would be the one that frees it.
int32_t Count(MIUnknown *object)
{
    object->AddRef();
    return object->Release();
}

// Lists the children's names from first to last, which lets a test compare the order of a whole
// list at once.
std::vector<std::string> Names(MIBase2D *parent)
{
    std::vector<std::string> names;
    for (MPOSITION p = parent->Begin(); p != parent->End(); parent->Next(p))
    {
        void *child = nullptr;
        // Get hands out a counted reference, which is released at the end of the pass. An entry
        // that does not answer to the interface is left out of the result.
        if (!parent->Get(p, &MIID_BASE2D, &child))
            continue;
        MString name;
        static_cast<MIBase2D *>(child)->GetName(&name);
        names.push_back(static_cast<const char *>(name));
        static_cast<MIBase2D *>(child)->Release();
    }
    return names;
}

// Builds one chunk as it lies in a stream: the id, the size, then the data. The size field counts
// the 8 header bytes too, so two bytes of data give a chunk of 10 whose size field is 10, and no
// data gives a chunk of 8.
std::string Chunk(uint32_t id, const void *data, uint32_t size)
{
    MChunkHeader header = {id, size + 8};
    return std::string(reinterpret_cast<const char *>(&header), 8) + std::string(static_cast<const char *>(data), size);
}

// A page's worth of objects: a context and a frame at the root, both gone at the end, with every
// test object freed.
class MBase2DTree : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Taken before the first object is made, so that TearDown can demand exactly this number
        // again, whatever other tests have left.
        m_nAliveBefore = MTestRect::s_nAlive;
        MTestRect::s_Events.clear();
        m_pContext = new MPageContext;
        m_pFrame = MTestRect::Make("frame", 100, 200, 300, 300);
        // Must come before any Add: a child gets its context from the parent at insertion, and
        // several tests rely on slot A having been set that way.
        m_pFrame->SetPageContext(m_pContext);
    }
    void TearDown() override
    {
        // Destroy empties the frame, and the Release after it drops the fixture's own reference.
        static_cast<MIBase2D *>(m_pFrame)->Destroy();
        static_cast<MIBase2D *>(m_pFrame)->Release();
        // Slot A may still hold the child added last, and a test may have left focus or hover set.
        // Without this call such an object would stay alive and the count below would be off.
        m_pContext->CloseContext();
        // The one reference left is the fixture's, so no object of the tree has kept the context.
        EXPECT_EQ(1, Count(static_cast<MIPageContext *>(m_pContext)));
        static_cast<MIPageContext *>(m_pContext)->Release();
        EXPECT_EQ(m_nAliveBefore, MTestRect::s_nAlive);
    }
    // A new child of parent; the parent holds it.
    MTestRect *Add(MIBase2D *parent, const char *name, int32_t x = 0, int32_t y = 0,
                   const MClassRecord *record = &MTestRect::Class())
    {
        MTestRect *child = MTestRect::Make(name, x, y, 10, 10, record);
        MPOSITION position = nullptr;
        // Inserting at End appends, so children stand in the order in which a test adds them.
        parent->InsertChild(&position, parent->End(), child);
        EXPECT_NE(nullptr, position);
        static_cast<MIBase2D *>(child)->Release();
        return child;
    }

    int m_nAliveBefore = 0;
    MPageContext *m_pContext = nullptr;
    // Held by the creator's reference, as the frame has no parent whose list could keep it.
    MTestRect *m_pFrame = nullptr;
};
} // namespace

TEST_F(MBase2DTree, NewObjectAndTheTreeOperations)
{
    auto *object = new MTestRect;
    MIBase2D *itf = object;
    // Starts at -1 so that the zeros expected below can only have been written by GetPosition.
    POINT position = {-1, -1};
    itf->GetPosition(&position);
    EXPECT_TRUE(itf->IsVisible());
    EXPECT_TRUE(itf->IsEnabled());
    EXPECT_EQ(0, position.x);
    EXPECT_EQ(0, position.y);
    EXPECT_EQ(0, itf->GetControlID());
    EXPECT_EQ(0, itf->GetCount());
    EXPECT_EQ(itf->End(), itf->Begin());
    EXPECT_EQ(nullptr, itf->GetParent());
    EXPECT_EQ(nullptr, object->GetPageContext());

    // Inserted: the parent, the page context and slot A follow, and the child is held once more.
    MPOSITION entry = nullptr;
    static_cast<MIBase2D *>(m_pFrame)->InsertChild(&entry, m_pFrame->End(), itf);
    EXPECT_EQ(3, Count(itf)); // the creator's, the list's and slot A's
    EXPECT_EQ(static_cast<MIBase2D *>(m_pFrame), itf->GetParent());
    EXPECT_EQ(m_pContext, object->GetPageContext());
    EXPECT_EQ(itf, m_pContext->GetSlotA());
    // Find returns the same entry that InsertChild stored, so a position can serve as the child's
    // identity in the list.
    EXPECT_EQ(entry, m_pFrame->Find(itf));
    // A stranger is not found, and Insert refuses an object that is no 2D object.
    MPageContext stranger;
    EXPECT_EQ(nullptr, m_pFrame->Find(static_cast<MIPageContext *>(&stranger)));
    EXPECT_EQ(nullptr, m_pFrame->Insert(m_pFrame->End(), static_cast<MIPageContext *>(&stranger)));
    // The refused insert must not have left an entry behind; the count is still that of the one
    // real child.
    EXPECT_EQ(1, m_pFrame->GetCount());

    // Removed: the parent is dropped and the list's reference goes.
    EXPECT_EQ(m_pFrame->End(), m_pFrame->Remove(entry));
    EXPECT_EQ(nullptr, itf->GetParent());
    EXPECT_EQ(0, m_pFrame->GetCount());
    // Removing the child from the list did not touch slot A, which still holds it. Clearing the
    // slot brings the count down from 2 to the creator's 1.
    m_pContext->SetSlotA(nullptr);
    EXPECT_EQ(1, Count(itf));
    itf->Destroy();
    itf->Release();
}

TEST_F(MBase2DTree, EnableReachesEveryDescendant)
{
    MTestRect *child = Add(m_pFrame, "child");
    MTestRect *grandchild = Add(child, "grandchild");
    // The call is made on the frame alone; the grandchild shows that it goes down through more
    // than one level.
    static_cast<MIBase2D *>(m_pFrame)->Enable(false);
    for (MIBase2D *object :
         {static_cast<MIBase2D *>(m_pFrame), static_cast<MIBase2D *>(child), static_cast<MIBase2D *>(grandchild)})
        EXPECT_FALSE(object->IsEnabled());
    static_cast<MIBase2D *>(m_pFrame)->Enable(true);
    EXPECT_TRUE(static_cast<MIBase2D *>(grandchild)->IsEnabled());
    // Style tests: all bits of the mask, or the masked value.
    grandchild->SetStyle(0x28, true);
    EXPECT_TRUE(grandchild->TestStyle(0x28));
    EXPECT_FALSE(grandchild->TestStyle(0x2c));
    // Under the mask 0x2c the style reads 0x28, since bit 0x04 is clear. The all-bits test above
    // fails on that bit, while this comparison passes. The next one fails because bit 0x08 is set
    // as well.
    EXPECT_TRUE(grandchild->TestStyleValue(0x2c, 0x28));
    EXPECT_FALSE(grandchild->TestStyleValue(0x2c, 0x20));
}

// Slot A gets the child even when its place in the list does not change, as the rows with an
// unchanged order check.
TEST_F(MBase2DTree, ReorderMovesAndAlwaysHandsSlotATheChild)
{
    struct Case
    {
        const char *child;
        // As the rows show, 0 moves to the front, 1 to the end, 2 one step towards the end and 3
        // one step towards the front.
        int32_t kind;
        std::vector<std::string> order;
    } cases[] = {
        {"c", 1, {"a", "b", "c"}}, // already last
        {"a", 3, {"a", "b", "c"}}, // already first
        {"a", 2, {"b", "a", "c"}}, {"c", 3, {"a", "c", "b"}}, {"c", 0, {"c", "a", "b"}},
        {"a", 1, {"b", "c", "a"}}, {"c", 2, {"a", "b", "c"}}, // the last one steps no further back
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(std::string(test.child) + " kind " + std::to_string(test.kind));
        // Every row starts from a fresh a, b, c, because the row before may have left another
        // order.
        m_pFrame->DestroyChildren();
        MTestRect *children[] = {Add(m_pFrame, "a"), Add(m_pFrame, "b"), Add(m_pFrame, "c")};
        // The rows move only "a" or "c"; a row naming "b" would move "c" instead, so this line has
        // to change with the table.
        MTestRect *moved = test.child[0] == 'a' ? children[0] : children[2];
        // Adding "c" has just put it in slot A. Without clearing the slot, the rows that move "c"
        // would pass even if Reorder never set it.
        m_pContext->SetSlotA(nullptr);
        m_pFrame->Reorder(static_cast<MIBase2D *>(moved), test.kind);
        EXPECT_EQ(test.order, Names(m_pFrame));
        EXPECT_EQ(static_cast<MIBase2D *>(moved), m_pContext->GetSlotA());
    }
    // A stranger changes nothing, not even slot A.
    MTestRect *stranger = MTestRect::Make("x", 0, 0, 1, 1);
    m_pContext->SetSlotA(nullptr);
    m_pFrame->Reorder(static_cast<MIBase2D *>(stranger), 0);
    EXPECT_EQ(nullptr, m_pContext->GetSlotA());
    static_cast<MIBase2D *>(stranger)->Release();
    // SetZOrder is the parent's Reorder.
    MPOSITION first = m_pFrame->Begin();
    static_cast<MIBase2D *>(first->item)->SetZOrder(1);
    // The list is circular, so the entry before End is the last one. It is the same entry as
    // before: moving relinks it, and a position held across the move stays valid.
    EXPECT_EQ(first, m_pFrame->End()->prev);
}

TEST_F(MBase2DTree, ClientAndScreenCoordinates)
{
    MTestRect *control = Add(m_pFrame, "control", 10, 20);
    // The offsets add up over the parents: frame (100, 200) plus control (10, 20) is (110, 220),
    // so (5, 5) becomes (115, 225). The rectangle below shifts by the same amount at both corners
    // and keeps its size.
    POINT pt = {5, 5};
    control->ClientToScreen(&pt);
    EXPECT_EQ(115, pt.x);
    EXPECT_EQ(225, pt.y);
    control->ScreenToClient(&pt);
    EXPECT_EQ(5, pt.x);
    EXPECT_EQ(5, pt.y);
    RECT rect = {0, 0, 10, 10};
    control->ClientToScreenRect(&rect);
    EXPECT_EQ(110, rect.left);
    EXPECT_EQ(220, rect.top);
    EXPECT_EQ(120, rect.right);
    EXPECT_EQ(230, rect.bottom);
    control->ScreenToClientRect(&rect);
    EXPECT_EQ(0, rect.left);
    EXPECT_EQ(10, rect.bottom);
    const POINT delta = {-3, 4};
    // The delta is added to the position in the parent: (10 - 3, 20 + 4) gives (7, 24).
    control->MoveBy(&delta);
    POINT position;
    control->GetPosition(&position);
    EXPECT_EQ(7, position.x);
    EXPECT_EQ(24, position.y);
}

TEST_F(MBase2DTree, LookupsByClassIdAndName)
{
    MTestRect *plain = Add(m_pFrame, "Plain", 0, 0, &MTestRect::StaticClass());
    // The static and the check share id 7 on purpose, so that only the class asked for can tell
    // them apart.
    plain->SetControlID(7);
    MTestRect *check = Add(m_pFrame, "Check", 0, 0, &MTestRect::CheckClass());
    check->SetControlID(7);
    MTestRect *button = Add(m_pFrame, "Button", 0, 0, &MTestRect::ButtonClass());
    button->SetControlID(8);

    // A check is a kind of button; the static with the same id is passed over.
    EXPECT_EQ(static_cast<MIBase2D *>(check), m_pFrame->FindChildByID(&MTestRect::ButtonClass(), 7));
    // Asked for the more general class, the lookup accepts the static, which stands before the
    // check in the list.
    EXPECT_EQ(static_cast<MIBase2D *>(plain), m_pFrame->FindChildByID(&MTestRect::Class(), 7));
    // The relation holds one way only: id 8 exists, but a button is not a check.
    EXPECT_EQ(nullptr, m_pFrame->FindChildByID(&MTestRect::CheckClass(), 8));
    MIBase2D *found = nullptr;
    // This variant hands out a counted reference, unlike FindChildByID above, so a successful call
    // must be paired with a Release.
    ASSERT_TRUE(m_pFrame->FindChildOfClassByID(&MTestRect::ButtonClass(), 8, &found));
    EXPECT_EQ(static_cast<MIBase2D *>(button), found);
    EXPECT_EQ(3, Count(found)); // the list's, slot A's (added last) and ours
    found->Release();
    EXPECT_FALSE(m_pFrame->FindChildOfClassByID(&MTestRect::StaticClass(), 8, &found));

    ASSERT_TRUE(m_pFrame->FindChildByName("cHeCk", &found));
    EXPECT_EQ(static_cast<MIBase2D *>(check), found);
    found->Release();
    // Upper and lower case do not matter, but the whole name must match; a leading part is not
    // enough.
    EXPECT_FALSE(m_pFrame->FindChildByName("Chec", &found));

    void *input = nullptr;
    // Finds the child by id and then asks it for an interface. The pointer comes back as void, so
    // it must be cast to the interface asked for and no other, and released through it.
    ASSERT_TRUE(m_pFrame->QueryChildByID(&MIID_INPUT, 8, &input));
    EXPECT_EQ(static_cast<MIInput *>(button), static_cast<MIInput *>(input));
    static_cast<MIInput *>(input)->Release();
    EXPECT_FALSE(m_pFrame->QueryChildByID(&MIID_INPUT, 9, &input));
}

TEST_F(MBase2DTree, CloneCopiesTheTree)
{
    // The two children differ in class, id, style, visibility and rectangle, so that a property
    // mixed up between them or left at its default shows.
    MTestRect *first = Add(m_pFrame, "first", 1, 2, &MTestRect::ButtonClass());
    first->SetControlID(11);
    first->SetStyle(0x28, true);
    MTestRect *second = Add(m_pFrame, "second", 3, 4, &MTestRect::StaticClass());
    second->SetControlID(12);
    second->Show(false);
    const RECT rect = {1, 2, 30, 40};
    second->SetRect(&rect);
    m_pFrame->SetControlID(5);

    MINode *node = nullptr;
    // The clone comes with a reference that belongs to the caller; it is given back at the end,
    // after Destroy has emptied the copy.
    ASSERT_TRUE(static_cast<MIBase2D *>(m_pFrame)->Clone(&node));
    auto *copy = static_cast<MTestRect *>(static_cast<MIBase2D *>(node));
    EXPECT_EQ(std::vector<std::string>({"first", "second"}), Names(copy));
    EXPECT_EQ("frame", copy->Name());
    EXPECT_EQ(5, copy->GetControlID());
    // In list order, so that index i in the loop names the original of the i-th copy.
    MTestRect *originals[] = {first, second};
    int i = 0;
    for (MPOSITION p = copy->Begin(); p != copy->End(); copy->Next(p), ++i)
    {
        auto *child = static_cast<MTestRect *>(static_cast<MIBase2D *>(p->item));
        SCOPED_TRACE(child->Name());
        EXPECT_NE(originals[i], child);
        EXPECT_EQ(originals[i]->GetRuntimeClass(), child->GetRuntimeClass());
        EXPECT_EQ(originals[i]->GetControlID(), child->GetControlID());
        // Compares the style words bit by bit over all 32 bits; the loop ends when the shift
        // pushes the bit out and leaves 0. Printing the bit names the one that differs.
        for (uint32_t bit = 1; bit; bit <<= 1)
            EXPECT_EQ(originals[i]->TestStyle(bit), child->TestStyle(bit)) << bit;
        POINT a, b;
        originals[i]->GetPosition(&a);
        child->GetPosition(&b);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        RECT ra, rb;
        originals[i]->GetRect(&ra);
        child->GetRect(&rb);
        EXPECT_EQ(0, memcmp(&ra, &rb, sizeof(RECT)));
        // The copied child must point at the copied frame, not at the frame its original sits in.
        EXPECT_EQ(static_cast<MIBase2D *>(copy), child->GetParent());
    }
    // Makes sure the loop really compared both children and did not pass on an empty copy.
    EXPECT_EQ(2, i);
    copy->Destroy();
    static_cast<MIBase2D *>(copy)->Release();

    // A class that cannot be created is not cloned.
    auto *uncreatable = new MTestRect(&MRectBaseVector::s_Class);
    // Reset because it still holds the address of the copy just released; null afterwards shows
    // that the failed call stored nothing.
    node = nullptr;
    EXPECT_FALSE(uncreatable->Clone(&node));
    EXPECT_EQ(nullptr, node);
    static_cast<MIBase2D *>(uncreatable)->Release();
}

TEST_F(MBase2DTree, PropertiesChunksWrittenAndReadBack)
{
    auto *object = new MTestRect(&MTestRect::Class());
    object->SetName("a");
    const POINT position = {1, 2};
    object->SetPosition(&position);
    object->SetControlID(3);
    // Written through MBase2D's payload alone, so only its chunks appear.
    ScratchDir dir;
    const std::string path = dir.Path() + "/object";
    MFileDescriptorStream file;
    ASSERT_TRUE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
    // The sum follows the chunks, each with 8 bytes of header: the name "a" with its terminator is
    // 10, two position numbers 16, the style 12 and the control id 12, together 50. WritePayload
    // returns the bytes written.
    EXPECT_EQ(10 + 16 + 12 + 12, object->MBase2D::WritePayload(&file));
    file.Close();
    // The style of a newly made object; the test never sets one, so the writer stores it even at
    // its default.
    const uint32_t style = 1, id = 3;
    const int32_t xy[] = {1, 2};
    // Compared byte for byte, so the order of the chunks is part of what is checked: name,
    // position, style, control id.
    const std::string expected =
        Chunk(0x10, "a", 2) + Chunk(0x02000020, xy, 8) + Chunk(0x02000010, &style, 4) + Chunk(0x02000040, &id, 4);
    const std::string written = ReadWholeFile(path);
    EXPECT_EQ(expected, written);

    auto *back = new MTestRect(&MTestRect::Class());
    // Gives the reader's object other bits first. The style must come back as exactly 1, which
    // shows that the chunk replaces the whole word and is not merged into it.
    back->SetStyle(0xff, true);
    MMemoryReadStream streamBytes(written.data(), static_cast<int32_t>(written.size()));
    MBufferedStream stream(&streamBytes, 0);
    // Read returns the number of bytes it used, which for a well-formed payload is its full
    // length.
    EXPECT_EQ(static_cast<int32_t>(written.size()), back->Read(&stream, static_cast<int32_t>(written.size())));
    EXPECT_EQ("a", back->Name());
    POINT readPosition;
    back->GetPosition(&readPosition);
    EXPECT_EQ(1, readPosition.x);
    EXPECT_EQ(2, readPosition.y);
    EXPECT_TRUE(back->TestStyleValue(0xffffffffu, 1));
    EXPECT_EQ(3, back->GetControlID());
    static_cast<MIBase2D *>(back)->Release();
    static_cast<MIBase2D *>(object)->Release();
}

TEST_F(MBase2DTree, ChildChunksAreMadeThroughThePageContext)
{
    const uint32_t style = 0x29;
    // The child's own payload: the name "kid" with its terminator takes 12 bytes and the style
    // another 12.
    const std::string child = Chunk(0x10, "kid", 4) + Chunk(0x02000010, &style, 4);
    // A child is stored as a chunk whose id is its class id. The button's chunk is 8 + 24 = 32
    // bytes and the static's, with no payload, is 8, so the frame reads 40 bytes.
    const std::string payload = Chunk(MTestRect::ButtonClass().classId, child.data(), child.size()) +
                                Chunk(MTestRect::StaticClass().classId, "", 0);
    MMemoryReadStream streamBytes(payload.data(), static_cast<int32_t>(payload.size()));
    MBufferedStream stream(&streamBytes, 0);
    EXPECT_EQ(static_cast<int32_t>(payload.size()), m_pFrame->Read(&stream, static_cast<int32_t>(payload.size())));
    ASSERT_EQ(2, m_pFrame->GetCount());
    auto *kid = static_cast<MTestRect *>(static_cast<MIBase2D *>(m_pFrame->Begin()->item));
    EXPECT_EQ("kid", kid->Name());
    EXPECT_EQ(&MTestRect::ButtonClass(), kid->GetRuntimeClass());
    EXPECT_TRUE(kid->TestStyleValue(0xffffffffu, 0x29));
    EXPECT_EQ(m_pContext, kid->GetPageContext());
    EXPECT_EQ(static_cast<MIBase2D *>(m_pFrame), kid->GetParent());
    EXPECT_EQ(1, Count(static_cast<MIBase2D *>(kid))); // the list's: slot A moved on to the static
    // Without a page context child chunks are skipped.
    auto *lone = new MTestRect;
    MMemoryReadStream againBytes(payload.data(), static_cast<int32_t>(payload.size()));
    MBufferedStream again(&againBytes, 0);
    // Skipped chunks still count as read, so the return value alone does not tell whether any
    // children were made; the count of 0 does.
    EXPECT_EQ(static_cast<int32_t>(payload.size()), lone->Read(&again, static_cast<int32_t>(payload.size())));
    EXPECT_EQ(0, lone->GetCount());
    static_cast<MIBase2D *>(lone)->Release();
}

// A short chunk must fail before anything is stored or taken from the stream, and its error must
// reach the caller of Read.
TEST_F(MBase2DTree, ShortPropertyChunksAreRefused)
{
    const char bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The sizes stay below what each chunk needs. Position is stored in 8 bytes, so 4 holds just
    // one of its numbers and 7 misses by a single byte. Style and control id take 4 bytes, so 3
    // and even an empty chunk are refused.
    struct Case
    {
        uint32_t id;
        uint32_t size;
    } cases[] = {{0x02000020, 4}, {0x02000020, 7}, {0x02000010, 3}, {0x02000040, 0}, {0x02000030, 15}, {0x02000030, 8}};
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.id);
        SCOPED_TRACE(test.size);
        auto *object = MTestRect::Make("keep", 9, 9, 5, 5);
        // Position, size and id get values of their own, so that any part taken over from the
        // short chunk would show in the checks below.
        object->SetControlID(9);
        // The short chunk, then bytes that would be read past it.
        const std::string payload = Chunk(test.id, bytes, test.size) + std::string(bytes, 16);
        MMemoryReadStream streamBytes(payload.data(), static_cast<int32_t>(payload.size()));
        MBufferedStream stream(&streamBytes, 0);
        DebugCapture capture;
        // The header is passed by hand and the stream still stands at its first byte. This lets
        // the test see afterwards whether the handler read from the stream.
        MChunkHeader header = {test.id, test.size + 8};
        EXPECT_EQ(-1, object->OnUnknownChunk(&header, &stream));
        EXPECT_NE(std::string::npos, capture.Text().find("too short")) << capture.Text();
        POINT position;
        object->GetPosition(&position);
        RECT rect;
        object->GetRect(&rect);
        EXPECT_EQ(9, position.x);
        EXPECT_EQ(9, object->GetControlID());
        EXPECT_TRUE(object->TestStyleValue(0xffffffffu, 1));
        EXPECT_EQ(5, rect.right);
        // Nothing was read from the stream.
        char first;
        ASSERT_EQ(1, stream.Read(&first, 1));
        // The first byte still unread is the low byte of the id, 0x20 for 0x02000020, because the
        // header lies in the stream in little-endian order.
        EXPECT_EQ(static_cast<char>(test.id & 0xff), first);
        // Read as a whole, the payload fails.
        MMemoryReadStream wholeBytes(payload.data(), static_cast<int32_t>(payload.size()) - 16);
        // Leaves off the 16 trailing bytes, so the payload is the short chunk alone and its size
        // field agrees with the length given to Read.
        MBufferedStream whole(&wholeBytes, 0);
        EXPECT_EQ(-1, object->Read(&whole, static_cast<int32_t>(payload.size()) - 16));
        static_cast<MIBase2D *>(object)->Release();
    }
}

TEST_F(MBase2DTree, Properties)
{
    MIProperties *properties = m_pFrame;
    EXPECT_EQ(8, properties->GetPropertyCount());
    MString name;
    int32_t type = -1, flags = -1;
    // Indexes run from 0 to 7, so this is the last property, and asking for 8 below must be
    // refused.
    ASSERT_TRUE(properties->GetPropertyInfo(7, &name, &type, &flags));
    EXPECT_STREQ("ControlID", name);
    EXPECT_EQ(11, type);
    EXPECT_EQ(0, flags);
    EXPECT_FALSE(properties->GetPropertyInfo(8, &name, &type, &flags));

    int32_t value = 77;
    // Width is read only: a set changes nothing and still succeeds.
    EXPECT_TRUE(properties->AccessProperty(3, MIProperties::ACCESS_SET, 2, &value));
    // The frame's width from SetUp. The value still holds the 77 of the attempted set, so a get
    // that wrote nothing would be noticed.
    EXPECT_TRUE(properties->AccessProperty(3, MIProperties::ACCESS_GET, 2, &value));
    EXPECT_EQ(300, value);
    // The name is a string: an integer type is refused.
    EXPECT_FALSE(properties->AccessProperty(0, MIProperties::ACCESS_GET, 2, &value));
    // Type 8 goes with a pointer to an MString, type 2 with one to an int32_t. The pointer itself
    // is untyped, so the type passed must match what it points to.
    MString text = "renamed";
    EXPECT_TRUE(properties->AccessProperty(0, MIProperties::ACCESS_SET, 8, &text));
    EXPECT_EQ("renamed", m_pFrame->Name());
    // Index 7 is accepted as type 11 and as type 2. For 6 and 5 the expected value differs from
    // the one set: a successful set does not mean that the number passed can be read back.
    struct Case
    {
        int32_t index, type, set, expected;
    } cases[] = {{1, 2, 41, 41}, {2, 2, 42, 42}, {7, 11, 43, 43},
                 {7, 2, 44, 44}, {6, 10, 45, 0}, {5, 2, 46, 0x7e200000}};
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.index);
        value = test.set;
        EXPECT_TRUE(properties->AccessProperty(test.index, MIProperties::ACCESS_SET, test.type, &value));
        // Overwrites the number just set, so the get must deliver the expected value itself.
        value = -1;
        EXPECT_TRUE(properties->AccessProperty(test.index, MIProperties::ACCESS_GET, test.type, &value));
        EXPECT_EQ(test.expected, value);
    }
    // The reverse of the refusal above: an integer property does not accept the string type.
    EXPECT_FALSE(properties->AccessProperty(1, MIProperties::ACCESS_GET, 8, &value));
    EXPECT_FALSE(properties->AccessProperty(8, MIProperties::ACCESS_GET, 2, &value));
}

// Ownership.

TEST_F(MBase2DTree, TakingATreeApartFreesIt)
{
    // Takes the same tree of four objects apart in three ways: Destroy on the root,
    // DestroyChildren on the root, and level by level by hand. The context is closed on every pass
    // and once more in TearDown, so closing it must stand being repeated.
    for (int way = 0; way < 3; ++way)
    {
        SCOPED_TRACE(way);
        const int before = MTestRect::s_nAlive;
        MTestRect *root = MTestRect::Make("root", 0, 0, 50, 50);
        // A second root on the fixture's context; it is no child of the frame, so the frame's own
        // cleanup would not free it.
        root->SetPageContext(m_pContext);
        MTestRect *child = Add(root, "child");
        Add(child, "grandchild");
        Add(root, "second");
        EXPECT_EQ(before + 4, MTestRect::s_nAlive);
        if (way == 0)
            root->Destroy();
        else if (way == 1)
            root->DestroyChildren();
        else
        {
            child->DestroyChildren(); // Clear leaves grandchildren to their own parents
            root->Clear();
        }
        EXPECT_EQ(0, root->GetCount());
        m_pContext->CloseContext(); // slot A held the last one added
        static_cast<MIBase2D *>(root)->Release();
        // Checked inside the loop, so a leak is blamed on the way that caused it and not found
        // only in TearDown.
        EXPECT_EQ(before, MTestRect::s_nAlive);
    }
}

TEST_F(MBase2DTree, DestroyOfAnUnlistedObjectChangesNothing)
{
    // A bystander: it must still be in the frame's list after the failed Destroy.
    MTestRect *listed = Add(m_pFrame, "listed");
    MTestRect *unlisted = MTestRect::Make("unlisted", 0, 0, 5, 5);
    const POINT at = {1, 1};
    unlisted->Place(&at, m_pFrame); // parent set, not added
    unlisted->SetPageContext(m_pContext);
    Add(unlisted, "inner");
    EXPECT_EQ(static_cast<MIBase2D *>(m_pFrame), unlisted->GetParent());
    // The object names the frame as its parent, but the frame's list does not hold it. Destroy
    // must find this out before it changes anything, so the inner child is still there afterwards.
    EXPECT_FALSE(static_cast<MIBase2D *>(unlisted)->Destroy());
    EXPECT_EQ(1, unlisted->GetCount());
    EXPECT_EQ(1, m_pFrame->GetCount());
    EXPECT_EQ(static_cast<MIBase2D *>(listed), m_pFrame->Begin()->item);
    // Without a parent the object counts as a root, and the same call now succeeds and frees its
    // children. Skipping this step would leave the inner child in place.
    unlisted->SetParent(nullptr);
    EXPECT_TRUE(static_cast<MIBase2D *>(unlisted)->Destroy());
    EXPECT_EQ(0, unlisted->GetCount());
    static_cast<MIBase2D *>(unlisted)->Release();
}

TEST_F(MBase2DTree, HidingDropsFocusAndCaptureButNotHover)
{
    MTestRect *child = Add(m_pFrame, "child");
    // Set directly in the context, so the test does not depend on how input would have brought the
    // child there.
    m_pContext->SetFocus(child);
    m_pContext->SetCapture(child);
    m_pContext->SetHover(child);
    child->Show(false);
    EXPECT_FALSE(child->IsVisible());
    EXPECT_EQ(nullptr, m_pContext->GetFocus());
    EXPECT_EQ(nullptr, m_pContext->GetCapture());
    // The hover keeps its reference to the hidden child until something else is hovered or the
    // context is closed.
    EXPECT_EQ(static_cast<MIBase2D *>(child), m_pContext->GetHover());
    // Held by another object, they stay.
    m_pContext->SetFocus(m_pFrame);
    m_pContext->SetCapture(m_pFrame);
    // Shown first, so that the second hide is again a change from visible to hidden and not a
    // repeat.
    child->Show(true);
    child->Show(false);
    EXPECT_EQ(static_cast<MIBase2D *>(m_pFrame), m_pContext->GetFocus());
    EXPECT_EQ(static_cast<MIBase2D *>(m_pFrame), m_pContext->GetCapture());
    // Destroy drops them too.
    m_pContext->SetFocus(child);
    m_pContext->SetCapture(child);
    static_cast<MIBase2D *>(child)->Destroy();
    EXPECT_EQ(nullptr, m_pContext->GetFocus());
    EXPECT_EQ(nullptr, m_pContext->GetCapture());
}

// The page context.

TEST_F(MBase2DTree, PageContextSettersKeepTheHeldObjectAlive)
{
    typedef void (MIPageContext::*Setter)(MIBase2D *);
    typedef MIBase2D *(MIPageContext::*Getter)();
    // The five slots share one contract, so a table of setter and getter pairs runs the same
    // checks on each. The pointers go through the interface, as callers of the context do.
    const struct
    {
        Setter set;
        Getter get;
    } slots[] = {{&MIPageContext::SetFocus, &MIPageContext::GetFocus},
                 {&MIPageContext::SetCapture, &MIPageContext::GetCapture},
                 {&MIPageContext::SetSlotA, &MIPageContext::GetSlotA},
                 {&MIPageContext::SetSlotB, &MIPageContext::GetSlotB},
                 {&MIPageContext::SetHover, &MIPageContext::GetHover}};
    MIPageContext *context = m_pContext;
    for (const auto &slot : slots)
    {
        const int before = MTestRect::s_nAlive;
        MIBase2D *object = MTestRect::Make("held", 0, 0, 1, 1);
        (context->*slot.set)(object);
        object->Release(); // the context's reference is the only one
        (context->*slot.set)(object);
        // The object was set a second time while the slot held its last reference. A setter that
        // released the old value before taking the new one would have freed it in between.
        EXPECT_EQ(before + 1, MTestRect::s_nAlive);
        EXPECT_EQ(object, (context->*slot.get)());
        // Setting it twice must not count twice, or the null set below would leave the object
        // alive.
        EXPECT_EQ(1, Count(object));
        (context->*slot.set)(nullptr);
        EXPECT_EQ(before, MTestRect::s_nAlive);
    }
    auto *ime = new MTestIme;
    context->SetTextInput(ime);
    context->SetTextInput(ime);
    EXPECT_EQ(static_cast<MIIme *>(ime), context->GetTextInput());
    // One reference is the test's and one the context's, although the text input was also set
    // twice.
    EXPECT_EQ(2, Count(static_cast<MIIme *>(ime)));
    static_cast<MIIme *>(ime)->Release();

    // Closing drops all but slot B; the destructor drops that one.
    auto *own = new MPageContext;
    MIBase2D *b = MTestRect::Make("b", 0, 0, 1, 1);
    MIBase2D *focus = MTestRect::Make("f", 0, 0, 1, 1);
    own->SetSlotB(b);
    own->SetFocus(focus);
    own->CloseContext();
    EXPECT_EQ(nullptr, own->GetFocus());
    EXPECT_EQ(b, own->GetSlotB());
    // The test's own reference and slot B's, which closing left in place. Once the context is gone
    // the count is 1.
    EXPECT_EQ(2, Count(b));
    EXPECT_EQ(1, own->GetFlag());
    static_cast<MIPageContext *>(own)->Release();
    EXPECT_EQ(1, Count(b));
    b->Release();
    focus->Release();
}

TEST_F(MBase2DTree, PageContextFocusTellsTheOldFocusAndConnectsTheTextInput)
{
    auto *ime = new MTestIme;
    m_pContext->SetTextInput(ime);
    // From here the context keeps the text input alive, which is why its list of listeners can
    // still be read at the end.
    static_cast<MIIme *>(ime)->Release();
    auto *edit = new MTestEdit;
    edit->SetName("edit");
    MPOSITION position;
    m_pFrame->AddChild(&position, edit);
    static_cast<MIBase2D *>(edit)->Release();
    MTestRect *plain = Add(m_pFrame, "plain");

    m_pContext->SetFocus(edit);
    m_pContext->SetFocus(plain);
    // Three focus changes give three calls to the text input: the edit box is connected as
    // listener, then null for the plain rectangle, which takes no text, and null again for no
    // focus.
    m_pContext->SetFocus(nullptr);
    EXPECT_EQ(std::vector<MITextListener *>({static_cast<MITextListener *>(edit), nullptr, nullptr}), ime->m_Listeners);
    // Setting the focus through the context tells only the object that loses it. The gaining side
    // logs nothing here, unlike with the object's own SetFocus, and KillFocus gets null even when
    // another object takes over.
    EXPECT_EQ(std::vector<std::string>({"edit:KillFocus(null)", "plain:KillFocus(null)"}), MTestRect::s_Events);
}
