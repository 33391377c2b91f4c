// Input contexts of the input method manager, and the IME messages the SDL back end makes of
// SDL's text-editing and text-input events.
#include "Platform/Window/Imm.h"
#include "Platform/Window/ImmBackend.h"
#include "Platform/Window/ImmTesting.h"

#include "Platform/Base/CodePage.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinError.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace
{
struct Context
{
    HWND owner; // the window the context was made for
    std::string composition;
    std::string attributes; // one byte per composition byte
    int cursor = 0;
    std::string result;
    std::vector<BYTE> candidates; // list 0 as handed out, empty for none
    bool composing = false;
    BOOL open = FALSE;
    DWORD conversion = IME_CMODE_ALPHANUMERIC;
    DWORD sentence = IME_SMODE_NONE;
};

// What one posted WM_IME_COMPOSITION shows: the context's state as the SDL event that made it left
// it. It becomes the context's state when the game takes that message from its queue, so that
// events translated before the game reads their messages (a commit and the next composition come
// from one key) each show their own text, as a Windows IME updates its context just before the
// message it sends.
struct Shown
{
    HIMC context;
    std::string composition;
    std::string attributes;
    int cursor;
    std::string result;
    bool isResult;
};

// Held only around the maps; never while posting or calling the window layer.
std::mutex g_lock;
std::map<HWND, std::deque<Shown>> g_shown; // by the window the message was posted to
std::map<HIMC, Context> g_contexts;
std::map<HWND, HIMC> g_associations; // a window missing here still has its own context to make
uintptr_t g_lastContext = 0x20000;
int g_failCandidateReads = 0;

Context *FindLocked(HIMC context)
{
    auto it = g_contexts.find(context);
    return it == g_contexts.end() ? nullptr : &it->second;
}

// The window's entry, its own context made on first need.
HIMC &AssociationLocked(HWND window)
{
    auto it = g_associations.find(window);
    if (it != g_associations.end())
        return it->second;
    g_lastContext += 4;
    HIMC context = reinterpret_cast<HIMC>(g_lastContext);
    g_contexts[context].owner = window;
    return g_associations[window] = context;
}

// Text from SDL in the system code page, with the byte offset at which each character starts
// (and the length at the end). Characters the code page cannot hold become '?'.
struct NarrowText
{
    std::string bytes;
    std::vector<int> starts;
};

NarrowText ToSystemCodePage(const char *utf8)
{
    NarrowText text;
    text.starts.push_back(0);
    if (!utf8 || !utf8[0])
        return text;
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (units <= 1)
        return text;
    std::vector<WCHAR> wide(static_cast<size_t>(units));
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), units);
    for (int i = 0; i + 1 < units;)
    {
        // A character beyond the basic plane is a surrogate pair.
        const int n =
            (wide[i] >= 0xD800 && wide[i] < 0xDC00 && i + 2 < units && wide[i + 1] >= 0xDC00 && wide[i + 1] < 0xE000)
                ? 2
                : 1;
        char narrow[8];
        int bytes = WideCharToMultiByte(CP_ACP, 0, &wide[i], n, narrow, sizeof(narrow), nullptr, nullptr);
        if (bytes <= 0)
        {
            narrow[0] = '?';
            bytes = 1;
        }
        text.bytes.append(narrow, static_cast<size_t>(bytes));
        text.starts.push_back(static_cast<int>(text.bytes.size()));
        i += n;
    }
    return text;
}

LONG CopyOut(const std::string &data, LPVOID buffer, DWORD length)
{
    const DWORD size = static_cast<DWORD>(data.size());
    if (!buffer || length == 0)
        return static_cast<LONG>(size);
    const DWORD n = std::min(size, length);
    std::memcpy(buffer, data.data(), n);
    return static_cast<LONG>(n);
}
} // namespace

