/*
 * Carries out the actions of field triggers and tells the server when my avatar enters or leaves a
 * button's rectangle. Positions arrive through UpdateTriggerParam, which evaluates the triggers
 * again, while the actions are direct calls that mostly look up their target object each time and
 * do nothing when it is absent. Sounds borrow entries from a fixed pool, moving between a free and
 * a playing list, and Action takes back those that have ended; music uses one stream outside the
 * pool. Init has to fill the pool and the name tables before a sound can play, and Clear empties
 * both again.
 */
#include "RaCTriggerMgr.h"
#include "RaCTriggerMgrTesting.h"

#include "RaCEnvDB.h"
#include "RaCLocaleString.h"
#include "RaCSvrRequestSender.h"
#include "RaCTrHMapNvMesh.h"
#include "RaCTrLogicalObject.h"
#include "RaCTrWater.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "SbMsgEnums.h"

#include "DecryptManager.h"
#include "KoCIRD.h"
#include "KoLogger3.h"
#include "KoStr.h"
#include "QxISound.h"
#include "QxISoundMgr.h"
#include "QxIStream.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
const char *const LOG_TAG = "RaGameEngineDX9\\RaCTriggerMgr";
const char *const SOUND_TABLE = "MATCHING_SOUND.clt";
const char *const MUSIC_TABLE = "MATCHING_BGM.clt";

// An empty entry of the global API skips its action; said once per entry.
void EntryMissing(int &said, const char *what)
{
    // The flag belongs to the caller. All alarm actions share one and both effect actions share
    // the other, so whichever action fails first is the one that logs for its group.
    if (said)
        return;
    said = 1;
    g_Log.PrintErrTag(LOG_TAG, __LINE__);
    g_Log.Print("[RaCTriggerMgr] There is no %s: its trigger actions are skipped.\n", what);
}
int s_bAlarmSaid = 0;
int s_bEffectSaid = 0;

// The text cut to fit the array with its zero; an absent text is empty.
template <size_t N> void CopyText(char (&out)[N], const char *text)
{
    // An absent text leaves the array untouched, so callers must pass one that is already zeroed.
    // A longer text is cut at N - 1 characters: with N = 4, "abcdef" becomes "abc" and the zero.
    if (!text)
        return;
    const size_t length = strnlen(text, N - 1);
    std::memcpy(out, text, length);
    out[length] = '\0';
}

template <size_t N> void PrintNumber(char (&out)[N], int value)
{
    std::snprintf(out, N, "%d", value);
}
} // namespace

// Lets each missing entry be logged once more.
void RaForgetTriggerEntriesMissing()
{
    s_bAlarmSaid = 0;
    s_bEffectSaid = 0;
}

const KoCRTClass RaCTriggerMgr::rtClass = {"RaCTriggerMgr", CLASS_TYPE, static_cast<int32_t>(sizeof(RaCTriggerMgr)),
                                           &QxCObject::rtClass};

// The stream pointer must be null before Clear runs, since Clear stops and releases whatever it
// points to.
RaCTriggerMgr::RaCTriggerMgr() : m_nPrintMessageID(-1), m_nRealTimeMovieID(-1), m_pStream(nullptr)
{
    Clear();
}

RaCTriggerMgr::~RaCTriggerMgr()
{
    Clear();
}

const KoCRTClass *RaCTriggerMgr::GetRTClass() const
{
    return &rtClass;
}

int RaCTriggerMgr::GetClassType()
{
    return CLASS_TYPE;
}

// Returns 0 when either table cannot be read; what was built up to then stays until Clear. Before
// this call the parameter vector is empty, so SetTriggerParam and UpdateTriggerParam ignore their
// values.
int RaCTriggerMgr::Init()
{
    m_Params.assign(PARAM_COUNT, 0.0f);
    // Counts both lists, so a second Init only tops the pool up to SOUND_ENTRIES and never beyond
    // it.
    while (m_FreeSounds.size() + m_PlayingSounds.size() < SOUND_ENTRIES)
        m_FreeSounds.push_back(new RaSTriggerSound{-1, nullptr});
    if (!LoadTable(SOUND_TABLE, m_SoundTable))
        return 0;
    if (!LoadTable(MUSIC_TABLE, m_MusicTable))
        return 0;
    return 1;
}

void RaCTriggerMgr::Finish()
{
    Clear();
}

DWORD_PTR RaCTriggerMgr::MessageProc(int, int, int, DWORD_PTR, DWORD_PTR)
{
    return 0;
}

// Polls the playing sounds and recycles the entries of those that have ended. An entry without a
// sound is recycled as well.
void RaCTriggerMgr::Action(float)
{
    for (size_t i = 0; i < m_PlayingSounds.size();)
    {
        QxISound *sound = m_PlayingSounds[i]->pSound;
        if (sound && sound->IsPlaying())
        {
            ++i;
            continue;
        }
        if (QxISoundMgr *sounds = GetSoundMgr(); sounds && sound)
            sounds->ReleaseSound(sound);
        ReturnSound(i); // the next entry moved into this place
    }
}

