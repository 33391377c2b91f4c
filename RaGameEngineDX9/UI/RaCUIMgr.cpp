/*
 * Runs the UI's plumbing in two stages: Init loads sounds and fonts, registers the window classes
 * and has the engine create the frame bar and movies, while InitPlugins later needs a live 3D
 * device to bring up the plug-ins and the word filter. After that the manager mostly passes things
 * on: engine messages, device resets and picks go to the registered screen holders, which it
 * reaches through an array of unowned pointers. Text filtering runs through one word finder, which
 * stays null until a list is loaded. Finish gives back what both stages acquired, whereas Clear
 * merely forgets pointers.
 */
#include "RaCUIMgr.h"

#include "RaCControl.h"
#include "RaCGameConfig.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameEngine.h"
#include "RaCLocaleString.h"
#include "RaGameAPI.h"
#include "RaUIClassRegistry.h"
#include "RaUISounds.h"

#include "KoCIRD.h"
#include "KoFci.h"
#include "KoLogger3.h"
#include "KoWordFinder.h"
#include "MIIme.h"
#include "MInterfaceID.h"
#include "MPage.h"
#include "MRenderer.h"
#include "MServiceList.h"
#include "MWindowInfo.h"
#include "QxISoundMgr.h"
#include "RaWindowCodes.h"
#include "VaIVane3D3.h"

#include "Platform/Base/WinModule.h"
#include "Platform/Base/WinResource.h"
#include "Platform/Direct3D9/WinGdiFont.h"
#include "Platform/Window/MessageBox.h"

#include <algorithm>
#include <cstring>
#include <iterator>

using namespace RaWindowCodes;

const KoCRTClass RaCUIMgr::rtClass = {"RaCUIMgr", CLASS_TYPE, static_cast<int32_t>(sizeof(RaCUIMgr)), nullptr};

namespace
{
// Every error of this file is tagged with the source name the log has always shown for it.
const char LOG_TAG[] = "RaGameEngineDX9\\UI\\RaCUIMgr";

enum
{

    MSG_QUIT = 1,
    MSG_CREATE_OBJECT = 16,
    MSG_DESTROY_OBJECT = 17,
    MSG_MOVIE_PREPARE = 307,
    MSG_MOVIE_PLAY = 308,
    MSG_FRAME_BAR = 317,

    KIND_UI_MOVIE = 54,
    KIND_FRAME_BAR = 64,

    FONT_ARCHIVE = 25,
    FONT_LINE_MAX = 260, // a line's buffer, its terminating zero included

    GAME_TEXT_WORDSIEVE = 7,
    WORD_LIST_RESOURCE = 110,

    OPTION_SCREEN_WIDTH = 1,
    OPTION_SCREEN_HEIGHT = 2
};

// The movie each UI movie is prepared with, by index.
const int32_t MOVIE_NUMBERS[RaCUIMgr::MOVIE_COUNT] = {10004, 10005, 10012, 10008, 10010};

// The characters a filtered word may be spelt with in between: tab, blank and punctuation.
const char IGNORED_CHARS[] = "\t /~_=,|\\[]{}()@#$%*-.:^";

const char WRONG_FONT_INI[] = "Wrong font.ini";

// "UI Mgr을 초기화하는 데 필요한 정보가 없습니다." (the system code page)
const char NO_UI_INFO[] = "\x55\x49\x20\x4d\x67\x72\xc0\xbb\x20\xc3\xca\xb1\xe2\xc8\xad\xc7\xcf\xb4\xc2\x20\xb5\xa5"
                          "\x20\xc7\xca\xbf\xe4\xc7\xd1\x20\xc1\xa4\xba\xb8\xb0\xa1\x20\xbe\xf8\xbd\xc0\xb4\xcf\xb4"
                          "\xd9\x2e";

// The messages that the in-game screen's dispatcher handles, as ranges of numbers.
struct RANGE
{
    // Both ends are inclusive, so {18, 18} stands for the single number 18.
    int first;
    int last;
};
// clang-format off
const RANGE FORWARDED[] = {
    {18, 18}, {76, 76}, {88, 88}, {106, 106}, {112, 112}, {143, 143}, {145, 150}, {160, 162}, {171, 172},
    {174, 182}, {184, 184}, {187, 189}, {192, 198}, {200, 200}, {202, 203}, {208, 209}, {211, 211},
    {215, 231}, {238, 251}, {253, 255}, {278, 279}, {282, 282}, {284, 284}, {286, 286}, {289, 293},
    {303, 303}, {305, 306}, {309, 312}, {316, 316}, {321, 322}, {324, 326}, {330, 332}, {334, 334},
    {337, 340}, {343, 343}, {345, 351}, {353, 355}, {359, 359},
};
// clang-format on

bool IsForwarded(int msg)
{
    // For example, 147 lies in {145, 150} and is forwarded, while 144 falls in the gap before it
    // and is not. 317 lies between {316, 316} and {321, 322}, which leaves MSG_FRAME_BAR to its
    // own branch in MessageProc.
    return std::any_of(std::begin(FORWARDED), std::end(FORWARDED),
                       [msg](const RANGE &range) { return msg >= range.first && msg <= range.last; });
}

bool IsLeadByte(char c)
{
    // The high bit alone decides, so the answer is meaningful only at the start of a character:
    // the second byte of a two-byte character can have that bit set too.
    return (static_cast<unsigned char>(c) & 0x80) != 0;
}

// A failure of the font loading, carrying the text that the log names.
struct FontFailure
{
    // Thrown and caught inside LoadFonts; it holds either the parser's error text or the path of
    // the font that could not be registered.
    std::string text;
};
} // namespace

