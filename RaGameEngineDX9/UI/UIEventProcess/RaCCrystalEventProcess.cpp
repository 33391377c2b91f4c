/*
 * Routes the server's crystal and stone answers to two windows, which are looked up by class name
 * for each message. ProcessMessage finds the window first and drops the answer when there is none.
 * It then casts the message to its own type and passes a success to the window, any other result
 * to ShowCrystalError or ShowReinforceError. Those two look the windows up again themselves, so
 * they do not depend on a pointer from the caller.
 */
#include "RaCCrystalEventProcess.h"

#include "RaCFrameCommon.h"
#include "RaGameAPI.h"
#include "RaSvrEventClasses.h"
#include "RaUICalls.h"

#include <cstdint>

namespace
{
const char CRYSTAL_WINDOW[] = "RaCGameCrystalFrame";
const char WEAPON_WINDOW[] = "RaCGameWeaponFrame";
const char TRADE_CART[] = "RaCGameTradeCartFrame";

// The item type id of an item reference's head: its low 24 bits, signed.
int TypeId(int32_t head)
{
    // Flipping bit 23 and subtracting its weight extends the sign of a 24-bit value without a
    // signed shift. A head of 0x05000012 gives 0x800012 - 0x800000 = 18, and 0x01FFFFFF gives
    // 0x7FFFFF - 0x800000 = -1.
    const uint32_t low = static_cast<uint32_t>(head) & 0xFFFFFFu;
    return static_cast<int>(low ^ 0x800000u) - 0x800000;
}
} // namespace

void RaCCrystalEventProcess::ShowCrystalError(int result)
{
    // These starting values serve result 10082 and every code the switch does not list. Only 10084
    // and 10085 also change the situation, the others change just the text.
    int situation = 101;
    int text = 1409; // also RC_ENCHANT_CRYSTALLIZE_WRONGTYPE (10082)
    switch (result)
    {
    case 10077:
        text = 1401;
        break;
    case 10078:
        text = 1402;
        break;
    case 10079:
        text = 1403;
        break;
    case 10080:
        text = 1404;
        break;
    case 10081:
        text = 1405;
        break;
    case 10083:
        text = 1406;
        break;
    case 10084:
        situation = 113;
        text = 1424;
        break;
    case 10085:
        situation = 111;
        text = 1423;
        break;
    default:
        break;
    }
    // Without the crystal window only the NPC line is skipped; the chat notice and the trade
    // cart's failure call still run.
    if (RaCFrameCommon *crystal = FindFrame(CRYSTAL_WINDOW))
    {
        UICallRaCNPCTradeMsgSet(UICallRaCGameCrystalFrameGetNPCKind(crystal), NPC_GROUP, situation);
        PostMsg(-7, -7, MSG_NPC_LINE, 0, DWORD_PTR(0), DWORD_PTR(0));
    }
    ChatNotice(text, NOTICE_COLOR);
    if (RaCFrameCommon *cart = FindFrame(TRADE_CART))
        UICallRaCGameTradeCartFrameOnCrystalFailed(cart);
}

void RaCCrystalEventProcess::ShowReinforceError(int result)
{
    RaCFrameCommon *weapon = FindFrame(WEAPON_WINDOW);
    if (!weapon)
        return;
    // The window learns of the failure for any result code, while the notice below needs one in
    // the range. The text follows the code's offset: 10203 gives 8001 + 2 = 8003.
    UICallRaCGameWeaponFrameOnReinforceDone(weapon, 0);
    // RC_REINFORCE_BEITEM_NOITEM (10201) to RC_REINFORCE_BEITEM_NOSPACE (10209).
    if (result >= 10201 && result <= 10209)
        ChatNotice(8001 + (result - 10201), NOTICE_COLOR);
}

int RaCCrystalEventProcess::ProcessMessage(RaCSvrEventBase *msg)
{
    switch (msg->GetID())
    {
    case RaCSvrEvent_MSG_GAME_ENCHANT_CRYSTAL_LEVEL_ANS::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_GAME_ENCHANT_CRYSTAL_LEVEL_ANS *>(msg);
        RaCFrameCommon *crystal = FindFrame(CRYSTAL_WINDOW);
        if (!crystal)
            break;
        if (body->result == SBMSG::RC_SUCCEED)
            UICallRaCGameCrystalFrameShowCrystalLevel(crystal, static_cast<int>(body->type), body->level);
        else
            ShowCrystalError(body->result);
        break;
    }
    case RaCSvrEvent_MSG_GAME_ENCHANT_CRYSTALLIZE_ANS::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_GAME_ENCHANT_CRYSTALLIZE_ANS *>(msg);
        RaCFrameCommon *crystal = FindFrame(CRYSTAL_WINDOW);
        if (!crystal)
            break;
        if (body->result == SBMSG::RC_SUCCEED)
            UICallRaCGameCrystalFrameOnCrystallized(crystal, TypeId(body->crystal.head));
        else
            ShowCrystalError(body->result);
        break;
    }
    case RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_ATTACH_STONE_ANS::MSG_ID:
    case RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_DETACH_STONE_ANS::MSG_ID:
    case RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_BREAK_STONE_ANS::MSG_ID: {
        // The three answers begin alike with their result.
        int result = 0;
        // Each answer is read through its own message type, chosen by the ID, so that the shared
        // code below needs only the plain result.
        if (msg->GetID() == RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_ATTACH_STONE_ANS::MSG_ID)
            result = static_cast<RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_ATTACH_STONE_ANS *>(msg)->result;
        else if (msg->GetID() == RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_DETACH_STONE_ANS::MSG_ID)
            result = static_cast<RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_DETACH_STONE_ANS *>(msg)->result;
        else
            result = static_cast<RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_BREAK_STONE_ANS *>(msg)->result;
        RaCFrameCommon *weapon = FindFrame(WEAPON_WINDOW);
        if (!weapon)
            break;
        if (result == SBMSG::RC_SUCCEED)
            UICallRaCGameWeaponFrameOnReinforceDone(weapon, 1);
        else
            ShowReinforceError(result);
        break;
    }
    default:
        break;
    }
    return 0;
}
