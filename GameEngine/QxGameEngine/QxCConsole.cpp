/*
 * Builds a command line in one fixed buffer and keeps entered and printed lines in a linked list.
 * Characters go in behind the prompt; Enter copies the buffer into the list, passes it to the
 * handler and lays down a new prompt, and Print sends its text through the same buffer. The
 * history position, the visible start and the view saved for paging are plain pointers into the
 * list, so they must be dropped when its lines are freed. Init lays down the first prompt and
 * belongs before any input.
 */
#include "QxCConsole.h"
#include "QxIConHandler.h"

#include "KoLogger3.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
// Also the mark by which FindLastCmdLine tells commands from output. Both of its characters are
// token delimiters, so it never becomes a token.
const char kPrompt[] = "> ";
const int kPromptLen = 2;
const char kTokenDelimiters[] = " ,>";
} // namespace

QxCConsole::QxCConsole()
    : m_szCmdLine{}, m_nCmdLen(0), m_pHandler(nullptr), m_nLineCounter(0), m_pHistory(nullptr), m_pTokens{},
      m_nTokens(0), m_nVisibleHeight(DEFAULT_VISIBLE_HEIGHT), m_pVisibleStart(nullptr), m_bActivated(0), m_bPaging(0),
      m_nPagedIndex(0), m_nPageCount(0), m_nCurPage(0), m_pSavedVisibleStart(nullptr)
{
}

QxCConsole::~QxCConsole()
{
    DeleteTokens();
    m_CmdLineList.DeleteAll(); // empty after Finish; otherwise the lines are not lost
}

void QxCConsole::Init()
{
    m_pHandler = nullptr;
    m_nLineCounter = 0;
    m_nVisibleHeight = DEFAULT_VISIBLE_HEIGHT;
    m_pVisibleStart = nullptr;
    m_bActivated = 0;
    m_pHistory = nullptr;
    m_bPaging = 0;
    m_nPagedIndex = 0;
    m_pSavedVisibleStart = nullptr;
    MakePrompt();
}

void QxCConsole::Finish()
{
    m_CmdLineList.DeleteAll();
    // Nothing may point into the freed lines.
    m_pHistory = nullptr;
    m_pVisibleStart = nullptr;
    m_pSavedVisibleStart = nullptr;
    m_bPaging = 0;
}

void QxCConsole::SetHandler(QxIConHandler *handler)
{
    m_pHandler = handler;
    if (m_pHandler)
        m_pHandler->OnAttach();
}

QxIConHandler *QxCConsole::GetHandler()
{
    return m_pHandler;
}

KoLnkList<QxCConCmdLine> &QxCConsole::GetCmdLineList()
{
    return m_CmdLineList;
}

void QxCConsole::MakePrompt()
{
    std::memset(m_szCmdLine, 0, sizeof(m_szCmdLine));
    std::memcpy(m_szCmdLine, kPrompt, kPromptLen);
    m_nCmdLen = kPromptLen;
}

// The line takes the counter before it is raised: the first gets 0, and in a list filled from
// empty the number equals the index.
void QxCConsole::NewLine()
{
    m_CmdLineList.AddTail(new QxCConCmdLine(m_nLineCounter, m_szCmdLine, m_nCmdLen));
    ++m_nLineCounter;
}

void QxCConsole::EndPaging()
{
    if (!m_bPaging)
        return;
    m_bPaging = 0;
    ResetPage();
}

void QxCConsole::InputChar(int c)
{
    EndPaging();
    switch (c)
    {
    case 8: // backspace; the prompt stays
        if (m_nCmdLen > kPromptLen)
            m_szCmdLine[--m_nCmdLen] = 0;
        break;
    case 13:
        InputEnter();
        break;
    case 27: // escape
    case 96: // the back quote, which opens and closes the console
        break;
    default:
        // At most 255 characters, 253 of them behind the prompt, so the last zeroed byte still
        // ends the string.
        if (m_nCmdLen >= CMDLINE_SIZE - 1)
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("QxCConsole::InputChar: the command line is full (%d characters)\n", CMDLINE_SIZE - 1);
            break;
        }
        m_szCmdLine[m_nCmdLen++] = static_cast<char>(c);
        break;
    }
}

