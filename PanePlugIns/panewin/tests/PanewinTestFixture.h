// What the window plug-in's tests share: the plug-in loaded through the kit's module manager, a
// headless window, and recording doubles of the text listener, the input target and the host's
// callback, whose calls land in one log.
#pragma once

#include "MIAppCallback.h"
#include "MIAppWindow.h"
#include "MIBase2D.h"
#include "MIIme.h"
#include "MModuleManager.h"

#include "Platform/Window/Imm.h"
#include "Platform/Window/WinUser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline constexpr const char *PANEWIN_LIBRARY = "panewin.dll";

template <typename Interface> int32_t Count(Interface *object)
{
    object->AddRef();
    return object->Release();
}

// The bytes of a text as printable ASCII, others as \xNN.
std::string Escaped(const char *text, int32_t length);

// Counted by hand: the doubles live on the test's stack.
class RecordingListener : public MITextListener
{
  public:
    explicit RecordingListener(std::vector<std::string> &log);
    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    void OnStartComposition(MIIme *ime) override;
    void OnEndComposition(MIIme *ime) override;
    void OnText(MIIme *ime, uint32_t flags, const char *text, int32_t length) override;
    void OnCandidateList(MIIme *ime, int32_t kind) override;
    void OnConversionMode(MIIme *ime) override;
    void AttachIme(MIIme *ime) override;

    std::vector<std::string> &m_Log;
    MIIme *m_pExpectedIme = nullptr; // every call must name this IME object
    int32_t m_nCount = 1;
};

class RecordingInput : public MIInput
{
  public:
    explicit RecordingInput(std::vector<std::string> &log);
    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    void KeyInput(int32_t key, uint32_t flags) override;
    bool MouseMove(const POINT *pt, int32_t buttons) override;
    bool LButtonDown(const POINT *pt) override;
    bool LButtonUp(const POINT *pt) override;
    bool LButtonDblClk(const POINT *pt) override;
    bool RButtonDown(const POINT *pt) override;
    bool RButtonUp(const POINT *pt) override;
    bool MouseWheel(const POINT *pt, int32_t value) override;

    std::vector<std::string> &m_Log;
};

class RecordingCallback : public MIAppCallback
{
  public:
    explicit RecordingCallback(std::vector<std::string> &log);
    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    void OnIdle() override;
    void OnCreate() override;
    void OnClose() override;
    void OnSize(uint32_t width, uint32_t height) override;
    void OnSetCursor() override;

    std::vector<std::string> &m_Log;
    int32_t m_nIdle = 0;
    int32_t m_nQuitAfterIdle = 0; // posts the quit with code 7 at that idle call; 0 never
};

// A headless window with the default procedure, the plug-in's IME object attached to it and a
// listener, and every message that reaches DefWindowProcA logged as "Def(message,wParam,lParam)".
class PanewinTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;
    // The plug-in's object for id with one reference; null when refused.
    void *Make(const MInterfaceID &id);
    std::vector<std::string> TakeLog();

    MModuleManager m_Manager;
    std::vector<std::string> m_Log;
    RecordingListener m_Listener{m_Log};
    HWND m_hWnd = nullptr;
    HIMC m_hIMC = nullptr;
    MIIme *m_pIme = nullptr;
};