HIMC ImmGetContext(HWND window)
{
    if (!window || !IsWindow(window))
        return nullptr;
    std::lock_guard<std::mutex> guard(g_lock);
    HIMC context = AssociationLocked(window);
    return FindLocked(context) ? context : nullptr;
}

BOOL ImmReleaseContext(HWND, HIMC context)
{
    std::lock_guard<std::mutex> guard(g_lock);
    return FindLocked(context) ? TRUE : FALSE;
}

HIMC ImmAssociateContext(HWND window, HIMC context)
{
    if (!window || !IsWindow(window))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(g_lock);
    if (context && !FindLocked(context))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HIMC &association = AssociationLocked(window);
    Context *previous = FindLocked(association);
    // A composition under way ends with its context's place on the window: the next editing
    // text starts a new one.
    if (previous && association != context)
    {
        previous->composing = false;
        previous->composition.clear();
        previous->attributes.clear();
        previous->cursor = 0;
    }
    HIMC before = previous ? association : nullptr;
    association = context;
    return before;
}

LONG ImmGetCompositionStringA(HIMC context, DWORD index, LPVOID buffer, DWORD length)
{
    std::lock_guard<std::mutex> guard(g_lock);
    const Context *c = FindLocked(context);
    if (!c)
        return IMM_ERROR_GENERAL;
    switch (index)
    {
    case GCS_COMPSTR:
        return CopyOut(c->composition, buffer, length);
    case GCS_COMPATTR:
        return CopyOut(c->attributes, buffer, length);
    case GCS_RESULTSTR:
        return CopyOut(c->result, buffer, length);
    case GCS_CURSORPOS:
        return c->cursor;
    default:
        return IMM_ERROR_GENERAL;
    }
}

DWORD ImmGetCandidateListA(HIMC context, DWORD index, LPCANDIDATELIST list, DWORD length)
{
    std::lock_guard<std::mutex> guard(g_lock);
    const Context *c = FindLocked(context);
    if (!c || index != 0 || c->candidates.empty())
        return 0;
    const DWORD size = static_cast<DWORD>(c->candidates.size());
    if (length == 0)
        return size;
    if (!list || length < size)
        return 0;
    if (g_failCandidateReads > 0)
    {
        --g_failCandidateReads;
        return 0;
    }
    std::memcpy(list, c->candidates.data(), size);
    return size;
}

BOOL ImmSetOpenStatus(HIMC context, BOOL open)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Context *c = FindLocked(context);
    if (!c)
        return FALSE;
    c->open = open ? TRUE : FALSE;
    return TRUE;
}

BOOL ImmGetOpenStatus(HIMC context)
{
    std::lock_guard<std::mutex> guard(g_lock);
    const Context *c = FindLocked(context);
    return c ? c->open : FALSE;
}

BOOL ImmSetConversionStatus(HIMC context, DWORD conversion, DWORD sentence)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Context *c = FindLocked(context);
    if (!c)
        return FALSE;
    c->conversion = conversion;
    c->sentence = sentence;
    return TRUE;
}

BOOL ImmGetConversionStatus(HIMC context, LPDWORD conversion, LPDWORD sentence)
{
    std::lock_guard<std::mutex> guard(g_lock);
    const Context *c = FindLocked(context);
    if (!c)
        return FALSE;
    if (conversion)
        *conversion = c->conversion;
    if (sentence)
        *sentence = c->sentence;
    return TRUE;
}

// ---- the back ends' share ----------------------------------------------------------------------