bool RaCUIMgr::IsDispatched(int msg)
{
    return IsForwarded(msg);
}

RaCUIMgr::RaCUIMgr() : m_nFontCount(0), m_nFrameBarId(0), m_nMovieId(), m_nHoverButton(0)
{
    // Clear leaves the slots alone, so they are emptied here.
    for (RaUIOBJECTSLOT &slot : m_UIObjectSlots)
        slot = {0, nullptr};
    // The raw pointers are still uninitialised here, which is fine because Clear writes them
    // without reading them.
    Clear();
}

// Defined here and not in the header because destroying the unique_ptr needs the full KoWordFinder
// type, which the header only forward-declares. The raw plug-in pointers are not released by it;
// that is the work of Finish.
RaCUIMgr::~RaCUIMgr() = default;

const KoCRTClass *RaCUIMgr::GetRTClass() const
{
    return &rtClass;
}

int RaCUIMgr::GetClassType()
{
    return CLASS_TYPE;
}

void RaCUIMgr::Clear()
{
    for (RaCControl *&control : m_pControl)
        control = nullptr;
    // No Release is called on any of these, so on a manager that has run InitPlugins, Finish must
    // come first or the references are lost.
    m_pServiceList = nullptr;
    m_pRenderer = nullptr;
    m_pKeyState = nullptr;
    m_pIME = nullptr;
    m_hWordLib = nullptr;
    m_pWordFinder.release(); // as the plug-in pointers: forgotten, not freed
    m_pVane3D3 = nullptr;
    m_nHoverButton = 0;
}

int RaCUIMgr::Init()
{
    g_Log.PrintS("Initialize UIMgr...\n");
    RegisterPickObject(this);
    auto *engine = dynamic_cast<RaCGameEngine *>(GetGameEngine());
    // The cast yields null when there is no engine or it is of another class; the sounds then get
    // a null manager and the ids below become 0.
    LoadUISounds(engine ? engine->GetSoundMgr() : nullptr);
    if (!LoadFonts())
        return 0;
    g_Log.PrintE("Ok.\n");
    // Before any page loads and before the plug-ins bring their records.
    RaRegisterUIClasses();

    SendMsg(RECEIVER_ENGINE, MSG_CREATE_OBJECT, KIND_FRAME_BAR, DWORD_PTR(0), DWORD_PTR(0));
    // The id is fetched straight after the create message, before the next creation can replace it
    // as the last one. The movie loop keeps the same order.
    m_nFrameBarId = engine ? engine->GetLastCreatedObjectID() : 0;
    for (int i = 0; i < MOVIE_COUNT; ++i)
    {
        SendMsg(RECEIVER_ENGINE, MSG_CREATE_OBJECT, KIND_UI_MOVIE, DWORD_PTR(0), DWORD_PTR(0));
        m_nMovieId[i] = engine ? engine->GetLastCreatedObjectID() : 0;
        // Position ties a movie to its number: index 3 is prepared with 10008. SendToView uses the
        // same index, so reordering MOVIE_NUMBERS changes what callers play.
        SendMsg(m_nMovieId[i], MSG_MOVIE_PREPARE, MOVIE_NUMBERS[i], DWORD_PTR(0), DWORD_PTR(0));
    }
    return 1;
}

