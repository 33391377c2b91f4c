// Input contexts and the IME messages: the contexts' data as the Imm functions hand it out (set
// through the test hooks, in the headless back end), the default procedure's typing of a result
// nobody handled, and SDL's text-editing and text-input events made into IME messages under the
// offscreen driver.
#include "Platform/Window/Imm.h"
#include "Platform/Window/ImmTesting.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// One syllable is two bytes in the system code page, three in UTF-8 and one character to SDL.
// Tests that check positions rely on that difference: a cursor behind this syllable must read 2,
// not 1 or 3.
const char *const GA = "\xB0\xA1";              // U+AC00 in the system code page
const char *const GA_UTF8 = "\xEA\xB0\x80";     // and in UTF-8
const char *const KIYEOK_UTF8 = "\xE3\x84\xB1"; // U+3131, "\xA4\xA1" in the system code page

// Adds no handling of its own, so WM_IME_COMPOSITION sent to a test window reaches the default
// procedure's typing, which is what the headless test of a result needs.
LRESULT CALLBACK DefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// Measures first, then copies into a buffer of that size. An empty string and an error
// (IMM_ERROR_GENERAL is negative) both come back as "", so tests that must tell them apart call
// ImmGetCompositionStringA directly.
std::string Composition(HIMC context, DWORD index)
{
    const LONG size = ImmGetCompositionStringA(context, index, nullptr, 0);
    if (size <= 0)
        return std::string();
    std::string text(static_cast<size_t>(size), '\0');
    // The count is in bytes and includes no terminator, so it can be the string's length as it is.
    // Attribute data may hold zero bytes and still comes through whole.
    text.resize(static_cast<size_t>(ImmGetCompositionStringA(context, index, text.data(), size)));
    return text;
}

// Removes the messages in queue order without dispatching them, so the window procedure never acts
// on them and a drained result message types no characters. In the SDL tests this call is also
// where pushed events turn up as messages.
std::vector<MSG> Drain()
{
    std::vector<MSG> posted;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        posted.push_back(msg);
    return posted;
}

// The messages as "number:wParam:lParam" in hex, for comparing whole sequences.
std::vector<std::string> Names(const std::vector<MSG> &messages)
{
    std::vector<std::string> names;
    for (const MSG &m : messages)
    {
        // Three numbers of at most 8 hex digits, two colons and the terminator need 27 bytes, so
        // no line is cut.
        char line[64];
        // The casts keep the low 32 bits of the parameters, to match %X. WM_CHAR with 0xB0 and a
        // repeat count of 1 becomes "102:B0:1". The window is left out, so a comparison says
        // nothing about which window a message was for.
        snprintf(line, sizeof(line), "%X:%X:%X", m.message, static_cast<unsigned>(m.wParam),
                 static_cast<unsigned>(m.lParam));
        names.push_back(line);
    }
    return names;
}

// Gives each test a new window and that window's own context. No input method feeds this back end,
// so compositions, results and candidates come from the test hooks.
class ImmHeadless : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Has to come before the window is created, because the back end cannot be changed while
        // windows exist.
        ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
        WNDCLASSA wc{};
        wc.lpfnWndProc = &DefaultProc;
        wc.lpszClassName = "ImmTest";
        ASSERT_NE(0, RegisterClassA(&wc));
        m_window = CreateWindowExA(0, "ImmTest", "", WS_OVERLAPPED, 0, 0, 100, 80, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_window);
        m_context = ImmGetContext(m_window);
        ASSERT_NE(nullptr, m_context);
    }
    void TearDown() override
    {
        // The count of reads to fail outlives the test that set it; without this, a test that
        // stopped early would make the next one's candidate reads fail.
        PlatformImmFailCandidateReads(0);
        // The window goes before its class, since a class with living windows cannot be
        // unregistered.
        if (IsWindow(m_window))
            DestroyWindow(m_window);
        // The queue belongs to the thread, not to the window, so leftovers would show up in the
        // next test's sequence.
        Drain();
        EXPECT_TRUE(UnregisterClassA("ImmTest", nullptr));
    }
    HWND m_window = nullptr;
    HIMC m_context = nullptr;
};
} // namespace

