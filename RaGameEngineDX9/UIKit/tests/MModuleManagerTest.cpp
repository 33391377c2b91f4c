/*
 * Loads real plug-in libraries through a module manager and checks that each is loaded once, that
 * objects can be made from it, and that its class records can be looked up while it is loaded. It
 * also tests a service list, which answers an interface query by asking its members in order. The
 * loader and the class records are shared by the whole process, so several tests keep the manager
 * in an inner block and look at what remains after it has gone. The reference rules are checked by
 * reading counts through an AddRef and Release pair.
 */
#include "MClassRecord.h"
#include "MModule.h"
#include "MModuleManager.h"
#include "MObject.h"
#include "TestSupport/MRecordingRenderer.h"
#include "MServiceList.h"
#include "MTestRect.h"
#include "Platform/Base/WinModule.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
// What the test plug-ins know (tests/plugins/MTestPlugin.cpp).
const MInterfaceID MIID_TEST_PLUGIN = {0x7e5a0001, 0x00000001};
const MInterfaceID MIID_TEST_PLUGIN_OTHER = {0x7e5a0002, 0x00000002};
// Ids of the two records in the full plug-in; a lookup by them is expected to succeed only while
// that library is loaded.
const uint32_t FULL_FIRST = 0x7e500000;
const uint32_t FULL_SECOND = 0x7e510000;
const uint32_t NO_CREATE_FIRST = 0x7e5e0000;
const uint32_t NO_CHAINS_FIRST = 0x7e5c0000;

// Release returns what is left after the drop, so the pair gives the present count and leaves it
// as it was. The object must be alive, with at least one reference held elsewhere.
template <typename Interface> int32_t Count(Interface *object)
{
    object->AddRef();
    return object->Release();
}

// The library's reference count as the loader keeps it, seen by adding and dropping one.
bool Loaded(const char *name)
{
    HMODULE module = nullptr;
    // The flag makes this a pure question: it adds no reference to the library, so asking cannot
    // keep it loaded and upset a later check that it has gone.
    return GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, name, &module) && module;
}

TEST(MModuleManager, LoadsALibraryOnceWhateverTheCaseOfItsName)
{
    {
        // The inner block ends the manager's life before the checks that the library and its
        // records are gone.
        MModuleManager manager;
        void *first = nullptr;
        void *second = nullptr;
        ASSERT_TRUE(manager.CreateObject("RaUIKitTestPluginFull.dll", &MIID_TEST_PLUGIN, &first));
        // Another spelling of the same name, asking for the plug-in's other interface: a different
        // object from the same library.
        ASSERT_TRUE(manager.CreateObject("raUIkitTestPluginFull.dll", &MIID_TEST_PLUGIN_OTHER, &second));
        EXPECT_NE(first, second);
        MIModule *module = manager.FindOrLoad("RaUIKitTestPluginFull.dll");
        ASSERT_NE(nullptr, module);
        EXPECT_EQ(module, manager.FindOrLoad("RAUIKITTESTPLUGINFULL.DLL"));
        MString name;
        module->GetName(&name);
        // The module keeps the name it was first loaded under, whatever case later calls use.
        EXPECT_STREQ("RaUIKitTestPluginFull.dll", name);
        // FindOrLoad adds no reference for its caller. The single one belongs to the manager, so
        // module must not be released here or used after the manager.
        EXPECT_EQ(1, Count(module));

        // The plug-in's chain of records came in with it, found by id and by name.
        MClassRecord *record = MClassRecord::FindClassByID(FULL_FIRST);
        ASSERT_NE(nullptr, record);
        EXPECT_STREQ("MTestPluginFirstFull", record->name);
        EXPECT_EQ(record, MClassRecord::FindClassByName("mtestpluginfirstfull"));
        ASSERT_NE(nullptr, MClassRecord::FindClassByID(FULL_SECOND));
        EXPECT_EQ(MClassRecord::FindClassByID(FULL_SECOND), MClassRecord::FindClassByName("MTestPluginSecondFull"));
        // The plug-in's refusal leaves out as it was.
        const MInterfaceID unknown = {1, 2};
        // Starts as a known address other than null, so that both a cleared and an overwritten out
        // value would be noticed.
        void *untouched = &name;
        EXPECT_FALSE(module->CreateObject(&unknown, &untouched));
        EXPECT_EQ(static_cast<void *>(&name), untouched);

        // The objects outlive nothing: released before the library goes.
        static_cast<MObject *>(first)->Release();
        static_cast<MObject *>(second)->Release();
        EXPECT_TRUE(Loaded("RaUIKitTestPluginFull"));
    }
    EXPECT_FALSE(Loaded("RaUIKitTestPluginFull"));
    EXPECT_EQ(nullptr, MClassRecord::FindClassByID(FULL_FIRST));
    EXPECT_EQ(nullptr, MClassRecord::FindClassByID(FULL_SECOND));
    EXPECT_EQ(nullptr, MClassRecord::FindClassByName("MTestPluginFirstFull"));

    // A second manager loads the plug-in again and finds its records again.
    MModuleManager again;
    ASSERT_NE(nullptr, again.FindOrLoad("RaUIKitTestPluginFull.dll"));
    EXPECT_NE(nullptr, MClassRecord::FindClassByID(FULL_FIRST));
    EXPECT_NE(nullptr, MClassRecord::FindClassByName("MTestPluginSecondFull"));
}