std::vector<std::string> RaCUIMgr::ParseFontList(const char *data, size_t size, std::string &error)
{
    std::vector<std::string> names;
    // The error is set in advance so that every early return carries it; only the full success
    // path clears it. Early returns also drop the names gathered so far, so a caller gets the
    // whole list or nothing. For example, "2\r\na.ttf\r\nb.ttf" gives a.ttf and b.ttf.
    error = WRONG_FONT_INI;
    size_t at = 0;
    auto skipBlanks = [&] {
        while (at < size && (data[at] == ' ' || data[at] == '\t' || data[at] == '\r' || data[at] == '\n'))
            ++at;
    };
    // The count: a decimal number, then every blank up to the first name.
    skipBlanks();
    // One sign is accepted: "+3" counts as 3, while "-3" has its digits read and is then refused.
    bool negative = false;
    if (at < size && (data[at] == '-' || data[at] == '+'))
        negative = data[at++] == '-';
    int64_t count = 0;
    size_t digits = 0;
    // Capping at INT32_MAX on each digit keeps the 64-bit product from overflowing however long
    // the number is. An oversized count is then refused when the lines run out.
    for (; at < size && data[at] >= '0' && data[at] <= '9'; ++at, ++digits)
        count = std::min<int64_t>(count * 10 + (data[at] - '0'), INT32_MAX);
    if (digits == 0 || negative || count < 1)
        return {};
    // This also swallows blank lines and indentation before the first name. Later lines get no
    // such treatment: an empty one among them fails the whole list.
    skipBlanks();
    // One name a line; a line that does not fit the line buffer is refused, not cut.
    for (int64_t i = 0; i < count; ++i)
    {
        if (at >= size)
            return {};
        const char *line = data + at;
        // The last line may lack its newline; its length then runs to the end of the data.
        const void *end = std::memchr(line, '\n', size - at);
        const size_t length = end ? static_cast<const char *>(end) - line + 1 : size - at;
        at += length;
        // The length includes the line end, so 259 bytes pass and 260 do not: with "\r\n" the
        // longest name has 257 characters. An embedded zero is refused because the name is later
        // used as a C string, which would end there.
        if (length > FONT_LINE_MAX - 1 || std::memchr(line, '\0', length))
            return {};
        std::string name(line, length);
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
            name.pop_back();
        if (name.empty())
            return {};
        names.push_back(std::move(name));
    }
    error.clear();
    return names;
}

int RaCUIMgr::LoadFonts()
{
    g_Log.PrintS("Font Loading...\n");
    try
    {
        auto *engine = dynamic_cast<RaCGameEngine *>(GetGameEngine());
        if (KoCIRD *archive = engine ? engine->GetIRD(FONT_ARCHIVE) : nullptr)
            archive->Separate(0);
        const KoStr folder = g_GameConfig.GetObjectPath("Font");
        KoStr iniPath(folder);
        iniPath += "font.ini";
        KoFci file;
        if (!file.Open(iniPath.CStr(), "rt"))
            throw FontFailure{"Failed file open : font.ini"};
        std::string data;
        char buffer[4096];
        // The loop ends on the first read of zero bytes, which a read error produces just as the
        // end of the file does.
        while (const size_t got = std::fread(buffer, 1, sizeof(buffer), file.GetFP()))
            data.append(buffer, got);
        std::string error;
        const std::vector<std::string> names = ParseFontList(data.data(), data.size(), error);
        // An empty list can only mean failure, since the parser refuses a count below 1, and error
        // is then filled.
        if (names.empty())
            throw FontFailure{error};
        for (const std::string &name : names)
        {
            KoStr path(folder);
            path += name.c_str();
            // The call returns the number of fonts added, so zero is failure. The path is recorded
            // only after success, so if the third font fails, UnloadFonts removes exactly the
            // first two.
            if (!AddFontResourceA(path.CStr()))
                throw FontFailure{path.CStr()};
            m_pFontPaths.push_back(path);
            m_nFontCount = static_cast<int32_t>(m_pFontPaths.size());
        }
    }
    catch (const FontFailure &failure)
    {
        // The fonts of the list that were registered go again: the UI does not start.
        UnloadFonts();
        g_Log.PrintErrTag(LOG_TAG, 127);
        g_Log.Print("Failed font loading - %s\n", failure.text.c_str());
        // Two log sections are open at this point, the font loading one and the one Init began;
        // Init returns without closing its own when the fonts fail.
        g_Log.End();
        g_Log.End();
        return 0;
    }
    g_Log.PrintE("Ok.\n");
    return 1;
}