// Frees everything the manager owns and zeroes the parameters without shrinking their vector. It
// can run repeatedly, as Finish and the destructor do, because each pointer is nulled or its list
// emptied. The print and movie ids survive. The pool itself is deleted, so sound effects need
// another Init, whereas UnloadTrigger keeps the pool.
void RaCTriggerMgr::Clear()
{
    for (size_t i = 0; i < m_Params.size() && i < PARAM_COUNT; ++i)
        m_Params[i] = 0.0f;
    DestroyList(m_PCIn);
    DestroyList(m_PCOut);
    DestroyList(m_PCStatus);
    DestroyList(m_Buttons);
    QxISoundMgr *sounds = GetSoundMgr();
    if (m_pStream)
    {
        m_pStream->Stop();
        if (sounds)
            sounds->ReleaseStream(m_pStream);
        m_pStream = nullptr;
    }
    for (RaSTriggerSound *entry : m_FreeSounds)
        delete entry;
    m_FreeSounds.clear();
    for (RaSTriggerSound *entry : m_PlayingSounds)
    {
        // Without a sound manager the sound is stopped but not handed back; the entry is deleted
        // either way.
        if (entry->pSound)
        {
            entry->pSound->Stop();
            if (sounds)
                sounds->ReleaseSound(entry->pSound);
        }
        delete entry;
    }
    m_PlayingSounds.clear();
    FreeTable(m_SoundTable);
    FreeTable(m_MusicTable);
}

// Only the id is kept; Print resolves it to the object at each use.
void RaCTriggerMgr::SetPrintMessageID(int id)
{
    m_nPrintMessageID = id;
}

void RaCTriggerMgr::SetRealTimeMovieID(int id)
{
    m_nRealTimeMovieID = id;
}

// ---- triggers and parameters -----------------------------------------------------------------------

void RaCTriggerMgr::AddTriggerButton(int id, const float &minX, const float &maxZ, const float &maxX, const float &minZ)
{
    auto *trigger = new RaCTrigger;
    trigger->SetID(id);
    RaCTrgCondition &root = trigger->GetRoot();
    // The tree is root -> (x >= minX -> x <= maxX) and root -> (z <= maxZ -> z >= minZ). A failing
    // inner node makes its parent 0, which makes the root 0. With x from 10 to 20 and x = 25, the
    // maxX node gives 0, then the minX node, then the root. The root has no parameter (-1); its
    // AND test gives 1 as the starting value.
    root.SetCondition(RaTRGCON_AND, 0.0f, -1, 1);
    auto *fromX = new RaCTrgCondition;
    fromX->SetCondition(RaTRGCON_GREATER_EQUAL, minX, RaTRGPARAM_PC_X, 1);
    root.AddChild(fromX);
    auto *toX = new RaCTrgCondition;
    toX->SetCondition(RaTRGCON_LESS_EQUAL, maxX, RaTRGPARAM_PC_X, 1);
    fromX->AddChild(toX);
    auto *toZ = new RaCTrgCondition;
    toZ->SetCondition(RaTRGCON_LESS_EQUAL, maxZ, RaTRGPARAM_PC_Z, 1);
    root.AddChild(toZ);
    auto *fromZ = new RaCTrgCondition;
    fromZ->SetCondition(RaTRGCON_GREATER_EQUAL, minZ, RaTRGPARAM_PC_Z, 1);
    toZ->AddChild(fromZ);
    // The manager owns the trigger from here; DestroyList deletes it.
    m_Buttons.push_back(trigger);
}

void RaCTriggerMgr::AddTriggerPCIn(int, const float &, const float &, const float &, const float &)
{
}

void RaCTriggerMgr::AddTriggerPCOut(int, const float &, const float &, const float &, const float &)
{
}

void RaCTriggerMgr::AddTriggerPCStatus(int, int, RaETrgConOperator, const float &)
{
}

// Stores the value without evaluating a trigger. A caller that moves both coordinates can set one
// here and pass the other to UpdateTriggerParam, so that no trigger sees a half-updated position.
void RaCTriggerMgr::SetTriggerParam(RaETriggerParam param, const float &value)
{
    if (param >= 0 && int(param) < int(PARAM_COUNT) && size_t(param) < m_Params.size())
        m_Params[size_t(param)] = value;
}

void RaCTriggerMgr::UpdateTriggerParam(RaETriggerParam param, const float &value)
{
    if (param < 0 || int(param) >= int(PARAM_COUNT) || size_t(param) >= m_Params.size())
        return;
    m_Params[size_t(param)] = value;
    // Only the two position parameters cause an evaluation; the others are just stored.
    if (param == RaTRGPARAM_PC_X || param == RaTRGPARAM_PC_Z)
    {
        UpdateTriggerPCInOutParam(param);
        UpdateTriggerButtonParam(param);
    }
}

// An index out of range reads as 0.0, the same as a cleared parameter.
float RaCTriggerMgr::GetParameter(int index) const
{
    return index >= 0 && size_t(index) < m_Params.size() ? m_Params[size_t(index)] : 0.0f;
}

