// QxIConHandler: the game's command handler behind the engine console.
#pragma once

class QxIObject;

class QxIConHandler
{
  public:
    // Called when the handler is given to a console.
    virtual void OnAttach() = 0;
    // The engine object that receives the key messages while the console is activated.
    virtual QxIObject *GetOwner() = 0;
    // The entered line split into tokens; non-zero passes the whole line on to ProcessLine.
    virtual int ProcessTokens(char **tokens, int count) = 0;
    virtual void ProcessLine(char *line) = 0;

  protected:
    ~QxIConHandler() = default;
};
