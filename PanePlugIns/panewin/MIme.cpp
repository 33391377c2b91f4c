/*
 * Ties a window's input context to a text listener and gives access to its composition, candidates
 * and conversion state. AttachWindow comes first, as it sets the window and context the other
 * methods work on. Window messages enter through HandleWindowMessage, which turns character and
 * IME messages into listener calls and answers true when the caller should skip its own handling.
 * The listener gets this object with the call and can ask it for more, such as the candidate list.
 * References to the listener and the list are held until replaced or until destruction.
 */
#include "MIme.h"

#include "MCandidateList.h"
#include "MImeConversion.h"
#include "MImeSwitch.h"
#include "MWindowInfo.h"

#include "Platform/Window/WinUser.h"

#include <cstring>
#include <new>
#include <vector>

MIme::MIme() : m_hWnd(nullptr), m_hIMC(nullptr), m_pListener(nullptr), m_pCandidates(nullptr)
{
}

MIme::~MIme()
{
    // Drops only this object's reference: a caller that got the list from GetCandidateList has its
    // own, and the list may live on.
    if (m_pCandidates)
        m_pCandidates->Release();
    if (m_hWnd && m_hIMC)
        ImmReleaseContext(m_hWnd, m_hIMC);
    if (m_pListener)
        m_pListener->Release();
}

int32_t MIme::AddRef()
{
    return MUnknown::AddRef();
}

int32_t MIme::Release()
{
    return MUnknown::Release();
}

bool MIme::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MUnknown::QueryInterface(id, out))
        return true;
    if (id && (*id == MIID_IME || *id == MIID_TEXT_INPUT))
        return Answer(static_cast<MIIme *>(this), out);
    return false;
}

bool MIme::AttachWindow(const MWindowInfo *window)
{
    // A refused window leaves the earlier attachment as it was.
    if (!window || window->mode != 0 || !window->hWnd)
        return false;
    // The old context has to go back with the window it came from, so this precedes the new
    // handle. True is returned even if the new window has no context.
    if (m_hWnd && m_hIMC)
        ImmReleaseContext(m_hWnd, m_hIMC);
    m_hWnd = window->hWnd;
    m_hIMC = ImmGetContext(m_hWnd);
    return true;
}

void MIme::AssociateContext(bool on)
{
    // Passing null detaches the context and so turns the IME off for the window. m_hIMC is kept,
    // so that a later call can attach it again.
    ImmAssociateContext(m_hWnd, on ? m_hIMC : nullptr);
}

bool MIme::HasContext()
{
    // Asks the window afresh instead of testing m_hIMC, which stays set after
    // AssociateContext(false).
    HIMC context = ImmGetContext(m_hWnd);
    if (!context)
        return false;
    ImmReleaseContext(m_hWnd, context);
    return true;
}

bool MIme::CreateSwitch(void **out)
{
    if (!out)
        return false;
    MImeSwitch *made = new (std::nothrow) MImeSwitch;
    if (!made)
        return false;
    *out = static_cast<MIImeSwitch *>(made);
    return true;
}

bool MIme::SetConversionStatus(const MImeConversion *status)
{
    return status && ImmSetConversionStatus(m_hIMC, status->conversion, status->sentence);
}

bool MIme::GetConversionStatus(MImeConversion *out)
{
    if (!out)
        return false;
    // Read into locals so that a failure leaves the caller's structure untouched.
    DWORD conversion = 0, sentence = 0;
    if (!ImmGetConversionStatus(m_hIMC, &conversion, &sentence))
        return false;
    out->conversion = conversion;
    out->sentence = sentence;
    return true;
}

void MIme::SetOpenStatus(bool open)
{
    ImmSetOpenStatus(m_hIMC, open ? TRUE : FALSE);
}

bool MIme::GetOpenStatus()
{
    return ImmGetOpenStatus(m_hIMC) == 1;
}

int32_t MIme::GetCompositionString(uint32_t kind, void *buffer, int32_t size)
{
    DWORD index = 0;
    // Takes one kind at a time, with the values of the flags Compose gives to OnText; a
    // combination such as 3 is refused with -1.
    switch (kind)
    {
    case 1:
        index = GCS_RESULTSTR;
        break;
    case 2:
        index = GCS_COMPSTR;
        break;
    case 4:
        index = GCS_COMPATTR;
        break;
    case 8:
        index = GCS_CURSORPOS;
        break;
    default:
        return -1;
    }
    if (!m_hIMC)
        return -1;
    // A size below 1 copies nothing: the answer is then only the measure.
    if (!buffer || size <= 0)
        return ImmGetCompositionStringA(m_hIMC, index, nullptr, 0);
    // The answer is a length in bytes, or the position itself for the cursor. No terminating zero
    // is written, so the caller must use the length.
    return ImmGetCompositionStringA(m_hIMC, index, buffer, static_cast<DWORD>(size));
}