void RaCUIMgr::UnloadFonts()
{
    // Removal uses the same path that was registered. Emptying the list afterwards makes a
    // repeated call do nothing, as when Finish follows a failed LoadFonts.
    for (KoStr &path : m_pFontPaths)
        RemoveFontResourceA(path.CStr());
    m_pFontPaths.clear();
    m_nFontCount = 0;
}

int RaCUIMgr::InitPlugins(VaIVane3D3 *vane3D3, QxISoundMgr *soundMgr, int thai)
{
    if (!vane3D3 || !soundMgr)
    {
        g_Log.PrintErrTag(LOG_TAG, 304);
        g_Log.Print("%s\n", NO_UI_INFO);
        g_Log.Print("\n");
        return 0;
    }
    m_pVane3D3 = vane3D3;
    // Zeroed first, so a missing description leaves a null window handle and a size of 0 by 0.
    VaWINDOWDESC window = {};
    if (const VaWINDOWDESC *desc = vane3D3->GetWindowDesc())
        window = *desc;

    g_Log.PrintS("Loading UI DLLs...\n");
    MWindowInfo info = {};
    info.size = sizeof(MWindowInfo);
    info.mode = 0;
    info.reserved = 0;
    info.hWnd = window.hWnd;
    info.width = window.nWidth;
    info.height = window.nHeight;
    info.flag = window.nMode == 1 ? 1 : 0;

    if (!m_pServiceList)
        m_pServiceList = new MServiceList;

    void *object = nullptr;
    // Success needs both a true result and a non-null object. If the IME, the key state or the
    // renderer cannot be created, its pointer just stays as it was and the start-up goes on; later
    // uses in this class therefore test for null.
    if (m_ModuleMgr.CreateObject("panewin.dll", &MIID_IME, &object) && object)
    {
        auto *ime = static_cast<MIIme *>(object);
        ime->AttachWindow(&info);
        m_pIME = ime;
        // The IME stays off until a text box takes the focus.
        m_pIME->AssociateContext(false);
    }
    object = nullptr;
    if (m_ModuleMgr.CreateObject("panewin.dll", &MIID_KEYBOARD, &object) && object)
        m_pKeyState = static_cast<MIUnknown *>(object);

    object = nullptr;
    const char *rendererModule = thai ? "PaneRenderDX9Thai98.dll" : "PaneRenderDX9.dll";
    if (m_ModuleMgr.CreateObject(rendererModule, &MIID_RENDERER, &object) && object)
    {
        m_pRenderer = static_cast<MRenderer *>(object);
        m_pServiceList->Add(m_pRenderer);
        // A renderer that was created but fails to initialise does stop the start-up. Its pointer
        // is kept, so Finish still releases it.
        if (m_pRenderer->Init(vane3D3->GetDevice(), window.hWnd) < 0)
            return 0;
        m_pRenderer->SetClearColor(255, 0, 0);
    }

    m_hWordLib = LoadLibraryA("wordsieve.dll");
    // Unlike the plug-in objects above, this library is required: the user gets a message box, and
    // once it is closed a quit message is posted to the engine.
    if (!m_hWordLib)
    {
        const std::string text = GetLocaleString(GAME_TEXT_WORDSIEVE, nullptr, 0);
        MessageBoxA(window.hWnd, text.c_str(), "ERROR", MB_OK);
        g_Log.End();
        g_Log.PrintErrTag(LOG_TAG, 400);
        g_Log.Print("UI DLLs loading failed! - %s\n", "wordsieve.dll");
        PostMsg(RECEIVER_ENGINE, MSG_QUIT, 0, DWORD_PTR(0), DWORD_PTR(0));
        return 0;
    }
    // LoadWordList frees the library on each of its paths, so the handle is dead afterwards and is
    // cleared at once.
    LoadWordList(m_hWordLib);
    m_hWordLib = nullptr;

    g_Log.PrintE("OK\n");
    if (m_pRenderer)
    {
        // The first rectangle comes from the window's own size; after a device reset, Restore
        // takes it from the game options instead.
        const RECT screen = {0, 0, window.nWidth, window.nHeight};
        m_pRenderer->SetScreenRect(&screen);
    }
    return 1;
}

