// RaEventTriggerCalls: the trigger manager's operations that the game events use, as one table of
// calls. The library's own table calls RaCTriggerMgr (nothing while it does not exist); tests put a
// recorder in its place with an object of RaEventTriggerCalls.
#pragma once

// One of the trigger manager's Act operations with its arguments in the order the operation takes
// them, each already in its form (a float, a byte, a hundredth); the texts of the alarm messages.
struct RaTRIGGERACT
{
    enum Op
    {
        ADD_OBJECT,
        REMOVE_OBJECT,
        CHANGE_OBJECT_STATUS,
        DESTROY_OBJECT,
        SET_OBJECT_ANIMATION,
        ADD_WARP,
        REMOVE_WARP,
        SHOW_ALM_TYPE1,
        SHOW_ALM_TYPE2,
        CREATE_COUNTER,
        CREATE_TIMER,
        UPDATE_COUNT,
        SET_COUNTER_COLOR,
        SET_TIMER_COLOR,
        RELEASE_PRINT_MESSAGE,
        PLAY_SOUND,
        STOP_SOUND,
        ADD_EFFECT,
        REMOVE_EFFECT,
        PLAY_MOVIE,
        STOP_MOVIE,
        CHANGE_MOTION_MAP,
        CHANGE_WATER_HEIGHT,
        CHANGE_WATER_TEXTURE,
        CHANGE_WATER_MAT
    };
    enum
    {
        MAX_ARGS = 13
    };
    int op = ADD_OBJECT;
    int count = 0;
    double arg[MAX_ARGS] = {};
    const char *text[2] = {nullptr, nullptr};
};

struct RaEVENTTRIGGERCALLS
{
    // A minimap icon of the kind for the object; display 1 normal, 4 dimmed.
    void (*pfnInsertMinimapObject)(int icon, int id, int display, int hasPosition, float x, float z, int nameKey);
    void (*pfnRemoveMinimapObject)(int icon, int id);
    void (*pfnActSetPrintBossState)(int state);
    // The server's field objects (guide boards, lobbies, hair shops...): made, destroyed, shown or
    // hidden, and a changed state. A test's table may leave them empty; they are then skipped.
    void (*pfnAddObject)(int id, int type, int subid, int idCli, int shell, float x, float y, int direction,
                         int visible, int usable);
    void (*pfnDestroyObject)(int id);
    void (*pfnSetVisibleObject)(int id, int visible);
    void (*pfnChangeObjectState)(int id, int state);
    // The Act operations of the world notices and trigger actions.
    void (*pfnAct)(const RaTRIGGERACT &act) = nullptr;
};

// The calls in use (Get): the trigger manager's unless a test replaced them. An object of the class
// replaces them for its lifetime and gives the previous ones back.
class RaEventTriggerCalls
{
  public:
    static RaEVENTTRIGGERCALLS &Get();

    explicit RaEventTriggerCalls(const RaEVENTTRIGGERCALLS &calls) : m_Saved(Get())
    {
        Get() = calls;
    }
    RaEventTriggerCalls(const RaEventTriggerCalls &) = delete;
    RaEventTriggerCalls &operator=(const RaEventTriggerCalls &) = delete;
    ~RaEventTriggerCalls()
    {
        Get() = m_Saved;
    }

  private:
    RaEVENTTRIGGERCALLS m_Saved;
};
