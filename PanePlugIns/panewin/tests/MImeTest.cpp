// The IME object: window messages into listener calls, the composition step, the context and its
// strings, candidate lists and the objects it makes, with the input context's data set through the
// window layer's test hooks.
#include "PanewinTestFixture.h"

#include "MICandidateList.h"
#include "MIImeSwitch.h"
#include "MImeConversion.h"
#include "MWindowInfo.h"

#include "Platform/Window/ImmTesting.h"

#include <cstring>

namespace
{
// A candidate list as the input method manager hands it out; size word, count and offsets may be
// given wrong on purpose.
struct ListSpec
{
    std::vector<std::string> texts;
    uint32_t selection = 0;
    uint32_t pageStart = 0;
    uint32_t pageSize = 9;
};

// Builds the list in two parts, a run of 32-bit words and the texts behind it, then joins them.
// Each offset counts from the start of the list: for {"x", "y"} the texts begin at 24 + 2 * 4 =
// 32, so the offsets are 32 and 34 and the whole list takes 36 bytes.
std::vector<uint8_t> MakeList(const ListSpec &spec)
{
    const uint32_t header = 24;
    const uint32_t count = static_cast<uint32_t>(spec.texts.size());
    // The first word is the list's size, known only once the texts are in, so it stays 0 until
    // then.
    std::vector<uint32_t> words = {0, 1, count, spec.selection, spec.pageStart, spec.pageSize};
    // Room for one offset is kept even without candidates, as CANDIDATELIST declares an array of
    // one. An empty list is therefore 28 bytes, not 24.
    uint32_t at = header + 4 * (count ? count : 1);
    std::string texts;
    for (const std::string &text : spec.texts)
    {
        words.push_back(at + static_cast<uint32_t>(texts.size()));
        texts += text;
        texts += '\0';
    }
    if (!count)
        words.push_back(0);
    std::vector<uint8_t> list(words.size() * 4 + texts.size());
    words[0] = static_cast<uint32_t>(list.size());
    std::memcpy(list.data(), words.data(), words.size() * 4);
    std::memcpy(list.data() + words.size() * 4, texts.data(), texts.size());
    return list;
}

// Overwrites one word to spoil a finished list: 0 is the size, 8 the count, 24 + 4 * i the offset
// of candidate i. The caller keeps offset + 4 within the list; nothing here checks it.
void PutWord(std::vector<uint8_t> &list, size_t offset, uint32_t value)
{
    std::memcpy(list.data() + offset, &value, 4);
}

struct MessageCase
{
    uint32_t message;
    uint32_t wParam;
    int32_t lParam;
    std::vector<std::string> log;
    // What HandleWindowMessage must return: true means the window does nothing more with the
    // message.
    bool consumed;
};
} // namespace

// Runs one table twice, with a listener and without, so that every message that calls or consumes
// in the first pass is shown to do neither in the second.
TEST_F(PanewinTest, WindowMessagesBecomeListenerCalls)
{
    // Set before the messages, because WM_IME_COMPOSITION carries only change bits and the text is
    // read from the context.
    ASSERT_TRUE(PlatformImmSetComposition(m_hIMC, "\xB0\xA1", 2, nullptr, 2));
    m_pIme->SetListener(&m_Listener);
    // One reference is the listener's own, the other the IME object's.
    EXPECT_EQ(2, m_Listener.m_nCount);
    EXPECT_EQ((std::vector<std::string>{"Def(281,1,0)"}), TakeLog()); // the context activated

    // The text flags are the object's own bits, not the GCS_ values: composition 2, attributes 4
    // and cursor 8 make the 14 below. WM_IME_SETCONTEXT arrives with wParam 0 but reaches the
    // default procedure as 1 with no display bits, the same call that setting the listener made.
    const MessageCase cases[] = {
        {WM_CHAR, 0x161, 1, {"Text(0,\"a\",1)"}, false}, // the low byte only
        {WM_CHAR, 0xB0, 1, {"Text(0,\"\\xB0\",1)"}, false},
        {WM_IME_STARTCOMPOSITION, 0, 0, {"Start"}, true},
        {WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS, {"Text(14,\"\\xB0\\xA1\",2)"}, true},
        {WM_IME_ENDCOMPOSITION, 0, 0, {"End"}, false},
        {WM_IME_SETCONTEXT, 0, static_cast<int32_t>(0xC000000F), {"Def(281,1,0)"}, false},
        {WM_IME_NOTIFY, IMN_OPENCANDIDATE, 0, {"Candidates(0)"}, true},
        {WM_IME_NOTIFY, IMN_CHANGECANDIDATE, 0, {"Candidates(1)"}, true},
        {WM_IME_NOTIFY, IMN_CLOSECANDIDATE, 0, {"Candidates(2)"}, false},
        {WM_IME_NOTIFY, IMN_SETCONVERSIONMODE, 0, {"Conversion"}, false},
        {WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0, {}, false},
        {WM_KEYDOWN, 'A', 0x001E0001, {}, false},
    };
    for (const MessageCase &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.message) + "/" + std::to_string(c.wParam));
        EXPECT_EQ(c.consumed, m_pIme->HandleWindowMessage(c.message, c.wParam, c.lParam));
        EXPECT_EQ(c.log, TakeLog());
    }
    EXPECT_EQ(2, m_Listener.m_nCount); // references taken during calls were given back

    // Without a listener nothing is called and nothing consumed; the old listener is let go.
    m_pIme->SetListener(nullptr);
    EXPECT_EQ(1, m_Listener.m_nCount);
    // Drops whatever letting the listener go has logged, so that the loop below sees only its own
    // calls.
    TakeLog();
    for (const MessageCase &c : cases)
    {
        EXPECT_FALSE(m_pIme->HandleWindowMessage(c.message, c.wParam, c.lParam));
        EXPECT_TRUE(TakeLog().empty());
    }
}

