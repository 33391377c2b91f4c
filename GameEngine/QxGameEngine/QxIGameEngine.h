// QxIGameEngine: the engine interface that the host and every engine object see. The engine
// layers (Windows, Direct3D 9, the game) derive from QxCGameEngine, which implements it.
#pragma once

#include "crICore.h"
#include "Platform/Base/WinTypes.h"

class KoCIRD;
class QxIConHandler;
class QxIObject;
class QxIObjectFactory;
class QxISound;
class QxISoundMgr;
struct QxCParamNode;
struct QxMESSAGE;

// The version every engine interface is implemented in.
#define QXIGAMEENGINE_VERSION 1

class QxIGameEngine : public crIPlugIn
{
  public:
    virtual int Init() = 0;
    // Init, then the main loop; returns when the engine ends.
    virtual int Start() = 0;
    virtual int Finish() = 0;
    // Message arguments are always (sender, receiver, message number, parameter, values). A posted
    // message is delivered in the next frame step; a sent one at once, with the handler's result.
    virtual void PostMsg(int sender, int receiver, int msg, int param, QxCParamNode *node, DWORD_PTR value2) = 0;
    virtual void PostMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) = 0;
    virtual DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, QxCParamNode *node, DWORD_PTR value2) = 0;
    virtual DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) = 0;
    virtual DWORD_PTR SendMsgToRdr(DWORD_PTR renderer, int msg, int param, DWORD_PTR value1,
                                   DWORD_PTR value2) const = 0;
    virtual QxIObject *GetObjectInstance(int id) = 0;
    virtual void SetConHandler(QxIConHandler *handler) = 0;
    virtual QxCParamNode *NewParam() = 0;
    virtual void DeleteParam(QxCParamNode *node) = 0;
    virtual QxISoundMgr *GetSoundMgr() = 0;
    virtual QxISound *GetSound(const char *name) = 0;
    virtual KoCIRD *GetIRD(int index) = 0;
    virtual int GetClassType() = 0;
    virtual float GetElapsedTime() = 0;

  protected:
    virtual void Clear() = 0;
    virtual DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) = 0;
    virtual DWORD_PTR DispatchMsg(QxMESSAGE *msg) = 0;
    virtual int MainLoop() = 0;
    virtual int MainProcess() = 0;
    virtual void CreateObjectFactory() = 0;
    virtual QxIObjectFactory *GetObjectFactory() = 0;
    virtual int CreateObject(int kind) = 0;
    virtual int DestroyObject(int id) = 0;
    virtual int DestroyAllObject() = 0;
    virtual void MsgProcess() = 0;
    virtual void ObjectProcess() = 0;

    ~QxIGameEngine() = default;
};