bool MIme::GetCandidateList(MICandidateList **out)
{
    if (!out)
        return false;
    // A list of no candidate is a header and one offset, 28 bytes; 0 is a failure.
    const DWORD size = ImmGetCandidateListA(m_hIMC, 0, nullptr, 0);
    if (size <= sizeof(CANDIDATELIST))
        return false;
    if (!m_pCandidates)
    {
        m_pCandidates = new (std::nothrow) MCandidateList;
        if (!m_pCandidates)
            return false;
    }
    // May replace the buffer, which ends the life of text pointers taken from the list earlier.
    uint8_t *buffer = m_pCandidates->Prepare(size);
    // The list may change between measuring and reading, so a different size counts as failure.
    // Freeing the buffer then leaves the list empty for earlier holders too.
    if (!buffer || ImmGetCandidateListA(m_hIMC, 0, reinterpret_cast<LPCANDIDATELIST>(buffer), size) != size)
    {
        m_pCandidates->FreeBuffer();
        return false;
    }
    // Comes only after a complete read, because the list's getters check their offsets against
    // this size.
    m_pCandidates->Filled(size);
    // The caller's reference, to be released by it.
    m_pCandidates->AddRef();
    *out = m_pCandidates;
    return true;
}

void MIme::SetListener(MITextListener *listener)
{
    // Taken before the old one is released, so that setting the same listener again cannot destroy
    // it in between. Null just clears the listener.
    if (listener)
        listener->AddRef();
    if (m_pListener)
        m_pListener->Release();
    m_pListener = listener;
    DefWindowProcA(m_hWnd, WM_IME_SETCONTEXT, 1, 0);
}

bool MIme::HandleWindowMessage(uint32_t message, uint32_t wParam, int32_t lParam)
{
    if (!m_hWnd || !m_pListener)
        return false;
    // The listener may move the focus, and so drop its reference here, while it is called.
    MITextListener *listener = m_pListener;
    listener->AddRef();
    bool consumed = false;
    switch (message)
    {
    case WM_CHAR: {
        // One byte and no terminator, so the length of 1 counts. Flags of 0 set plain typing apart
        // from IME text.
        const char character = static_cast<char>(wParam & 0xFF);
        listener->OnText(this, 0, &character, 1);
        break;
    }
    case WM_IME_STARTCOMPOSITION:
        listener->OnStartComposition(this);
        // Consumed so that the default procedure does not open its own composition window.
        consumed = true;
        break;
    case WM_IME_ENDCOMPOSITION:
        listener->OnEndComposition(this);
        break;
    case WM_IME_COMPOSITION:
        Compose(listener, lParam);
        // Left to the default procedure, a result string would come back as WM_CHAR messages and
        // reach the listener twice.
        consumed = true;
        break;
    case WM_IME_SETCONTEXT:
        // The context is active, with none of the system's own IME windows shown.
        DefWindowProcA(m_hWnd, WM_IME_SETCONTEXT, 1, 0);
        break;
    case WM_IME_NOTIFY:
        // The second argument tells the listener what happened: 0 opened, 1 changed, 2 closed.
        switch (wParam)
        {
        case IMN_OPENCANDIDATE:
            listener->OnCandidateList(this, 0);
            consumed = true;
            break;
        case IMN_CHANGECANDIDATE:
            listener->OnCandidateList(this, 1);
            consumed = true;
            break;
        case IMN_CLOSECANDIDATE:
            listener->OnCandidateList(this, 2);
            break;
        case IMN_SETCONVERSIONMODE:
            listener->OnConversionMode(this);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    // May destroy the listener, so nothing uses it afterwards. The cases break rather than return
    // so that this release is reached.
    listener->Release();
    return consumed;
}

// One composition change: 1 result or 2 composition, plus 4 with attributes and 8 with a cursor,
// with the text of that kind (empty for neither).
void MIme::Compose(MITextListener *listener, int32_t changes)
{
    // A result wins when both strings changed: result, composition and cursor together give kind 1
    // and flags 9, with the result's text.
    const uint32_t kind = (changes & GCS_RESULTSTR) ? 1 : (changes & GCS_COMPSTR) ? 2 : 0;
    const uint32_t flags = kind | ((changes & GCS_COMPATTR) ? 4 : 0) | ((changes & GCS_CURSORPOS) ? 8 : 0);
    // A lone zero, so that the call below gets a valid empty string when nothing is read.
    std::vector<char> text(1, '\0');
    if (kind != 0 && m_hIMC)
    {
        const DWORD index = kind == 1 ? GCS_RESULTSTR : GCS_COMPSTR;
        const LONG size = ImmGetCompositionStringA(m_hIMC, index, nullptr, 0);
        if (size > 0)
        {
            // One byte more than measured, since the system writes no terminator and strlen needs
            // one.
            text.assign(static_cast<size_t>(size) + 1, '\0');
            ImmGetCompositionStringA(m_hIMC, index, text.data(), static_cast<DWORD>(size));
        }
    }
    listener->OnText(this, flags, text.data(), static_cast<int32_t>(std::strlen(text.data())));
}
