// QxCGameEngine: the root of the engine. It owns the message queue and its pools, the object map
// and the id counter, the frame timer and the slots for the sound manager, the archives and the
// console, and runs the frame step. The Windows, Direct3D 9 and game layers derive from it.
#pragma once

#include "QxCNodePool.h"
#include "QxCParamNode.h"
#include "QxIGameEngine.h"
#include "QxMESSAGE.h"

#include "KoCBase.h"
#include "KoCriSec.h"
#include "KoLnkList.h"
#include "KoTimer.h"

#include <cstdint>
#include <map>

class QxCConsole;

typedef std::map<int32_t, QxIObject *> QxOBJECTMAP;
typedef std::multimap<int32_t, QxIObject *> QxRENDERMAP;

class QxCGameEngine : public QxIGameEngine, public KoCBase
{
  public:
    enum
    {
        POOL_SIZE = 100 // records each pool carves at start-up
    };
    static const KoCRTClass rtClass;

    // Holds a reference to the core for the engine's life.
    explicit QxCGameEngine(crICore *core);
    // Frees the members; Finish is the owner's to call.
    ~QxCGameEngine() override;
    QxCGameEngine(const QxCGameEngine &) = delete;
    QxCGameEngine &operator=(const QxCGameEngine &) = delete;

    // Answers "crIPlugIn" and "QxIGameEngine" in a version compatible with 1; every other request
    // goes to the core.
    void *QueryInterface(const char *name, int version) override;
    int AddRef() override;
    // Deletes the engine when the count drops to 0.
    int Release() override;
    int Initialize(ISystemManager *systemManager) override;

    int Init() override;
    int Start() override;
    int Finish() override;
    void PostMsg(int sender, int receiver, int msg, int param, QxCParamNode *node, DWORD_PTR value2) override;
    void PostMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    // The node goes back to its pool after delivery; the caller must not use it afterwards.
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, QxCParamNode *node, DWORD_PTR value2) override;
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    DWORD_PTR SendMsgToRdr(DWORD_PTR renderer, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) const override;
    QxIObject *GetObjectInstance(int id) override;
    void SetConHandler(QxIConHandler *handler) override;
    QxCParamNode *NewParam() override;
    void DeleteParam(QxCParamNode *node) override;
    QxISoundMgr *GetSoundMgr() override;
    QxISound *GetSound(const char *name) override;
    // Null without archives or for an index outside them.
    KoCIRD *GetIRD(int index) override;
    int GetClassType() override;
    float GetElapsedTime() override;

    const KoCRTClass *GetRTClass() const override;
    int Serialize(KoCArchive &archive) override;

  protected:
    void Clear() override;
    // The engine's own handler: the quit message and the registration of the receiver of -3.
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    DWORD_PTR DispatchMsg(QxMESSAGE *msg) override;
    int MainLoop() override;
    // The frame step; 0 once the quit message was processed.
    int MainProcess() override;
    void CreateObjectFactory() override;
    QxIObjectFactory *GetObjectFactory() override;
    // The base cannot make or destroy objects: the game's engine does.
    int CreateObject(int kind) override;
    int DestroyObject(int id) override;
    int DestroyAllObject() override;
    void MsgProcess() override;
    void ObjectProcess() override;

    // Ids start at 1 and are never handed out twice.
    int MakeNewID();

    ISystemManager *m_pSystemMgr; // not owned
    int32_t m_nNewID;
    QxOBJECTMAP m_ObjectMap;
    QxRENDERMAP m_RenderMap; // filled and walked by the game's engine
    KoLnkList<QxMESSAGE> m_MsgQueue;
    QxCNodePool<QxMESSAGE> m_MsgPool;
    QxCNodePool<QxCParamNode> m_ParamPool;
    QxIObjectFactory *m_pObjectFactory; // owned, deleted by Finish
    QxISoundMgr *m_pSoundMgr;
    KoCIRD **m_ppIRD; // the archives, by index; not owned
    int32_t m_nIRDCount;
    KoCriSec m_csEngine;    // guards the queue and every delivery; re-entrant
    QxCConsole *m_pConsole; // not owned
    int32_t m_bQuit;
    QxIObject *m_pReceiver; // the receiver of -3
    int32_t m_nReceiverID;
    float m_fElapsedTime;
    KoTimer m_FrameTimer;
    int32_t m_nRefCount;
    crICore *m_pCore;

  private:
    QxMESSAGE *NewMsg();
    void DeleteMsg(QxMESSAGE *msg);
    void QueueMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2, int32_t node);
    DWORD_PTR DeliverMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2,
                         int32_t node);
};