void RaCTriggerMgr::UpdateTriggerPCInOutParam(RaETriggerParam param)
{
    for (std::vector<RaCTrigger *> *list : {&m_PCIn, &m_PCOut})
        for (RaCTrigger *trigger : *list)
        {
            if (trigger->GetResult() == RaCTrgCondition::RESULT_NONE)
                return;
            trigger->Evaluate(param, m_Params);
        }
}

// Sends a request only when a button's result changes: 0 to 1 pushes, 1 to 0 releases, and an
// unchanged result sends nothing. Since a first evaluation ends the pass, three new buttons need
// three updates before all of them have a result to compare with.
void RaCTriggerMgr::UpdateTriggerButtonParam(RaETriggerParam param)
{
    for (RaCTrigger *trigger : m_Buttons)
    {
        // Evaluate overwrites the stored result, so the old one has to be read first.
        const int before = trigger->GetResult();
        const int now = trigger->Evaluate(param, m_Params);
        // A trigger evaluated for the first time reports nothing; the ones behind it wait.
        if (before == RaCTrgCondition::RESULT_NONE)
            return;
        if (now == before)
            continue;
        RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr();
        if (!sender)
            continue;
        if (now)
            sender->SendPushButtonReq(trigger->GetID());
        else
            sender->SendReleaseButtonReq(trigger->GetID());
    }
}

// Silences the sounds and removes the printed messages, but keeps the pool, the name tables, the
// music stream and the triggers. RemoveAllTriggers is the separate step for the triggers.
void RaCTriggerMgr::UnloadTrigger()
{
    QxISoundMgr *sounds = GetSoundMgr();
    for (RaSTriggerSound *entry : m_PlayingSounds)
    {
        if (entry->pSound)
        {
            entry->pSound->Stop();
            if (sounds)
                sounds->ReleaseSound(entry->pSound);
        }
        *entry = {-1, nullptr};
        // The entry goes back to the free list rather than being deleted, so the pool keeps its
        // size without another Init.
        m_FreeSounds.push_back(entry);
    }
    m_PlayingSounds.clear();
    ReleaseMessageAll();
    ActSetPrintBossState(0);
}

void RaCTriggerMgr::RemoveAllTriggers()
{
    DestroyList(m_PCIn);
    DestroyList(m_PCOut);
    DestroyList(m_PCStatus);
    DestroyList(m_Buttons);
}

void RaCTriggerMgr::DestroyList(std::vector<RaCTrigger *> &list)
{
    for (RaCTrigger *trigger : list)
        delete trigger;
    list.clear();
}

const std::vector<RaCTrigger *> &RaCTriggerMgr::GetButtons() const
{
    return m_Buttons;
}

// ---- the objects looked up for a call ----------------------------------------------------------------

RaCTrHMapNvMesh *RaCTriggerMgr::Map()
{
    return dynamic_cast<RaCTrHMapNvMesh *>(GetObject(GetGameDetail(DETAIL_MAP)).Get());
}

RaCTrWater *RaCTriggerMgr::Water()
{
    return dynamic_cast<RaCTrWater *>(GetObject(GetGameDetail(DETAIL_WATER)).Get());
}

RaCPrintMessage *RaCTriggerMgr::Print()
{
    // -1 means that no id has been set; the message actions then do nothing.
    return m_nPrintMessageID == -1 ? nullptr : dynamic_cast<RaCPrintMessage *>(GetObject(m_nPrintMessageID).Get());
}

QxCObject *RaCTriggerMgr::Avatar()
{
    return GetObject(GetGameDetail(DETAIL_AVATAR)).Get();
}

// ---- server objects and minimap icons ------------------------------------------------------------------

_TypeMinimapIcon RaCTriggerMgr::ObjectIcon(int type)
{
    switch (type)
    {
    case SBMSG::OBJ_GUIDE_BOARD:
        return RaMINIMAP_GUIDE_BOARD;
    case SBMSG::OBJ_LOBBY:
        return RaMINIMAP_LOBBY;
    case SBMSG::OBJ_DANCE:
        return RaMINIMAP_DANCE;
    case SBMSG::OBJ_LOCKER:
        return RaMINIMAP_LOCKER;
    case SBMSG::OBJ_HAIRSHOP:
        return RaMINIMAP_HAIR_SHOP;
    default:
        return RaMINIMAP_NONE;
    }
}

// Icons are dimmed in a school zone or while the dialog detail is 1.
_TypeIconDisplay RaCTriggerMgr::IconDisplay()
{
    return IsSchoolZoneType() || GetGameDetail(DETAIL_DIALOG) == 1 ? RaICON_DISPLAY_DIM : RaICON_DISPLAY_NORMAL;
}

void RaCTriggerMgr::AddObject(int id, SBMSG::_TypeObject type, int nameKey, int objectID, int model, float x, float z,
                              unsigned char direction, unsigned char unused, unsigned char open)
{
    RaCTrHMapNvMesh *map = Map();
    // The icon is added only after the map has accepted the object, so a refused object leaves no
    // icon behind.
    if (!map || !map->AddObject(id, type, nameKey, objectID, model, x, z, direction, unused, open))
        return;
    const _TypeMinimapIcon icon = ObjectIcon(type);
    if (icon != RaMINIMAP_NONE)
        InsertMinimapObject(icon, id, IconDisplay(), 1, x, z, nameKey);
}

