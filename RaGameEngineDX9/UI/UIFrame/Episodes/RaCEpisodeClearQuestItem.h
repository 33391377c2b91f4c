// RaCEpisodeClearQuestItem: the quest items an ordinary episode gave (five icons) and the trash
// icon of the episode-clear screen (page "EpisodeClearResult.mpd"). An item dropped on the trash
// asks the confirm box (kind 11) when it may be dumped, whose yes reaches the frame the item came
// from. The icons hold one reference of the icon table each until they are replaced or the page
// unloads.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCFrameCommon.h"
#include "RaITEMINFO.h"

#include "SBMSGPlainRecords.h"
#include "WQMsgList.h"

#include <cstdint>
#include <vector>

class RaCEpisodeClearQuestItem : public RaCFrameCommon, public RaCAccessGameDetails
{
  public:
    enum : int32_t
    {
        ID_QUEST_ITEM = 103569, // 5 icons
        ID_TRASH = 103574,
        QUEST_ITEMS = 5,
        POS_X = 473,
        POS_Y = 540,
        ORDER = 151,
        CONFIRM_DUMP = 11,
        TEXT_NOT_DUMPABLE = 1603,
        TOOLTIP_X = 490,
        TOOLTIP_Y = 230,
        FLAG_NOT_DUMPABLE = 2,
    };
    typedef WQMsgList<SBMSG::ITEM_REF> ItemRefList;

    static MClassRecord s_Class; // "RaCEpisodeClearQuestItem", class id 0x2088502, made from page data

    RaCEpisodeClearQuestItem();
    ~RaCEpisodeClearQuestItem() override;

    const MClassRecord *GetRuntimeClass() const override;
    // Group 5, its page's ("EpisodeClearResult.mpd"): the page's load makes it hidden, its unload destroys it.
    int GetGroup() override;
    // The base's, at (473, 540) with order 151; the icons emptied.
    void InitFrame() override;
    // The icon references given back (the page unloads).
    void FinishFrame() override;
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;
    bool OnLButtonUp(const POINT *pt) override;

    // MSG_GAME_EPISODE_QUEST_ITEM_NTF's list: the first five shown and kept (null shows none).
    void SetQuestItems(const ItemRefList *items);
    const std::vector<RaITEMINFO> &GetQuestItems() const;

    // Whether the episode-clear trash takes the item: belongings neither worn nor in use and
    // consumables whose record allows it, quest and enchant items always; a missing record or any
    // other kind never.
    static bool MayDump(const RaITEMINFO &item);

  private:
    void ReleaseIcons();
    MIBase2D *ChildAt(const POINT *pt);
    void DropOnTrash(const RaITEMINFO &dragged, int state);

    std::vector<RaITEMINFO> m_QuestItems;
};