// A listener alone is not enough: until a window is attached the object neither calls nor
// consumes, and a refused attachment leaves it in that state.
TEST_F(PanewinTest, WithoutAWindowNothingIsCalled)
{
    auto *loose = static_cast<MIIme *>(Make(MIID_IME));
    ASSERT_NE(nullptr, loose);
    m_Listener.m_pExpectedIme = loose;
    loose->SetListener(&m_Listener);
    TakeLog();
    // One pair of parameters serves all four messages: IMN_OPENCANDIDATE matters to WM_IME_NOTIFY
    // and GCS_COMPSTR to WM_IME_COMPOSITION, and both would cause a call on an attached object.
    for (uint32_t message : {WM_CHAR, WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_NOTIFY})
        EXPECT_FALSE(loose->HandleWindowMessage(message, IMN_OPENCANDIDATE, GCS_COMPSTR));
    EXPECT_TRUE(TakeLog().empty());

    // Records it will not attach to: another mode, no window, none at all.
    const MWindowInfo otherMode = {sizeof(MWindowInfo), 1, 0, m_hWnd, 64, 48, 1};
    const MWindowInfo noWindow = {sizeof(MWindowInfo), 0, 0, nullptr, 64, 48, 1};
    EXPECT_FALSE(loose->AttachWindow(&otherMode));
    EXPECT_FALSE(loose->AttachWindow(&noWindow));
    EXPECT_FALSE(loose->AttachWindow(nullptr));
    EXPECT_FALSE(loose->HandleWindowMessage(WM_IME_STARTCOMPOSITION, 0, 0));
    EXPECT_FALSE(loose->HasContext());
    // No context answers -1, which a caller can tell from 0, the length of an empty string.
    EXPECT_EQ(-1, loose->GetCompositionString(2, nullptr, 0));
    MICandidateList *list = nullptr;
    EXPECT_FALSE(loose->GetCandidateList(&list));
    // The last release also gives back the listener's reference, though SetListener(nullptr) was
    // never called.
    EXPECT_EQ(0, loose->Release());
    EXPECT_EQ(1, m_Listener.m_nCount);
}

