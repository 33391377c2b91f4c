// RaCGameCharContextMenu: the menu that opens at the pointer on another player's character, with
// its six entries (trade, add friend, phone call, name card, character information, cancel). Each
// entry's tooltip names the character; add friend and phone call are offered by whether the
// character is a friend, trade by the zone. The character is kept by its object and server ids, so
// a character that went away is never touched.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCCustomFrame.h"

#include <cstdint>
#include <string>

class MButton;

class RaCGameCharContextMenu : public RaCCustomFrame, public RaCAccessGameDetails
{
  public:
    enum Entry : int
    {
        ENTRY_EXCHANGE,
        ENTRY_ADD_FRIEND,
        ENTRY_PHONE_CALL,
        ENTRY_NAMECARD,
        ENTRY_CHARINFO,
        ENTRY_CANCEL,
        ENTRY_COUNT
    };
    enum : int32_t
    {
        GROUP = 18,
        ORDER = 110,
        TEXT_EXCHANGE = 9001,
        TEXT_NAMECARD = 9002,
        TEXT_CANCEL = 9003,
        TEXT_FRIEND_ADD_FRIEND = 9004,
        TEXT_FRIEND_PHONE_CALL = 9005,
        TEXT_STRANGER_ADD_FRIEND = 9006,
        TEXT_STRANGER_PHONE_CALL = 9007,
        TEXT_CHARINFO = 9008,
        ZONE_NO_TRADE = 3,
        ALARM_TYPE = 3,
        ALARM_PHONE_VALUE = 3,
        ALARM_SHOW_MS = 2300,
        TOOLTIP_PLACEMENT = 6, // right of the entry, tops aligned
    };

    static MClassRecord s_Class; // "RaCGameCharContextMenu", class id 0x2088500, made from page data

    RaCGameCharContextMenu();
    ~RaCGameCharContextMenu() override;

    const MClassRecord *GetRuntimeClass() const override;
    int GetGroup() override;
    // The six entries by widget name; only the entries take the pointer; no target.
    void InitFrame() override;
    // Hidden, and the target forgotten.
    void Hide() override;
    // The entry's text beside it.
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // Moved to (x, y), the character of the object id made the target, shown.
    void ShowAt(int objectID, int x, int y);
    // The character of the object id becomes the target when it is an avatar: its name, ids and
    // the entries' texts and enabled states. Anything else leaves no target.
    void SetTarget(int objectID);

    int32_t GetTargetObject() const;
    int32_t GetTargetServerId() const;
    const std::string &GetTargetName() const;
    MButton *GetEntry(Entry entry) const;
    // The tooltip text stored for the entry; empty when none.
    std::string GetEntryText(Entry entry) const;

  private:
    void ProposeFriend();
    void CallTarget();
    void RequestTrade();
    void OpenCharInfo();
    // The game text with the target's name as $1.
    std::string TargetText(int id) const;
    void ShowAlarm(int value, int text) const;

    MButton *m_pEntries[ENTRY_COUNT];
    std::string m_TargetName;
    int32_t m_TargetObject;   // engine object id; 0 none
    int32_t m_TargetServerId; // 0 none
};
