// The plug-in as the UI manager meets it: loaded by the kit's module manager by name, its objects
// made by interface id; and the key-state object.
#include "PanewinTestFixture.h"

#include "MIKeyState.h"

TEST_F(PanewinTest, MakesItsThreeObjectsByIdAndNothingElse)
{
    const struct
    {
        MInterfaceID id;
    } made[] = {{MIID_APP_WINDOW}, {MIID_IME}, {MIID_KEYBOARD}};
    for (const auto &m : made)
    {
        auto *object = static_cast<MIUnknown *>(Make(m.id));
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(1, Count(object));
        // Handed out as the interface of that id, which the object answers with itself.
        void *same = nullptr;
        ASSERT_TRUE(object->QueryInterface(&m.id, &same));
        EXPECT_EQ(static_cast<void *>(object), same);
        object->Release();
        EXPECT_EQ(0, object->Release());
    }

    // The IME object answers MIID_TEXT_INPUT, but nothing is made for it.
    for (const MInterfaceID &id : {MIID_TEXT_INPUT, MIID_CANDIDATE_LIST, MIID_IME_SWITCH, MIID_RENDERER, MIID_NULL})
    {
        void *untouched = &m_Log;
        EXPECT_FALSE(m_Manager.CreateObject(PANEWIN_LIBRARY, &id, &untouched));
        EXPECT_EQ(static_cast<void *>(&m_Log), untouched);
    }

    // One export only: no class records.
    MIModule *module = m_Manager.FindOrLoad(PANEWIN_LIBRARY);
    ASSERT_NE(nullptr, module);
    EXPECT_NE(nullptr, module->GetProcAddress("MCreateObject"));
    EXPECT_EQ(nullptr, module->GetProcAddress("MGetClassFactoryCount"));
    EXPECT_EQ(nullptr, module->GetProcAddress("MGetClassFactory"));
    auto create = reinterpret_cast<MCreateObjectFunc>(module->GetProcAddress("MCreateObject"));
    void *out = nullptr;
    EXPECT_FALSE(create(nullptr, &out));
    EXPECT_FALSE(create(&MIID_IME, nullptr));
}

TEST_F(PanewinTest, KeysAreDownWhileHeldNotWhileOnlyToggled)
{
    auto *keys = static_cast<MIKeyState *>(Make(MIID_KEYBOARD));
    ASSERT_NE(nullptr, keys);
    EXPECT_TRUE(keys->Reserved3(1, 2));
    keys->Reserved4();

    MSG msg;
    const int32_t key = VK_CAPITAL;
    EXPECT_EQ(0, keys->IsKeyDown(key));
    ASSERT_TRUE(PostMessageA(m_hWnd, WM_KEYDOWN, key, 0x003A0001));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_NE(0, keys->IsKeyDown(key));
    ASSERT_TRUE(PostMessageA(m_hWnd, WM_KEYUP, key, static_cast<LPARAM>(0xC03A0001)));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_NE(0, GetKeyState(key) & 1); // toggled on...
    EXPECT_EQ(0, keys->IsKeyDown(key)); // ...but up
    EXPECT_EQ(0, keys->IsKeyDown(-1));
    EXPECT_EQ(0, keys->Release());
}
