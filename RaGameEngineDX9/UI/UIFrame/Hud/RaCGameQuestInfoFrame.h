// RaCGameQuestInfoFrame and RaCQuestList: the quest window of page "Quest.mpd" (group 20), made from
// page data. The list holds the player's accepted quests (the five ids of RaMYAVATARINFO in UI
// object slot 7) as of the last reset, coloured by the quest's level against the player's (slot 6).
// The window shows the selected quest's name, its giving and receiving NPCs, its two texts, its
// money and item rewards, and its money and item conditions with a mark telling whether the
// inventory (slot 1) already holds enough; its give-up button asks the confirm box. Each reward and
// condition entry holds one reference on its icon texture while the quest is shown.
#pragma once

#include "RaCFrameCommon.h"

#include "MListBox.h"

#include <cstdint>
#include <vector>

class RaCGameQuestInfoFrame;
class RaCItemInventory;
struct RaQuestRefItem;

class RaCQuestList : public MListBox
{
  public:
    static MClassRecord s_Class; // "RaCQuestList", class id 0x2073058, made from page data

    const MClassRecord *GetRuntimeClass() const override;
    void SetOwner(RaCGameQuestInfoFrame *owner);

    // Both row vectors emptied, nothing selected.
    void Clear();
    void AddQuest(int32_t questId, uint32_t colour);
    // The selected quest's row erased; nothing selected.
    void RemoveSelected();
    // Column 0: the quest's name (at most 28 characters) in the row's colour; other cells and rows
    // outside the list keep what the kit passed in.
    void GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour) override;
    // A row whose quest the quest table knows becomes the selection and is shown by the owner; any
    // other row changes nothing.
    void SelectRow(int32_t row) override;

    int32_t GetSelectedQuest() const;
    int32_t GetQuestCount() const;
    // 0 outside the rows.
    int32_t GetQuestAt(int32_t row) const;
    uint32_t GetColourAt(int32_t row) const;

  private:
    void Recount();

    std::vector<int32_t> m_Quests;
    std::vector<uint32_t> m_Colours;
    int32_t m_nSelected = 0;
    RaCGameQuestInfoFrame *m_pOwner = nullptr; // not owned
};

class RaCGameQuestInfoFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        GROUP = 20,
        HELP_PAGE = 214,
        ID_CLOSE = 259,
        ID_NAME = 9026,
        ID_GIVER = 9027,
        ID_TAKER = 9028,
        ID_TEXT1 = 9029,
        ID_TEXT2 = 9030,
        ID_MONEY_REWARD = 9031,
        ID_MONEY_CONDITION = 9032,
        ID_GIVE_UP = 9033,
        ID_REWARD_ICON = 0x2331,    // to 0x2335
        ID_CONDITION_ICON = 0x2336, // to 0x2339, 0x2340
        ID_QUEST_ICON = 0x2350,     // to 0x2354
        ID_CONDITION_MARK = 0x2355, // to 0x2359
        ID_MONEY_MARK = 0x2360,
        ICONS = 5,
        KIND_MONEY = 1,
        KIND_SPECIAL_REWARD = 6,
        KIND_QUEST_ICON = 8,
        CONFIRM_GIVE_UP = 8,
        SLOT_INVENTORY = 1,
        SLOT_DISPLAY = 6,
        SLOT_MY_INFO = 7,
        MARK_NONE = 0,
        MARK_REQUIRED = 1,
        MARK_HELD = 2,
    };
    enum : uint32_t
    {
        COLOUR_UNKNOWN_QUEST = 0xFF000000,
    };

    // A reward or condition of the shown quest; icon is the icon index its reference is held on
    // (the special reward's icon number for kind 6).
    struct Entry
    {
        int32_t kind = 0;
        int32_t id = 0;
        int32_t count = 0;
        int32_t icon = 0;
        bool held = false; // the icon table gave a reference
    };

    static MClassRecord s_Class; // "RaCGameQuestInfoFrame", class id 0x2082330, made from page data

    RaCGameQuestInfoFrame();
    ~RaCGameQuestInfoFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The base's, at the screen's top-right corner, the icon slots emptied, the list given its owner.
    void InitFrame() override;
    // Nothing selected, the list refilled from the accepted quests, the texts emptied.
    void ResetFrame() override;
    // The icon references given back.
    void FinishFrame() override;
    // The selected quest shown (the refresh entry point).
    void BringToFront() override;
    int GetGroup() override;
    // A reward or condition icon below its entry count: the item tooltip of its layout kind.
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // Hiding gives the icon references back; showing asks the help page of the window.
    void Show(bool show) override;

    // From the list: the quest shown.
    void ShowQuest(int32_t questId);
    // After the server accepted the give-up: the row gone, the texts emptied, nothing selected.
    void RemoveSelectedQuest();
    void ReleaseQuestIcons();

    int32_t GetSelectedQuest() const;
    RaCQuestList *GetList() const;
    const std::vector<Entry> &GetRewards() const;
    const std::vector<Entry> &GetConditions() const;

  private:
    void FillEntries(const std::vector<RaQuestRefItem> &items, Entry *money, std::vector<Entry> *entries);
    // The count of the item the inventory holds of that kind and type (kind 1: the money); -1 when
    // it holds none.
    static int64_t HeldCount(RaCItemInventory *inventory, int32_t kind, int32_t id);

    RaCQuestList *m_pList;
    int32_t m_nSelected;
    std::vector<Entry> m_Rewards;
    std::vector<Entry> m_Conditions;
    Entry m_MoneyReward;
    Entry m_MoneyCondition;
};
