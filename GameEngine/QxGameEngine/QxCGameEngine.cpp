/*
 * Runs a frame step that measures time, delivers queued messages and then lets the objects act.
 * Posted messages wait in a queue of pooled records for a later delivery, while sent ones are
 * dispatched at once from a record on the stack; both end in DispatchMsg, which picks the
 * receiver. A parameter node handed to either belongs to the engine from then on and returns to
 * its pool on every path. Init must create the pools before messages are posted, and Finish
 * empties the queue before destroying them. One re-entrant lock covers queue, pools and dispatch,
 * so handlers may send and post in turn.
 */
#include "QxCGameEngine.h"
#include "QxCConsole.h"
#include "QxIObject.h"
#include "QxIObjectFactory.h"

#include "KoCArchive.h"
#include "KoLogger3.h"

#include <cstring>

const KoCRTClass QxCGameEngine::rtClass = {"QxCGameEngine", 1, static_cast<int32_t>(sizeof(QxCGameEngine)), nullptr};

// The count starts at 1 for the creator, matched by one reference on the core. The destructor does
// not give that reference back; the last Release does.
QxCGameEngine::QxCGameEngine(crICore *core)
    : m_pSystemMgr(nullptr), m_nNewID(0), m_pObjectFactory(nullptr), m_pSoundMgr(nullptr), m_ppIRD(nullptr),
      m_nIRDCount(0), m_pConsole(nullptr), m_bQuit(0), m_pReceiver(nullptr), m_nReceiverID(0), m_fElapsedTime(0.0f),
      m_nRefCount(1), m_pCore(core)
{
    QxCGameEngine::Clear();
    if (m_pCore)
        m_pCore->AddRef();
}

QxCGameEngine::~QxCGameEngine()
{
    // Finish deletes the factory; an engine that was never finished must not lose it.
    delete m_pObjectFactory;
}

// Only forgets pointers and frees nothing, so a factory still held here would be lost. The
// reference count, the core, the pools and the object map keep their state.
void QxCGameEngine::Clear()
{
    m_pSystemMgr = nullptr;
    m_nNewID = 0;
    m_pObjectFactory = nullptr;
    m_pSoundMgr = nullptr;
    m_ppIRD = nullptr;
    m_nIRDCount = 0;
    m_pConsole = nullptr;
    m_bQuit = 0;
    m_pReceiver = nullptr;
    m_nReceiverID = 0;
    m_fElapsedTime = 0.0f;
}

// ---- plug-in interface ------------------------------------------------------------------------

void *QxCGameEngine::QueryInterface(const char *name, int version)
{
    // Both names yield the same QxIGameEngine pointer. The cast matters because the class has two
    // bases and the caller gets a bare void pointer. A successful answer adds a reference that the
    // caller must release.
    if (name && crCheckVersion(version, QXIGAMEENGINE_VERSION) &&
        (std::strcmp(name, "crIPlugIn") == 0 || std::strcmp(name, "QxIGameEngine") == 0))
    {
        AddRef();
        return static_cast<QxIGameEngine *>(this);
    }
    return m_pCore ? m_pCore->QueryInterface(name, version) : nullptr;
}

// Each engine reference is mirrored by one on the core, and Release undoes both.
int QxCGameEngine::AddRef()
{
    if (m_pCore)
        m_pCore->AddRef();
    return ++m_nRefCount;
}

int QxCGameEngine::Release()
{
    // Kept in a local because the member is gone after the delete.
    const int count = --m_nRefCount;
    if (m_pCore)
        m_pCore->Release();
    if (count >= 1)
        return count;
    delete this;
    return 0;
}

// Only stores the pointer; the pools are made later, by Init.
int QxCGameEngine::Initialize(ISystemManager *systemManager)
{
    m_pSystemMgr = systemManager;
    return 1;
}

// ---- start and stop ---------------------------------------------------------------------------

int QxCGameEngine::Init()
{
    CreateObjectFactory();
    if (!m_ParamPool.Create(POOL_SIZE) || !m_MsgPool.Create(POOL_SIZE))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("QxCGameEngine::Init: cannot create the message pools\n");
        return 0;
    }
    return 1;
}

int QxCGameEngine::Start()
{
    if (!Init())
        return 0;
    // MainLoop here runs a single step and returns 1 whatever that step reports; a derived engine
    // overrides it to keep looping.
    return MainLoop();
}

