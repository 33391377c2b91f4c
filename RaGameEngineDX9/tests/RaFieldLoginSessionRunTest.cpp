// The field-login road of a session (RaSessionRun.h) against session-field-login.txt: Mina stands in
// the field beside Rin and speaks; the game server answers with the login server's messages (an
// authentication answer without a character, one for another character, a kick-out notice) and
// then Rin's line. Mina stays herself: Rin is still beside her, the game stays in the field and
// Mina's next line carries her name.
#include "RaSessionRun.h"

namespace
{
const int MINA = 1001;

// Mina as she entered the field: her avatar, Rin drawn beside her, the field's windows and no
// login screen.
::testing::AssertionResult StillInTheField()
{
    if (!CharacterOf(MINA))
        return ::testing::AssertionFailure() << "Mina's avatar is gone";
    if (!StandsInView(RIN))
        return ::testing::AssertionFailure() << "Rin is no longer in view";
    if (Shown("RaCGameLoginAnna") || !Shown("RaCGameMainMenuFrame"))
        return ::testing::AssertionFailure() << "the field's windows are gone";
    return ::testing::AssertionSuccess();
}
} // namespace

TEST(RaFieldLoginSession, LoginAnswersFromTheGameServerLeaveThePlayerInTheField)
{
    RaShotBook shots(PlatformModuleFolder(), "session-field-login");
    RaSessionRun s;
    ASSERT_TRUE(s.Start("session-field-login.txt"));
    RaSession game(s.run, s.login, &s.game, shots);
    ASSERT_TRUE(RaEnterField(game, s.login, s.game));
    game.PlaySteps({
        {1, "Rin stands beside Mina",
         [&]() -> ::testing::AssertionResult {
             if (auto r = game.Until([] { return StandsInView(RIN); }, SCREEN_FRAMES, "Rin in view"); !r)
                 return r;
             game.Shot("rin");
             return StillInTheField();
         }},
        {2, "Mina speaks; the server's login answers change nothing, Rin's line comes",
         [&]() -> ::testing::AssertionResult {
             if (auto r = RaSayLine(game, s.game, "Hello, Rin."); !r)
                 return r;
             if (auto r = game.Until([] { return !PublicChatLinesEndingIn("See you, Mina.").empty(); }, SCREEN_FRAMES,
                                     "Rin's line");
                 !r)
                 return r;
             if (!game.Frames(SETTLE_FRAMES))
                 return Ended();
             game.Shot("after-login-answers");
             if (auto r = StillInTheField(); !r)
                 return r;
             if (game.LogTail().find("not the login link of a login under way; dropped") == std::string::npos)
                 return ::testing::AssertionFailure() << "the login answers are not reported dropped:\n"
                                                      << game.LogTail();
             return ::testing::AssertionSuccess();
         }},
        {3, "Mina's next line carries her name",
         [&]() -> ::testing::AssertionResult {
             if (auto r = RaSayLine(game, s.game, "Still here."); !r)
                 return r;
             if (!game.Frames(5))
                 return Ended();
             game.Shot("named-line");
             const std::vector<std::string> lines = PublicChatLinesEndingIn("> Still here.");
             if (lines.size() != 1 || lines[0] != "Mina> Still here.")
                 return ::testing::AssertionFailure()
                        << "her line reads \"" << (lines.empty() ? std::string() : lines[0]) << "\"";
             return StillInTheField();
         }},
    });
    EXPECT_TRUE(s.Verdicts());
    EXPECT_EQ("", RaMissingTextLines(s.run.m_Log.Text())) << "texts the sample install's table lacks";
}