// The flags passed on are result 1, composition 2, attributes 4 and cursor 8, added up: result,
// attributes and cursor give 13. Text is fetched only for a result or a composition; other changes
// come with an empty text, and even a message with no change bits makes a call.
TEST_F(PanewinTest, TheCompositionStepNamesWhatChanged)
{
    ASSERT_TRUE(PlatformImmSetComposition(m_hIMC, "\xA4\xA1", 2, nullptr, 2));
    ASSERT_TRUE(PlatformImmSetResult(m_hIMC, "\xB0\xA1z", 3));
    m_pIme->SetListener(&m_Listener);
    TakeLog();
    const struct
    {
        int32_t changes;
        const char *call;
    } cases[] = {
        {GCS_CURSORPOS, "Text(8,\"\",0)"},
        {GCS_RESULTSTR | GCS_COMPATTR | GCS_CURSORPOS, "Text(13,\"\\xB0\\xA1z\",3)"},
        {GCS_RESULTSTR | GCS_COMPSTR, "Text(1,\"\\xB0\\xA1z\",3)"}, // the result wins
        {GCS_COMPSTR, "Text(2,\"\\xA4\\xA1\",2)"},
        {GCS_COMPATTR, "Text(4,\"\",0)"},
        {0, "Text(0,\"\",0)"},
    };
    for (const auto &c : cases)
    {
        EXPECT_TRUE(m_pIme->HandleWindowMessage(WM_IME_COMPOSITION, 0, c.changes));
        EXPECT_EQ((std::vector<std::string>{c.call}), TakeLog());
    }

    // The text ends at its first zero; an empty composition is an empty text.
    ASSERT_TRUE(PlatformImmSetComposition(m_hIMC, "ab\0cd", 5, nullptr, 0));
    m_pIme->HandleWindowMessage(WM_IME_COMPOSITION, 0, GCS_COMPSTR);
    ASSERT_TRUE(PlatformImmSetComposition(m_hIMC, "", 0, nullptr, 0));
    m_pIme->HandleWindowMessage(WM_IME_COMPOSITION, 0, GCS_COMPSTR);
    EXPECT_EQ((std::vector<std::string>{"Text(2,\"ab\",2)", "Text(2,\"\",0)"}), TakeLog());

    // A window attached while it had no context: the object keeps none, and every text is empty.
    ImmAssociateContext(m_hWnd, nullptr);
    auto *without = static_cast<MIIme *>(Make(MIID_IME));
    const MWindowInfo info = {sizeof(MWindowInfo), 0, 0, m_hWnd, 64, 48, 1};
    // Attaching succeeds without a context; only the window is required.
    ASSERT_TRUE(without->AttachWindow(&info));
    // Must follow the attachment: the object takes its context when it is attached, and giving the
    // window's back earlier would let it find one.
    ImmAssociateContext(m_hWnd, m_hIMC);
    m_Listener.m_pExpectedIme = without;
    without->SetListener(&m_Listener);
    TakeLog();
    // The message is still consumed and the listener still told of a result, with nothing in it.
    EXPECT_TRUE(without->HandleWindowMessage(WM_IME_COMPOSITION, 0, GCS_RESULTSTR));
    EXPECT_EQ((std::vector<std::string>{"Text(1,\"\",0)"}), TakeLog());
    EXPECT_EQ(-1, without->GetCompositionString(1, nullptr, 0));
    EXPECT_TRUE(without->HasContext()); // the window has one again, the object still none
    EXPECT_EQ(0, without->Release());
    // The other object is gone, so the listener expects the fixture's IME object again.
    m_Listener.m_pExpectedIme = m_pIme;
}

TEST_F(PanewinTest, CompositionStringsAreSizedThenCopiedWithinTheSize)
{
    // One attribute for each byte, not each character: the two bytes of the double-byte character
    // carry the same value.
    const BYTE attributes[] = {ATTR_INPUT, ATTR_TARGET_CONVERTED, ATTR_TARGET_CONVERTED};
    ASSERT_TRUE(PlatformImmSetComposition(m_hIMC, "a\xB0\xA1", 3, attributes, 1));
    ASSERT_TRUE(PlatformImmSetResult(m_hIMC, "done", 4));

    const struct
    {
        uint32_t kind;
        int32_t size;
        const char *bytes;
    } cases[] = {
        {1, 4, "done"},
        {2, 3, "a\xB0\xA1"},
        {4, 3, "\x00\x01\x01"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.size, m_pIme->GetCompositionString(c.kind, nullptr, 0));
        // The filler shows how far a call wrote: the byte behind the requested size must still be
        // '#'.
        char buffer[8];
        std::memset(buffer, '#', sizeof(buffer));
        EXPECT_EQ(c.size, m_pIme->GetCompositionString(c.kind, buffer, c.size));
        EXPECT_EQ(0, std::memcmp(c.bytes, buffer, static_cast<size_t>(c.size)));
        EXPECT_EQ('#', buffer[c.size]);
        // Never more than the size given, whatever the answer; a size below 1 only measures.
        std::memset(buffer, '#', sizeof(buffer));
        m_pIme->GetCompositionString(c.kind, buffer, 1);
        EXPECT_EQ(c.bytes[0], buffer[0]);
        EXPECT_EQ('#', buffer[1]);
        // Only buffer[0] was written by the call before, so a '#' at buffer + 2 proves that the
        // negative size copied nothing.
        EXPECT_EQ(c.size, m_pIme->GetCompositionString(c.kind, buffer + 2, -5));
        EXPECT_EQ('#', buffer[2]);
    }
    char untouched = '#';
    // For the cursor the return value is the position itself, here the 1 set above, and the buffer
    // is not used.
    EXPECT_EQ(1, m_pIme->GetCompositionString(8, nullptr, 0));
    EXPECT_EQ(1, m_pIme->GetCompositionString(8, &untouched, 1));
    EXPECT_EQ('#', untouched);
    // Kinds do not combine, so 3 is not result plus composition, and the platform's own values are
    // not accepted: 0x800 is GCS_RESULTSTR.
    for (uint32_t kind : {0u, 3u, 16u, 0x800u})
        EXPECT_EQ(-1, m_pIme->GetCompositionString(kind, nullptr, 0));
}

