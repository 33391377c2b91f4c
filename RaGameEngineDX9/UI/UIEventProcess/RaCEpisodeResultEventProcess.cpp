/*
 * Collects experience and level notices, then swaps the game's windows for a result screen. Which
 * way a notice goes depends on IsTeamEpisode: team play updates the score frame directly,
 * otherwise the values go into the episode result data. OnEpisodeResult and OnRaceResult hide the
 * game's controls, store the message body, fill the frames, show them in a fixed order and end in
 * FinishResultScreen. OnDone undoes that state once the server reports success. Frames are looked
 * up by class name at each use, and a missing one is skipped.
 */
#include "RaCEpisodeResultEventProcess.h"

#include "RaAVATARINFO.h"
#include "RaCControl.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaCFrameCommon.h"
#include "RaCFrameRoot.h"
#include "RaCResizeFrame.h"
#include "RaCUIMgr.h"
#include "RaGameCalls.h"
#include "RaSvrEventClasses.h"
#include "RaUICalls.h"

#include <iterator>

const char RaCEpisodeResultEventProcess::MUSIC_FANFARE[] = "Sorbeting_Fanfare (edit).mp3";

namespace
{
const char SCORE_FRAME[] = "RaCContestEpisodeScoreFrame";
const char OK_FRAME[] = "RaCEpisodeClearOkFrame";

enum
{
    EXIT_BLOCKED = 1,
    EXIT_FREE = 0
};

// No episode manager counts as no team play, so the notices then go to the result data.
bool IsTeamEpisode()
{
    RaCEpisodeInfoMgr *episode = RaCEpisodeInfoMgr::GetSingletonPtr();
    return episode && episode->IsTeamPlay();
}

// A null name means stop the music. Both game calls are function pointers that may be unset, in
// which case nothing happens.
void PlayMusic(const char *name)
{
    if (name)
    {
        if (g_RaGameCalls.pfnActChangeBGM)
            g_RaGameCalls.pfnActChangeBGM(name);
    }
    else if (g_RaGameCalls.pfnActStopBGM)
        g_RaGameCalls.pfnActStopBGM();
}

// The order of the entries is the order in which ShowInOrder shows the frames. The count is taken
// from the array, so an entry can be added without another change.
const char *const EPISODE_RESULT_FRAMES[] = {
    "RaCEpisodeClearResult", "RaCEpisodeClearQuestItem", "RaCEpisodeClearMyStats", "RaCGameCommonBackFrame",
    "RaCTitleNameFrame",     "RaCEpisodeClearOkFrame",   "RaCGameInvenFrame"};
const char *const RACE_RESULT_FRAMES[] = {"RaCGameCommonBackFrame",      "RaCContestEpisodeEntryListFrame",
                                          "RaCContestEpisodeScoreFrame", "RaCEpisodeTopRankFrame",
                                          "RaCTitleNameFrame",           "RaCEpisodeClearMyAvatarFrame",
                                          "RaCEpisodeClearOkFrame"};
} // namespace

// Does nothing without a control or when the control has no element with this id, so callers need
// no checks of their own.
void RaCEpisodeResultEventProcess::SetElementVisible(int id, bool visible) const
{
    if (RaCResizeFrame *element = m_pGameControl ? m_pGameControl->FindResizeFrame(id) : nullptr)
        element->SetVisible(visible);
}

void RaCEpisodeResultEventProcess::ShowInOrder(const char *const *classes, int count) const
{
    for (int i = 0; i < count; ++i)
        ShowFrame(classes[i]);
}

// The common end of both result screens: the chat on its first log, the exits blocked until the
// server confirms, the fanfare.
void RaCEpisodeResultEventProcess::FinishResultScreen() const
{
    UICallRaCChatWindowSelectFirstLog();
    UICallRaCExitFrameMgrSetExitFrameState(EXIT_BLOCKED);
    PlayMusic(MUSIC_FANFARE);
}

