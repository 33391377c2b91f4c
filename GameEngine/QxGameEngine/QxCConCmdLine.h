// QxCConCmdLine: one line of the engine console, a typed command (with its prompt) or printed
// output.
#pragma once

#include "KoLnkList.h"
#include "KoStr.h"

#include <cstdint>

class QxCConCmdLine : public KoLnkNode<QxCConCmdLine>
{
  public:
    QxCConCmdLine(int32_t lineNum, const char *text, int32_t length)
        : m_nLineNum(lineNum), m_pszText(koStrdup(text)), m_nLength(length)
    {
    }
    ~QxCConCmdLine()
    {
        delete[] m_pszText;
    }
    QxCConCmdLine(const QxCConCmdLine &) = delete;
    QxCConCmdLine &operator=(const QxCConCmdLine &) = delete;

    int32_t m_nLineNum; // the console's line counter when the line was added
    char *m_pszText;
    int32_t m_nLength; // the edit length when the line was added
};
