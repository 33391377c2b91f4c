#include "WQMsgString.h"
#include "WQDump.h"

#include "Platform/Base/CodePage.h"

#include <cstring>
#include <vector>

int WQMsgString::Write(IWQStream *pStream) const
{
    // The text ends at its first NUL byte, as a C string would.
    const char *pszText = c_str();
    int nBytes = static_cast<int>(std::strlen(pszText));
    std::vector<char16_t> wide(1, u'\0');
    if (nBytes > 0)
    {
        int nUnits = MultiByteToWideChar(CP_ACP, 0, pszText, nBytes, nullptr, 0);
        if (nUnits <= 0 || static_cast<unsigned int>(nUnits) > MAX_UNITS)
            return 0;
        wide.assign(static_cast<size_t>(nUnits) + 1, u'\0');
        if (MultiByteToWideChar(CP_ACP, 0, pszText, nBytes, wide.data(), nUnits) != nUnits)
            return 0;
    }
    uint16_t nLength = static_cast<uint16_t>(wide.size() * sizeof(char16_t));
    if (!WQWriteRaw(pStream, nLength))
        return 0;
    return pStream->Write(wide.data(), nLength) ? 1 : 0;
}

int WQMsgString::Read(IWQStream *pStream)
{
    uint16_t nLength = 0;
    if (!WQReadRaw(pStream, nLength))
        return 0;
    // Checked before the scratch buffer is made: a length the stream cannot deliver fails here.
    if (nLength > pStream->GetSize())
        return 0;
    std::vector<char16_t> units((nLength + 1) / sizeof(char16_t));
    if (!pStream->Read(units.data(), nLength))
        return 0;

    // The text runs to the first 0 unit inside the received bytes, or over all whole units of
    // them; an odd last byte is ignored and nothing beyond the bytes is looked at.
    size_t nWhole = nLength / sizeof(char16_t);
    size_t nUnits = 0;
    while (nUnits < nWhole && units[nUnits] != u'\0')
        ++nUnits;

    std::string text;
    if (nUnits > 0)
    {
        int nBytes =
            WideCharToMultiByte(CP_ACP, 0, units.data(), static_cast<int>(nUnits), nullptr, 0, nullptr, nullptr);
        if (nBytes <= 0)
            return 0;
        text.resize(static_cast<size_t>(nBytes));
        if (WideCharToMultiByte(CP_ACP, 0, units.data(), static_cast<int>(nUnits), text.data(), nBytes, nullptr,
                                nullptr) != nBytes)
            return 0;
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    assign(text);
    return 1;
}

void WQMsgString::Dump() const
{
    SBMSG::DumpPrint("\"%s\"", c_str());
}