// Needs the player's record from UI object slot 7; without the UI manager or that record the
// notice is dropped, for team play and otherwise.
void RaCEpisodeResultEventProcess::OnExp(RaCSvrEventBase *msg)
{
    const auto *body = static_cast<RaCSvrEvent_MSG_GAME_CHAR_EXP_NTF *>(msg);
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    const auto *mine = ui ? static_cast<const RaMYAVATARINFO *>(ui->GetUIObjectSlotValue(SLOT_SCORE)) : nullptr;
    if (!mine)
        return;
    if (IsTeamEpisode())
    {
        if (m_pGameControl)
        {
            // Both loads come before the lookup of the score frame, so the lookup sees whatever
            // they add.
            m_pGameControl->LoadEpisodeClear(EPISODECLEAR_MPD_COMMON);
            m_pGameControl->LoadEpisodeClear(EPISODECLEAR_MPD_RANKING);
        }
        if (RaCFrameCommon *frame = FindFrame(SCORE_FRAME))
            UICallRaCContestEpisodeScoreFrameSetExp(frame, mine->expMax, mine->exp, body->expUp);
    }
    else
        UICallRaCEpisodeResultDataSetLastExp(body->expUp);
}

void RaCEpisodeResultEventProcess::OnLevelUp(RaCSvrEventBase *msg)
{
    const auto *body = static_cast<RaCSvrEvent_MSG_GAME_CHAR_LV_UP_NTF *>(msg);
    // Unlike OnExp this needs no player record, because the message itself carries the level, the
    // experience and its maximum.
    if (IsTeamEpisode())
    {
        if (RaCFrameCommon *frame = FindFrame(SCORE_FRAME))
            UICallRaCContestEpisodeScoreFrameSetLevel(frame, body->level, body->exp, body->expMax);
        return;
    }
    UICallRaCEpisodeResultDataSetLevel(body->level, body->exp, body->expMax);
    UICallRaCEpisodeResultDataSetLastExp(body->exp);
}

// Serves both confirmations, the booty box and the race result. On failure the result screen, its
// music and the blocked exits stay as they are, and the OK frame is enabled again so that the
// player can confirm once more.
void RaCEpisodeResultEventProcess::OnDone(int result)
{
    if (result != SBMSG::RC_SUCCEED)
    {
        if (RaCFrameCommon *box = FindFrame("RaCGameError1Frame"))
            UICallRaCGameError1FrameShowError(box, ERROR_DONE_FAILED);
        if (RaCFrameCommon *ok = FindFrame(OK_FRAME))
            UICallRaCEpisodeClearOkFrameEnable(ok, 1);
        return;
    }
    PlayMusic(nullptr);
    SetElementVisible(ELEMENT_LOGIN_BACK, false);
    UICallRaCChatWindowSelectFirstLog();
    UICallRaCExitFrameMgrSetExitFrameState(EXIT_FREE);
    UICallRaCUITextureStoreReleaseEpisodeTextures();
}

void RaCEpisodeResultEventProcess::OnEpisodeResult(RaCSvrEventBase *msg)
{
    // The shop is closed through its own close call, and only while visible, before all controls
    // are hidden below.
    if (RaCFrameCommon *shop = FindFrame("RaCGameNPCItemBuyFrame"))
        if (shop->IsVisible())
            UICallRaCGameNPCItemBuyFrameClose(shop);
    if (m_pGameControl)
    {
        m_pGameControl->LoadEpisodeClear(EPISODECLEAR_MPD_COMMON);
        m_pGameControl->LoadEpisodeClear(EPISODECLEAR_MPD_RESULT);
        // Hiding everything has to come before ShowInOrder at the end; afterwards it would hide
        // the result frames as well. The two elements below are also set after it for that reason.
        m_pGameControl->HideControlAll();
    }
    SetElementVisible(ELEMENT_LOADING, false);
    SetElementVisible(ELEMENT_LOGIN_BACK, true);
    UICallRaCUITextureStoreFreeUnusedTextures();
    // The old result is cleared before the new one is stored; in the other order the new result
    // would be lost.
    UICallRaCEpisodeResultDataClear();
    // The message is cast to its own class first and from there to its Body, so the compiler
    // adjusts the pointer to where the body lies in the object.
    UICallRaCEpisodeResultDataSetResult(static_cast<const RaCSvrEvent_MSG_GAME_EPISODE_RESULT_NTF::Traits::Body *>(
        static_cast<RaCSvrEvent_MSG_GAME_EPISODE_RESULT_NTF *>(msg)));
    UICallRaCTitleNameFrameSetTitleState(TITLE_EPISODE_RESULT);
    // The frame is filled from the data stored above, so this has to follow SetResult, and it
    // comes before the frame is shown.
    if (RaCFrameCommon *result = FindFrame("RaCEpisodeClearResult"))
        UICallRaCEpisodeClearResultFill(result);
    ShowInOrder(EPISODE_RESULT_FRAMES, static_cast<int>(std::size(EPISODE_RESULT_FRAMES)));
    FinishResultScreen();
}