TEST(MModuleManager, RecordsRegisteredAfterAPlugInStayWhenItGoes)
{
    // Static, because the registry points at the record itself. REGISTER_LATER holds it back until
    // the Register call below, and its factory is never needed since the test only looks it up.
    static MClassRecord later(
        "MTestLaterRecord", &MObject::s_Class, []() -> MObject * { return nullptr; }, 0x7e5d0000,
        MClassRecord::REGISTER_LATER);
    {
        MModuleManager manager;
        ASSERT_NE(nullptr, manager.FindOrLoad("RaUIKitTestPluginFull.dll"));
        // Registered while the plug-in's records are in place, so taking those out must leave the
        // newer record reachable as well as the older ones.
        MClassRecord::Register(&later);
        ASSERT_EQ(&later, MClassRecord::FindClassByID(0x7e5d0000));
    }
    EXPECT_EQ(nullptr, MClassRecord::FindClassByID(FULL_FIRST));
    EXPECT_EQ(&later, MClassRecord::FindClassByID(0x7e5d0000));
    // Records of the test program registered before still lead to it.
    MTestRect::Class();
    EXPECT_NE(nullptr, MClassRecord::FindClassByID(0x7e200000));
    // Giving the same record twice takes out just this one. It must go, as the static outlives the
    // test and other tests would still find it.
    MClassRecord::Unlink(&later, &later);
    EXPECT_EQ(nullptr, MClassRecord::FindClassByID(0x7e5d0000));
}

TEST(MModuleManager, ALibraryWithoutChainsOrWithoutCreateObjectStaysListed)
{
    MModuleManager manager;
    MIModule *noChains = manager.FindOrLoad("RaUIKitTestPluginNoChains.dll");
    ASSERT_NE(nullptr, noChains);
    // The library loads although it offers no records; nothing is registered under its id, and its
    // exports can still be looked up.
    EXPECT_EQ(nullptr, MClassRecord::FindClassByID(NO_CHAINS_FIRST));
    EXPECT_NE(nullptr, noChains->GetProcAddress("MGetClassFactory"));

    void *out = nullptr;
    EXPECT_FALSE(manager.CreateObject("RaUIKitTestPluginNoCreate.dll", &MIID_TEST_PLUGIN, &out));
    EXPECT_EQ(nullptr, out);
    // The failed CreateObject had already loaded the library, and it stays listed: a second
    // failure does not drop it, and the same module is returned afterwards.
    MIModule *noCreate = manager.FindOrLoad("RaUIKitTestPluginNoCreate.dll");
    ASSERT_NE(nullptr, noCreate);
    EXPECT_FALSE(manager.CreateObject("RaUIKitTestPluginNoCreate.dll", &MIID_TEST_PLUGIN, &out));
    EXPECT_EQ(noCreate, manager.FindOrLoad("RaUIKitTestPluginNoCreate.dll"));
    EXPECT_NE(nullptr, MClassRecord::FindClassByID(NO_CREATE_FIRST));
    EXPECT_EQ(nullptr, GetCreateObjectExport(nullptr));
}

TEST(MModuleManager, ALibraryThatFailedToLoadIsTriedAgain)
{
    const std::string folder = PlatformModuleFolder();
    const std::string copy = folder + "/libRaUIKitTestPluginLater.so";
    // Removes a copy left by an interrupted run, which would let the first attempt below succeed.
    std::remove(copy.c_str());
    MModuleManager manager;
    void *out = nullptr;
    EXPECT_EQ(nullptr, manager.FindOrLoad("RaUIKitTestPluginLater.dll"));
    EXPECT_FALSE(manager.CreateObject("RaUIKitTestPluginLater.dll", &MIID_TEST_PLUGIN, &out));
    {
        // The streams close at the end of the block, so the copy is complete on disk before it is
        // loaded. A request for "Name.dll" finds the file "libName.so" in this folder.
        std::ifstream from(folder + "/libRaUIKitTestPluginNoChains.so", std::ios::binary);
        std::ofstream to(copy, std::ios::binary);
        to << from.rdbuf();
    }
    // The same manager succeeds now, so the earlier failure was not remembered against the name.
    EXPECT_NE(nullptr, manager.FindOrLoad("RaUIKitTestPluginLater.dll"));
    std::remove(copy.c_str());
    // A name that leads out of the module folder gives no library.
    EXPECT_EQ(nullptr, manager.FindOrLoad("../RaUIKitTestPluginFull.dll"));
}

