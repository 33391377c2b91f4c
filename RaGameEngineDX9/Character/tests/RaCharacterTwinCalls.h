// The character entries of the table of calls as the game library fills them, for tests whose
// characters are driven by the 3D library's stand-in: what a twin asks of its character (is it one,
// its space scope, the motions of its queue, their execution, commands, take key frames and a
// walk's move information).
#pragma once

#include "RaCCharacter.h"
#include "RaGameCalls.h"
#include "RaSMoveInfo.h"

#include "QxCParamNode.h"
#include "VaIGameCallbacks.h"

#include <cstring>

inline RaCCharacter *RaTwinCallsCharacter(QxIObject *object)
{
    return dynamic_cast<RaCCharacter *>(object);
}

inline void RaUseCharacterTwinCalls()
{
    g_RaGameCalls.pfnIsCharacter = [](QxIObject *object) { return RaTwinCallsCharacter(object) ? 1 : 0; };
    g_RaGameCalls.pfnGetSpaceScope = [](QxIObject *object) { return RaTwinCallsCharacter(object)->GetSpaceScope(); };
    g_RaGameCalls.pfnTakeCharacterMotion = [](QxIObject *object, int slot, VACHARMOTION &motion) {
        RaCMotionStateMgr *manager = RaTwinCallsCharacter(object)->GetMotionStateMgr();
        manager->Update();
        const RaMOTIONSTATEDATA *entry = manager->GetMotionStateData(slot);
        if (!entry || entry->kind != RAMOTIONSTATE_MSG)
            return 0;
        const auto *msg = static_cast<const RaMOTIONSTATEMSG *>(entry->data);
        motion = {0, msg->motion, msg->param, 0};
        return 1;
    };
    g_RaGameCalls.pfnExecuteCharacterMotion = [](QxIObject *object, int slot) {
        RaCCharacter *character = RaTwinCallsCharacter(object);
        character->ExecuteMotionState(character->GetMotionStateMgr()->GetMotionStateData(slot), 1);
    };
    g_RaGameCalls.pfnChangeCharacterMotion = [](QxIObject *object, int command) {
        RaTwinCallsCharacter(object)->ChangeMotionState(command, 0);
    };
    g_RaGameCalls.pfnGoNextTakeObjectState = [](QxIObject *object) {
        RaTwinCallsCharacter(object)->GoNextTakeObjectState();
    };
    g_RaGameCalls.pfnGetCharacterMoveInfo = [](QxIObject *object, int slot, void *info, size_t size) {
        const RaMOTIONSTATEDATA *entry = RaTwinCallsCharacter(object)->GetMotionStateMgr()->GetMotionStateData(slot);
        const auto *msg =
            entry && entry->kind == RAMOTIONSTATE_MSG ? static_cast<const RaMOTIONSTATEMSG *>(entry->data) : nullptr;
        const auto *node = msg ? reinterpret_cast<const QxCParamNode *>(msg->value1) : nullptr;
        if (!node || msg->motion != 102 || size != sizeof(RaSMoveInfo))
            return 0;
        std::memcpy(info, node->pBuffer, size);
        return 1;
    };
}