void RaCTriggerMgr::DestroyObject(int id)
{
    RaCTrHMapNvMesh *map = Map();
    const RaCTrLogicalObject *object = map ? map->GetObjectA(id) : nullptr;
    if (!object)
        return;
    // The object keeps the server's object type as its parameter type.
    const _TypeMinimapIcon icon = ObjectIcon(object->GetParam().nType);
    // The icon kind comes from the object's own parameters, so it has to be found before the map
    // destroys the object.
    if (icon != RaMINIMAP_NONE)
        RemoveMinimapObject(icon, id);
    map->DestroyObject(id);
}

void RaCTriggerMgr::SetVisibleObject(int id, int visible)
{
    if (RaCTrHMapNvMesh *map = Map())
        map->SetVisibleObject(id, visible);
}

void RaCTriggerMgr::ChangeObjectState(int id, int state)
{
    if (RaCTrHMapNvMesh *map = Map())
        map->ChangeObjectState(id, state);
}

void RaCTriggerMgr::CleanAllObject()
{
    // The minimap is cleared even when there is no map object.
    PostMsg(UI_MGR, MSG_MINIMAP_CLEAN, 0, DWORD_PTR(0), DWORD_PTR(0));
    if (RaCTrHMapNvMesh *map = Map())
        map->CleanAllObject();
}

// Packs the icon into a buffer node and posts it to the UI manager. nameKey means something
// different for each icon: a field for a warp, a lobby id or a guide board id; other icons carry
// no name.
void RaCTriggerMgr::InsertMinimapObject(_TypeMinimapIcon icon, int id, _TypeIconDisplay display, int hasPosition,
                                        float x, float z, int nameKey)
{
    // Zeroed so that the name stays empty when a lookup finds nothing.
    RaSTriggerMinimapIcon block = {};
    block.nIcon = icon;
    block.nID = id;
    block.nDisplay = display;
    if (icon == RaMINIMAP_WARP)
    {
        KoStr name;
        // Only a school zone names a warp after its destination field; otherwise, or when the
        // field has no name, the general warp text is used.
        if (IsSchoolZoneType() && GetFieldName(name, nameKey))
            CopyText(block.szName, static_cast<const char *>(name));
        else
            CopyText(block.szName, GetLocaleStringEx(TEXT_WARP, nullptr, 0, 0).c_str());
    }
    else if (icon == RaMINIMAP_LOBBY)
    {
        if (const RaLobby *lobby = g_RaCEnvDB.FindLobby(nameKey))
            WideToMulti(lobby->szName, block.szName, NAME_BYTES);
    }
    else if (icon == RaMINIMAP_GUIDE_BOARD)
    {
        if (const RaGuideBoard *board = g_RaCEnvDB.FindGuideBoard(nameKey))
            WideToMulti(board->szName, block.szName, NAME_BYTES);
    }
    QxCParamNode *node = NewParam();
    if (!node)
        return;
    node->Clear();
    node->nType = QxCParamNode::TYPE_BUFFER;
    // The block is copied to the heap because the message is posted and this method's local would
    // be gone by the time it is read.
    node->pBuffer = new char[sizeof(block)];
    std::memcpy(node->pBuffer, &block, sizeof(block));
    node->dwValue2 = sizeof(block);
    // The position rides as a second node, which the receiver gives back.
    QxCParamNode *position = nullptr;
    // If no second node can be had, the icon is still posted, with a null position.
    if (hasPosition && (position = NewParam()))
    {
        position->Clear();
        position->nType = QxCParamNode::TYPE_VECTOR;
        position->fX = x;
        position->fY = 0.0f;
        position->fZ = z;
    }
    PostMsg(UI_MGR, MSG_MINIMAP_INSERT, 0, node, reinterpret_cast<DWORD_PTR>(position));
}

void RaCTriggerMgr::RemoveMinimapObject(_TypeMinimapIcon icon, int id)
{
    // The id is widened through intptr_t so that a negative one keeps its sign in a 64-bit value.
    PostMsg(UI_MGR, MSG_MINIMAP_REMOVE, 0, DWORD_PTR(icon), DWORD_PTR(static_cast<intptr_t>(id)));
}

// ---- objects and warps ----------------------------------------------------------------------------------

int RaCTriggerMgr::ActAddObject(float x, float z, int objectID, int model, char direction, int use, int p7, int p8,
                                int p9, int p10, int p11, int p12, int p13)
{
    RaCTrHMapNvMesh *map = Map();
    if (!map)
        return 0;
    return map->AddLogicalTerrainObject(objectID, model, x, z, direction, 4, RaOBJ_TRIGGER, use, p7, p8, p9, p10, p11,
                                        p12, static_cast<RaOBJUSE_TYPE>(p13))
               ? 1
               : 0;
}

void RaCTriggerMgr::ActRemoveObject(int objectID, int force)
{
    if (RaCTrHMapNvMesh *map = Map())
        map->RemoveLogicalTerrainObject(objectID, force);
}