// Follows one list object through reads of growing, shrinking, lying and failing lists. The
// reference from the first successful read is held to the end, while each later read's extra
// reference is released at once.
TEST_F(PanewinTest, CandidateListsAreReadIntoOneObjectThatShowsTheLatest)
{
    // A marker that is not null and is never called through: finding it unchanged shows that a
    // failed read leaves *out alone, rather than clearing it.
    MICandidateList *untouched = reinterpret_cast<MICandidateList *>(&m_Log);
    MICandidateList *list = untouched;
    EXPECT_FALSE(m_pIme->GetCandidateList(&list)); // no list
    EXPECT_EQ(untouched, list);
    EXPECT_FALSE(m_pIme->GetCandidateList(nullptr));

    // A header with no candidate: 28 bytes or less is no list.
    std::vector<uint8_t> empty = MakeList({});
    ASSERT_EQ(28u, empty.size());
    ASSERT_TRUE(PlatformImmSetCandidateList(m_hIMC, empty.data(), 28));
    EXPECT_FALSE(m_pIme->GetCandidateList(&list));
    EXPECT_EQ(untouched, list);

    // Three offsets put the first text at 24 + 3 * 4 = 36; with three bytes for each text the list
    // takes 45 bytes.
    const std::vector<uint8_t> first = MakeList({{"\xB0\xA1", "\xB0\xA2", "\xB0\xA3"}, 1, 0, 9});
    ASSERT_TRUE(PlatformImmSetCandidateList(m_hIMC, first.data(), static_cast<DWORD>(first.size())));
    ASSERT_TRUE(m_pIme->GetCandidateList(&list));
    ASSERT_NE(untouched, list);
    EXPECT_EQ(2, Count(list)); // the IME object's and ours
    EXPECT_EQ(3u, list->GetCount());
    EXPECT_EQ(1u, list->GetSelection());
    EXPECT_EQ(0u, list->GetPageStart());
    EXPECT_EQ(9u, list->GetPageSize());
    EXPECT_STREQ("\xB0\xA3", list->GetCandidate(2));
    EXPECT_EQ(nullptr, list->GetCandidate(3));
    EXPECT_EQ(nullptr, list->GetCandidate(-1));
    void *same = nullptr;
    ASSERT_TRUE(list->QueryInterface(&MIID_CANDIDATE_LIST, &same));
    EXPECT_EQ(static_cast<void *>(list), same);
    // Gives back the reference QueryInterface added; the one from GetCandidateList keeps the
    // pointer valid below.
    list->Release();
    // Going back by the first text's offset yields the start of the list's buffer, to be compared
    // after the next read.
    const char *firstBase = list->GetCandidate(0) - 36; // header, three offsets

    // A smaller list goes into the same buffer, and the reference taken before shows it.
    const std::vector<uint8_t> second = MakeList({{"x", "y"}, 0, 0, 5});
    ASSERT_TRUE(PlatformImmSetCandidateList(m_hIMC, second.data(), static_cast<DWORD>(second.size())));
    MICandidateList *again = nullptr;
    ASSERT_TRUE(m_pIme->GetCandidateList(&again));
    EXPECT_EQ(list, again);
    again->Release();
    EXPECT_EQ(2u, list->GetCount());
    EXPECT_STREQ("y", list->GetCandidate(1));
    EXPECT_EQ(nullptr, list->GetCandidate(2));
    // With two candidates the first text lies at 32, so the same start means the buffer was used
    // again.
    EXPECT_EQ(firstBase, list->GetCandidate(0) - 32);

    // A larger one gets a buffer of its size, also when the last list's size word claimed more
    // than its buffer holds.
    std::vector<uint8_t> lying = MakeList({{"p"}});
    // The list really has 30 bytes. Were the claimed 4096 taken for the buffer's capacity, the 694
    // bytes of the next list would seem to fit and run past its end.
    PutWord(lying, 0, 4096);
    ASSERT_TRUE(PlatformImmSetCandidateList(m_hIMC, lying.data(), static_cast<DWORD>(lying.size())));
    ASSERT_TRUE(m_pIme->GetCandidateList(&again));
    again->Release();
    std::vector<std::string> many;
    for (int i = 0; i < 40; ++i)
        many.push_back("candidate " + std::to_string(i));
    // The last candidate is selected, on a page that starts at 36 and has only four of its nine
    // places filled.
    const std::vector<uint8_t> large = MakeList({many, 39, 36, 9});
    ASSERT_TRUE(PlatformImmSetCandidateList(m_hIMC, large.data(), static_cast<DWORD>(large.size())));
    ASSERT_TRUE(m_pIme->GetCandidateList(&again));
    again->Release();
    EXPECT_EQ(40u, list->GetCount());
    EXPECT_STREQ("candidate 39", list->GetCandidate(39));

    // A read that fails hands nothing out and leaves the object without a list; the next reads
    // anew.
    PlatformImmFailCandidateReads(1);
    MICandidateList *failed = untouched;
    EXPECT_FALSE(m_pIme->GetCandidateList(&failed));
    EXPECT_EQ(untouched, failed);
    // The reference held since the first read shows the loss too: a failed read does not keep the
    // previous candidates.
    EXPECT_EQ(0u, list->GetCount());
    EXPECT_EQ(nullptr, list->GetCandidate(0));
    ASSERT_TRUE(m_pIme->GetCandidateList(&again));
    again->Release();
    EXPECT_STREQ("candidate 0", list->GetCandidate(0));

    // The object outlives the IME object while it is referred to.
    EXPECT_EQ(0, m_pIme->Release());
    // The object was destroyed by that release, so the fixture must not be left with a pointer to
    // it.
    m_pIme = nullptr;
    EXPECT_EQ(1, Count(list));
    EXPECT_STREQ("candidate 1", list->GetCandidate(1));
    EXPECT_EQ(0, list->Release());
}

