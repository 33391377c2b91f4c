// The plug-in as the game meets it: loaded by the kit's module manager by name, its renderer made
// by interface id and its class records linked into the game's class list.
#include "PaneRenderDX9TestFixture.h"

#include "MClassRecord.h"
#include "MData.h"
#include "MDib.h"
#include "MKitClasses.h"
#include "MResourceCollection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
int ListLength()
{
    int length = 0;
    for (MClassRecord *p = MClassRecord::GetFirst(); p; p = p->next)
        ++length;
    return length;
}

TEST(PaneRenderDX9, MakesTheRendererForItsThreeIdsOnly)
{
    MRegisterKitClasses();
    MModuleManager manager;
    for (const MInterfaceID &id : {MIID_RENDERER, MIID_RENDERER_2D, MIID_RENDERER_3D})
    {
        void *out = nullptr;
        ASSERT_TRUE(manager.CreateObject(RENDERER_LIBRARY, &id, &out));
        ASSERT_NE(nullptr, out);
        MRenderer *renderer = static_cast<MRenderer *>(out);
        EXPECT_EQ(1, Count(renderer));

        // Every renderer id, the extended one included, answers the same interface.
        for (const MInterfaceID &asked : {MIID_RENDERER, MIID_RENDERER_2D, MIID_RENDERER_3D, MIID_RENDERER_EX})
        {
            void *same = nullptr;
            ASSERT_TRUE(renderer->QueryInterface(&asked, &same));
            EXPECT_EQ(out, same);
            renderer->Release();
        }
        void *main = nullptr;
        ASSERT_TRUE(renderer->QueryInterface(&MIID_NULL, &main));
        EXPECT_NE(nullptr, main);
        EXPECT_EQ(1, static_cast<MIUnknown *>(main)->Release());
        EXPECT_EQ(1, Count(renderer));
        EXPECT_EQ(0, renderer->Release());
    }

    // The extended id is answered, but not made; nor is anything else.
    for (const MInterfaceID &id : {MIID_RENDERER_EX, MIID_OBJECT, MIID_SOUND_DEVICE})
    {
        void *untouched = &manager;
        EXPECT_FALSE(manager.CreateObject(RENDERER_LIBRARY, &id, &untouched));
        EXPECT_EQ(static_cast<void *>(&manager), untouched);
    }
}

TEST(PaneRenderDX9, ItsChainJoinsBehindTheGameKitsOwnRecords)
{
    MRegisterKitClasses();
    const int before = ListLength();
    MModuleManager manager;
    MIModule *module = manager.FindOrLoad(RENDERER_LIBRARY);
    ASSERT_NE(nullptr, module);
    auto count = reinterpret_cast<MGetClassFactoryCountFunc>(module->GetProcAddress("MGetClassFactoryCount"));
    auto factory = reinterpret_cast<MGetClassFactoryFunc>(module->GetProcAddress("MGetClassFactory"));
    ASSERT_NE(nullptr, count);
    ASSERT_NE(nullptr, factory);
    EXPECT_EQ(1, count());
    EXPECT_EQ(nullptr, factory(2));
    ASSERT_NE(nullptr, factory(1));
    EXPECT_STREQ("MToonTextureDx", factory(1)->name);
    EXPECT_EQ(nullptr, factory(-1));

    // The library's creatable records, in its order.
    MClassRecord *head = factory(0);
    ASSERT_NE(nullptr, head);
    std::vector<std::string> chain;
    for (MClassRecord *p = head; p; p = p->next)
        chain.push_back(static_cast<const char *>(p->name));
    const std::vector<std::string> expected = {
        "MFontDx", "MToonTextureDx", "MResource2DList", "MImage", "MResourceCollection", "MNodeCollection", "MData",
        "MDib"};
    EXPECT_EQ(expected, chain);
    EXPECT_EQ(before + int(chain.size()), ListLength());

    // The game's own records come first: lookups by id and by name find them, not the plug-in's.
    EXPECT_EQ(&MData::s_Class, MClassRecord::FindClassByID(0x00100000));
    EXPECT_EQ(&MResourceCollection::s_Class, MClassRecord::FindClassByID(0x01000100));
    EXPECT_EQ(&MData::s_Class, MClassRecord::FindClassByName("MData"));
    EXPECT_EQ(&MDib::s_Class, MClassRecord::FindClassByID(0x00000020));
    EXPECT_EQ(&MResourceCollection::s_Class, MClassRecord::FindClassByName("mresourcecollection"));
    bool pluginsLinked = false;
    for (MClassRecord *p = MClassRecord::GetFirst(); p; p = p->next)
        pluginsLinked = pluginsLinked || p == head;
    EXPECT_TRUE(pluginsLinked);
    EXPECT_NE(&MResourceCollection::s_Class, head);
}
} // namespace
