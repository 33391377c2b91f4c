/*
 * Puts a table of plain function pointers in front of the trigger manager, so that callers such as
 * RaCDie can reach it with ints and floats instead of its own enum types. A caller takes the table
 * from Get and calls an entry; the entry looks up the manager, casts the numbers and passes them
 * on. Without a manager a call does nothing and reports nothing. Trigger actions share a single
 * entry, Act, which unpacks a numbered argument list according to the action's op.
 */
#include "RaEventTriggerCalls.h"

#include "RaCTriggerMgr.h"

namespace
{
// The icon and display numbers are cast to the manager's enums without a range check, so the
// caller must pass valid values.
void InsertMinimapObject(int icon, int id, int display, int hasPosition, float x, float z, int nameKey)
{
    if (RaCTriggerMgr *trigger = RaCTriggerMgr::GetSingletonPtr())
        trigger->InsertMinimapObject(static_cast<_TypeMinimapIcon>(icon), id, static_cast<_TypeIconDisplay>(display),
                                     hasPosition, x, z, nameKey);
}

void RemoveMinimapObject(int icon, int id)
{
    if (RaCTriggerMgr *trigger = RaCTriggerMgr::GetSingletonPtr())
        trigger->RemoveMinimapObject(static_cast<_TypeMinimapIcon>(icon), id);
}

void ActSetPrintBossState(int state)
{
    if (RaCTriggerMgr *trigger = RaCTriggerMgr::GetSingletonPtr())
        trigger->ActSetPrintBossState(state);
}
// The index is not checked against the size of the argument array; the highest one used below is
// 12, for ADD_OBJECT. A fractional argument loses its fraction.
int I(const RaTRIGGERACT &act, int i)
{
    return static_cast<int>(act.arg[i]);
}

float F(const RaTRIGGERACT &act, int i)
{
    return static_cast<float>(act.arg[i]);
}

// Goes through int first and then narrows to a char, so only small values survive unchanged.
char B(const RaTRIGGERACT &act, int i)
{
    return static_cast<char>(I(act, i));
}

// Counter, timer and print message actions keep their kind in argument 0, so their other arguments
// start at 1.
RAEPRTMSGTYPE Kind(const RaTRIGGERACT &act)
{
    return static_cast<RAEPRTMSGTYPE>(I(act, 0));
}

// Three limits followed by three colours from the arguments after the kind.
void Colours(const RaTRIGGERACT &act, int (&limits)[3], int (&colours)[3])
{
    // Limits come from arguments 1 to 3 and colours from 4 to 6: for i = 2 these are arguments 3
    // and 6.
    for (int i = 0; i < 3; ++i)
    {
        limits[i] = I(act, 1 + i);
        colours[i] = I(act, 4 + i);
    }
}

// The op alone decides how many arguments are read and as what type. The positions in each case
// are therefore a contract with whoever fills the action: moving one shifts its meaning without a
// compile error.
void Act(const RaTRIGGERACT &act)
{
    RaCTriggerMgr *t = RaCTriggerMgr::GetSingletonPtr();
    if (!t)
        return;
    // Filled by Colours in the two colour cases only; no other case may read them.
    int limits[3];
    int colours[3];
    switch (act.op)
    {
    case RaTRIGGERACT::ADD_OBJECT:
        // Unlike most actions, this one starts with two float arguments, and its ids and flags
        // follow from argument 2.
        t->ActAddObject(F(act, 0), F(act, 1), I(act, 2), I(act, 3), B(act, 4), I(act, 5), I(act, 6), I(act, 7),
                        I(act, 8), I(act, 9), I(act, 10), I(act, 11), I(act, 12));
        break;
    case RaTRIGGERACT::REMOVE_OBJECT:
        t->ActRemoveObject(I(act, 0), I(act, 1));
        break;
    case RaTRIGGERACT::CHANGE_OBJECT_STATUS:
        t->ActChangeObjectStatus(I(act, 0), I(act, 1), I(act, 2));
        break;
    case RaTRIGGERACT::DESTROY_OBJECT:
        t->ActDestroyObject(I(act, 0), I(act, 1));
        break;
    case RaTRIGGERACT::SET_OBJECT_ANIMATION:
        t->ActSetObjectAnimation(I(act, 0), static_cast<unsigned>(I(act, 1)), I(act, 2), I(act, 3), I(act, 4));
        break;
    case RaTRIGGERACT::ADD_WARP:
        t->ActAddWarp(I(act, 0), F(act, 1), F(act, 2), I(act, 3), I(act, 4), B(act, 5), I(act, 6));
        break;
    case RaTRIGGERACT::REMOVE_WARP:
        t->ActRemoveWarp(I(act, 0));
        break;
    case RaTRIGGERACT::SHOW_ALM_TYPE1:
        // A missing text is replaced by an empty string, so the manager never gets a null pointer
        // here.
        t->ActShowAlmType1Message(act.text[0] ? act.text[0] : "", act.text[1] ? act.text[1] : "");
        break;
    case RaTRIGGERACT::SHOW_ALM_TYPE2:
        t->ActShowAlmType2Message(act.text[0] ? act.text[0] : "");
        break;
    case RaTRIGGERACT::CREATE_COUNTER:
        t->ActCreateCounter(Kind(act), I(act, 1), I(act, 2), I(act, 3), static_cast<SBMSG::DESC_COUNTER>(I(act, 4)),
                            static_cast<SBMSG::TYPE_COUNTER>(I(act, 5)));
        break;
    case RaTRIGGERACT::CREATE_TIMER:
        t->ActCreateTimer(Kind(act), I(act, 1), I(act, 2), I(act, 3), I(act, 4),
                          static_cast<SBMSG::DESC_TIMER>(I(act, 5)), I(act, 6));
        break;
    case RaTRIGGERACT::UPDATE_COUNT:
        t->ActUpdateCount(Kind(act), I(act, 1));
        break;
    case RaTRIGGERACT::SET_COUNTER_COLOR:
        Colours(act, limits, colours);
        t->ActSetCounterColor(Kind(act), limits, colours);
        break;
    case RaTRIGGERACT::SET_TIMER_COLOR:
        Colours(act, limits, colours);
        t->ActSetTimerColor(Kind(act), limits, colours);
        break;
    case RaTRIGGERACT::RELEASE_PRINT_MESSAGE:
        t->ActReleasePrintMessage(Kind(act), I(act, 1));
        break;
    case RaTRIGGERACT::PLAY_SOUND:
        t->ActPlaySound(I(act, 0), I(act, 1), I(act, 2), I(act, 3));
        break;
    case RaTRIGGERACT::STOP_SOUND:
        t->ActStopSound(I(act, 0), I(act, 1));
        break;
    case RaTRIGGERACT::ADD_EFFECT:
        // Arguments 2, 3 and 4 are joined into one vector, so the flag after them is argument 5.
        t->ActAddEffect(I(act, 0), static_cast<unsigned long>(I(act, 1)), VaVector3(F(act, 2), F(act, 3), F(act, 4)),
                        B(act, 5));
        break;
    case RaTRIGGERACT::REMOVE_EFFECT:
        t->ActRemoveEffect(I(act, 0), static_cast<unsigned long>(I(act, 1)));
        break;
    case RaTRIGGERACT::PLAY_MOVIE:
        t->ActPlayMovie(static_cast<RAMOVIE_TYPE>(I(act, 0)), I(act, 1));
        break;
    case RaTRIGGERACT::STOP_MOVIE:
        t->ActStopMovie();
        break;
    case RaTRIGGERACT::CHANGE_MOTION_MAP:
        t->ActChangeMotionMap(I(act, 0), I(act, 1), I(act, 2), I(act, 3), I(act, 4), I(act, 5));
        break;
    case RaTRIGGERACT::CHANGE_WATER_HEIGHT:
        t->ActChangeWaterHeight(I(act, 0), I(act, 1), F(act, 2));
        break;
    case RaTRIGGERACT::CHANGE_WATER_TEXTURE:
        t->ActChangeWaterTexture(I(act, 0), B(act, 1), B(act, 2));
        break;
    case RaTRIGGERACT::CHANGE_WATER_MAT:
        t->ActChangeWaterMat(I(act, 0), I(act, 1), I(act, 2), F(act, 3), F(act, 4));
        break;
    // An op without a case is ignored.
    default:
        break;
    }
}

// Direction, visible and usable are narrowed to one byte: a direction of 300 would arrive as 44,
// so callers must keep these within 0 to 255.
void AddObject(int id, int type, int subid, int idCli, int shell, float x, float y, int direction, int visible,
               int usable)
{
    if (RaCTriggerMgr *trigger = RaCTriggerMgr::GetSingletonPtr())
        trigger->AddObject(id, static_cast<SBMSG::_TypeObject>(type), subid, idCli, shell, x, y,
                           static_cast<unsigned char>(direction), static_cast<unsigned char>(visible),
                           static_cast<unsigned char>(usable));
}

void DestroyObject(int id)
{
    if (RaCTriggerMgr *trigger = RaCTriggerMgr::GetSingletonPtr())
        trigger->DestroyObject(id);
}

void SetVisibleObject(int id, int visible)
{
    if (RaCTriggerMgr *trigger = RaCTriggerMgr::GetSingletonPtr())
        trigger->SetVisibleObject(id, visible);
}

void ChangeObjectState(int id, int state)
{
    if (RaCTriggerMgr *trigger = RaCTriggerMgr::GetSingletonPtr())
        trigger->ChangeObjectState(id, state);
}
} // namespace

// The table is built on the first call, and every caller gets a reference to the same one, so an
// entry replaced by one caller is replaced for all. The initialisers must keep the order of the
// struct's members: RemoveMinimapObject, SetVisibleObject and ChangeObjectState share one
// signature, so swapping them would still compile.
RaEVENTTRIGGERCALLS &RaEventTriggerCalls::Get()
{
    static RaEVENTTRIGGERCALLS calls = {&InsertMinimapObject, &RemoveMinimapObject, &ActSetPrintBossState, &AddObject,
                                        &DestroyObject,       &SetVisibleObject,    &ChangeObjectState,    &Act};
    return calls;
}
