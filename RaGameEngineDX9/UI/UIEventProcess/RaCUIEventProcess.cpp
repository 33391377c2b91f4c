/*
 * Shared base for the UI event processes: it keeps the game control with its frame root, finds,
 * shows and hides frames by class name, converts wide text fields and writes chat lines.
 * SetGameControl has to supply a control first, since without a frame root FindFrame returns null
 * and HideFrame and ShowFrame do nothing.
 */
#include "RaCUIEventProcess.h"

#include "RaCControl.h"
#include "RaCFrameCommon.h"
#include "RaCFrameRoot.h"
#include "RaCLocaleString.h"
#include "RaGameCalls.h"
#include "RaGameText.h"
#include "RaLobbyRecords.h"

#include "Platform/Base/CodePage.h"

#include <cstring>
#include <vector>

void RaWipeSecret(void *bytes, unsigned long size)
{
    // Writing through volatile keeps the compiler from dropping the clearing of a buffer that is
    // not read again.
    volatile unsigned char *p = static_cast<volatile unsigned char *>(bytes);
    for (unsigned long i = 0; i < size; ++i)
        p[i] = 0;
}

void RaCUIEventProcess::SetGameControl(RaCControl *control)
{
    m_pGameControl = control;
    // The root is read once, so a control that gets another root must be set again.
    m_pFrameRoot = control ? control->GetFrameRoot() : nullptr;
}

void RaCUIEventProcess::OnControlFinish()
{
}

RaCControl *RaCUIEventProcess::GetGameControl() const
{
    return m_pGameControl;
}

RaCFrameRoot *RaCUIEventProcess::GetFrameRoot() const
{
    return m_pFrameRoot;
}

RaCFrameCommon *RaCUIEventProcess::FindFrame(const char *className) const
{
    if (!m_pFrameRoot)
        return nullptr;
    const uint32_t id = RaFindUIClassID(className);
    return id ? RaCFrameCommon::AsFrame(m_pFrameRoot->FindFrameById(id)) : nullptr;
}

void RaCUIEventProcess::HideFrame(const char *className) const
{
    const uint32_t id = m_pFrameRoot ? RaFindUIClassID(className) : 0;
    if (id)
        m_pFrameRoot->HideFrameById(id);
}

void RaCUIEventProcess::ShowFrame(const char *className) const
{
    const uint32_t id = m_pFrameRoot ? RaFindUIClassID(className) : 0;
    if (id)
        m_pFrameRoot->ShowFrameById(id);
}

std::string RaCUIEventProcess::WireName(const char16_t *field, size_t units, int bytes)
{
    if (!field || bytes <= 0)
        return std::string();
    // The field need not end inside itself: a terminated copy is converted.
    std::vector<char16_t> wide(units + 1, u'\0');
    std::char_traits<char16_t>::copy(wide.data(), field, units);
    std::vector<char> narrow(static_cast<size_t>(bytes), '\0');
    WideToMulti(wide.data(), narrow.data(), bytes);
    return std::string(narrow.data());
}

void RaCUIEventProcess::WireSecret(const char16_t *field, size_t units, char *out, int bytes)
{
    if (!out || bytes <= 0)
        return;
    // Cleared first, so a null field or a failed conversion leaves an empty string.
    std::memset(out, 0, static_cast<size_t>(bytes));
    if (!field)
        return;
    size_t length = 0;
    while (length < units && field[length])
        ++length;
    // Limits the length so that the copy below fits wide and leaves its last zero in place.
    length = FitUnits(field, length, SECRET_UNITS);
    char16_t wide[SECRET_UNITS + 1] = {};
    std::char_traits<char16_t>::copy(wide, field, length);
    // A unit of UTF-16 takes at most three bytes in any code page (a surrogate pair four).
    char narrow[SECRET_UNITS * 3 + 1] = {};
    if (length > 0 && WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof(narrow), nullptr, nullptr) > 0)
    {
        // One byte is held back for the terminator: with bytes = 17 at most 16 are copied.
        size_t used = FitBytes(narrow, std::strlen(narrow), static_cast<size_t>(bytes) - 1);
        std::memcpy(out, narrow, used);
        // Trailing spaces are cut, so "ab  " becomes "ab" and a text of spaces alone becomes
        // empty.
        while (used > 0 && out[used - 1] == ' ')
            out[--used] = '\0';
    }
    // Both buffers held the plain text; the copy in out is left for the caller to wipe.
    RaWipeSecret(wide, sizeof(wide));
    RaWipeSecret(narrow, sizeof(narrow));
}

void RaCUIEventProcess::ChatLine(const std::string &line, uint32_t color)
{
    if (g_RaGameCalls.pfnAddChatMsgToAllLogs)
        g_RaGameCalls.pfnAddChatMsgToAllLogs(line.c_str(), color);
}

void RaCUIEventProcess::ChatNotice(int text, uint32_t color)
{
    ChatLine(GetLocaleStringEx(text, nullptr, 1, 1), color);
}
