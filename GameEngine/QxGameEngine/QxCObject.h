// QxCObject: the base of every engine object and manager. It keeps the id, the owning engine and
// the renderer handle, posts and sends with its own id as sender, and clears every weak pointer
// (QxCPtr) that refers to it when it dies.
#pragma once

#include "QxIObject.h"

#include <vector>

template <class T> class QxCPtr;

class QxCObject : public QxIObject
{
  public:
    static const KoCRTClass rtClass;

    QxCObject();
    ~QxCObject() override;
    // A copy takes the id, the engine and the renderer handle. It starts without weak pointers:
    // those refer to the original, which alone may clear them.
    QxCObject(const QxCObject &other);
    QxCObject &operator=(const QxCObject &other);

    const KoCRTClass *GetRTClass() const override;
    int Serialize(KoCArchive &archive) override;
    int GetClassType() override;

    int Init() override;
    void Finish() override;
    void SetID(int id) override;
    int GetID() override;
    void SetRenderer(DWORD_PTR renderer) override;
    DWORD_PTR GetRenderer() override;
    void SetGameEngine(QxIGameEngine *engine) override;
    QxIGameEngine *GetGameEngine() override;
    QxIGameEngine *GetGameEngine() const
    {
        return m_pGameEngine;
    }
    // Answers QXMSG_GET_RENDERER; 0 for every message.
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    void PostMsg(int receiver, int msg, int param, QxCParamNode *node, DWORD_PTR value2) override;
    void PostMsg(int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    DWORD_PTR SendMsg(int receiver, int msg, int param, QxCParamNode *node, DWORD_PTR value2) override;
    DWORD_PTR SendMsg(int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    DWORD_PTR SendMsgToRdr(int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    void Action(float elapsedSeconds) override;
    virtual void Clear();

    // Weak-pointer registrations, kept in registration order.
    void AddObjectPtr(QxCPtr<QxCObject> *ptr);
    void RemoveObjectPtr(QxCPtr<QxCObject> *ptr);

  protected:
    int m_nID; // 0 until the engine hands out an id
    QxIGameEngine *m_pGameEngine;
    DWORD_PTR m_dwRenderer;
    std::vector<QxCPtr<QxCObject> *> m_PtrList;
};