// Control codes act as if typed: a 13 inside the text runs the line there, and the rest starts the
// next one. The cast keeps bytes above 127 from turning negative.
void QxCConsole::InputString(const char *text)
{
    EndPaging();
    if (!text)
        return;
    for (const char *p = text; *p; ++p)
        InputChar(static_cast<unsigned char>(*p));
}

// The line is recorded before the handler runs, so output printed by the handler lands below its
// command. History then restarts at the tail, skips that output and settles on the command just
// entered.
void QxCConsole::InputEnter()
{
    m_szCmdLine[m_nCmdLen] = 0;
    NewLine();
    ProcessCmdLine(m_szCmdLine);
    MakePrompt();
    AdjustVisibleStartLine();
    m_pHistory = nullptr;
    FindLastCmdLine();
}

// A line holding only the prompt yields no tokens and reaches no handler. ProcessLine follows only
// when ProcessTokens returns nonzero. The tokens are freed on return, so a handler must copy what
// it wants to keep.
void QxCConsole::ProcessCmdLine(char *line)
{
    if (!m_pHandler)
        return;
    GetTokens(line);
    if (m_nTokens > 0 && m_pHandler->ProcessTokens(m_pTokens, m_nTokens))
        m_pHandler->ProcessLine(line);
    DeleteTokens();
}

void QxCConsole::GetTokens(char *line)
{
    DeleteTokens();
    if (!line)
        return;
    // strtok_r writes zeros into its input, hence the copy. "> give 10,20" yields "give", "10" and
    // "20".
    char *copy = koStrdup(line);
    char *rest = nullptr;
    for (char *token = strtok_r(copy, kTokenDelimiters, &rest); token;
         token = strtok_r(nullptr, kTokenDelimiters, &rest))
    {
        if (m_nTokens == MAX_TOKENS)
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("QxCConsole::GetTokens: more than %d tokens, the rest is dropped\n", MAX_TOKENS);
            break;
        }
        m_pTokens[m_nTokens++] = koStrdup(token);
    }
    delete[] copy;
}

void QxCConsole::DeleteTokens()
{
    for (int i = 0; i < m_nTokens; ++i)
    {
        delete[] m_pTokens[i];
        m_pTokens[i] = nullptr;
    }
    m_nTokens = 0;
}

// Steps to the next older command, or starts from the tail when no position is set; null means
// none is left.
void QxCConsole::FindLastCmdLine()
{
    m_pHistory = m_pHistory ? m_pHistory->m_pPrev : m_CmdLineList.m_pTail;
    while (m_pHistory && std::strncmp(m_pHistory->m_pszText, kPrompt, kPromptLen) != 0)
        m_pHistory = m_pHistory->m_pPrev;
}

void QxCConsole::InputHistory()
{
    EndPaging();
    if (!m_pHistory)
        return;
    // Recorded commands include their prompt, so the whole buffer is replaced. Once the oldest has
    // been recalled, further calls do nothing until Enter resets the position.
    std::memset(m_szCmdLine, 0, sizeof(m_szCmdLine));
    std::strncpy(m_szCmdLine, m_pHistory->m_pszText, CMDLINE_SIZE - 1);
    m_nCmdLen = static_cast<int32_t>(std::strlen(m_szCmdLine));
    FindLastCmdLine();
}

void QxCConsole::Print(const char *format, ...)
{
    // Formatted aside first: the arguments may point into the edit line itself.
    char text[CMDLINE_SIZE];
    va_list args;
    va_start(args, format);
    // Output longer than 255 characters is cut here.
    const int written = std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (written < 0)
        text[0] = 0;
    std::memset(m_szCmdLine, 0, sizeof(m_szCmdLine));
    std::memcpy(m_szCmdLine, text, std::strlen(text));
    m_nCmdLen = static_cast<int32_t>(std::strlen(m_szCmdLine));
    NewLine();
    MakePrompt();
    AdjustVisibleStartLine();
}