// Drops queued messages undelivered. Their nodes go back first, because clearing a record loses
// the only pointer to its node. The records must then reach the free list before the pool is
// destroyed, since Destroy frees just what is on that list.
int QxCGameEngine::Finish()
{
    {
        KoCSMan lock(m_csEngine);
        for (QxMESSAGE *msg = m_MsgQueue.m_pHead; msg; msg = msg->m_pNext)
        {
            if (msg->bParamNode)
            {
                DeleteParam(reinterpret_cast<QxCParamNode *>(msg->dwValue1));
                // The node is back in its pool, so the record must no longer claim it.
                msg->bParamNode = 0;
                msg->dwValue1 = 0;
            }
        }
        m_MsgPool.GiveBackList(m_MsgQueue);
    }
    m_MsgPool.Destroy();
    delete m_pObjectFactory;
    m_pObjectFactory = nullptr;
    m_ParamPool.Destroy();
    return 1;
}

int QxCGameEngine::MainLoop()
{
    MainProcess();
    return 1;
}

int QxCGameEngine::MainProcess()
{
    // A timer never started measures from its first stop, so the first step takes 0 seconds.
    m_FrameTimer.Stop();
    m_fElapsedTime = m_FrameTimer.GetElapsedTime();
    m_FrameTimer.Start();

    // Messages come first, so objects act on their effects in the same step, while whatever an
    // Action posts waits for the next one. The step that handles the quit message still runs the
    // objects before it returns 0.
    MsgProcess();
    ObjectProcess();
    return m_bQuit ? 0 : 1;
}

// ---- messages ---------------------------------------------------------------------------------

QxMESSAGE *QxCGameEngine::NewMsg()
{
    KoCSMan lock(m_csEngine);
    return m_MsgPool.Take();
}

void QxCGameEngine::DeleteMsg(QxMESSAGE *msg)
{
    KoCSMan lock(m_csEngine);
    m_MsgPool.GiveBack(msg);
}

// The caller owns the node until it passes it to PostMsg or SendMsg, or returns it with
// DeleteParam.
QxCParamNode *QxCGameEngine::NewParam()
{
    KoCSMan lock(m_csEngine);
    QxCParamNode *node = m_ParamPool.Take();
    if (!node)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("QxCGameEngine::NewParam: the engine is not initialised\n");
        return nullptr;
    }
    node->nType = QxCParamNode::TYPE_EMPTY;
    return node;
}

void QxCGameEngine::DeleteParam(QxCParamNode *node)
{
    if (!node)
        return;
    KoCSMan lock(m_csEngine);
    m_ParamPool.GiveBack(node);
}

// A nonzero node flag means value1 is a QxCParamNode pointer to be given back after delivery. When
// no record can be had, the node is returned here, as the caller has already let go of it.
void QxCGameEngine::QueueMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2,
                             int32_t node)
{
    QxMESSAGE *record = NewMsg();
    if (!record)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("QxCGameEngine::PostMsg: the engine is not initialised, message %d dropped\n", msg);
        if (node)
            DeleteParam(reinterpret_cast<QxCParamNode *>(value1));
        return;
    }
    record->nSender = sender;
    record->nReceiver = receiver;
    record->nType = msg;
    record->nParam = param;
    record->dwValue1 = value1;
    record->dwValue2 = value2;
    record->bParamNode = node;

    // The lock is needed only now: until it is queued, the record is known to this call alone.
    KoCSMan lock(m_csEngine);
    m_MsgQueue.AddTail(record);
}

void QxCGameEngine::PostMsg(int sender, int receiver, int msg, int param, QxCParamNode *node, DWORD_PTR value2)
{
    if (m_bQuit)
    {
        // The node is consumed even when the message is dropped, so callers never free it
        // themselves.
        DeleteParam(node);
        return;
    }
    QueueMsg(sender, receiver, msg, param, reinterpret_cast<DWORD_PTR>(node), value2, 1);
}

void QxCGameEngine::PostMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    if (m_bQuit)
        return;
    QueueMsg(sender, receiver, msg, param, value1, value2, 0);
}