void RaCTriggerMgr::ActChangeObjectStatus(int objectID, int kind, int value)
{
    if (RaCTrHMapNvMesh *map = Map())
        map->ChangeLogicalTerrainObjectStatus(objectID, kind, value);
}

void RaCTriggerMgr::ActDestroyObject(int objectID, int flag)
{
    if (RaCTrHMapNvMesh *map = Map())
        map->DestroyLogicalTerrainObject(objectID, flag);
}

void RaCTriggerMgr::ActSetObjectAnimation(int objectID, unsigned animation, int a, int b, int c)
{
    RaCTrHMapNvMesh *map = Map();
    RaCTrLogicalObject *object = map ? map->GetLogicalTerrainObject(objectID) : nullptr;
    // Static objects are left as they are.
    if (object && object->GetType() != RaOBJ_STATIC)
        object->SetAnimation(static_cast<int>(animation), a, b, c);
}

void RaCTriggerMgr::ActAddWarp(int warpID, float x, float z, int objectID, int model, char direction, int destination)
{
    RaCTrHMapNvMesh *map = Map();
    // The model object comes first. If it cannot be placed, neither the warp nor its icon is
    // created.
    if (!map || !ActAddObject(x, z, objectID, model, direction, 6, 0, 0, 0, 0, 0, 0, 0))
        return;
    // Outside a school zone the destination is dropped, so both the map's warp and the icon get
    // -1. The icon then uses the general warp text and never looks this key up.
    if (!IsSchoolZoneType())
        destination = -1;
    map->AddWarp(warpID, objectID, 0, destination);
    InsertMinimapObject(RaMINIMAP_WARP, warpID, IconDisplay(), 1, x, z, destination);
}

void RaCTriggerMgr::ActRemoveWarp(int warpID)
{
    RaCTrHMapNvMesh *map = Map();
    if (!map)
        return;
    // The warp holds the id of its model, so it is read before RemoveWarp. If the model cannot be
    // removed, the method stops here and the warp and its icon both stay.
    const int objectID = map->GetWarpModelUniqueID(warpID);
    if (!map->RemoveLogicalTerrainObject(objectID, 0))
        return;
    RemoveMinimapObject(RaMINIMAP_WARP, warpID);
    map->RemoveWarp(warpID);
}

// ---- messages -----------------------------------------------------------------------------------------

void RaCTriggerMgr::ActShowAlmType1Message(const char *title, const char *text)
{
    // Returning the call's void result logs the missing entry and leaves in one statement.
    if (!g_RaGameCalls.pfnShowAlarmMessage)
        return EntryMissing(s_bAlarmSaid, "alarm-message manager");
    g_RaGameCalls.pfnShowAlarmMessage(1, title ? title : "", text ? text : "", 1, ALARM_TIME);
}

void RaCTriggerMgr::ActShowAlmType2Message(const char *text)
{
    if (!g_RaGameCalls.pfnShowAlarmMessage)
        return EntryMissing(s_bAlarmSaid, "alarm-message manager");
    g_RaGameCalls.pfnShowAlarmMessage(2, "", text ? text : "", 1, ALARM_TIME);
}

void RaCTriggerMgr::ActHideAllAlmMessage()
{
    if (!g_RaGameCalls.pfnHideAllAlarmMessage)
        return EntryMissing(s_bAlarmSaid, "alarm-message manager");
    g_RaGameCalls.pfnHideAllAlarmMessage();
}

void RaCTriggerMgr::ActCreatePrintMessage(RAEPRTMSGTYPE type, const char *text, int style1, unsigned long colour1,
                                          const char *text2, int style2, unsigned long colour2)
{
    RaCPrintMessage *print = Print();
    if (!print)
        return;
    // Starts zeroed, so fields that are not set here are 0 and an absent text stays empty. Texts
    // too long for the record are cut by CopyText.
    RaSPrintMessage record = {};
    CopyText(record.text1, text);
    // Only the low eight bits of a style are kept: 257 would arrive as 1.
    record.style1 = static_cast<uint8_t>(style1);
    record.colour1 = static_cast<uint32_t>(colour1);
    CopyText(record.text2, text2);
    record.style2 = static_cast<uint8_t>(style2);
    record.colour2 = static_cast<uint32_t>(colour2);
    print->CreateMessage(type, record);
}

// Stores the numbers both as values and as ready text: a current of 3 and a target of 10 also give
// "3" and "10" in the two text fields.
void RaCTriggerMgr::ActCreateCounter(RAEPRTMSGTYPE type, int current, int target, int display, SBMSG::DESC_COUNTER desc,
                                     SBMSG::TYPE_COUNTER kind)
{
    RaCPrintMessage *print = Print();
    if (!print)
        return;
    RaSPrintMessage record = {};
    record.value = current;
    record.maximum = target;
    record.displayParam = static_cast<uint32_t>(display);
    record.countFormat = static_cast<uint32_t>(desc);
    record.countSource = static_cast<uint32_t>(kind);
    PrintNumber(record.text1, current);
    PrintNumber(record.text2, target);
    print->CreateMessage(type, record);
}