// Follows the same path as OnEpisodeResult: hide, store the body, fill, show, finish. The three
// fill calls receive only their frame and no message data, so the race result must be stored
// before them.
void RaCEpisodeResultEventProcess::OnRaceResult(RaCSvrEventBase *msg)
{
    if (m_pGameControl)
        m_pGameControl->HideControlAll();
    HideFrame("RaCGameMinimapFrame");
    SetElementVisible(ELEMENT_LOADING, false);
    SetElementVisible(ELEMENT_LOGIN_BACK, true);
    UICallRaCUITextureStoreFreeUnusedTextures();
    UICallRaCRaceResultDataSetResult(static_cast<const RaCSvrEvent_MSG_GAME_RACE_EPISODE_RESULT_NTF::Traits::Body *>(
        static_cast<RaCSvrEvent_MSG_GAME_RACE_EPISODE_RESULT_NTF *>(msg)));
    UICallRaCTitleNameFrameSetTitleState(TITLE_RACE_RESULT);
    if (RaCFrameCommon *frame = FindFrame(SCORE_FRAME))
        UICallRaCContestEpisodeScoreFrameFill(frame);
    if (RaCFrameCommon *frame = FindFrame("RaCEpisodeTopRankFrame"))
        UICallRaCEpisodeTopRankFrameFill(frame);
    if (RaCFrameCommon *frame = FindFrame("RaCContestEpisodeEntryListFrame"))
        UICallRaCContestEpisodeEntryListFrameFill(frame);
    if (m_pGameControl)
        m_pGameControl->LoadEpisodeClear(EPISODECLEAR_MPD_RANKING);
    ShowInOrder(RACE_RESULT_FRAMES, static_cast<int>(std::size(RACE_RESULT_FRAMES)));
    FinishResultScreen();
}

int RaCEpisodeResultEventProcess::ProcessMessage(RaCSvrEventBase *msg)
{
    switch (msg->GetID())
    {
    case RaCSvrEvent_MSG_GAME_CHAR_EXP_NTF::MSG_ID:
        OnExp(msg);
        break;
    case RaCSvrEvent_MSG_GAME_CHAR_LV_UP_NTF::MSG_ID:
        OnLevelUp(msg);
        break;
    case RaCSvrEvent_MSG_GAME_EPISODE_RESULT_NTF::MSG_ID:
        OnEpisodeResult(msg);
        break;
    case RaCSvrEvent_MSG_GAME_BOOTY_BOX_DONE_ANS::MSG_ID:
        OnDone(static_cast<RaCSvrEvent_MSG_GAME_BOOTY_BOX_DONE_ANS *>(msg)->result);
        break;
    case RaCSvrEvent_MSG_GAME_RACE_EPISODE_RESULT_DONE_ANS::MSG_ID:
        OnDone(static_cast<RaCSvrEvent_MSG_GAME_RACE_EPISODE_RESULT_DONE_ANS *>(msg)->result);
        break;
    // Loads the result layout itself, so the quest items do not depend on the result notice having
    // come first.
    case RaCSvrEvent_MSG_GAME_EPISODE_QUEST_ITEM_NTF::MSG_ID:
        if (m_pGameControl)
            m_pGameControl->LoadEpisodeClear(EPISODECLEAR_MPD_RESULT);
        if (RaCFrameCommon *frame = FindFrame("RaCEpisodeClearQuestItem"))
            UICallRaCEpisodeClearQuestItemSetItems(
                frame, &static_cast<RaCSvrEvent_MSG_GAME_EPISODE_QUEST_ITEM_NTF *>(msg)->questItems);
        break;
    case RaCSvrEvent_MSG_GAME_RACE_EPISODE_RESULT_NTF::MSG_ID:
        OnRaceResult(msg);
        break;
    default: // the bonus item notice changes nothing here
        break;
    }
    return 0;
}

// Uses neither the control nor any frame, so it does not depend on them still being there when the
// control ends.
void RaCEpisodeResultEventProcess::OnControlFinish()
{
    UICallRaCTriggerSoundStopMusic();
    UICallRaCEpisodeResultDataClearLevel();
}