// Runs the handler before returning, with the lock held throughout, so other threads that post or
// send wait for it. The node goes back even if no receiver was found; a handler must not keep a
// pointer to it.
DWORD_PTR QxCGameEngine::DeliverMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2,
                                    int32_t node)
{
    QxMESSAGE record{};
    record.nSender = sender;
    record.nReceiver = receiver;
    record.nType = msg;
    record.nParam = param;
    record.dwValue1 = value1;
    record.dwValue2 = value2;
    record.bParamNode = node;

    KoCSMan lock(m_csEngine);
    const DWORD_PTR result = DispatchMsg(&record);
    if (node)
        DeleteParam(reinterpret_cast<QxCParamNode *>(value1));
    return result;
}

DWORD_PTR QxCGameEngine::SendMsg(int sender, int receiver, int msg, int param, QxCParamNode *node, DWORD_PTR value2)
{
    if (m_bQuit)
    {
        DeleteParam(node);
        // After quit the answer is 0, which a caller cannot tell from a handler that returned 0.
        return 0;
    }
    return DeliverMsg(sender, receiver, msg, param, reinterpret_cast<DWORD_PTR>(node), value2, 1);
}

DWORD_PTR QxCGameEngine::SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    if (m_bQuit)
        return 0;
    return DeliverMsg(sender, receiver, msg, param, value1, value2, 0);
}

DWORD_PTR QxCGameEngine::SendMsgToRdr(DWORD_PTR /*renderer*/, int /*msg*/, int /*param*/, DWORD_PTR /*value1*/,
                                      DWORD_PTR /*value2*/) const
{
    return 0;
}

DWORD_PTR QxCGameEngine::MessageProc(int /*sender*/, int msg, int /*param*/, DWORD_PTR value1, DWORD_PTR /*value2*/)
{
    switch (msg)
    {
    // From here on PostMsg and SendMsg discard their messages, but those already queued are still
    // delivered by MsgProcess.
    case QXMSG_QUIT:
        m_bQuit = 1;
        break;
    case QXMSG_REGISTER_RECEIVER:
        // value1 carries an object id. An unknown id leaves the receiver null, and messages to the
        // registered receiver then return 0.
        m_nReceiverID = static_cast<int32_t>(value1);
        m_pReceiver = GetObjectInstance(m_nReceiverID);
        break;
    default:
        break;
    }
    return 0;
}

DWORD_PTR QxCGameEngine::DispatchMsg(QxMESSAGE *msg)
{
    KoCSMan lock(m_csEngine);
    switch (msg->nReceiver)
    {
    case QXRECV_REGISTERED: {
        // The recorded object may have died since; it is reached only while its id still names it.
        if (!m_pReceiver || GetObjectInstance(m_nReceiverID) != m_pReceiver)
            return 0;
        return m_pReceiver->MessageProc(msg->nSender, msg->nType, msg->nParam, msg->dwValue1, msg->dwValue2);
    }
    case QXRECV_BROADCAST: {
        // The engine hears a broadcast first, then the objects in rising id order, the sender
        // excepted. Handler results are discarded and the answer is 1.
        MessageProc(msg->nSender, msg->nType, msg->nParam, msg->dwValue1, msg->dwValue2);
        // The next object is looked up by id after each call, since a handler may destroy objects.
        for (auto it = m_ObjectMap.begin(); it != m_ObjectMap.end();)
        {
            const int32_t id = it->first;
            QxIObject *object = it->second;
            if (object->GetID() != msg->nSender)
                object->MessageProc(msg->nSender, msg->nType, msg->nParam, msg->dwValue1, msg->dwValue2);
            // With ids 1, 2 and 5, if the handler of 2 destroys 5, upper_bound(2) is the end and
            // the walk stops cleanly; a kept iterator could point at an erased entry.
            it = m_ObjectMap.upper_bound(id);
        }
        return 1;
    }
    case QXRECV_ENGINE:
        return MessageProc(msg->nSender, msg->nType, msg->nParam, msg->dwValue1, msg->dwValue2);
    default: {
        QxIObject *object = GetObjectInstance(msg->nReceiver);
        if (!object)
            return 0;
        return object->MessageProc(msg->nSender, msg->nType, msg->nParam, msg->dwValue1, msg->dwValue2);
    }
    }
}

