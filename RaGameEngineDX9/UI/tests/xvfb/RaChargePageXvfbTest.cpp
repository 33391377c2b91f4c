// The premium shop's charge page under a virtual X display: the info body opens the page with the
// real web browser control inside an SDL game window, at the address the shop manager assembles from
// the "charge" file, and the scripted HTTP server receives it.
#include "RaCGlintItemShopInfoBody.h"
#include "RaCGlintItemShopMgr.h"

#include "RaCFrameRoot.h"
#include "RaGameDetails.h"
#include "RaXvfbTestUtil.h"
#include "TestSupport/ScriptedHttpServer.h"

#include "MStatic.h"

#include "Platform/Web/WebTesting.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserNative.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

TEST(RaChargePageXvfb, TheChargePageOpensInsideTheGameWindowAtTheShopsAddress)
{
    RaXvfbWindowEngine engine;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &DefWindowProcA;
    windowClass.lpszClassName = "RaChargePageGameWindow";
    ASSERT_NE(0, RegisterClassA(&windowClass));
    HWND game = CreateWindowExA(0, "RaChargePageGameWindow", "game", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 1024, 768,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, game);
    engine.SetWindow(game);
    ShowWindow(game, SW_SHOWNORMAL);
    RaXvfbPumpUntil([] { return false; }, 100);

    ScriptedHttpServer server;
    server.ScriptBody("/charge", "<html><body>charge</body></html>");
    // The manager reads its address base from "charge" in the working folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "RaChargePageXvfb";
    std::filesystem::create_directories(folder);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    if (FILE *fp = std::fopen("charge", "w"))
    {
        std::fprintf(fp, "%s\n", server.Url("/charge?").c_str());
        std::fclose(fp);
    }
    {
        RaCGlintItemShopMgr shop;
        SetGameDetail(RaCGlintItemShopMgr::DETAIL_USER, 77);
        SetGameDetail(RaCGlintItemShopMgr::DETAIL_SESSION, 99);
        auto *body = new RaCGlintItemShopInfoBody;
        MIBase2D *node = body;
        const RECT bodyRect = {0, 0, 760, 520};
        node->SetRect(&bodyRect);
        auto *area = new MStatic;
        MIBase2D *areaNode = area;
        const RECT rect = {0, 0, 536, 360};
        const POINT at = {212, 110};
        areaNode->SetRect(&rect);
        areaNode->SetPosition(&at);
        areaNode->SetControlID(RaCGlintItemShopInfoBody::ID_BROWSER_AREA);
        MPOSITION inserted = nullptr;
        node->InsertChild(&inserted, node->End(), areaNode);
        areaNode->Release();
        body->ShowChargePage();
        ASSERT_NE(nullptr, body->GetBrowser());
        EXPECT_TRUE(RaXvfbPumpUntil([&] {
            for (const std::string &request : server.Requests())
                if (request.find("/charge?gUsn=77&user_id=&idsrl=99") != std::string::npos)
                    return true;
            return false;
        }));
        // A second opening keeps one browser window in the game window.
        body->ShowChargePage();
        RaXvfbPumpUntil([] { return false; }, 200);
        HWND children[4] = {};
        EXPECT_EQ(1, PlatformGetChildWindows(game, children, 4));
        body->CloseBrowser();
        EXPECT_EQ(nullptr, body->GetBrowser());
        RaXvfbPumpUntil([] { return false; }, 100);
        EXPECT_EQ(0, PlatformGetChildWindows(game, children, 4));
        node->Destroy();
        node->Release();
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
    DestroyWindow(game);
    RaXvfbPumpUntil([] { return false; }, 50);
    UnregisterClassA("RaChargePageGameWindow", nullptr);
}