// ImmAssociateContext returns the context the window had before, so the return values below also
// trace the window's state: m_context, then null twice, then m_context again at the following
// read.
TEST_F(ImmHeadless, EveryWindowHasItsOwnContextUntilItIsTakenAway)
{
    EXPECT_EQ(m_context, ImmGetContext(m_window));
    // Releasing only ends this use of the handle; the window keeps the context, as the calls
    // further down show.
    EXPECT_TRUE(ImmReleaseContext(m_window, m_context));
    EXPECT_EQ(nullptr, ImmGetContext(nullptr));
    HWND other = CreateWindowExA(0, "ImmTest", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HIMC otherContext = ImmGetContext(other);
    ASSERT_NE(nullptr, otherContext);
    EXPECT_NE(m_context, otherContext);

    // Taken away and given back; a handle that is no context changes nothing.
    EXPECT_EQ(m_context, ImmAssociateContext(m_window, nullptr));
    EXPECT_EQ(nullptr, ImmGetContext(m_window));
    // The address of a local variable stands for a handle that was never a context. The null
    // returned here is just the previous association, so the next line has to check that nothing
    // was attached.
    EXPECT_EQ(nullptr, ImmAssociateContext(m_window, reinterpret_cast<HIMC>(&other)));
    EXPECT_EQ(nullptr, ImmGetContext(m_window));
    EXPECT_EQ(nullptr, ImmAssociateContext(m_window, m_context));
    EXPECT_EQ(m_context, ImmGetContext(m_window));
    EXPECT_EQ(nullptr, ImmAssociateContext(nullptr, m_context));

    // Open status and modes are kept per context.
    EXPECT_FALSE(ImmGetOpenStatus(m_context));
    EXPECT_TRUE(ImmSetOpenStatus(m_context, TRUE));
    EXPECT_TRUE(ImmSetConversionStatus(m_context, IME_CMODE_HANGUL | IME_CMODE_FULLSHAPE, IME_SMODE_NONE));
    // Both start at a value the context does not hold, so the comparisons below prove that the
    // call wrote them.
    DWORD conversion = 0xFFFF, sentence = 0xFFFF;
    EXPECT_TRUE(ImmGetConversionStatus(m_context, &conversion, &sentence));
    EXPECT_EQ(DWORD(IME_CMODE_HANGUL | IME_CMODE_FULLSHAPE), conversion);
    EXPECT_EQ(DWORD(IME_SMODE_NONE), sentence);
    EXPECT_TRUE(ImmGetOpenStatus(m_context));
    EXPECT_FALSE(ImmGetOpenStatus(otherContext));
    // The sentence mode may be left out with a null pointer. The other context still has its
    // starting mode, so the change above did not leak into it.
    EXPECT_TRUE(ImmGetConversionStatus(otherContext, &conversion, nullptr));
    EXPECT_EQ(DWORD(IME_CMODE_ALPHANUMERIC), conversion);

    // The window's context goes with it.
    ASSERT_TRUE(DestroyWindow(other));
    // The old handle is now refused by each call instead of being read. For composition strings
    // that is IMM_ERROR_GENERAL, not the 0 that a living context with no text gives.
    EXPECT_FALSE(ImmReleaseContext(other, otherContext));
    EXPECT_FALSE(ImmSetOpenStatus(otherContext, TRUE));
    EXPECT_FALSE(ImmGetConversionStatus(otherContext, &conversion, &sentence));
    EXPECT_EQ(IMM_ERROR_GENERAL, ImmGetCompositionStringA(otherContext, GCS_COMPSTR, nullptr, 0));
    EXPECT_EQ(nullptr, ImmGetContext(other));
}

TEST_F(ImmHeadless, CompositionStringsAreMeasuredThenCopiedWithinTheLength)
{
    // One attribute for each byte, not for each character: the two-byte syllable takes two entries
    // and "x" the third. The 2 passed below is the cursor, also in bytes, which puts it behind the
    // syllable.
    const BYTE attributes[] = {ATTR_TARGET_CONVERTED, ATTR_TARGET_CONVERTED, ATTR_INPUT};
    ASSERT_TRUE(PlatformImmSetComposition(m_context, "\xB0\xA1x", 3, attributes, 2));
    ASSERT_TRUE(PlatformImmSetResult(m_context, "result", 6));

    const struct
    {
        DWORD index;
        LONG size;
        const char *bytes;
    } cases[] = {
        {GCS_COMPSTR, 3, "\xB0\xA1x"},
        {GCS_COMPATTR, 3, "\x01\x01\x00"},
        {GCS_RESULTSTR, 6, "result"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(c.size, ImmGetCompositionStringA(m_context, c.index, nullptr, 0));
        char buffer[8];
        std::memset(buffer, '#', sizeof(buffer));
        // The buffer is larger than the data, and the return value is still the data's own size,
        // not the buffer's.
        EXPECT_EQ(c.size, ImmGetCompositionStringA(m_context, c.index, buffer, sizeof(buffer)));
        // Compared as raw bytes because the attribute row ends in a zero byte, which a string
        // comparison would take for the end.
        EXPECT_EQ(0, std::memcmp(c.bytes, buffer, static_cast<size_t>(c.size)));
        // Never more than the length given.
        std::memset(buffer, '#', sizeof(buffer));
        // A short buffer gets as much as fits, and the return value is the number of bytes copied,
        // here 2, not the full size.
        EXPECT_EQ(2, ImmGetCompositionStringA(m_context, c.index, buffer, 2));
        EXPECT_EQ(0, std::memcmp(c.bytes, buffer, 2));
        EXPECT_EQ('#', buffer[2]);
        // A length of 0 only measures.
        EXPECT_EQ(c.size, ImmGetCompositionStringA(m_context, c.index, buffer, 0));
        EXPECT_EQ('#', buffer[2]);
    }
    char untouched = '#';
    // The cursor is the return value itself. The buffer is ignored even when one is given, so the
    // marker must survive.
    EXPECT_EQ(2, ImmGetCompositionStringA(m_context, GCS_CURSORPOS, &untouched, 1));
    EXPECT_EQ('#', untouched);
    EXPECT_EQ(IMM_ERROR_GENERAL, ImmGetCompositionStringA(m_context, 0x0001, nullptr, 0));
    EXPECT_EQ(IMM_ERROR_GENERAL, ImmGetCompositionStringA(nullptr, GCS_COMPSTR, nullptr, 0));

    // Without attributes every byte is input; the hooks refuse what is no context or no text.
    ASSERT_TRUE(PlatformImmSetComposition(m_context, "ab", 2, nullptr, 0));
    // ATTR_INPUT is 0, so this expects two zero bytes, one for each byte of "ab".
    EXPECT_EQ(std::string(2, ATTR_INPUT), Composition(m_context, GCS_COMPATTR));
    EXPECT_FALSE(PlatformImmSetComposition(nullptr, "ab", 2, nullptr, 0));
    EXPECT_FALSE(PlatformImmSetComposition(m_context, nullptr, 2, nullptr, 0));
    EXPECT_FALSE(PlatformImmSetResult(m_context, "ab", -1));
}

// Unlike composition strings, a candidate list is never cut: a buffer that is too short gets
// nothing and the call returns 0.
TEST_F(ImmHeadless, CandidateListsAreCopiedWholeOrNotAtAll)
{
    EXPECT_EQ(0u, ImmGetCandidateListA(m_context, 0, nullptr, 0)); // none yet
    // Plain filler, not a real CANDIDATELIST, which is enough because the list is handed out as
    // the bytes it was set from.
    std::vector<BYTE> list(40, 0x5A);
    ASSERT_TRUE(PlatformImmSetCandidateList(m_context, list.data(), 40));
    EXPECT_EQ(40u, ImmGetCandidateListA(m_context, 0, nullptr, 0));
    EXPECT_EQ(0u, ImmGetCandidateListA(m_context, 1, nullptr, 0));
    EXPECT_EQ(0u, ImmGetCandidateListA(nullptr, 0, nullptr, 0));

    std::vector<BYTE> buffer(64, 0);
    auto *out = reinterpret_cast<LPCANDIDATELIST>(buffer.data());
    // One byte short of the 40. The first byte still being 0 shows that nothing was written before
    // the refusal.
    EXPECT_EQ(0u, ImmGetCandidateListA(m_context, 0, out, 39));
    EXPECT_EQ(0, buffer[0]);
    EXPECT_EQ(40u, ImmGetCandidateListA(m_context, 0, out, 64));
    // Byte 39 is the last of the list and byte 40 the first behind it, so this pair pins the
    // copied length from both sides.
    EXPECT_EQ(0x5A, buffer[39]);
    EXPECT_EQ(0, buffer[40]);

    // A read made to fail, then the list again.
    PlatformImmFailCandidateReads(1);
    // Measuring does not use up the failure set above; the first copying read does, and the one
    // after it succeeds again.
    EXPECT_EQ(40u, ImmGetCandidateListA(m_context, 0, nullptr, 0)); // measuring still answers
    EXPECT_EQ(0u, ImmGetCandidateListA(m_context, 0, out, 64));
    EXPECT_EQ(40u, ImmGetCandidateListA(m_context, 0, out, 64));

    ASSERT_TRUE(PlatformImmSetCandidateList(m_context, nullptr, 0));
    EXPECT_EQ(0u, ImmGetCandidateListA(m_context, 0, nullptr, 0));
}

TEST_F(ImmHeadless, TheDefaultProcedureTypesAResultNobodyHandled)
{
    ASSERT_TRUE(PlatformImmSetResult(m_context, "\xB0\xA1z", 3));
    // These two are queued before the result is sent, so the sequence checked below shows where
    // the typed characters are placed among waiting messages.
    ASSERT_TRUE(PostMessageA(m_window, WM_KEYDOWN, VK_RETURN, 0x001C0001)); // typed after the result
    ASSERT_TRUE(PostMessageA(m_window, WM_IME_ENDCOMPOSITION, 0, 0));

    // A composition change without a result types nothing.
    EXPECT_EQ(0, SendMessageA(m_window, WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_CURSORPOS));
    EXPECT_EQ(0, SendMessageA(m_window, WM_IME_COMPOSITION, 0, GCS_RESULTSTR));
    // The result's three bytes come out as one WM_CHAR each, B0, A1 and 7A, ahead of the key and
    // the end message although those were posted first. Typing them at the end of the queue would
    // put the Return before the text.
    EXPECT_EQ((std::vector<std::string>{"102:B0:1", "102:A1:1", "102:7A:1", "100:D:1C0001", "10E:0:0"}),
              Names(Drain()));

    // A window without a context has no result to type.
    ImmAssociateContext(m_window, nullptr);
    EXPECT_EQ(0, SendMessageA(m_window, WM_IME_COMPOSITION, 0, GCS_RESULTSTR));
    EXPECT_TRUE(Drain().empty());
    ImmAssociateContext(m_window, m_context);
    ASSERT_TRUE(PlatformImmSetResult(m_context, "", 0));
    EXPECT_EQ(0, SendMessageA(m_window, WM_IME_COMPOSITION, 0, GCS_RESULTSTR));
    EXPECT_TRUE(Drain().empty());
}

namespace
{
// Pushes made-up SDL events for a real SDL window and lets the tests compare the window messages
// that come out. The offscreen driver means no desktop is needed.
class ImmSdl : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The last argument keeps a driver already chosen in the environment. It must run before
        // the first window is created, since that starts SDL's video, which reads the variable.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL));
        WNDCLASSA wc{};
        wc.lpfnWndProc = &DefaultProc;
        wc.lpszClassName = "ImmSdlTest";
        ASSERT_NE(0, RegisterClassA(&wc));
        m_window =
            CreateWindowExA(0, "ImmSdlTest", "", WS_OVERLAPPED, 0, 0, 160, 120, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_window);
        // SDL events name their window by this number, so the pushed events need it to reach
        // m_window.
        m_id = SDL_GetWindowID(static_cast<SDL_Window *>(PlatformGetSdlWindow(m_window)));
        m_context = ImmGetContext(m_window);
        ASSERT_NE(nullptr, m_context);
        // Drops whatever creating the window queued, so that each test compares only the messages
        // of its own events.
        Drain();
    }
    void TearDown() override
    {
        // The back end can be switched back to headless below only when no window is left.
        if (IsWindow(m_window))
            DestroyWindow(m_window);
        EXPECT_TRUE(UnregisterClassA("ImmSdlTest", nullptr));
        EXPECT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
    }
    // Start and length count characters, as SDL does, not bytes.
    void Editing(const char *utf8, int start, int length)
    {
        SDL_Event e{};
        // Strictly less leaves room for the terminator in the event's fixed array. Longer text
        // travels in the extended event, which carries a pointer instead.
        if (std::strlen(utf8) < SDL_TEXTEDITINGEVENT_TEXT_SIZE)
        {
            e.type = SDL_TEXTEDITING;
            e.edit.windowID = m_id;
            std::strcpy(e.edit.text, utf8);
            e.edit.start = start;
            e.edit.length = length;
        }
        else
        {
            e.type = SDL_TEXTEDITING_EXT;
            e.editExt.windowID = m_id;
            // The receiver of an extended event frees its text with SDL_free, so it needs a copy
            // from SDL's allocator, not the caller's pointer.
            e.editExt.text = SDL_strdup(utf8);
            e.editExt.start = start;
            e.editExt.length = length;
        }
        ASSERT_EQ(1, SDL_PushEvent(&e));
    }
    // Text committed by the input method or simply typed. It is copied into the event's fixed
    // array, so callers must keep it short.
    void Input(const char *utf8)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = m_id;
        std::strcpy(e.text.text, utf8);
        ASSERT_EQ(1, SDL_PushEvent(&e));
    }
    HWND m_window = nullptr;
    HIMC m_context = nullptr;
    Uint32 m_id = 0;
};

