// The episode result stores and the episode-clear frames in the UI core's call table: the stores
// through their instances, which live here for the whole run; each frame through the frame the
// caller found (another class does nothing). The result bodies are the received messages' own; the
// quest item list is MSG_GAME_EPISODE_QUEST_ITEM_NTF's WQMsgList of ITEM_REF. The UI texture
// table's releases and the trigger sound's music stop have no screen of their own: they are
// filled here with the clear screens, which use them.
#include "RaCEpisodeClearOkFrame.h"
#include "RaCEpisodeClearQuestItem.h"
#include "RaCEpisodeClearResult.h"
#include "RaCEpisodeResultData.h"
#include "RaCRaceResultData.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaUICallFills.h"

#include "RaIUITextureDB.h"

#include "SbMsgGame.h"

namespace
{
typedef RaCEpisodeClearResult Result;
typedef RaCEpisodeClearQuestItem QuestItem;
typedef RaCEpisodeClearOkFrame OkFrame;

// The two stores, made when the game library loads.
RaCEpisodeResultData s_EpisodeResultData;
RaCRaceResultData s_RaceResultData;

template <auto Operation, class... Args> void OnStore(Args... args)
{
    if (RaCEpisodeResultData *store = RaCEpisodeResultData::GetInstance())
        (store->*Operation)(args...);
}
} // namespace

void FillEpisodeClearCalls(RaUICALLS &calls)
{
    calls.pfnRaCEpisodeResultDataClear = &OnStore<&RaCEpisodeResultData::ClearOthers>;
    calls.pfnRaCEpisodeResultDataSetResult = [](const void *body) {
        OnStore<&RaCEpisodeResultData::SetEpisodeResult>(static_cast<const SBMSG::MSG_GAME_EPISODE_RESULT_NTF *>(body));
    };
    calls.pfnRaCEpisodeResultDataSetLastExp = &OnStore<&RaCEpisodeResultData::SetLastExp, int>;
    calls.pfnRaCEpisodeResultDataSetLevel = &OnStore<&RaCEpisodeResultData::AddLevelUp, int, int, int>;
    calls.pfnRaCEpisodeResultDataClearLevel = &OnStore<&RaCEpisodeResultData::ClearLevelUps>;
    calls.pfnRaCRaceResultDataSetResult = [](const void *body) {
        if (RaCRaceResultData *store = RaCRaceResultData::GetInstance())
            store->SetRaceResult(static_cast<const SBMSG::MSG_GAME_RACE_EPISODE_RESULT_NTF *>(body));
    };
    calls.pfnRaCEpisodeClearResultFill = &OnFrame<Result, &Result::Fill>;
    calls.pfnRaCEpisodeClearResultConfirmDump = &OnFrame<Result, &Result::ConfirmDump>;
    calls.pfnRaCEpisodeClearQuestItemSetItems = [](RaCFrameCommon *frame, const void *items) {
        if (QuestItem *window = As<QuestItem>(frame))
            window->SetQuestItems(static_cast<const QuestItem::ItemRefList *>(items));
    };
    // The trash asks for the result frame's dumps only; quest items are never dragged.
    calls.pfnRaCEpisodeClearQuestItemConfirmDump = [](RaCFrameCommon *) {};
    calls.pfnRaCEpisodeClearOkFrameEnable = &OnFrame<OkFrame, &OkFrame::EnableOk, int>;
    calls.pfnRaCUITextureStoreFreeUnusedTextures = [] {
        if (RaIUITextureDB *table = GetUITexDB())
            table->FreeUnusedTextures();
    };
    calls.pfnRaCUITextureStoreReleaseEpisodeTextures = [] {
        if (RaIUITextureDB *table = GetUITexDB())
            table->ReleaseEpisodeTextures();
    };
    calls.pfnRaCTriggerSoundStopMusic = [] {
        if (g_RaGameCalls.pfnActStopBGM)
            g_RaGameCalls.pfnActStopBGM();
    };
}