// Like the counter, it carries start and end as numbers and as text; the action time is carried as
// a number only.
void RaCTriggerMgr::ActCreateTimer(RAEPRTMSGTYPE type, int start, int end, int action, int display,
                                   SBMSG::DESC_TIMER desc, int key)
{
    RaCPrintMessage *print = Print();
    if (!print)
        return;
    RaSPrintMessage record = {};
    record.startTime = start;
    record.endTime = end;
    record.actionTime = action;
    record.displayParam = static_cast<uint32_t>(display);
    record.showEnd = static_cast<uint32_t>(desc);
    record.timerKey = static_cast<uint32_t>(key);
    PrintNumber(record.text1, start);
    PrintNumber(record.text2, end);
    print->CreateMessage(type, record);
}

void RaCTriggerMgr::ActUpdateCount(RAEPRTMSGTYPE type, int count)
{
    if (RaCPrintMessage *print = Print())
        print->UpdateCount(type, count);
}

void RaCTriggerMgr::ActSetCounterColor(RAEPRTMSGTYPE type, int *const limits, int *const colours)
{
    RaCPrintMessage *print = Print();
    if (!print || !limits || !colours)
        return;
    // Exactly three colours are read, so the caller's array must hold at least three. The limits
    // are passed on as they are.
    const uint32_t argb[3] = {uint32_t(colours[0]), uint32_t(colours[1]), uint32_t(colours[2])};
    print->SetCounterColor(type, limits, argb);
}

void RaCTriggerMgr::ActSetTimerColor(RAEPRTMSGTYPE type, int *const limits, int *const colours)
{
    RaCPrintMessage *print = Print();
    if (!print || !limits || !colours)
        return;
    const uint32_t argb[3] = {uint32_t(colours[0]), uint32_t(colours[1]), uint32_t(colours[2])};
    print->SetTimerColor(type, limits, argb);
}

void RaCTriggerMgr::ActSetPrintBossState(int state)
{
    if (RaCPrintMessage *print = Print())
        print->SetBossState(static_cast<uint32_t>(state));
}

void RaCTriggerMgr::ActReleasePrintMessage(RAEPRTMSGTYPE type, int key)
{
    if (RaCPrintMessage *print = Print())
        print->ReleaseMessage(type, static_cast<uint32_t>(key));
}

void RaCTriggerMgr::ReleaseMessageAll()
{
    if (RaCPrintMessage *print = Print())
        print->ReleaseMessageAll();
}

// ---- sounds and music -------------------------------------------------------------------------------------

const char *RaCTriggerMgr::FindSoundName(int id, int isMusic) const
{
    const std::map<int32_t, char *> &table = isMusic ? m_MusicTable : m_SoundTable;
    const auto found = table.find(id);
    return found == table.end() ? nullptr : found->second;
}

// The table row holds the name without its extension, which is added here: a row "door" becomes
// "door.wav" as a sound and "door.mp3" as music. Music replaces the current stream and needs no
// pool entry.
void RaCTriggerMgr::ActPlaySound(int triggerSoundID, int soundID, int isMusic, int playArg)
{
    QxISoundMgr *sounds = GetSoundMgr();
    if (!sounds)
        return;
    // Tested before a sound is created, so that front() below has an entry to give and no sound is
    // left without one to track it.
    if (!isMusic && m_FreeSounds.empty())
        return; // sixteen play already
    std::string name;
    if (const char *base = FindSoundName(soundID, isMusic))
    {
        name = base;
        name += isMusic ? ".mp3" : ".wav";
    }
    else
    {
        g_Log.PrintErrTag(LOG_TAG, __LINE__);
        // "%d ID를 가진 Sound file이 없습니다.\n" (no sound file has the id)
        g_Log.Print("%d ID\xb8\xa6 \xb0\xa1\xc1\xf8 Sound file\xc0\xcc \xbe\xf8\xbd\xc0\xb4\xcf\xb4\xd9.\n", soundID);
    }
    if (isMusic)
    {
        // The returned stream replaces the held one; Clear later stops and releases whatever is
        // stored here.
        m_pStream = sounds->ChangeStream(m_pStream, name.c_str(), playArg);
        return;
    }
    QxISound *sound = sounds->CreateSound(name.c_str());
    if (!sound)
        return;
    // The entry is taken only after the sound exists, so a failed creation costs the pool nothing.
    sound->Play(playArg);
    RaSTriggerSound *entry = m_FreeSounds.front();
    m_FreeSounds.erase(m_FreeSounds.begin());
    *entry = {triggerSoundID, sound};
    m_PlayingSounds.push_back(entry);
}

// Moves an entry from the playing list to the back of the free list. The index must be valid, and
// the caller must already have released the sound, because its pointer is wiped here. Later
// entries move down by one.
void RaCTriggerMgr::ReturnSound(size_t playing)
{
    RaSTriggerSound *entry = m_PlayingSounds[playing];
    m_PlayingSounds.erase(m_PlayingSounds.begin() + static_cast<std::ptrdiff_t>(playing));
    *entry = {-1, nullptr};
    m_FreeSounds.push_back(entry);
}