// The expected messages in the form Names gives: 10D starts a composition, 10F reports a change
// with the changed parts in lParam, and 10E ends it.
const std::string START = "10D:0:0";
const std::string CHANGE = "10F:0:98"; // GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS
const std::string RESULT = "10F:0:800";
const std::string END = "10E:0:0";
} // namespace

TEST_F(ImmSdl, EditingAndCommittedTextBecomeTheCompositionAndItsResult)
{
    // A syllable being composed: the cursor behind the first character.
    Editing(KIYEOK_UTF8, 1, 0);
    EXPECT_EQ((std::vector<std::string>{START, CHANGE}), Names(Drain()));
    EXPECT_EQ("\xA4\xA1", Composition(m_context, GCS_COMPSTR));
    EXPECT_EQ(std::string(2, ATTR_INPUT), Composition(m_context, GCS_COMPATTR));
    // SDL's position of 1 character becomes 2, the bytes that character takes in the code page.
    EXPECT_EQ(2, ImmGetCompositionStringA(m_context, GCS_CURSORPOS, nullptr, 0));

    // Its next form, selected whole: the cursor at its start.
    Editing(GA_UTF8, 0, 1);
    // The composition is already open, so a second editing event gives a change and no new start.
    EXPECT_EQ((std::vector<std::string>{CHANGE}), Names(Drain()));
    EXPECT_EQ(GA, Composition(m_context, GCS_COMPSTR));
    // A selected length of 1 character marks both of its bytes as the target.
    EXPECT_EQ(std::string(2, ATTR_TARGET_CONVERTED), Composition(m_context, GCS_COMPATTR));
    EXPECT_EQ(0, ImmGetCompositionStringA(m_context, GCS_CURSORPOS, nullptr, 0));

    // Committed: the result, and the composition is gone.
    Input(GA_UTF8);
    // The commit announces the result before the end, while the result can still be matched to its
    // composition.
    EXPECT_EQ((std::vector<std::string>{RESULT, END}), Names(Drain()));
    EXPECT_EQ(GA, Composition(m_context, GCS_RESULTSTR));
    EXPECT_EQ("", Composition(m_context, GCS_COMPSTR));

    // Outside a composition: typed characters, and an empty editing text is nothing.
    Input("a");
    Editing("", 0, 0);
    // With no composition open, "a" arrives as an ordinary WM_CHAR, and the empty editing event
    // adds neither a start nor an end.
    EXPECT_EQ((std::vector<std::string>{"102:61:1"}), Names(Drain()));
}

