// RaCGameEpisodeLobbyHighScoreFrame: the lobby's ranking window (page "Lobby.mpd", group 7). The
// player picks an episode, a category and, for a team episode, whether a team ranking is shown by
// member or by team; the window asks the server for that ranking and shows the answer in its list.
// Every ranking received stays stored per episode and category with the server's serial, which each
// request sends back so that the server answers only with newer data. The store serves the episodes
// the lobby offers, handed over at lobby entry; the window holds an icon reference of table 10 for
// each of them until its unloading.
#pragma once

#include "RaCFrameCommon.h"
#include "RaIEpisodeListOwner.h"

#include "SBMSGPlainRecords.h"
#include "SbMsgRecords.h"
#include "WQMsgList.h"

#include <cstdint>
#include <vector>

class RaCGameEpisodeLobbyList;
class RaCHighScoreList;
class RaCRenderEnvIcon;

class RaCGameEpisodeLobbyHighScoreFrame : public RaCFrameCommon, public RaIEpisodeListOwner
{
  public:
    enum : int32_t
    {
        ID_CATEGORY_2 = 0x10102,
        ID_CATEGORY_1 = 0x10103,
        ID_BY_MEMBER = 0x10104,
        ID_BY_TEAM = 0x10105,
        ID_CLOSE = 0x10116,
        ID_VIEW_PICTURE = 0x10101,
        VIEW_MEMBERS = 0,
        VIEW_TEAMS = 1,
        FRAME_GROUP = 7,
        ICON_TABLE = 10,
        ICON_SIZE = 128,
        RAISE = 50, // the window sits this much above the screen's centre
    };
    typedef WQMsgList<SBMSG::EPISODE_INFO> EpisodeList;
    typedef WQMsgList<SBMSG::RANK_DATA> RankList;

    static MClassRecord s_Class; // "RaCGameEpisodeLobbyHighScoreFrame", class id 0x2087001, made from page data

    RaCGameEpisodeLobbyHighScoreFrame();
    ~RaCGameEpisodeLobbyHighScoreFrame() override;

    const MClassRecord *GetRuntimeClass() const override;

    // The episodes the store serves, with empty rankings; an empty list changes nothing.
    void SetHighScoreEpisodes(const EpisodeList *episodes);
    // The stored serial; 0 for an episode the store does not serve or a category other than 1 or 2.
    uint32_t GetRankingSerial(uint32_t episode, int category) const;
    // Replace the stored ranking or serial; nothing for an episode or category outside the store.
    void StoreRanking(uint32_t episode, int category, const RankList &ranking);
    void StoreRankingSerial(uint32_t episode, int category, uint32_t serial);
    // A copy of the stored ranking (empty outside the store).
    void GetRanking(uint32_t episode, int category, RankList *out) const;

    // The episode list's pick: the icon, a ranking request and the view.
    void OnEpisodeChosen(int episodeType) override;

    void InitFrame() override;
    // The category radios checked by the chosen category.
    void ResetFrame() override;
    // The page's unloading runs OnUnload.
    void FinishFrame() override;
    int GetGroup() override;
    // Showing runs OnShow.
    void Show(bool show) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // The icons given back, the episodes and the rankings dropped.
    void OnUnload();
    // The list from the stored ranking of the episode and category on view, and the view buttons.
    void OnShow();

    int GetView() const;
    int32_t GetCategoryButton() const;
    int32_t GetEpisode() const;
    size_t GetEpisodeCount() const;

  private:
    // The store's index of the episode and category, -1 outside it.
    int StoreIndex(uint32_t episode, int category) const;
    // The category of the chosen radio: 2, 1, or 0 for neither.
    int Category() const;
    void RequestRanking();
    void ReleaseIcons();

    RaCGameEpisodeLobbyList *m_pEpisodeList = nullptr; // a child
    RaCHighScoreList *m_pRanking = nullptr;            // a child
    int32_t m_nCategoryButton = ID_CATEGORY_2;
    int32_t m_nView = VIEW_MEMBERS;
    int32_t m_nEpisode = 0;
    std::vector<uint32_t> m_Serials; // [i + (category - 1) x n], as the server sent them
    std::vector<RankList> m_Rankings;
    EpisodeList m_Episodes;
    RaCRenderEnvIcon *m_pIcon = nullptr; // a child
    std::vector<int32_t> m_HeldIcons;    // icons of table 10 the store gave a reference for
};
