/*
 * Checks how a list of file kind handlers finds a handler by kind name and has it read a chunk
 * file into a resource. The fixture puts one handler, which serves two kinds, into a list; the
 * tests then look it up, take it out or load through it. Files are built from chunks in a scratch
 * directory. Reference counts are checked along the way, because the list, its handler and the
 * loaded resource are shared by counting.
 */
#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "MFileKindList.h"
#include "MResourceFileKinds.h"
#include "MTestResources.h"

#include <gtest/gtest.h>

namespace
{
// The size in the header counts the 8 header bytes too: the payload "data" gives 4 + 8 = 12.
std::string Chunk(uint32_t id, const std::string &payload)
{
    MChunkHeader header = {id, static_cast<uint32_t>(payload.size() + 8)};
    return std::string(reinterpret_cast<const char *>(&header), 8) + payload;
}

// Reads the reference count without changing it: AddRef adds one and Release returns what is left.
// Someone must still hold the object.
int32_t Count(MIUnknown *object)
{
    object->AddRef();
    return object->Release();
}

// A list holding the kit's resource kinds, and a resource to read files into.
class MFileKinds : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_pList = new MFileKindList;
        auto *kinds = new MResourceFileKinds;
        ASSERT_NE(nullptr, m_pList->Insert(m_pList->End(), static_cast<MIFileKindHandler *>(kinds)));
        m_pKinds = kinds;
        // The list took its own reference in Insert, so the creator's is given back. m_pKinds is
        // then borrowed and lives as long as the list holds the handler.
        static_cast<MIFileKindHandler *>(kinds)->Release();
        m_pResource = new MTestResource(&MTestResource::ImageClass());
    }
    void TearDown() override
    {
        static_cast<MIList *>(m_pList)->Release();
        static_cast<MIResource *>(m_pResource)->Release();
    }

    ScratchDir m_Dir;
    MFileKindList *m_pList = nullptr;
    MResourceFileKinds *m_pKinds = nullptr;
    MTestResource *m_pResource = nullptr;
};
} // namespace

TEST_F(MFileKinds, NamesTheTwoResourceKinds)
{
    EXPECT_EQ(2, m_pKinds->GetKindCount());
    EXPECT_STREQ("mres", m_pKinds->GetKindName(0));
    EXPECT_STREQ("m3d", m_pKinds->GetKindName(1));
    // An index outside 0 to 1 gives an empty string, not null.
    EXPECT_STREQ("", m_pKinds->GetKindName(2));
    EXPECT_STREQ("", m_pKinds->GetKindName(-1));
}

TEST_F(MFileKinds, ListHoldsHandlersOnly)
{
    EXPECT_EQ(1, m_pList->GetCount());
    EXPECT_EQ(1, Count(static_cast<MIFileKindHandler *>(m_pKinds))); // the list's
    EXPECT_EQ(nullptr, m_pList->Insert(m_pList->End(), static_cast<MIResource *>(m_pResource)));
    EXPECT_EQ(nullptr, m_pList->Find(static_cast<MIResource *>(m_pResource)));
    EXPECT_EQ(1, m_pList->GetCount());
    EXPECT_EQ(m_pList->Begin(), m_pList->Find(static_cast<MIFileKindHandler *>(m_pKinds)));

    // Kind names match without regard to case.
    EXPECT_EQ(static_cast<MIFileKindHandler *>(m_pKinds), m_pList->FindHandler("MRES"));
    EXPECT_EQ(static_cast<MIFileKindHandler *>(m_pKinds), m_pList->FindHandler("m3D"));
    EXPECT_EQ(nullptr, m_pList->FindHandler("mpd"));
    EXPECT_EQ(nullptr, m_pList->FindHandler(""));
    EXPECT_EQ(nullptr, m_pList->FindHandler(nullptr));

    // Remove drops the list's reference, so the test takes one first to keep the handler alive for
    // the checks after it.
    m_pKinds->AddRef();
    m_pList->Remove(m_pList->Begin());
    EXPECT_EQ(0, m_pList->GetCount());
    EXPECT_EQ(1, Count(static_cast<MIFileKindHandler *>(m_pKinds)));
    EXPECT_EQ(nullptr, m_pList->FindHandler("mres"));
    EXPECT_EQ(0, m_pKinds->Release());
}

TEST_F(MFileKinds, LoadsAFileThroughTheKindsHandler)
{
    const std::string path =
        m_Dir.Write("hud.mres", Chunk(MResource::NAME_CHUNK, std::string("hud") + '\0') + Chunk(0x30, "data"));
    MTestResource services(&MTestResource::SoundClass());
    void *out = nullptr;
    ASSERT_TRUE(m_pList->LoadFile("MRES", path.c_str(), static_cast<MIResource *>(m_pResource), &out,
                                  static_cast<MIResource *>(&services)));
    EXPECT_EQ(static_cast<MIUnknown *>(static_cast<MIResource *>(m_pResource)), out);
    EXPECT_EQ("MTestImage:hud:data", m_pResource->Describe());
    EXPECT_EQ(1, m_pResource->m_nAttached);
    EXPECT_EQ(static_cast<MIUnknown *>(static_cast<MIResource *>(&services)), m_pResource->m_pServices);
    // out came with a reference of its own; the count of 1 at the end depends on giving it back.
    static_cast<MIUnknown *>(out)->Release();

    // Without services nothing is attached.
    ASSERT_TRUE(m_pList->LoadFile("m3d", path.c_str(), static_cast<MIResource *>(m_pResource), nullptr, nullptr));
    // Still 1 from the first load. The kind name passed in chose the handler, since the file is
    // still called hud.mres.
    EXPECT_EQ(1, m_pResource->m_nAttached);
    EXPECT_EQ(1, Count(static_cast<MIResource *>(m_pResource)));
}

TEST_F(MFileKinds, FailuresAreLogged)
{
    DebugCapture log;
    const std::string empty = m_Dir.Write("empty.mres", "");
    // The header promises 14 + 8 = 22 bytes, but the file stops after 12: the header and 4 bytes
    // of the name.
    const std::string bad = m_Dir.Write("bad.mres", Chunk(MResource::NAME_CHUNK, "a name cut off").substr(0, 12));
    void *out = nullptr;
    MIUnknown *target = static_cast<MIResource *>(m_pResource);
    EXPECT_FALSE(m_pList->LoadFile("mres", empty.c_str(), target, &out, nullptr));
    EXPECT_FALSE(m_pList->LoadFile("mres", bad.c_str(), target, &out, nullptr));
    EXPECT_FALSE(m_pList->LoadFile("mres", m_Dir.File("missing.mres").c_str(), target, &out, nullptr));
    EXPECT_FALSE(m_pList->LoadFile("png", empty.c_str(), target, &out, nullptr));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(0, m_pResource->m_nAttached);
    EXPECT_NE(std::string::npos, log.Text().find("could not be read"));
    EXPECT_NE(std::string::npos, log.Text().find("cannot be opened"));
    EXPECT_NE(std::string::npos, log.Text().find("No loader of png files"));
}
