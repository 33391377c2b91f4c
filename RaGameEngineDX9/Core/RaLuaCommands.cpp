// The console commands: global Lua functions that post engine messages to the engine, its
// managers and my avatar, or call the 3D library. A command whose arguments do not meet its rule
// does nothing; none returns values to Lua.
#include "RaCGameEngine.h"
#include "RaCLuaEngine.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"

#include "KoLogger3.h"
#include "QxCParamNode.h"
#include "VaIVane3D3.h"

#include <lua.hpp>

#include <cmath>
#include <cstring>

namespace
{
enum
{
    SENDER_CONSOLE = -4,
    TARGET_ENGINE = -1,
    TARGET_ALL_BUT_SENDER = -2,
    TARGET_CAMERA = -5,
    TARGET_UI = -7,
    TARGET_SERVER = -8,
    TARGET_LIGHT = -11,
    TARGET_HELP = -17,
    DETAIL_MY_AVATAR = 0,
    DETAIL_TERRAIN = 3,
    CONNECT_TEXT_MAX = 127
};

// The engine given at registration; null leaves every posting command idle.
RaCGameEngine *s_pEngine = nullptr;

// A Lua number as int32, truncated; out of range it stops at the range's end, NaN is 0.
int ToInt(lua_State *state, int index)
{
    const double value = static_cast<double>(lua_tonumber(state, index));
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

bool Numbers(lua_State *state, int first, int last)
{
    for (int i = first; i <= last; ++i)
        if (!lua_isnumber(state, i))
            return false;
    return true;
}

// Exactly count numbers.
bool Exactly(lua_State *state, int count)
{
    return lua_gettop(state) == count && Numbers(state, 1, count);
}

// At least count arguments, the first count of them numbers.
bool AtLeast(lua_State *state, int count)
{
    return lua_gettop(state) >= count && Numbers(state, 1, count);
}

void Post(int target, int msg, int param, DWORD_PTR value1 = 0)
{
    s_pEngine->PostMsg(SENDER_CONSOLE, target, msg, param, value1, 0);
}

QxCParamNode *NewNode(const char *command)
{
    QxCParamNode *node = s_pEngine->NewParam();
    if (!node)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("%s: no parameter node\n", command);
    }
    return node;
}

void PostVector(const char *command, int target, int msg, int param, float x, float y, float z)
{
    QxCParamNode *node = NewNode(command);
    if (!node)
        return;
    node->Clear();
    node->nType = QxCParamNode::TYPE_VECTOR;
    node->fX = x;
    node->fY = y;
    node->fZ = z;
    s_pEngine->PostMsg(SENDER_CONSOLE, target, msg, param, node, 0);
}

// A command that posts message msg with the first number to the target.
template <int Target, int Msg, int Count> int PostNumber(lua_State *state)
{
    if (s_pEngine && (Count == 1 ? Exactly(state, 1) : AtLeast(state, 1)))
        Post(Target, Msg, ToInt(state, 1));
    return 0;
}
enum
{
    EXACTLY_ONE = 1,
    AT_LEAST_ONE = 0
};

// A command that posts message msg with a fixed parameter, whatever it is given.
template <int Target, int Msg, int Param = 0> int PostPlain(lua_State *)
{
    if (s_pEngine)
        Post(Target, Msg, Param);
    return 0;
}

int Nothing(lua_State *)
{
    return 0;
}

// Managers this build does not have yet: the command only says so.
int Missing(lua_State *state, const char *command, const char *manager, int numbers)
{
    if (numbers == 0 || AtLeast(state, numbers))
        g_Log.Print("%s: there is no %s\n", command, manager);
    return 0;
}

int Connect(lua_State *state)
{
    if (!s_pEngine || lua_gettop(state) != 1 || !lua_isstring(state, 1))
        return 0;
    size_t length = 0;
    const char *text = lua_tolstring(state, 1, &length);
    length = std::strlen(text); // up to an embedded zero, as the text is read
    if (length > CONNECT_TEXT_MAX)
        length = CONNECT_TEXT_MAX;
    QxCParamNode *node = NewNode("connect");
    if (!node)
        return 0;
    node->Clear();
    char *buffer = new char[length + 1];
    std::memcpy(buffer, text, length);
    buffer[length] = 0;
    node->nType = QxCParamNode::TYPE_BUFFER;
    node->pBuffer = buffer;
    node->dwValue2 = length + 1;
    s_pEngine->PostMsg(SENDER_CONSOLE, TARGET_SERVER, 206, 0, node, 0);
    return 0;
}

int Pos(lua_State *state)
{
    if (s_pEngine && Exactly(state, 2))
        PostVector("pos", GetGameDetail(DETAIL_MY_AVATAR), 90, 0, static_cast<float>(lua_tonumber(state, 1)), 0.0f,
                   static_cast<float>(lua_tonumber(state, 2)));
    return 0;
}

int Gender(lua_State *state)
{
    if (!s_pEngine || !Exactly(state, 1))
        return 0;
    const int avatar = GetGameDetail(DETAIL_MY_AVATAR);
    Post(avatar, 80, ToInt(state, 1));
    Post(TARGET_UI, 216, 0);
    const VaVector3 position = GetMyAvatarPosition();
    PostVector("gender", avatar, 90, 0, position.x, position.y, position.z);
    return 0;
}

int Equip(lua_State *state)
{
    if (s_pEngine && Exactly(state, 1))
        Post(TARGET_SERVER, 213, 1, static_cast<DWORD_PTR>(static_cast<intptr_t>(ToInt(state, 1))));
    return 0;
}

int ActivateSun(lua_State *state)
{
    if (s_pEngine)
        Post(TARGET_LIGHT, 62, lua_gettop(state) >= 1 ? (lua_toboolean(state, 1) ? 1 : 0) : 1);
    return 0;
}

int Day(lua_State *)
{
    if (s_pEngine)
        Post(GetGameDetail(DETAIL_TERRAIN), 79, 1, 1);
    return 0;
}

int Night(lua_State *)
{
    if (s_pEngine)
        Post(GetGameDetail(DETAIL_TERRAIN), 79, 0, 1);
    return 0;
}

// The title, mist and logo properties: the first number is the parameter; a vector node carries
// how many numbers follow (0 to 2) and those numbers, so that a later command cannot change what
// a queued message holds.
template <int Msg> int Property(lua_State *state)
{
    const int count = lua_gettop(state);
    if (!s_pEngine || count < 1 || count > 3 || !Numbers(state, 1, count))
        return 0;
    QxCParamNode *node = NewNode("property");
    if (!node)
        return 0;
    node->Clear();
    node->nType = QxCParamNode::TYPE_VECTOR;
    node->fX = static_cast<float>(count - 1);
    node->fY = count >= 2 ? static_cast<float>(lua_tonumber(state, 2)) : 0.0f;
    node->fZ = count >= 3 ? static_cast<float>(lua_tonumber(state, 3)) : 0.0f;
    s_pEngine->PostMsg(SENDER_CONSOLE, TARGET_ALL_BUT_SENDER, Msg, ToInt(state, 1), node, 0);
    return 0;
}

int ChangeLight(lua_State *state)
{
    if (!s_pEngine || !AtLeast(state, 1))
        return 0;
    const int value = lua_gettop(state) >= 2 && lua_isnumber(state, 2) ? ToInt(state, 2) : 0;
    Post(TARGET_LIGHT, 304, ToInt(state, 1), static_cast<DWORD_PTR>(static_cast<intptr_t>(value)));
    return 0;
}

VaIVane3D3 *Library()
{
    return s_pEngine ? s_pEngine->GetVane3D3() : nullptr;
}

int DumpTex(lua_State *)
{
    if (VaIVane3D3 *library = Library())
        library->DumpTextures();
    return 0;
}

int InfoColor(lua_State *state)
{
    VaIVane3D3 *library = Library();
    if (!library || !AtLeast(state, 3))
        return 0;
    const uint32_t r = static_cast<uint32_t>(ToInt(state, 1));
    const uint32_t g = static_cast<uint32_t>(ToInt(state, 2));
    const uint32_t b = static_cast<uint32_t>(ToInt(state, 3));
    library->SetInfoColor(0xFF000000u + r * 65536u + g * 256u + b);
    return 0;
}

int LoadSkill(lua_State *state)
{
    if (g_RaGameCalls.pfnLoadConsoleSkills && g_RaGameCalls.pfnLoadConsoleSkills())
        return 0;
    return Missing(state, "loadskill", "skill manager", 0);
}
int UnloadSkill(lua_State *state)
{
    if (g_RaGameCalls.pfnUnloadConsoleSkills && g_RaGameCalls.pfnUnloadConsoleSkills())
        return 0;
    return Missing(state, "unloadskill", "skill manager", 0);
}
// The trigger manager's real-time movie plays the number (kind 1), or stops.
int PlayMovie(lua_State *state)
{
    if (!g_RaGameCalls.pfnPlayTriggerMovie || !AtLeast(state, 1) ||
        !g_RaGameCalls.pfnPlayTriggerMovie(1, ToInt(state, 1)))
        return Missing(state, "playmovie", "trigger manager", 1);
    return 0;
}
int StopMovie(lua_State *state)
{
    if (g_RaGameCalls.pfnStopTriggerMovie && g_RaGameCalls.pfnStopTriggerMovie())
        return 0;
    return Missing(state, "stopmovie", "trigger manager", 0);
}
// The UI manager plays its UI movie of the index with no number of its own (-1).
int UIMovie(lua_State *state)
{
    if (!g_RaGameCalls.pfnSendToView)
        return Missing(state, "uimovie", "UI manager", 1);
    if (AtLeast(state, 1))
        g_RaGameCalls.pfnSendToView(ToInt(state, 1), -1);
    return 0;
}

struct COMMAND
{
    const char *pszName;
    lua_CFunction pfnCommand;
};

const COMMAND s_Commands[] = {
    {"draw_wireframe", &PostNumber<TARGET_ENGINE, 57, EXACTLY_ONE>},
    {"draw_boundingbox", &PostNumber<TARGET_ENGINE, 58, EXACTLY_ONE>},
    {"debugcamera", &PostNumber<TARGET_CAMERA, 67, AT_LEAST_ONE>},
    {"connect", &Connect},
    {"load_map", &PostNumber<TARGET_SERVER, 76, EXACTLY_ONE>},
    {"pos", &Pos},
    {"move", &Nothing},
    {"gender", &Gender},
    {"equip", &Equip},
    {"activate_sun", &ActivateSun},
    {"draw_viewinfo", &PostNumber<TARGET_ENGINE, 59, AT_LEAST_ONE>},
    {"bumpwater", &Nothing},
    {"playmovie", &PlayMovie},
    {"stopmovie", &StopMovie},
    {"uimovie", &UIMovie},
    {"gradeup", &PostPlain<TARGET_ENGINE, 16, 53>}, // creates an object of factory kind 53
    {"day", &Day},
    {"night", &Night},
    {"showhelp", &PostNumber<TARGET_HELP, 284, AT_LEAST_ONE>},
    {"showtip", &PostNumber<TARGET_HELP, 286, AT_LEAST_ONE>},
    {"drawoutline", &PostNumber<TARGET_ENGINE, 32, AT_LEAST_ONE>},
    {"glowfx", &PostNumber<TARGET_ENGINE, 33, AT_LEAST_ONE>},
    {"shadowlevel", &PostNumber<TARGET_ENGINE, 34, AT_LEAST_ONE>},
    {"playsound", &PostNumber<TARGET_ENGINE, 35, AT_LEAST_ONE>},
    {"soundvolume", &PostNumber<TARGET_ENGINE, 36, AT_LEAST_ONE>},
    {"playmusic", &PostNumber<TARGET_ENGINE, 37, AT_LEAST_ONE>},
    {"musicvolume", &PostNumber<TARGET_ENGINE, 38, AT_LEAST_ONE>},
    {"inputtype", &PostNumber<TARGET_ENGINE, 42, AT_LEAST_ONE>},
    {"saveconfig", &PostPlain<TARGET_ENGINE, 51>},
    {"mistproperty", &Property<314>},
    {"titleproperty", &Property<313>},
    {"logoproperty", &Property<315>},
    {"ChangeLight", &ChangeLight},
    {"loadskill", &LoadSkill},
    {"unloadskill", &UnloadSkill},
    {"dumptex", &DumpTex},
    {"infocolor", &InfoColor},
    {"reloadclt", &PostPlain<TARGET_ENGINE, 352>},
};
static_assert(sizeof(s_Commands) / sizeof(s_Commands[0]) == 38, "the console has 38 commands");
} // namespace

void RaCLuaEngine::RegisterCommands(lua_State *state, RaCGameEngine *engine)
{
    s_pEngine = engine;
    if (!state)
        return;
    for (const COMMAND &command : s_Commands)
    {
        lua_pushstring(state, command.pszName);
        lua_pushcfunction(state, command.pfnCommand);
        lua_settable(state, LUA_GLOBALSINDEX);
    }
}