TEST(MModuleManager, CreateObjectFromLibraryMakesTheObjectWithoutAManager)
{
    // A copy of the full plug-in under a name of its own, since the library stays loaded for good and the other tests
    // see the full plug-in come and go with its managers.
    const std::string folder = PlatformModuleFolder();
    const std::string copy = folder + "/libRaUIKitTestPluginForGood.so";
    {
        std::ifstream from(folder + "/libRaUIKitTestPluginFull.so", std::ios::binary);
        std::ofstream to(copy, std::ios::binary);
        to << from.rdbuf();
    }
    void *out = nullptr;
    // Kept in a variable instead of asserted at once, so the copy is removed even when the call
    // fails.
    const bool made = CreateObjectFromLibrary("RaUIKitTestPluginForGood.dll", &MIID_TEST_PLUGIN, &out);
    std::remove(copy.c_str());
    ASSERT_TRUE(made);
    // No manager is involved and the object is still held; the library is expected to be loaded
    // under the copy's name.
    EXPECT_TRUE(Loaded("RaUIKitTestPluginForGood"));
    static_cast<MObject *>(out)->Release();
    EXPECT_FALSE(CreateObjectFromLibrary("RaUIKitTestPluginNoCreate.dll", &MIID_TEST_PLUGIN, &out));
    EXPECT_FALSE(CreateObjectFromLibrary("RaUIKitNoSuchPlugin.dll", &MIID_TEST_PLUGIN, &out));
}

TEST(MServiceList, AnswersWithTheFirstMemberThatKnowsTheId)
{
    auto *list = new MServiceList;
    void *found = nullptr;
    // An empty list answers nothing and leaves the result null.
    EXPECT_FALSE(list->QueryInterface(&MIID_RENDERER, &found));
    EXPECT_EQ(nullptr, found);

    auto *ime = new MTestIme;
    auto *renderer = new MRecordingRenderer;
    list->Add(static_cast<MIIme *>(ime));
    list->Add(static_cast<MRenderer *>(renderer));
    // One reference from new and one that Add took for the list.
    EXPECT_EQ(2, Count(static_cast<MRenderer *>(renderer)));
    ASSERT_TRUE(list->QueryInterface(&MIID_RENDERER, &found));
    // Both sides go through MRenderer before becoming void pointers, since another base of the
    // same object may lie at a different address.
    EXPECT_EQ(static_cast<void *>(static_cast<MRenderer *>(renderer)), found);
    // A successful query hands out a reference of its own, which the caller has to drop.
    static_cast<MRenderer *>(found)->Release();
    // The list answers no id of its own.
    EXPECT_FALSE(list->QueryInterface(&MIID_PAGE_CONTEXT, &found));

    // Ends the list, which gives back its reference on each member; the test's own keep both
    // objects alive for the counts below.
    list->Release();
    EXPECT_EQ(1, Count(static_cast<MRenderer *>(renderer)));
    EXPECT_EQ(1, Count(static_cast<MIIme *>(ime)));
    static_cast<MRenderer *>(renderer)->Release();
    static_cast<MIIme *>(ime)->Release();
}

TEST(MServiceList, RemoveTakesOutTheFirstEntryOnly)
{
    MServiceList *list = new MServiceList;
    auto *renderer = new MRecordingRenderer;
    auto *ime = new MTestIme;
    list->Add(static_cast<MRenderer *>(renderer));
    list->Add(static_cast<MIIme *>(ime));
    list->Add(static_cast<MRenderer *>(renderer));
    // The renderer was added twice and each entry holds a reference: 1 + 2 = 3.
    EXPECT_EQ(3, Count(static_cast<MRenderer *>(renderer)));
    list->Remove(static_cast<MRenderer *>(renderer));
    EXPECT_EQ(2, list->GetCount());
    EXPECT_EQ(2, Count(static_cast<MRenderer *>(renderer)));
    // The IME is now first, the renderer still found after it.
    void *found = nullptr;
    ASSERT_TRUE(list->QueryInterface(&MIID_IME, &found));
    static_cast<MIIme *>(found)->Release();
    ASSERT_TRUE(list->QueryInterface(&MIID_RENDERER_2D, &found));
    static_cast<MRenderer *>(found)->Release();
    auto *stranger = new MTestIme;
    list->Remove(static_cast<MIIme *>(stranger)); // not a member: nothing
    EXPECT_EQ(1, Count(static_cast<MIIme *>(stranger)));
    static_cast<MIIme *>(stranger)->Release();
    EXPECT_EQ(2, list->GetCount());
    // Duplicates are kept as separate entries: the two left plus 40 make 42, and the IME's count
    // rises to 1 + 41.
    for (int i = 0; i < 40; ++i)
        list->Add(static_cast<MIIme *>(ime));
    EXPECT_EQ(42, list->GetCount());
    // Drops one reference per entry, not per object, so the IME falls from 42 back to the test's
    // own 1.
    list->Clear();
    EXPECT_EQ(0, list->GetCount());
    EXPECT_EQ(1, Count(static_cast<MRenderer *>(renderer)));
    EXPECT_EQ(1, Count(static_cast<MIIme *>(ime)));
    list->Release();
    static_cast<MRenderer *>(renderer)->Release();
    static_cast<MIIme *>(ime)->Release();
}
} // namespace
