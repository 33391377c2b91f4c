// QxIConsole: the engine's text console as its users see it. It draws nothing; the game reads the
// lines, the edit line and the view through it and draws them.
#pragma once

class QxCConCmdLine;

class QxIConsole
{
  public:
    virtual void SetActivate(int activate) = 0;
    virtual int IsActivated() = 0;
    virtual void InputChar(int c) = 0;
    virtual void InputString(const char *text) = 0;
    virtual void InputHistory() = 0;
    virtual void Print(const char *format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual void SetVisibleHeight(int height) = 0;
    virtual int GetVisibleHeight() = 0;
    virtual QxCConCmdLine *GetVisibleStartLine() = 0;
    virtual char *GetCurCmdLine() = 0;
    virtual int GetCursorPos() = 0;
    virtual void PageUp() = 0;
    virtual void PageDown() = 0;
    virtual void GetPageInfo(int &page, int &count) = 0;

  protected:
    ~QxIConsole() = default;
};