void ImmBackend::Editing(HWND window, const char *utf8, int start, int length)
{
    const NarrowText text = ToSystemCodePage(utf8);
    HIMC context = ImmGetContext(window);
    if (!context)
        return;
    bool starts = false;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        Context *c = FindLocked(context);
        if (!c || (text.bytes.empty() && !c->composing))
            return;
        starts = !c->composing;
        c->composing = !text.bytes.empty();
        Shown shown = {context, text.bytes,    std::string(text.bytes.size(), static_cast<char>(ATTR_INPUT)),
                       0,       std::string(), false};
        const int count = static_cast<int>(text.starts.size()) - 1;
        const int first = std::clamp(start, 0, count);
        const int last = std::clamp(length > 0 ? first + std::min(length, count) : first, first, count);
        std::fill(shown.attributes.begin() + text.starts[first], shown.attributes.begin() + text.starts[last],
                  static_cast<char>(ATTR_TARGET_CONVERTED));
        shown.cursor = text.starts[first];
        g_shown[window].push_back(std::move(shown));
    }
    if (starts)
        PostMessageA(window, WM_IME_STARTCOMPOSITION, 0, 0);
    PostMessageA(window, WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS);
    if (text.bytes.empty())
        PostMessageA(window, WM_IME_ENDCOMPOSITION, 0, 0);
}

bool ImmBackend::Commit(HWND window, const char *utf8)
{
    HIMC context = ImmGetContext(window);
    if (!context)
        return false;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        Context *c = FindLocked(context);
        if (!c || !c->composing)
            return false;
        c->composing = false;
        g_shown[window].push_back({context, std::string(), std::string(), 0, ToSystemCodePage(utf8).bytes, true});
    }
    PostMessageA(window, WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
    PostMessageA(window, WM_IME_ENDCOMPOSITION, 0, 0);
    return true;
}

void ImmBackend::Retrieved(const MSG *msg)
{
    if (!msg || msg->message != WM_IME_COMPOSITION)
        return;
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_shown.find(msg->hwnd);
    if (it == g_shown.end())
        return; // sent by someone else: the context shows what it holds
    Shown shown = std::move(it->second.front());
    it->second.pop_front();
    if (it->second.empty())
        g_shown.erase(it);
    Context *c = FindLocked(shown.context);
    if (!c)
        return;
    if (shown.isResult)
        c->result = std::move(shown.result);
    c->composition = std::move(shown.composition);
    c->attributes = std::move(shown.attributes);
    c->cursor = shown.cursor;
}

void ImmBackend::WindowDestroyed(HWND window)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_shown.erase(window);
    g_associations.erase(window);
    for (auto it = g_contexts.begin(); it != g_contexts.end();)
        it = it->second.owner == window ? g_contexts.erase(it) : std::next(it);
}

// ---- test hooks --------------------------------------------------------------------------------

BOOL PlatformImmSetComposition(HIMC context, const char *text, int length, const BYTE *attributes, int cursor)
{
    if (length < 0 || (length > 0 && !text))
        return FALSE;
    std::lock_guard<std::mutex> guard(g_lock);
    Context *c = FindLocked(context);
    if (!c)
        return FALSE;
    c->composition.assign(text ? text : "", static_cast<size_t>(length));
    if (attributes)
        c->attributes.assign(reinterpret_cast<const char *>(attributes), static_cast<size_t>(length));
    else
        c->attributes.assign(static_cast<size_t>(length), static_cast<char>(ATTR_INPUT));
    c->cursor = cursor;
    return TRUE;
}

BOOL PlatformImmSetResult(HIMC context, const char *text, int length)
{
    if (length < 0 || (length > 0 && !text))
        return FALSE;
    std::lock_guard<std::mutex> guard(g_lock);
    Context *c = FindLocked(context);
    if (!c)
        return FALSE;
    c->result.assign(text ? text : "", static_cast<size_t>(length));
    return TRUE;
}

BOOL PlatformImmSetCandidateList(HIMC context, const void *list, DWORD size)
{
    if (size > 0 && !list)
        return FALSE;
    std::lock_guard<std::mutex> guard(g_lock);
    Context *c = FindLocked(context);
    if (!c)
        return FALSE;
    const BYTE *bytes = static_cast<const BYTE *>(list);
    c->candidates.assign(bytes, bytes + size);
    return TRUE;
}

void PlatformImmFailCandidateReads(int count)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_failCandidateReads = std::max(count, 0);
}