TEST_F(ImmSdl, AnEmptyEditingTextEndsTheComposition)
{
    Editing(KIYEOK_UTF8, 1, 0);
    Editing("", 0, 0);
    // The second change reports the text as now empty, and only then comes the end.
    EXPECT_EQ((std::vector<std::string>{START, CHANGE, CHANGE, END}), Names(Drain()));
    EXPECT_EQ(0, ImmGetCompositionStringA(m_context, GCS_COMPSTR, nullptr, 0));
    EXPECT_EQ(0, ImmGetCompositionStringA(m_context, GCS_COMPATTR, nullptr, 0));
    // The next text starts a new one.
    Editing(KIYEOK_UTF8, 1, 0);
    EXPECT_EQ((std::vector<std::string>{START, CHANGE}), Names(Drain()));
}

TEST_F(ImmSdl, LongCompositionsComeWholeAndForeignCharactersBecomeQuestionMarks)
{
    // 40 syllables: 120 bytes of UTF-8, beyond SDL's plain editing event.
    std::string utf8, narrow;
    for (int i = 0; i < 40; ++i)
    {
        utf8 += GA_UTF8;
        narrow += GA;
    }
    // All 40 characters lie before the cursor, so at 2 bytes each it must read 80 below.
    Editing(utf8.c_str(), 40, 0);
    EXPECT_EQ((std::vector<std::string>{START, CHANGE}), Names(Drain()));
    EXPECT_EQ(narrow, Composition(m_context, GCS_COMPSTR));
    EXPECT_EQ(80, ImmGetCompositionStringA(m_context, GCS_CURSORPOS, nullptr, 0));

    // "a", a character beyond the basic plane, a Thai letter, then a syllable; the last selected.
    // Positions out of range are held to the text.
    Editing("a\xF0\x9F\x98\x80\xE0\xB8\x81\xEA\xB0\x80", 3, 1);
    Drain();
    EXPECT_EQ("a??\xB0\xA1", Composition(m_context, GCS_COMPSTR));
    // The explicit length is needed because the literal starts with zero bytes.
    EXPECT_EQ(std::string("\0\0\0\1\1", 5), Composition(m_context, GCS_COMPATTR));
    EXPECT_EQ(3, ImmGetCompositionStringA(m_context, GCS_CURSORPOS, nullptr, 0));
    Editing("ab", 7, 9);
    Drain();
    // Start 7 is pulled back to the end of the two characters, which leaves nothing to select:
    // both bytes stay input and the cursor is 2.
    EXPECT_EQ(std::string(2, ATTR_INPUT), Composition(m_context, GCS_COMPATTR));
    EXPECT_EQ(2, ImmGetCompositionStringA(m_context, GCS_CURSORPOS, nullptr, 0));
    Editing("ab", -3, 9);
    Drain();
    // Start -3 becomes 0 and the length of 9 stops at the text's end, so both bytes are selected.
    EXPECT_EQ(std::string(2, ATTR_TARGET_CONVERTED), Composition(m_context, GCS_COMPATTR));
    EXPECT_EQ(0, ImmGetCompositionStringA(m_context, GCS_CURSORPOS, nullptr, 0));
}

