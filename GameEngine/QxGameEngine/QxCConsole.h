// QxCConsole: the engine console. Typed characters build an edit line behind the prompt "> ";
// Enter records the line, splits it into tokens and hands it to the command handler. Earlier
// commands can be recalled, and the view over the last lines can be paged back.
#pragma once

#include "QxCConCmdLine.h"
#include "QxIConsole.h"

#include <cstdint>

class QxIConHandler;

class QxCConsole : public QxIConsole
{
  public:
    enum
    {
        CMDLINE_SIZE = 256, // the edit line with its prompt and terminating zero
        MAX_TOKENS = 50,
        DEFAULT_VISIBLE_HEIGHT = 10
    };

    QxCConsole();
    virtual ~QxCConsole();
    QxCConsole(const QxCConsole &) = delete;
    QxCConsole &operator=(const QxCConsole &) = delete;

    virtual void Init();
    // Frees every line.
    virtual void Finish();
    virtual void InputEnter();
    virtual void ProcessCmdLine(char *line);
    virtual KoLnkList<QxCConCmdLine> &GetCmdLineList();

    void SetActivate(int activate) override;
    int IsActivated() override;
    void InputChar(int c) override;
    void InputString(const char *text) override;
    void InputHistory() override;
    void Print(const char *format, ...) override __attribute__((format(printf, 2, 3)));
    void SetVisibleHeight(int height) override;
    int GetVisibleHeight() override;
    QxCConCmdLine *GetVisibleStartLine() override;
    char *GetCurCmdLine() override;
    int GetCursorPos() override;
    void PageUp() override;
    void PageDown() override;
    void GetPageInfo(int &page, int &count) override;

    void SetHandler(QxIConHandler *handler);
    QxIConHandler *GetHandler();

  protected:
    void MakePrompt();
    void NewLine();
    void GetTokens(char *line);
    void DeleteTokens();
    void FindLastCmdLine();
    void AdjustVisibleStartLine();
    void ResetPage();

    // The edit line, open to consoles that print above it and keep what was being typed.
    char m_szCmdLine[CMDLINE_SIZE];
    int32_t m_nCmdLen; // characters in the edit line, the prompt included

  private:
    // Typing, history recall and activation leave paging and bring the saved view back.
    void EndPaging();
    // Lines a page step moves; at least 1 however small the view.
    int PageStep() const;
    // The line at the 0-based index from the first line; null past the end.
    QxCConCmdLine *LineAt(int index);

    QxIConHandler *m_pHandler; // not owned
    KoLnkList<QxCConCmdLine> m_CmdLineList;
    int32_t m_nLineCounter;
    QxCConCmdLine *m_pHistory;
    char *m_pTokens[MAX_TOKENS];
    int32_t m_nTokens;
    int32_t m_nVisibleHeight;
    QxCConCmdLine *m_pVisibleStart;
    int32_t m_bActivated;
    int32_t m_bPaging;
    int32_t m_nPagedIndex; // index of the first visible line while paging
    int32_t m_nPageCount;
    int32_t m_nCurPage;
    QxCConCmdLine *m_pSavedVisibleStart;
};
