/*
 * Turns the calls a test provokes into lines of text: the listener, input and callback doubles and
 * a hook on the default window procedure append to a log vector they hold by reference or pointer.
 * Doubles given the same vector therefore show the order of calls across objects. The fixture
 * builds the headless window and its IME object before a test, installs the hook last, and undoes
 * this in TearDown, checking reference counts on the way. Tests empty the log with TakeLog between
 * steps.
 */
#include "PanewinTestFixture.h"

#include "MWindowInfo.h"

#include "Platform/Window/ImmTesting.h"
#include "Platform/Window/WinUserTesting.h"

#include <cstdio>

// Goes by length, not by a terminator, so a zero byte inside the text shows as \x00; a length of
// zero or less gives an empty string.
std::string Escaped(const char *text, int32_t length)
{
    std::string out;
    for (int32_t i = 0; i < length; ++i)
    {
        // Unsigned, because a negative char would be sign-extended and 0xA4 printed as FFFFFFA4.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F)
            out += static_cast<char>(c);
        else
        {
            char hex[8];
            snprintf(hex, sizeof(hex), "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

RecordingListener::RecordingListener(std::vector<std::string> &log) : m_Log(log)
{
}

int32_t RecordingListener::AddRef()
{
    return ++m_nCount;
}

// Reaching zero deletes nothing; the count only lets TearDown see whether it is back at its
// initial 1.
int32_t RecordingListener::Release()
{
    return --m_nCount;
}

bool RecordingListener::QueryInterface(const MInterfaceID *, void **)
{
    return false;
}

void RecordingListener::OnStartComposition(MIIme *ime)
{
    EXPECT_EQ(m_pExpectedIme, ime);
    m_Log.push_back("Start");
}

void RecordingListener::OnEndComposition(MIIme *ime)
{
    EXPECT_EQ(m_pExpectedIme, ime);
    m_Log.push_back("End");
}

void RecordingListener::OnText(MIIme *ime, uint32_t flags, const char *text, int32_t length)
{
    EXPECT_EQ(m_pExpectedIme, ime);
    EXPECT_NE(nullptr, text);
    // The expectation above does not stop the call, so null is still guarded here. Flags 1 with
    // the two bytes A4 A1 logs Text(1,"\xA4\xA1",2).
    m_Log.push_back("Text(" + std::to_string(flags) + ",\"" + (text ? Escaped(text, length) : "") + "\"," +
                    std::to_string(length) + ")");
}

void RecordingListener::OnCandidateList(MIIme *ime, int32_t kind)
{
    EXPECT_EQ(m_pExpectedIme, ime);
    m_Log.push_back("Candidates(" + std::to_string(kind) + ")");
}

void RecordingListener::OnConversionMode(MIIme *ime)
{
    EXPECT_EQ(m_pExpectedIme, ime);
    m_Log.push_back("Conversion");
}

void RecordingListener::AttachIme(MIIme *)
{
    m_Log.push_back("AttachIme");
}

RecordingInput::RecordingInput(std::vector<std::string> &log) : m_Log(log)
{
}

// Fixed answers instead of a count: Release never reports zero, and the test keeps ownership.
int32_t RecordingInput::AddRef()
{
    return 2;
}

int32_t RecordingInput::Release()
{
    return 1;
}

bool RecordingInput::QueryInterface(const MInterfaceID *, void **)
{
    return false;
}

namespace
{
std::string Point(const POINT *pt)
{
    return std::to_string(pt->x) + "," + std::to_string(pt->y);
}
} // namespace

void RecordingInput::KeyInput(int32_t key, uint32_t flags)
{
    m_Log.push_back("Key(" + std::to_string(key) + "," + std::to_string(flags) + ")");
}

bool RecordingInput::MouseMove(const POINT *pt, int32_t buttons)
{
    m_Log.push_back("Move(" + Point(pt) + "," + std::to_string(buttons) + ")");
    return true;
}

bool RecordingInput::LButtonDown(const POINT *pt)
{
    m_Log.push_back("LDown(" + Point(pt) + ")");
    return true;
}

bool RecordingInput::LButtonUp(const POINT *pt)
{
    m_Log.push_back("LUp(" + Point(pt) + ")");
    return true;
}

bool RecordingInput::LButtonDblClk(const POINT *pt)
{
    m_Log.push_back("LDbl(" + Point(pt) + ")");
    return true;
}

bool RecordingInput::RButtonDown(const POINT *pt)
{
    m_Log.push_back("RDown(" + Point(pt) + ")");
    return true;
}

bool RecordingInput::RButtonUp(const POINT *pt)
{
    m_Log.push_back("RUp(" + Point(pt) + ")");
    return true;
}

bool RecordingInput::MouseWheel(const POINT *pt, int32_t value)
{
    m_Log.push_back("Wheel(" + Point(pt) + "," + std::to_string(value) + ")");
    return true;
}

RecordingCallback::RecordingCallback(std::vector<std::string> &log) : m_Log(log)
{
}

int32_t RecordingCallback::AddRef()
{
    return 2;
}

int32_t RecordingCallback::Release()
{
    return 1;
}

bool RecordingCallback::QueryInterface(const MInterfaceID *, void **)
{
    return false;
}

void RecordingCallback::OnIdle()
{
    // Counted but not logged. Since the count is raised before the comparison, a limit of 1 quits
    // on the first call, and the default 0 does not match.
    ++m_nIdle;
    if (m_nIdle == m_nQuitAfterIdle)
        PostQuitMessage(7);
}

void RecordingCallback::OnCreate()
{
    m_Log.push_back("OnCreate");
}

void RecordingCallback::OnClose()
{
    m_Log.push_back("OnClose");
}

void RecordingCallback::OnSize(uint32_t width, uint32_t height)
{
    m_Log.push_back("OnSize(" + std::to_string(width) + "," + std::to_string(height) + ")");
}

void RecordingCallback::OnSetCursor()
{
    m_Log.push_back("OnSetCursor");
}

namespace
{
void LogDefault(HWND, UINT message, WPARAM wParam, LPARAM lParam, void *context)
{
    char line[64];
    // Hexadecimal, with both parameters cut to 32 bits: message 0x100 with 0x14 and 0x3A0001 logs
    // Def(100,14,3A0001).
    snprintf(line, sizeof(line), "Def(%X,%X,%X)", message, static_cast<unsigned>(wParam),
             static_cast<unsigned>(lParam));
    static_cast<std::vector<std::string> *>(context)->push_back(line);
}
} // namespace

void PanewinTest::SetUp()
{
    ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
    PlatformClearKeyState(); // Caps Lock toggled by a test before is off again
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "PanewinTest";
    ASSERT_NE(0, RegisterClassA(&wc));
    m_hWnd = CreateWindowExA(0, "PanewinTest", "", WS_OVERLAPPED, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, m_hWnd);
    m_hIMC = ImmGetContext(m_hWnd);
    m_pIme = static_cast<MIIme *>(Make(MIID_IME));
    ASSERT_NE(nullptr, m_pIme);
    const MWindowInfo info = {sizeof(MWindowInfo), 0, 0, m_hWnd, 64, 48, 1};
    ASSERT_TRUE(m_pIme->AttachWindow(&info));
    m_Listener.m_pExpectedIme = m_pIme;
    // Hooked last, so messages from creating the window and attaching the IME object stay out of
    // the test's log.
    PlatformSetDefWindowProcHook(&LogDefault, &m_Log);
}

void PanewinTest::TearDown()
{
    // Unhooked first, so destroying the window logs nothing and no pointer to this fixture's log
    // outlives it.
    PlatformSetDefWindowProcHook(nullptr, nullptr);
    PlatformImmFailCandidateReads(0);
    // Still null if SetUp failed early, since TearDown runs even then.
    if (m_pIme)
    {
        EXPECT_EQ(0, m_pIme->Release());
    }
    EXPECT_EQ(1, m_Listener.m_nCount); // the IME object gave its reference back
    // A test may already have destroyed the window itself.
    if (IsWindow(m_hWnd))
        DestroyWindow(m_hWnd);
    MSG msg;
    // Empties the queue, including a quit message a test posted, so the next test does not receive
    // leftovers.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
    }
    EXPECT_TRUE(UnregisterClassA("PanewinTest", nullptr));
}

void *PanewinTest::Make(const MInterfaceID &id)
{
    void *out = nullptr;
    return m_Manager.CreateObject(PANEWIN_LIBRARY, &id, &out) ? out : nullptr;
}

std::vector<std::string> PanewinTest::TakeLog()
{
    std::vector<std::string> log;
    // Swapping leaves m_Log empty but the same object, so the references in the doubles and the
    // hook's context stay valid.
    log.swap(m_Log);
    return log;
}