TEST_F(ImmSdl, AContextTakenAwayEndsItsComposition)
{
    Editing(KIYEOK_UTF8, 1, 0);
    // The event must be translated first, or there would be no composition to take away.
    Drain();
    ASSERT_EQ(m_context, ImmAssociateContext(m_window, nullptr));
    // The detached context is still valid and answers 0, not an error: its text was dropped when
    // it left the window.
    EXPECT_EQ(0, ImmGetCompositionStringA(m_context, GCS_COMPSTR, nullptr, 0));
    ImmAssociateContext(m_window, m_context);
    Editing(GA_UTF8, 1, 0);
    // A start comes first again, so the earlier composition was not carried on, and no end message
    // was left in the queue by taking the context away.
    EXPECT_EQ((std::vector<std::string>{START, CHANGE}), Names(Drain()));
}

TEST_F(ImmSdl, AWindowWithoutAContextGetsTypedCharactersOnly)
{
    ASSERT_EQ(m_context, ImmAssociateContext(m_window, nullptr));
    Editing(KIYEOK_UTF8, 1, 0);
    Input(GA_UTF8);
    // The editing text leaves no message at all, while the committed syllable is typed as its two
    // code-page bytes.
    EXPECT_EQ((std::vector<std::string>{"102:B0:1", "102:A1:1"}), Names(Drain()));
    EXPECT_EQ(0, ImmGetCompositionStringA(m_context, GCS_COMPSTR, nullptr, 0));
    EXPECT_EQ(0, ImmGetCompositionStringA(m_context, GCS_RESULTSTR, nullptr, 0));
}
