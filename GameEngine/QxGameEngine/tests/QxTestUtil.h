// Helpers of the engine tests: an engine that makes and destroys objects the way the game's engine
// does and whose frame step a test drives, and objects that record what reaches them (the counting
// core, QxTestCore, is the test support library's).
#pragma once

#include "QxCGameEngine.h"
#include "QxCObject.h"
#include "QxCParamNode.h"

#include <functional>
#include <string>
#include <vector>

// One call that reached a handler or an Action.
struct QxCall
{
    int receiver; // object id, or -1 for the engine's own handler
    int sender;
    int msg;
    int param;
    DWORD_PTR value1;
    DWORD_PTR value2;
    bool operator==(const QxCall &) const = default;
};

class QxTestObject : public QxCObject
{
  public:
    explicit QxTestObject(std::vector<QxCall> *calls = nullptr, std::vector<int> *actions = nullptr)
        : m_pCalls(calls), m_pActions(actions)
    {
    }
    ~QxTestObject() override
    {
        if (m_pDestroyed)
            *m_pDestroyed = true;
    }

    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        if (m_pCalls)
            m_pCalls->push_back({GetID(), sender, msg, param, value1, value2});
        if (m_OnMessage)
            return m_OnMessage(sender, msg, param, value1, value2);
        return QxCObject::MessageProc(sender, msg, param, value1, value2);
    }
    void Action(float elapsed) override
    {
        m_fLastElapsed = elapsed;
        if (m_pActions)
            m_pActions->push_back(GetID());
        if (m_OnAction)
            m_OnAction();
    }

    std::vector<QxCall> *m_pCalls;
    std::vector<int> *m_pActions;
    bool *m_pDestroyed = nullptr;
    float m_fLastElapsed = -1.0f;
    std::function<DWORD_PTR(int, int, int, DWORD_PTR, DWORD_PTR)> m_OnMessage;
    std::function<void()> m_OnAction;
};

class QxTestEngine : public QxCGameEngine
{
  public:
    explicit QxTestEngine(crICore *core = nullptr) : QxCGameEngine(core)
    {
    }
    ~QxTestEngine() override
    {
        for (auto &entry : m_ObjectMap)
            delete entry.second;
        if (m_pDestroyed)
            *m_pDestroyed = true;
    }

    // Inserts the object under a new id, as the game's CreateObject does with a factory's object.
    int Add(QxIObject *object)
    {
        const int id = MakeNewID();
        AddWithID(id, object);
        return id;
    }
    void AddWithID(int id, QxIObject *object)
    {
        object->SetID(id);
        object->SetGameEngine(this);
        m_ObjectMap[id] = object;
        object->Init();
    }
    // As the game's DestroyObject: out of the map, Finish, delete.
    int DestroyObject(int id) override
    {
        auto it = m_ObjectMap.find(id);
        if (it == m_ObjectMap.end())
            return 0;
        QxIObject *object = it->second;
        m_ObjectMap.erase(it);
        object->Finish();
        delete object;
        return 1;
    }
    int DestroyBase(int id)
    {
        return QxCGameEngine::DestroyObject(id);
    }
    int CreateBase(int kind)
    {
        return QxCGameEngine::CreateObject(kind);
    }
    int DestroyAllBase()
    {
        return QxCGameEngine::DestroyAllObject();
    }

    int Step()
    {
        return MainProcess();
    }
    int Loop()
    {
        return MainLoop();
    }
    void SetArchives(KoCIRD **archives, int count)
    {
        m_ppIRD = archives;
        m_nIRDCount = count;
    }
    void SetConsole(QxCConsole *console)
    {
        m_pConsole = console;
    }
    int IsQuit() const
    {
        return m_bQuit;
    }
    const QxCNodePool<QxCParamNode> &ParamPool() const
    {
        return m_ParamPool;
    }
    const QxCNodePool<QxMESSAGE> &MsgPool() const
    {
        return m_MsgPool;
    }
    int QueuedCount() const
    {
        return m_MsgQueue.m_nCount;
    }

    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        if (m_pCalls)
            m_pCalls->push_back({-1, sender, msg, param, value1, value2});
        return QxCGameEngine::MessageProc(sender, msg, param, value1, value2);
    }
    void DeleteParam(QxCParamNode *node) override
    {
        m_DeletedParams.push_back(node);
        QxCGameEngine::DeleteParam(node);
    }
    int MainProcess() override
    {
        ++m_nSteps;
        return QxCGameEngine::MainProcess();
    }

    std::vector<QxCall> *m_pCalls = nullptr;
    std::vector<QxCParamNode *> m_DeletedParams;
    bool *m_pDestroyed = nullptr;
    int m_nSteps = 0;
};
