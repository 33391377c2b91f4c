#include "WQMsgString.h"
#include "WQDump.h"

#include "Platform/Base/CodePage.h"

#include <cstring>
#include <vector>

namespace
{
// Texts up to this many code units are converted on the stack; longer ones take the heap.
constexpr int LOCAL_UNITS = 512;
} // namespace

int WQMsgString::Write(IWQStream *pStream) const
{
    // The text ends at its first NUL byte, as a C string would.
    const char *pszText = c_str();
    int nBytes = static_cast<int>(std::strlen(pszText));
    // The length word, the units and their terminator, laid out as they travel so that they go
    // in one stream call: [0] is the length word.
    char16_t local[LOCAL_UNITS + 2];
    std::vector<char16_t> heap;
    char16_t *pFrame = local;
    int nUnits = 0;
    if (nBytes > 0)
    {
        nUnits = MultiByteToWideChar(CP_ACP, 0, pszText, nBytes, local + 1, LOCAL_UNITS);
        if (nUnits <= 0)
        {
            nUnits = MultiByteToWideChar(CP_ACP, 0, pszText, nBytes, nullptr, 0);
            if (nUnits <= 0 || static_cast<unsigned int>(nUnits) > MAX_UNITS)
                return 0;
            heap.assign(static_cast<size_t>(nUnits) + 2, u'\0');
            pFrame = heap.data();
            if (MultiByteToWideChar(CP_ACP, 0, pszText, nBytes, pFrame + 1, nUnits) != nUnits)
                return 0;
        }
    }
    uint16_t nLength = static_cast<uint16_t>((nUnits + 1) * sizeof(char16_t));
    pFrame[0] = static_cast<char16_t>(nLength);
    pFrame[nUnits + 1] = u'\0';
    return pStream->Write(pFrame, sizeof(nLength) + nLength) ? 1 : 0;
}

int WQMsgString::Read(IWQStream *pStream)
{
    uint16_t nLength = 0;
    if (!WQReadRaw(pStream, nLength))
        return 0;
    // Checked before a scratch buffer is made: a length the stream cannot deliver fails here.
    if (nLength > pStream->GetSize())
        return 0;
    char16_t localUnits[LOCAL_UNITS];
    std::vector<char16_t> heapUnits;
    char16_t *pUnits = localUnits;
    size_t nSlots = (size_t(nLength) + 1) / sizeof(char16_t);
    if (nSlots > size_t(LOCAL_UNITS))
    {
        heapUnits.resize(nSlots);
        pUnits = heapUnits.data();
    }
    if (!pStream->Read(pUnits, nLength))
        return 0;

    // The text runs to the first 0 unit inside the received bytes, or over all whole units of
    // them; an odd last byte is ignored and nothing beyond the bytes is looked at.
    size_t nWhole = nLength / sizeof(char16_t);
    size_t nUnits = 0;
    while (nUnits < nWhole && pUnits[nUnits] != u'\0')
        ++nUnits;
    if (nUnits == 0)
    {
        clear();
        return 1;
    }

    // Converted in full before the field changes, so that a failure leaves the text as it was.
    char localText[2 * LOCAL_UNITS];
    std::string heapText;
    const char *pText = localText;
    int nBytes = WideCharToMultiByte(CP_ACP, 0, pUnits, static_cast<int>(nUnits), localText,
                                     static_cast<int>(sizeof(localText)), nullptr, nullptr);
    if (nBytes <= 0)
    {
        nBytes = WideCharToMultiByte(CP_ACP, 0, pUnits, static_cast<int>(nUnits), nullptr, 0, nullptr, nullptr);
        if (nBytes <= 0)
            return 0;
        heapText.resize(static_cast<size_t>(nBytes));
        if (WideCharToMultiByte(CP_ACP, 0, pUnits, static_cast<int>(nUnits), heapText.data(), nBytes, nullptr,
                                nullptr) != nBytes)
            return 0;
        pText = heapText.data();
    }
    size_t nKeep = static_cast<size_t>(nBytes);
    while (nKeep > 0 && pText[nKeep - 1] == ' ')
        --nKeep;
    assign(pText, nKeep);
    return 1;
}

void WQMsgString::Dump() const
{
    SBMSG::DumpPrint("\"%s\"", c_str());
}