// With 3 messages queued and a handler that posts a fourth, this call handles 3 and leaves 1, so
// handlers that answer each other cannot hold up the frame forever.
void QxCGameEngine::MsgProcess()
{
    // Only what was queued when the step began: messages that handlers post now wait for the next
    // step.
    const LONG count = m_MsgQueue.m_nCount;
    for (LONG handled = 0; handled < count; ++handled)
    {
        QxMESSAGE *msg;
        {
            KoCSMan lock(m_csEngine);
            msg = m_MsgQueue.m_pHead;
        }
        // The queue can run out before the count does, for example when a handler empties it.
        if (!msg)
            break;
        DispatchMsg(msg);
        {
            KoCSMan lock(m_csEngine);
            // Must come before DeleteMsg, which resets the links and puts the record on the free
            // list; doing that to a record still queued would break the queue.
            m_MsgQueue.Remove(msg);
        }
        // The node is read from the record, so it goes back before the record is cleared.
        if (msg->bParamNode)
            DeleteParam(reinterpret_cast<QxCParamNode *>(msg->dwValue1));
        DeleteMsg(msg);
    }
}

// ---- objects ----------------------------------------------------------------------------------

int QxCGameEngine::MakeNewID()
{
    // Rising ids sort newer objects behind older ones in the map, which is how the walks reach
    // objects created on the way.
    return ++m_nNewID;
}

QxIObject *QxCGameEngine::GetObjectInstance(int id)
{
    // find rather than operator[], which would insert a null object for an unknown id and make the
    // next walk call through it.
    auto it = m_ObjectMap.find(id);
    return it == m_ObjectMap.end() ? nullptr : it->second;
}

// Empty hook that Init calls before it creates the pools; an override can set m_pObjectFactory
// here.
void QxCGameEngine::CreateObjectFactory()
{
}

QxIObjectFactory *QxCGameEngine::GetObjectFactory()
{
    return m_pObjectFactory;
}

int QxCGameEngine::CreateObject(int /*kind*/)
{
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("QxCGameEngine::CreateObject Failed!\n");
    return 0;
}

int QxCGameEngine::DestroyObject(int /*id*/)
{
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("QxCGameEngine::DestroyObject Failed!\n");
    return 0;
}

int QxCGameEngine::DestroyAllObject()
{
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("QxCGameEngine::DestroyAllObject Failed!\n");
    return 0;
}

void QxCGameEngine::ObjectProcess()
{
    // A local copy gives every object in the walk the same time.
    const float elapsed = m_fElapsedTime;
    // The next object is looked up by id after each Action: an Action may destroy objects (itself
    // or others), and objects it creates with larger ids are still reached in this walk.
    for (auto it = m_ObjectMap.begin(); it != m_ObjectMap.end();)
    {
        const int32_t id = it->first;
        it->second->Action(elapsed);
        it = m_ObjectMap.upper_bound(id);
    }
}

// ---- slots ------------------------------------------------------------------------------------

void QxCGameEngine::SetConHandler(QxIConHandler *handler)
{
    // The console is optional: m_pConsole starts null, and nothing in this class sets it.
    if (!m_pConsole)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("QxCGameEngine::SetConHandler: the engine has no console\n");
        return;
    }
    m_pConsole->SetHandler(handler);
}

QxISoundMgr *QxCGameEngine::GetSoundMgr()
{
    return m_pSoundMgr;
}

QxISound *QxCGameEngine::GetSound(const char * /*name*/)
{
    return nullptr;
}

KoCIRD *QxCGameEngine::GetIRD(int index)
{
    // An engine without archives answers quietly, while an index outside 0 to count - 1 is logged.
    if (!m_ppIRD)
        return nullptr;
    if (index < 0 || index >= m_nIRDCount)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("QxCGameEngine::GetIRD: no archive %d (the engine has %d)\n", index, m_nIRDCount);
        return nullptr;
    }
    return m_ppIRD[index];
}

int QxCGameEngine::GetClassType()
{
    return 1;
}

// Set once at the start of a step, so it stays the same for all handlers and Actions of that step.
float QxCGameEngine::GetElapsedTime()
{
    return m_fElapsedTime;
}

const KoCRTClass *QxCGameEngine::GetRTClass() const
{
    return &rtClass;
}

int QxCGameEngine::Serialize(KoCArchive &archive)
{
    // Nothing of the engine is stored.
    (void)archive.IsLoading();
    return 1;
}