// Spoils a list in three ways and expects each candidate to be checked by itself: the good one is
// still handed out, the others come back as null.
TEST_F(PanewinTest, CandidatesOutsideTheirListAreNotHandedOut)
{
    std::vector<uint8_t> bad = MakeList({{"ok", "beyond", "open"}});
    // The nine offsets claimed would reach byte 60 of a 51-byte list. Entry 3 is read from the
    // text bytes at 36 and gives a huge offset, entry 6 straddles the end and the last two lie
    // wholly beyond it.
    PutWord(bad, 8, 9);                                       // more candidates than offsets
    // Byte 28 is 24 + 4 * 1, the second offset; it now says 61 in a list of 51 bytes.
    PutWord(bad, 28, static_cast<uint32_t>(bad.size()) + 10); // the second text beyond the list
    bad.back() = 'x';                                         // the last text without its zero
    ASSERT_TRUE(PlatformImmSetCandidateList(m_hIMC, bad.data(), static_cast<DWORD>(bad.size())));
    MICandidateList *list = nullptr;
    ASSERT_TRUE(m_pIme->GetCandidateList(&list));
    // The count is reported as the list states it, so a caller walking up to it has to expect null
    // candidates.
    EXPECT_EQ(9u, list->GetCount());
    EXPECT_STREQ("ok", list->GetCandidate(0));
    for (int32_t i = 1; i < 9; ++i)
        EXPECT_EQ(nullptr, list->GetCandidate(i)) << i;
    EXPECT_EQ(1, list->Release());
}