void RaCUIMgr::LoadWordList(HMODULE library)
{
    HRSRC resource = FindResourceA(library, MAKEINTRESOURCEA(WORD_LIST_RESOURCE), "TEXT");
    HGLOBAL loaded = resource ? LoadResource(library, resource) : nullptr;
    const void *bytes = loaded ? LockResource(loaded) : nullptr;
    const DWORD size = resource ? SizeofResource(library, resource) : 0;
    // With a missing or empty resource the current word finder is left as it is; only the library
    // is freed.
    if (!bytes || !size)
    {
        FreeLibrary(library);
        return;
    }
    // Resource bytes need not end in a zero, but the parser stops only at one, so the copy is
    // padded with zeros.
    std::vector<char> text(static_cast<size_t>(size) + 3, '\0');
    std::memcpy(text.data(), bytes, size);
    // The resource memory belongs to the library, so it has to be copied before this call and must
    // not be touched after it.
    FreeLibrary(library);
    SetWordList(text.data());
}

void RaCUIMgr::SetWordList(const char *text)
{
    // Replaces and destroys the previous finder. A null text switches filtering off:
    // HasFilteredWord then answers false and CensorText leaves its text alone.
    m_pWordFinder = text ? ParseWordList(text) : nullptr;
}

std::unique_ptr<KoWordFinder> RaCUIMgr::ParseWordList(const char *text)
{
    auto finder = std::make_unique<KoWordFinder>(true, IGNORED_CHARS);
    int number = 0;
    bool skippedLogged = false;
    const char *at = text;
    while (*at)
    {
        // Both spans start at the same place, so a word span shorter than the line means the
        // separator lies on this line. "abc 1" gives 5 and 3 and adds "abc". For "abc" followed by
        // "xy 2" on the next line, the word span runs across the line break, exceeds 3, and the
        // line is skipped. A line starting with a blank has a word span of 0 and is skipped too.
        const size_t lineLength = std::strcspn(at, "\r\n");
        const size_t wordLength = std::strcspn(at, " \t");
        if (wordLength < lineLength && wordLength > 0)
        {
            std::string word(at, wordLength);
            finder->Canonicalize(word);
            // A word that is empty after Canonicalize uses up no number, so the numbering has no
            // gaps.
            if (!word.empty())
                finder->AddToDictionary(word.c_str(), number++);
        }
        else if (lineLength > 0 && !skippedLogged)
        {
            // A line without its separator: the rest of the list still counts.
            g_Log.PrintErrTag(LOG_TAG, __LINE__);
            g_Log.Print("Word list line without a separator skipped\n");
            skippedLogged = true;
        }
        at += lineLength;
        if (!*at)
            break;
        // "\r\n", a lone '\r' and a lone '\n' each count as one line end.
        if (*at++ == '\r' && *at == '\n')
            ++at;
    }
    return finder;
}

std::string RaCUIMgr::Censor(KoWordFinder &finder, const char *text, char fill)
{
    std::string result;
    const char *at = text;
    const char *end = text + std::strlen(text);
    while (at < end)
    {
        KoWordFinder::FindResult match;
        const char *next = finder.Find(at, &match);
        // Without a further match the rest is copied unchanged and the work is done.
        if (match.m_nLength <= 0 || !match.m_pszStart)
        {
            result.append(at, end);
            break;
        }
        result.append(at, match.m_pszStart);
        const char *run = match.m_pszStart;
        const char *runEnd = std::min(end, run + match.m_nLength);
        // The finder counts the ignored characters after the word into the match; they are no
        // part of the word and stay, so censoring never joins the words around it.
        const char *wordEnd = run;
        // Finds the end of the last character that is not ignored. If the match covers "b.ad, ",
        // wordEnd lands just after the "d"; with '*' as fill the output is "***, ", because the
        // inner dot is dropped and the trailing comma and blank are kept. Two-byte characters are
        // stepped over whole, so their second byte is not mistaken for an ignored character.
        for (const char *c = run; c < runEnd;)
        {
            const bool wide = IsLeadByte(*c) && c + 1 < runEnd;
            if (wide || !finder.IsIgnored(*c))
                wordEnd = c + (wide ? 2 : 1);
            c += wide ? 2 : 1;
        }
        while (run < wordEnd)
        {
            // A two-byte character yields a single fill character, so the result can be shorter in
            // bytes than the input.
            if (IsLeadByte(*run) && run + 1 < wordEnd)
            {
                result += fill;
                run += 2;
                continue;
            }
            if (!finder.IsIgnored(*run))
                result += fill;
            ++run;
        }
        result.append(wordEnd, runEnd);
        // Taking the later position keeps the next search from starting inside the run just
        // written.
        at = std::max(next, runEnd);
    }
    return result;
}