// For music the trigger's sound id is ignored, as there is only one stream.
void RaCTriggerMgr::ActStopSound(int triggerSoundID, int isMusic)
{
    QxISoundMgr *sounds = GetSoundMgr();
    if (!sounds)
        return;
    if (isMusic)
    {
        m_pStream = sounds->ChangeStream(m_pStream, nullptr, 0);
        return;
    }
    // Entries are kept in the order they started, so the first match is the oldest. Only that one
    // is stopped; another sound started under the same id plays on.
    for (size_t i = 0; i < m_PlayingSounds.size(); ++i)
    {
        if (m_PlayingSounds[i]->nTriggerSoundID != triggerSoundID)
            continue;
        if (QxISound *sound = m_PlayingSounds[i]->pSound)
        {
            sound->Stop();
            sounds->ReleaseSound(sound);
        }
        ReturnSound(i);
        return;
    }
}

void RaCTriggerMgr::ActStopBGM()
{
    if (QxISoundMgr *sounds = GetSoundMgr())
        m_pStream = sounds->ChangeStream(m_pStream, nullptr, 0);
}

// Unlike ActPlaySound, this takes the file name as given, with no table lookup and no extension
// added. An empty name changes nothing; ActStopBGM is the way to stop the music.
void RaCTriggerMgr::ActChangeBGM(const char *name)
{
    if (!name || !name[0])
        return;
    if (QxISoundMgr *sounds = GetSoundMgr())
        m_pStream = sounds->ChangeStream(m_pStream, name, 0);
}

size_t RaCTriggerMgr::GetPlayingSoundCount() const
{
    return m_PlayingSounds.size();
}

size_t RaCTriggerMgr::GetFreeSoundCount() const
{
    return m_FreeSounds.size();
}

QxIStream *RaCTriggerMgr::GetStream() const
{
    return m_pStream;
}

int RaCTriggerMgr::GetPrintMessageID() const
{
    return m_nPrintMessageID;
}

int RaCTriggerMgr::GetRealTimeMovieID() const
{
    return m_nRealTimeMovieID;
}

// ---- the tables -------------------------------------------------------------------------------------------

const char *RaCTriggerMgr::GetFileName(int table)
{
    return table == 0 ? SOUND_TABLE : table == 1 ? MUSIC_TABLE : nullptr;
}

// Fills a table from data already read, without going through the archive. Rows are added to those
// present, and an id already in the table keeps its old name.
int RaCTriggerMgr::LoadRows(int table, DecryptManager &data)
{
    if (table != 0 && table != 1)
        return 0;
    return ReadTable(data, table == 0 ? m_SoundTable : m_MusicTable);
}

// The names are arrays handed over by GetCharString, hence delete[].
void RaCTriggerMgr::FreeTable(std::map<int32_t, char *> &table)
{
    for (auto &row : table)
        delete[] row.second;
    table.clear();
}

// Opens the table in the archive, decodes it into memory and only then parses the rows. Returns 0
// when the archive, the entry or the content cannot be read.
int RaCTriggerMgr::LoadTable(const char *name, std::map<int32_t, char *> &table)
{
    KoCIRD *archive = GetIRD(CLT_ARCHIVE);
    KoCIRDFile *entry = archive ? archive->OpenFile(name) : nullptr;
    if (!entry)
        return 0;
    DecryptManager data;
    KoIRDFILEINFO info;
    FILE *fp = entry->GetFilePointer();
    const int read = entry->GetFileInfo(&info) && data.ReadCltFile(fp, &info);
    // The file pointer comes from the entry, so closing waits until ReadCltFile is done. It
    // happens whether or not the read succeeded; the rows are parsed from data alone.
    archive->CloseFile(entry);
    return read ? ReadTable(data, table) : 0;
}

// Reads a row count and then that many pairs of id and name. A count of zero or less reads no rows
// and still succeeds. On a short file the rows already added stay in the table until FreeTable.
int RaCTriggerMgr::ReadTable(DecryptManager &data, std::map<int32_t, char *> &table)
{
    const int32_t count = data.GetInt();
    if (data.IsPastEnd())
        return 0;
    for (int32_t row = 0; row < count; ++row)
    {
        const int32_t id = data.GetInt();
        char *file = data.GetCharString();
        // Checked after both reads of the row, so a cut-off row is discarded as a whole.
        if (data.IsPastEnd())
        {
            delete[] file;
            return 0; // the file ends before its rows
        }
        // A successful emplace passes the name to the table; otherwise it is still ours to free. A
        // row without a name is never entered.
        if (!file || !table.emplace(id, file).second)
            delete[] file; // a repeated id keeps its first row
    }
    return 1;
}

// ---- effects, movies, the motion map and the water ------------------------------------------------------------

