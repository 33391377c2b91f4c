// The object factory's kinds: a row for each class of the game that the factory creates. The
// folders add their rows as their classes come; every other kind is refused by the factory.
// Beside them, the table of event classes: the event families add their classes' rows (pool
// creator, create and free functions) as they come; a registered class without a row makes no
// event.
#include "RaCAvatar.h"
#include "RaCAvatarInfoMgr.h"
#include "RaCBackbufferFxBegin.h"
#include "RaCBackbufferFxEnd.h"
#include "RaCBackbufferFxMgr.h"
#include "RaCBattleEffectMgr.h"
#include "RaCCameraMgr.h"
#include "RaCCharPresence.h"
#include "RaCCharacterMovingMgr.h"
#include "RaCConsole.h"
#include "RaCControl.h"
#include "RaCGameControl.h"
#include "RaCContinueMovie.h"
#include "RaCCreateAvatarMovie.h"
#include "RaCD3DXSpriteMgr.h"
#include "RaCDanceMachine.h"
#include "RaCDestroyObject.h"
#include "RaCDie.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaCEventCouponMgr.h"
#include "RaCEventFactoryRegistry.h"
#include "RaCEventMgr.h"
#include "RaCFrameBar.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameHelpMgr.h"
#include "RaCGamePlayMgr.h"
#include "RaCHotKeyMgr.h"
#include "RaCGradeUpMovie.h"
#include "RaCHairShopAvatar.h"
#include "RaCItemTail.h"
#include "RaCItemDragMgr.h"
#include "RaCItemUseStatus.h"
#include "RaCLightMgr.h"
#include "RaCLogo.h"
#include "RaCMist.h"
#include "RaCMonster.h"
#include "RaCMonsterInfoMgr.h"
#include "RaCNPC.h"
#include "RaCOtherAvatar.h"
#include "RaCMouseMgr.h"
#include "RaCMyAvatar.h"
#include "RaCMyGoEvent.h"
#include "RaCMyMove.h"
#include "RaCMyStop.h"
#include "RaCOtherMove.h"
#include "RaCPosCorrectNTF.h"
#include "RaCPicking.h"
#include "RaCMoveArrow.h"
#include "RaCMyContinueMovie.h"
#include "RaCObjectFactory.h"
#include "RaCPickingMgr.h"
#include "RaCPlayedRTMovie.h"
#include "RaCPrintMessage.h"
#include "RaCRealTimeMovie.h"
#include "RaCRevival.h"
#include "RaCRenderUIAvatar.h"
#include "RaCRendering.h"
#include "RaCServer.h"
#include "RaCSkillMgr.h"
#include "RaCSkydome.h"
#include "RaCStationID.h"
#include "RaCSwordTail.h"
#include "RaCTMDLoadMgr.h"
#include "RaCTitle.h"
#include "RaCTrHMapNvMesh.h"
#include "RaCTrWater.h"
#include "RaCTriggerActionNTF.h"
#include "RaCTriggerMgr.h"
#include "RaCTransparent.h"
#include "RaCUIMgr.h"
#include "RaCUIMovie.h"
#include "RaCWarpANS.h"
#include "RaCWarpResultNTF.h"
#include "RaIGameBalanceMgr.h"
#include "RaCInitEvent.h"
#include "RaCMyAvatarCreateEvent.h"
#include "RaCLoadMapEvent.h"
#include "RaCLoginEvent.h"
#include "RaRelayEventRows.h"
#include "RaNpcEvents.h"
#include "RaCObjectEvent.h"
#include "RaGameEventRows.h"
#include "RaCOtherSkillProcess.h"
#include "RaCMySkillProcess.h"