void QxCConsole::AdjustVisibleStartLine()
{
    if (m_bPaging)
        return;
    if (!m_pVisibleStart)
    {
        m_pVisibleStart = m_CmdLineList.m_pHead;
        return;
    }
    int lines = m_nLineCounter - m_pVisibleStart->m_nLineNum - m_nVisibleHeight + 1;
    if (lines <= 0)
        return;
    while (lines-- > 0 && m_pVisibleStart->m_pNext)
        m_pVisibleStart = m_pVisibleStart->m_pNext;
}

int QxCConsole::PageStep() const
{
    const int step = m_nVisibleHeight / 3;
    return step > 0 ? step : 1;
}

QxCConCmdLine *QxCConsole::LineAt(int index)
{
    QxCConCmdLine *line = m_CmdLineList.m_pHead;
    while (line && index-- > 0)
        line = line->m_pNext;
    return line;
}

void QxCConsole::PageUp()
{
    if (m_nVisibleHeight > m_nLineCounter)
        return;
    const int step = PageStep();
    if (!m_bPaging)
    {
        // n is the index where the unpaged view starts. With 20 lines and height 10, n is 11 and
        // the step 3, giving 3 + 1 + 1 = 5 pages; this first call then shows index 8 as page 4,
        // and later ones 5, 2 and 0.
        const int n = m_nLineCounter - m_nVisibleHeight + 1;
        m_nPageCount = n / step + (n % step ? 1 : 0) + 1;
        m_nCurPage = m_nPageCount;
        m_nPagedIndex = n;
        m_bPaging = 1;
        m_pSavedVisibleStart = m_pVisibleStart;
    }
    m_nPagedIndex -= step;
    if (m_nPagedIndex < 0)
        m_nPagedIndex = 0;
    if (--m_nCurPage < 1)
        m_nCurPage = 1;
    m_pVisibleStart = LineAt(m_nPagedIndex);
}

void QxCConsole::PageDown()
{
    if (!m_bPaging)
        return;
    m_nPagedIndex += PageStep();
    ++m_nCurPage;
    // Reaching the unpaged start ends paging: in that example, index 8 plus 3 is 11, which is no
    // longer below 11.
    if (m_nPagedIndex < m_nLineCounter - m_nVisibleHeight + 1)
        m_pVisibleStart = LineAt(m_nPagedIndex);
    else
    {
        m_bPaging = 0;
        ResetPage();
    }
}

// Lines added during paging did not move the saved start; AdjustVisibleStartLine catches up when
// the next line is added.
void QxCConsole::ResetPage()
{
    if (m_pSavedVisibleStart)
        m_pVisibleStart = m_pSavedVisibleStart;
}

void QxCConsole::GetPageInfo(int &page, int &count)
{
    if (!m_bPaging)
    {
        page = 0;
        count = 0;
        return;
    }
    page = m_nCurPage;
    count = m_nPageCount;
}

void QxCConsole::SetActivate(int activate)
{
    m_bActivated = activate;
    EndPaging();
}

int QxCConsole::IsActivated()
{
    return m_bActivated;
}

void QxCConsole::SetVisibleHeight(int height)
{
    // A view shows at least one line.
    m_nVisibleHeight = height > 0 ? height : 1;
}

int QxCConsole::GetVisibleHeight()
{
    return m_nVisibleHeight;
}

QxCConCmdLine *QxCConsole::GetVisibleStartLine()
{
    return m_pVisibleStart;
}

char *QxCConsole::GetCurCmdLine()
{
    return m_szCmdLine;
}

int QxCConsole::GetCursorPos()
{
    return m_nCmdLen;
}
