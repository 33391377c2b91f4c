// What the roads off the scripted ones need beyond the session's harness (RaSessionRun.h): a trade
// proposed through a character's context menu, and the field's keys tried.
#pragma once

#include "RaSessionRun.h"

namespace RaOffRoad
{
// A trade proposed to a character of the field through its context menu's trade entry; the server
// gets the proposal naming it.
inline ::testing::AssertionResult ProposeTrade(RaSession &game, ProtoServer &server, int character)
{
    const size_t from = server.GetFrames().size();
    if (auto r = game.Until([character] { return StandsInView(character); }, SCREEN_FRAMES, "the partner in view"); !r)
        return r;
    if (!game.RightClick(CharacterPoint(character)) || !game.Frames(5))
        return Ended();
    if (auto r = game.Until([] { return Shown("RaCGameCharContextMenu"); }, SETTLE_FRAMES, "context menu"); !r)
        return r;
    if (!game.Click(NamedMiddle(GameFrame("RaCGameCharContextMenu"), "char_context_menu_exchange")))
        return Ended();
    if (auto r = game.Received(server, 31019 /* MSG_GAME_TRADE_PROPOSE_NTF */, "trade proposal", from); !r)
        return r;
    const ProtoFrame proposal = FindFrame(server.GetFrames(), 31019, from);
    if (Int32At(proposal.body, 0) != character)
        return ::testing::AssertionFailure() << "the proposal goes to " << Int32At(proposal.body, 0);
    return ::testing::AssertionSuccess();
}

// The inventory opened by its key I and closed by it again: the field's keys are the player's.
inline ::testing::AssertionResult KeysAnswer(RaSession &game, const char *when)
{
    if (Shown("RaCGameInvenFrame") && (!game.Press(SDL_SCANCODE_I) || !game.Frames(SETTLE_FRAMES)))
        return Ended();
    if (!game.Press(SDL_SCANCODE_I))
        return Ended();
    if (auto r = game.Until([] { return Shown("RaCGameInvenFrame"); }, SETTLE_FRAMES, "the inventory by its key"); !r)
        return r << " " << when;
    // The main menu takes a second choice half a second after the first.
    if (!game.Frames(SETTLE_FRAMES) || !game.Press(SDL_SCANCODE_I))
        return Ended();
    if (auto r =
            game.Until([] { return !Shown("RaCGameInvenFrame"); }, SETTLE_FRAMES, "the inventory closed by its key");
        !r)
        return r << " " << when << "; open menu " << g_RaUICalls.pfnRaCGameMainMenuFrameGetOpenMenu() << ", details 7 "
                 << GetGameDetail(7) << ", 8 " << GetGameDetail(8) << ", 14 " << GetGameDetail(14);
    return ::testing::AssertionSuccess();
}
} // namespace RaOffRoad