// clang-format off
extern const RaOBJECTKIND g_RaObjectKinds[] = {
    {7, &RaNewObject<RaCEventMgr>}, // the event manager, the receiver of -4
    {8, &RaNewObject<RaCServer>}, // the server object, the receiver of -8
    {9, &RaNewObject<RaCItemUseStatus>},
    {10, &RaNewObject<RaCPickingMgr>}, // the picking manager, the receiver of -6
    {11, &RaNewObject<RaCCameraMgr>}, // the camera manager, the receiver of -5
    {12, &RaNewObject<RaCUIMgr>}, // the UI manager, the receiver of -7
    {21, &RaNewObject<RaCGameConfigMgr>},
    {42, &RaNewObject<RaCConsole>},
    {56, &RaNewObject<RaCAvatarInfoMgr>},
    {13, &RaNewObject<RaCMouseMgr>},
    {14, &RaNewObject<RaCSkillMgr>}, // the skill manager, the receiver of -10
    {15, &RaNewObject<RaCItemDragMgr>}, // drawn by its twin (type 40) after the windows
    {16, &RaNewObject<RaCLightMgr>},
    {19, &RaNewObject<RaCGameHelpMgr>},
    {23, &RaNewObject<RaCD3DXSpriteMgr>},
    {25, &RaNewObject<RaCBattleEffectMgr>},
    {26, &RaNewGameBalanceMgr},
    {57, &RaNewObject<RaCEpisodeInfoMgr>},
    {17, &RaNewObject<RaCTriggerMgr>}, // the field's triggers
    {67, &RaNewObject<RaCGamePlayMgr>},
    {68, &RaNewObject<RaCEventCouponMgr>},
    {18, &RaNewObject<RaCBackbufferFxMgr>},
    {20, &RaNewObject<RaCCharacterMovingMgr>}, // the footstep manager, the receiver of -15; its twin is of type 57
    {49, &RaNewObject<RaCRealTimeMovie>},
    {50, &RaNewObject<RaCCreateAvatarMovie>},
    {51, &RaNewObject<RaCMyContinueMovie>},
    {52, &RaNewObject<RaCContinueMovie>},
    {53, &RaNewObject<RaCGradeUpMovie>},
    {54, &RaNewObject<RaCUIMovie>},
    {58, &RaNewObject<RaCBackbufferFxBegin>},
    {59, &RaNewObject<RaCBackbufferFxEnd>},
    {22, &RaNewObject<RaCTMDLoadMgr>},
    {36, &RaNewObject<RaCTrHMapNvMesh>}, // the loaded map; its twin is of type 31
    {55, &RaNewObject<RaCTrWater>}, // the field's water; its twin is of type 52
    {37, &RaNewObject<RaCMoveArrow>},
    {38, &RaNewObject<RaCSkydome>},
    {39, &RaNewObject<RaCSwordTail>},
    {40, &RaNewObject<RaCItemTail>},
    {44, &RaNewObject<RaCRendering>},
    {45, &RaNewObject<RaCTransparent>},
    {48, &RaNewObject<RaCPrintMessage>},
    {60, &RaNewObject<RaCRenderUIAvatar>},
    {61, &RaNewObject<RaCTitle>},
    {62, &RaNewObject<RaCMist>},
    {63, &RaNewObject<RaCLogo>},
    {64, &RaNewObject<RaCFrameBar>},
    {65, &RaNewObject<RaCStationID>},
    {66, &RaNewObject<RaCDanceMachine>},
    {46, &RaNewObject<RaCHotKeyMgr>},
    {41, &RaNewObject<RaCControl>}, // a screen holder, drawn by its twin (type 36) after the scene
    {43, &RaNewObject<RaCGameControl>}, // the running game's screen holder
    {29, &RaNewObject<RaCAvatar>}, // a player's avatar; its twin is of type 25
    {33, &RaNewObject<RaCMonster>}, // a monster, made from the server's announcement
    {34, &RaNewObject<RaCNPC>}, // an NPC, made from the server's announcement
    {24, &RaNewObject<RaCMonsterInfoMgr>}, // the monster-info manager, the receiver of -19; its twin is of type 64
    {30, &RaNewObject<RaCMyAvatar>}, // the player's own avatar; its twin is of type 26
    {31, &RaNewObject<RaCOtherAvatar>}, // another player's avatar, made from the server's announcement; its twin is of type 25
    {32, &RaNewObject<RaCHairShopAvatar>}, // the hair shop's preview of the player; its twin is of type 27
    {-1, nullptr},
};
// clang-format on

namespace
{
// clang-format off
const RaEVENTCLASS g_EventClasses[] = {
    RaCSpawn::Row(),
    RaCUpdatePosition::Row(),
    RaCCharAppear::Row(),
    RaCCharDisappear::Row(),
    RaCInitEvent::Row(),
    RaCMyCharInfoNTF::Row(),
    RaCFieldLoadingStart::Row(),
    RaCFieldInfoDone::Row(),
    RaCLoginEvent::Row(),
    RaCReturnLogin::Row(),
    RaCServerDisconnected::Row(),
    RaCPicking::Row(),       // 75, the mouse's hit turned into the player's action
    RaCPosCorrectNTF::Row(), // 151
    RaCOtherMove::Row(),     // 153
    RaCMyMove::Row(),        // 98
    RaCMyGoEvent::Row(),     // 342
    RaCMyStop::Row(),        // 103
    RA_RELAY_EVENT_ROWS, // the state, item and weapon frame events
    RaCDie::Row(),              // 154
    RaCRevival::Row(),          // 112
    RaCWarpANS::Row(),          // 165
    RaCWarpResultNTF::Row(),    // 166
    RaCTriggerActionNTF::Row(), // 167
    RaCDestroyObject::Row(),    // 168
    RaCPlayedRTMovie::Row(),    // 86
    RaCNPCInfoEvent::Row(),   // 163
    RaCTradeWithNPC::Row(),   // 161
    RaCNPCDialogEvent::Row(), // 162
    RaCNPCEventCoupon::Row(), // 351
    RaCQuestEvent::Row(),     // 181
    RaCGradeUpEvent::Row(),   // 182
    RaCObjectEvent::Row(),    // 201
    RA_GAME_EVENT_ROWS, // episodes, lobby, school, trade, hunting field, community and chat
    RaCOtherSkillProcess::Row(), // 135
    RaCMySkillProcess::Row(),    // 134
    {-1, nullptr, nullptr, nullptr},
};
// clang-format on

// The table is the event factory's from the library's load on.
const struct RaEventClassesSetUp
{
    RaEventClassesSetUp()
    {
        RaSetEventClasses(g_EventClasses);
    }
} g_SetUp;

// The water classes are known to the object archive library from the library's load on.
const struct RaArchiveClassesSetUp
{
    RaArchiveClassesSetUp()
    {
        ZkCWaterInfo::RegisterClasses();
    }
} g_ArchiveClasses;
} // namespace
