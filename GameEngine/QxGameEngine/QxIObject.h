// QxIObject: the engine-object interface. Everything that lives in the engine's object map has an
// id, receives engine messages and is called once per frame through Action.
#pragma once

#include "KoCBase.h"
#include "Platform/Base/WinTypes.h"

class QxIGameEngine;
struct QxCParamNode;

class QxIObject : public KoCBase
{
  public:
    static const KoCRTClass rtClass;

    const KoCRTClass *GetRTClass() const override;
    virtual int GetClassType();

    virtual int Init() = 0;
    virtual void Finish() = 0;
    virtual void SetID(int id) = 0;
    virtual int GetID() = 0;
    // The handle of the object's render-side twin in the 3D library; 0 when it has none.
    virtual void SetRenderer(DWORD_PTR renderer) = 0;
    virtual DWORD_PTR GetRenderer() = 0;
    virtual void SetGameEngine(QxIGameEngine *engine) = 0;
    virtual QxIGameEngine *GetGameEngine() = 0;
    virtual DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) = 0;
    // The object's own id is the sender of everything it posts or sends.
    virtual void PostMsg(int receiver, int msg, int param, QxCParamNode *node, DWORD_PTR value2) = 0;
    virtual void PostMsg(int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) = 0;
    virtual DWORD_PTR SendMsg(int receiver, int msg, int param, QxCParamNode *node, DWORD_PTR value2) = 0;
    virtual DWORD_PTR SendMsg(int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) = 0;
    virtual DWORD_PTR SendMsgToRdr(int msg, int param, DWORD_PTR value1, DWORD_PTR value2) = 0;
    virtual void Action(float elapsedSeconds) = 0;
};
