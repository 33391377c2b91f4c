// RaCItemDescData: the one description record that the item status tooltip and its parts read. A
// window asks GetItemDescKind for an item's layout kind, then SetItemDescData fills the record with
// the item, its name and description, its requirements from the item tables and the bonuses of
// the reinforcement stones attached to it, so the tooltip parts only read and format. The
// in-game control makes the one instance (published through g_pItemDescData) and deletes it.
#pragma once

#include "RaCItemDescText.h"
#include "RaITEMINFO.h"

#include <cstdint>
#include <string>
#include <vector>

struct RaReinforceStoneInfo;

class RaCItemDescData
{
  public:
    enum : int32_t
    {
        STAT_COUNT = 4,
        SECONDARY_COUNT = 8,
        STONE_SLOTS = 5,
        STONE_ICON_KIND = 3,
        // Layout kinds.
        LAYOUT_BELONGING_RAGE = 1,
        LAYOUT_BELONGING = 2,
        LAYOUT_PREMIUM_RAGE = 3,
        LAYOUT_PREMIUM = 4,
        LAYOUT_BELONGING_STONES_RAGE = 5,
        LAYOUT_BELONGING_STONES = 6,
        LAYOUT_PREMIUM_STONES_RAGE = 7,
        LAYOUT_PREMIUM_STONES = 8,
        LAYOUT_STONE = 9,
        LAYOUT_ITEM_TOOLTIP = 12,
        // Stone-tooltip sides.
        SIDE_IN_PLACE = 13,
        SIDE_LEFT = 14,
        SIDE_RIGHT = 15,
        // Display contexts.
        CONTEXT_COMMON = 16,
        CONTEXT_AUCTION = 17,
        CONTEXT_OTHER_CHARACTER = 18,
    };

    // The defaults, and the global instance pointer set.
    RaCItemDescData();
    // The stone icons given back, the global instance pointer cleared (when it is this one).
    ~RaCItemDescData();
    RaCItemDescData(const RaCItemDescData &) = delete;
    RaCItemDescData &operator=(const RaCItemDescData &) = delete;

    // Called right after construction; nothing to do.
    void Init(void *control);
    // The stone icons given back; nothing described (kind -1, item, texts and requirements zero),
    // context 16, no auction text. Layout kind and side keep their values.
    void Reset();
    // Fills the record for the item (a null item leaves it as it is).
    void SetItemDescData(const RaITEMINFO *item, int layout, int side, int context);
    // The item's layout kind: 1 to 9 for the status tooltip, 12 for the item tooltip, 0 for null.
    static int GetItemDescKind(const RaITEMINFO *item);
    // 1 when any of the described item's five stone slots holds a stone.
    int HasStone() const;

    void SetAuctionText(const std::string &text);
    std::string GetAuctionText() const;
    // The stone ids whose icons the record holds a reference on, in slot order.
    const std::vector<int32_t> &GetTakenStoneIcons() const;

    int32_t m_nLayoutKind;
    int32_t m_nSide;
    RaITEMINFO m_Item;
    int32_t m_nItemKind; // -1: nothing described
    char m_szName[RA_ITEM_NAME_BYTES];
    char m_szDesc[RA_ITEM_DESC_BYTES];
    int32_t m_nSchoolReq;
    int32_t m_nGenderReq;
    int32_t m_nGradeReq;
    int32_t m_nLevelReq;
    int32_t m_nPrimarySums[STAT_COUNT];
    // Stone columns 15, 18, 21, 16, 19, 17, 22, 20 in this order.
    int32_t m_nSecondarySums[SECONDARY_COUNT];
    int32_t m_nStatReqs[STAT_COUNT];
    int32_t m_nRageSkill;
    int32_t m_nContext;

  private:
    void ClearRequirements();
    void TakeStoneIcons();
    void GiveBackStoneIcons();
    // The stones of the item's first count slots (count bounded to 0 to 5).
    void AddStones(int count);
    // The stone's primary and secondary bonuses added to the sums.
    void AddBonuses(const RaReinforceStoneInfo &stone);

    std::string m_AuctionText;
    std::vector<int32_t> m_StoneIcons;
};

// The one instance while it lives; null otherwise.
extern RaCItemDescData *g_pItemDescData;