TEST_F(PanewinTest, TheContextIsSwitchedAndItsStatusKept)
{
    EXPECT_TRUE(m_pIme->HasContext());
    m_pIme->AssociateContext(false);
    EXPECT_EQ(nullptr, ImmGetContext(m_hWnd));
    EXPECT_FALSE(m_pIme->HasContext());
    m_pIme->AssociateContext(true);
    // The same context returns, not a new one: the object keeps its handle while the window has
    // none.
    EXPECT_EQ(m_hIMC, ImmGetContext(m_hWnd));
    EXPECT_TRUE(m_pIme->HasContext());

    EXPECT_FALSE(m_pIme->GetOpenStatus());
    m_pIme->SetOpenStatus(true);
    EXPECT_TRUE(m_pIme->GetOpenStatus());
    EXPECT_TRUE(ImmGetOpenStatus(m_hIMC));
    m_pIme->SetOpenStatus(false);
    EXPECT_FALSE(ImmGetOpenStatus(m_hIMC));

    EXPECT_FALSE(m_pIme->SetConversionStatus(nullptr));
    EXPECT_FALSE(m_pIme->GetConversionStatus(nullptr));
    // The first word is junk on purpose, as the call must not depend on it.
    const MImeConversion hangul = {0xDEAD, IME_CMODE_HANGUL | IME_CMODE_FULLSHAPE, IME_SMODE_NONE};
    EXPECT_TRUE(m_pIme->SetConversionStatus(&hangul));
    // The sentence mode starts at 7 so that the 0 expected below can only come from the context.
    DWORD conversion = 0, sentence = 7;
    ASSERT_TRUE(ImmGetConversionStatus(m_hIMC, &conversion, &sentence));
    EXPECT_EQ(DWORD(IME_CMODE_HANGUL | IME_CMODE_FULLSHAPE), conversion);
    EXPECT_EQ(0u, sentence);
    // Changed behind the object's back: reading the new value shows that it asks the context and
    // does not repeat what it was last given.
    ASSERT_TRUE(ImmSetConversionStatus(m_hIMC, IME_CMODE_NATIVE, 0));
    MImeConversion read = {0x1234, 0, 0};
    EXPECT_TRUE(m_pIme->GetConversionStatus(&read));
    EXPECT_EQ(0x1234u, read.reserved);
    EXPECT_EQ(uint32_t(IME_CMODE_NATIVE), read.conversion);
}

// Checks identity and counting: both interface ids lead to one pointer, each successful query adds
// a reference, and a refused one leaves *out as it was.
TEST_F(PanewinTest, TheObjectAnswersItsIdsAndMakesSwitches)
{
    void *asIme = nullptr, *asInput = nullptr, *main = nullptr;
    ASSERT_TRUE(m_pIme->QueryInterface(&MIID_IME, &asIme));
    ASSERT_TRUE(m_pIme->QueryInterface(&MIID_TEXT_INPUT, &asInput));
    ASSERT_TRUE(m_pIme->QueryInterface(&MIID_NULL, &main));
    EXPECT_EQ(static_cast<void *>(m_pIme), asIme);
    EXPECT_EQ(asIme, asInput);
    // MIID_NULL answers with the MUnknown base, which lies at another address in the object, so
    // that pointer has to be released as MIUnknown and not as MIIme.
    EXPECT_NE(asIme, main);
    // The fixture's reference and one for each of the three queries.
    EXPECT_EQ(4, Count(m_pIme));
    m_pIme->Release();
    m_pIme->Release();
    static_cast<MIUnknown *>(main)->Release();
    void *none = &m_Log;
    EXPECT_FALSE(m_pIme->QueryInterface(&MIID_KEYBOARD, &none));
    EXPECT_FALSE(m_pIme->QueryInterface(&MIID_CANDIDATE_LIST, &none));
    EXPECT_EQ(static_cast<void *>(&m_Log), none);

    void *made = nullptr;
    EXPECT_FALSE(m_pIme->CreateSwitch(nullptr));
    ASSERT_TRUE(m_pIme->CreateSwitch(&made));
    // The cast from void* holds only because CreateSwitch hands out the MIImeSwitch pointer; the
    // query below gives the same address.
    auto *toggle = static_cast<MIImeSwitch *>(made);
    EXPECT_EQ(1, Count(toggle));
    void *again = nullptr;
    ASSERT_TRUE(toggle->QueryInterface(&MIID_IME_SWITCH, &again));
    EXPECT_EQ(made, again);
    toggle->Release();
    toggle->SwitchOn();
    toggle->SwitchOff();
    EXPECT_EQ(0, toggle->Release());
}