bool RaCUIMgr::HasFilteredWord(const char *text)
{
    if (!m_pWordFinder || !text)
        return false;
    KoWordFinder::FindResult match;
    m_pWordFinder->Find(text, &match);
    return match.m_nLength > 0;
}

void RaCUIMgr::CensorText(KoStr &text, char fill)
{
    if (!m_pWordFinder)
        return;
    // The result is built in a separate string first, because Censor is still reading the buffer
    // of text while it works.
    const std::string censored = Censor(*m_pWordFinder, text.CStr(), fill);
    text = censored.c_str();
}

void RaCUIMgr::Finish()
{
    m_pWordFinder.reset();
    UnregisterPickObject(this);
    // Each pointer is nulled after its Release, so a second Finish releases nothing twice.
    if (m_pIME)
        m_pIME->Release();
    m_pIME = nullptr;
    if (m_pKeyState)
        m_pKeyState->Release();
    m_pKeyState = nullptr;
    if (m_pRenderer)
        m_pRenderer->Release();
    m_pRenderer = nullptr;
    if (m_pServiceList)
        m_pServiceList->Release();
    m_pServiceList = nullptr;
    UnloadFonts();
    UnloadUISounds();
    for (int32_t &movie : m_nMovieId)
    {
        // The engine owns the movies, so they are asked to go by posted message. An id of 0 means
        // none was made, and resetting the ids prevents a second request.
        if (movie)
            PostMsg(RECEIVER_ENGINE, MSG_DESTROY_OBJECT, movie, DWORD_PTR(0), DWORD_PTR(0));
        movie = 0;
    }
}

DWORD_PTR RaCUIMgr::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    if (IsForwarded(msg))
    {
        // Until a holder is registered at GAME_CONTROL these messages are dropped. The holder's
        // own result is not passed back to the sender.
        if (RaCControl *control = m_pControl[GAME_CONTROL])
            control->MessageProc(sender, msg, param, value1, value2);
    }
    else if (msg == MSG_FRAME_BAR)
        SendMsg(m_nFrameBarId, msg, param, value1, value2);
    return 0;
}

void RaCUIMgr::RegisterControl(RaCControl *control, int index)
{
    if (index < 0 || index >= CONTROL_COUNT)
        return;
    m_pControl[index] = control;
    // The holder receives the 3D pointer as it stands now and is not updated later by this class,
    // so InitPlugins should have run before. Registering null empties the place.
    if (control)
        control->SetVane3D3(m_pVane3D3);
}

RaCControl *RaCUIMgr::GetControl(int index) const
{
    return index >= 0 && index < CONTROL_COUNT ? m_pControl[index] : nullptr;
}

MPage *RaCUIMgr::GetGamePage()
{
    RaCControl *control = m_pControl[GAME_CONTROL];
    return control ? control->GetMPage() : nullptr;
}

void RaCUIMgr::SendToView(int index, int value)
{
    if (index < 0 || index >= MOVIE_COUNT)
        return;
    SendMsg(m_nMovieId[index], MSG_MOVIE_PLAY, value, DWORD_PTR(0), DWORD_PTR(0));
}

int RaCUIMgr::GetHoverButton() const
{
    return m_nHoverButton;
}

void RaCUIMgr::SetHoverButton(int hover)
{
    m_nHoverButton = hover;
}

