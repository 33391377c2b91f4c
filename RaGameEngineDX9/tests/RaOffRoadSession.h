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

// The continue screen opened from the character menu and left by its back button: the menu comes
// back alone, the continue screen's panel and its avatar bar gone from the picture.
inline ::testing::AssertionResult BackFromContinue(RaSession &game)
{
    if (auto r = game.Until([] { return Shown("RaCGameAvatarMakeMenuFrame"); }, SCREEN_FRAMES, "character menu"); !r)
        return r;
    if (!game.Frames(SETTLE_FRAMES))
        return Ended();
    const RaPicture menu = game.Shot("menu-before-continue");
    if (!game.Click(ControlMiddle(GameFrame("RaCGameAvatarMakeMenuFrame"), ID_FIRST_CHARACTER)))
        return Ended();
    if (auto r = game.Until([] { return Shown("RaCGameContinueFrame") && Shown("RaCGameAvatarInfo"); }, SCREEN_FRAMES,
                            "continue screen with its avatar bar");
        !r)
        return r;
    if (!game.Frames(SETTLE_FRAMES))
        return Ended();
    game.Shot("continue-before-back");
    const RECT panel = FrameRect(GameFrame("RaCGameContinueFrame")), bar = FrameRect(GameFrame("RaCGameAvatarInfo"));
    if (!game.Click(ControlMiddle(GameFrame("RaCGameContinueFrame"), 99073 /* back */)))
        return Ended();
    // The fade to white and back runs 1.4 s.
    if (!game.Frames(30))
        return Ended();
    if (auto r = game.Until([] { return Shown("RaCGameAvatarMakeMenuFrame"); }, SCREEN_FRAMES, "character menu again");
        !r)
        return r;
    if (!game.Frames(2 * SETTLE_FRAMES))
        return Ended();
    const RaPicture back = game.Shot("menu-after-back");
    for (const auto &[rect, what] : {std::pair{panel, "continue screen's panel"}, std::pair{bar, "avatar bar"}})
        if (const double stays = ChangedShare(menu, back, rect); stays > 0.02)
            return ::testing::AssertionFailure() << "after Back, " << int(stays * 100) << "% of the " << what
                                                 << " differs from the menu as it first showed: it is still drawn";
    return ::testing::AssertionSuccess();
}

// The mean brightness (0 to 765) of a rectangle of a picture of the screen.
inline double Brightness(const RaPicture &picture, const RECT &rect)
{
    double sum = 0.0;
    int all = 0;
    for (int y = std::max<int>(0, rect.top); y < std::min<int>(picture.height, rect.bottom); ++y)
        for (int x = std::max<int>(0, rect.left); x < std::min<int>(picture.width, rect.right); ++x, ++all)
        {
            const uint32_t c = picture.At(x, y);
            sum += double((c >> 16) & 0xFF) + double((c >> 8) & 0xFF) + double(c & 0xFF);
        }
    return all ? sum / all : 0.0;
}

// The field entered after the join, watched frame by frame where the main menu stands: the field
// comes out of the dark once and stays; it never shows and goes dark again before the player plays.
inline ::testing::AssertionResult FieldEnteredInOneShowing(RaSession &game, ProtoServer &server)
{
    const RECT menu = {720, 670, 1024, 768};
    std::vector<double> seen;
    bool loaded = false;
    for (int frame = 0, after = 0; after < 3 * SETTLE_FRAMES; ++frame)
    {
        if (frame > SCREEN_FRAMES)
            return ::testing::AssertionFailure() << "the field is not loaded after " << frame << " frames";
        if (!game.Frame())
            return Ended();
        std::this_thread::sleep_for(std::chrono::milliseconds(SERVER_SLICE_MS));
        loaded = loaded || FindFrame(server.GetFrames(), MSG_GAME_FIELD_LOADING_DONE_NTF).id != 0;
        after += loaded ? 1 : 0;
        seen.push_back(Brightness(RaReadBackBuffer(), menu));
    }
    game.Shot("field");
    const double shown = seen.back();
    if (shown < 100.0)
        return ::testing::AssertionFailure() << "the field shows no main menu where it stands (" << shown << ")";
    size_t first = 0;
    while (first < seen.size() && seen[first] < 0.8 * shown)
        ++first;
    for (size_t i = first; i < seen.size(); ++i)
        if (seen[i] < 0.5 * shown)
            return ::testing::AssertionFailure()
                   << "the field showed at frame " << first << " and went dark again at frame " << i << " ("
                   << int(seen[i]) << " of " << int(shown) << ")";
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