VaMatrix4 RaCTriggerMgr::MakeDirectionMatrix(char direction)
{
    // cos and sin of 45 degrees times the direction.
    static const float HALF = 0.70710678f;
    static const float COS[8] = {1.0f, HALF, 0.0f, -HALF, -1.0f, -HALF, 0.0f, HALF};
    static const float SIN[8] = {0.0f, HALF, 1.0f, HALF, 0.0f, -HALF, -1.0f, -HALF};
    VaMatrix4 world(_vaMat4Identity);
    // Needed before the tables are indexed: they have eight entries and char may be signed. Any
    // other direction gives the identity, the same as direction 0.
    if (direction < 0 || direction > 7)
        return world;
    const float c = COS[int(direction)], s = SIN[int(direction)];
    world.m[0][0] = c;
    world.m[0][1] = 0.0f;
    world.m[0][2] = -s;
    world.m[2][0] = s;
    world.m[2][1] = 0.0f;
    world.m[2][2] = c;
    return world;
}

void RaCTriggerMgr::ActAddEffect(int ownerID, unsigned long skillID, const VaVector3 &position, char direction)
{
    if (!g_RaGameCalls.pfnActivateTerrainSkill)
        return EntryMissing(s_bEffectSaid, "skill manager");
    VaMatrix4 world = MakeDirectionMatrix(direction);
    // Row 3 holds the translation. MakeDirectionMatrix leaves it at zero, so it can simply be
    // filled in.
    world.m[3][0] = position.x;
    world.m[3][1] = position.y;
    world.m[3][2] = position.z;
    g_RaGameCalls.pfnActivateTerrainSkill(ownerID, static_cast<int>(skillID), world);
}

void RaCTriggerMgr::ActRemoveEffect(int ownerID, unsigned long skillID)
{
    if (!g_RaGameCalls.pfnStopTerrainSkill)
        return EntryMissing(s_bEffectSaid, "skill manager");
    g_RaGameCalls.pfnStopTerrainSkill(ownerID, static_cast<int>(skillID), VaMatrix4(_vaMat4Identity));
}

void RaCTriggerMgr::ActPlayMovie(RAMOVIE_TYPE type, int number)
{
    // The movie type travels as the message parameter and the number as its first value.
    // ActStopMovie sends the same message with type 0.
    SendMsg(m_nRealTimeMovieID, MSG_MOVIE, type, DWORD_PTR(static_cast<intptr_t>(number)), DWORD_PTR(0));
}

void RaCTriggerMgr::ActStopMovie()
{
    SendMsg(m_nRealTimeMovieID, MSG_MOVIE, 0, DWORD_PTR(0), DWORD_PTR(0));
}

// Changes a rectangle of cells in two places, the avatar's render side and the map object; either
// is skipped when absent. With notify 0 a caller can change several rectangles and then call
// ActUpdateMotionMap once.
void RaCTriggerMgr::ActChangeMotionMap(int left, int top, int right, int bottom, int kind, int notify)
{
    if (QxCObject *avatar = Avatar())
    {
        if (QxCParamNode *node = NewParam())
        {
            const int32_t rect[4] = {left, top, right, bottom};
            node->Clear();
            node->nType = QxCParamNode::TYPE_BUFFER;
            node->pBuffer = new char[sizeof(rect)];
            std::memcpy(node->pBuffer, rect, sizeof(rect));
            node->dwValue2 = sizeof(rect);
            avatar->SendMsgToRdr(RDR_MOTION_MAP, 0, reinterpret_cast<DWORD_PTR>(node), DWORD_PTR(kind));
            // This node was sent directly, not posted like the minimap's, so it is given back here
            // and not by a receiver.
            DeleteParam(node);
        }
    }
    // Kind 0 closes (a wall cell, 1); any other kind opens the rectangle.
    if (RaCTrHMapNvMesh *map = Map())
        map->ActChangeObjPropMap(left, top, right, bottom, kind == 0 ? 1 : 0);
    if (notify)
        ActUpdateMotionMap();
}

void RaCTriggerMgr::ActUpdateMotionMap()
{
    QxCObject *avatar = Avatar();
    if (!avatar)
        return;
    // The render side reports through this local whether anything changed. It starts at 0, so
    // without an answer no object is notified.
    int32_t changed = 0;
    avatar->SendMsgToRdr(RDR_UPDATE_MOTION_MAP, 0, reinterpret_cast<DWORD_PTR>(&changed), DWORD_PTR(0));
    if (changed)
        SendMsg(ALL_OBJECTS, MSG_MOTION_MAP_CHANGED, 0, DWORD_PTR(0), DWORD_PTR(0));
}

// The level is in millimetres, so 1500 means 1.5 metres. An unknown surface changes nothing, and
// the result that would say so is not passed on.
void RaCTriggerMgr::ActChangeWaterHeight(int surfaceID, int level, float seconds)
{
    if (RaCTrWater *water = Water())
        water->SetWaterHeight(surfaceID, level, seconds);
}

void RaCTriggerMgr::ActChangeWaterTexture(int surfaceID, char texture0, char texture1)
{
    if (RaCTrWater *water = Water())
        water->SetWaterTexture(surfaceID, texture0, texture1);
}

// The layer values are in thousandths, so 250 stands for 0.25, and each layer has its own fade
// time in seconds.
void RaCTriggerMgr::ActChangeWaterMat(int surfaceID, int layer0, int layer1, float seconds0, float seconds1)
{
    if (RaCTrWater *water = Water())
        water->SetWaterMatInfo(surfaceID, layer0, layer1, seconds0, seconds1);
}