void RaCUIMgr::Restore()
{
    // Without a renderer the holders are not restored either, whereas Invalidate notifies them in
    // any case.
    if (!m_pRenderer)
        return;
    RaCGameConfigMgr *options = RaCGameConfigMgr::GetSingletonPtr();
    // The options are read at each reset, so a changed resolution takes effect here, before the
    // renderer is told of the reset. Without an options manager the size is 0 by 0.
    const RECT screen = {0, 0, options ? static_cast<LONG>(options->GetGameCfg(OPTION_SCREEN_WIDTH)) : 0,
                         options ? static_cast<LONG>(options->GetGameCfg(OPTION_SCREEN_HEIGHT)) : 0};
    m_pRenderer->SetScreenRect(&screen);
    m_pRenderer->OnResetDevice();
    for (RaCControl *control : m_pControl)
        if (control)
            control->Restore();
}

void RaCUIMgr::Invalidate()
{
    if (m_pRenderer)
        m_pRenderer->OnLostDevice();
    for (RaCControl *control : m_pControl)
        if (control)
            control->Invalidate();
}

int RaCUIMgr::GetCategory()
{
    return 0;
}

int RaCUIMgr::Pick(PICKING_PRECISION, int x, int y, PICKING_INFO &info)
{
    RaCControl *control = m_pControl[GAME_CONTROL];
    // With no holder, info is left untouched; on a miss, bPicked is explicitly set to 0.
    if (!control)
        return 0;
    const POINT point = {x, y};
    const int answer = control->PickUp(point);
    if (!answer)
    {
        info.bPicked = 0;
        return 0;
    }
    info.bPicked = 1;
    info.pObject = this;
    info.nClassType = CLASS_TYPE;
    // The hit is reported at distance zero, with the passed screen coordinates in the first two
    // parts of vHit.
    info.fDistance = 0.0f;
    info.vHit[0] = static_cast<float>(x);
    info.vHit[1] = static_cast<float>(y);
    info.vHit[2] = 0.0f;
    info.nReserved = 0;
    // The holder's non-zero answer is both the sign of a hit and the mouse action handed to the
    // caller.
    info.nMouseAction = answer;
    return 1;
}

MRenderer *RaCUIMgr::GetRenderer() const
{
    return m_pRenderer;
}

MServiceList *RaCUIMgr::GetServiceList() const
{
    return m_pServiceList;
}

MIIme *RaCUIMgr::GetIME() const
{
    return m_pIME;
}

MIUnknown *RaCUIMgr::GetKeyState() const
{
    return m_pKeyState;
}

VaIVane3D3 *RaCUIMgr::GetVane3D3() const
{
    return m_pVane3D3;
}

int RaCUIMgr::GetFrameBarID() const
{
    return m_nFrameBarId;
}

int RaCUIMgr::GetMovieID(int index) const
{
    return index >= 0 && index < MOVIE_COUNT ? m_nMovieId[index] : 0;
}

void RaCUIMgr::SetUIObjectSlot(int index, int kind, const void *pointer)
{
    if (index >= 0 && index < UIOBJECT_SLOT_COUNT)
        m_UIObjectSlots[index] = {kind, pointer};
}

void RaCUIMgr::ClearUIObjectSlot(int index)
{
    if (index >= 0 && index < UIOBJECT_SLOT_COUNT)
        m_UIObjectSlots[index] = {0, nullptr};
}

const void *RaCUIMgr::GetUIObjectSlotValue(int index) const
{
    // The kind decides: a slot set with kind 0 reads as empty even if its pointer is not null.
    if (index < 0 || index >= UIOBJECT_SLOT_COUNT || m_UIObjectSlots[index].nKind == 0)
        return nullptr;
    return m_UIObjectSlots[index].pObject;
}

int RaCUIMgr::GetUIObjectSlot(int index) const
{
    const void *pointer = GetUIObjectSlotValue(index);
    if (!pointer)
        return 0;
    int32_t value = 0;
    // Copying the bytes works for any alignment and type of record, but the pointer must have at
    // least four readable bytes behind it.
    std::memcpy(&value, pointer, sizeof value);
    return value;
}

uint8_t RaCUIMgr::GetUIObjectSlotFlag(int index) const
{
    const void *pointer = GetUIObjectSlotValue(index);
    return pointer ? *static_cast<const uint8_t *>(pointer) : 0;
}
