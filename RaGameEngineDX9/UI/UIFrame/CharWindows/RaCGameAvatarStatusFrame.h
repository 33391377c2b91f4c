// RaCGameAvatarStatusFrame and RaCGameAvatarStatusCharacterFrame: the player's status window, made
// from page data: a summary strip (equipped title, name, school and its emblem, club, phone, money,
// level, school-year picture) over one of five tab bodies, each a frame child that registers itself
// with the window; and the first body, the twelve character stats coloured by their bonus, whose
// breakdown shows as a tooltip. Everything shown is read at the refresh from the records the
// character publishes in the UI object slots (1 inventory, 4 name, 6 display, 7 stats, 8 titles)
// and from the stat breakdown; the window asks the server for nothing.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCFrameCommon.h"

#include <cstdint>
#include <string>
#include <vector>

class MEditBox;
class RaCItemInventory;
class RaCRenderSchoolEmblem;
struct RaAVATARINFO;
struct RaMYAVATARINFO;

class RaCGameAvatarStatusFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        TAB_COUNT = 5,
        TAB_CHARACTER = 0,
        TAB_SKILL = 1,
        TAB_GRADE = 2,
        TAB_GRADE_CONFIRM = 3,
        TAB_NICKNAME = 4,
        ID_CLOSE = 259,
        ID_GRADE_PICTURE = 33281,
        ID_TITLE = 33282,
        ID_NAME = 33283,
        ID_SCHOOL = 33284,
        ID_CLUB = 33285,
        ID_PHONE = 33286,
        ID_MONEY = 33287,
        ID_LEVEL = 33298,
        ID_TAB_CHARACTER = 33299,
        ID_TAB_SKILL = 33300,
        ID_TAB_GRADE = 33289, // tabs 2 and 3
        ID_TAB_NICKNAME = 33297,
        SLOT_INVENTORY = 1,
        SLOT_NAME = 4,
        SLOT_BASE = 6,
        SLOT_STATS = 7,
        SLOT_TITLES = 8,
        TEXT_MONEY = 601,
    };

    static MClassRecord s_Class; // "RaCGameAvatarStatusFrame", class id 0x2088200, made from page data

    RaCGameAvatarStatusFrame();
    ~RaCGameAvatarStatusFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The base's, placed at (W - right, 0), every edit box child emptied, every frame child set up
    // (the bodies register themselves), the emblem found.
    void InitFrame() override;
    // The emblem's icon given back, then each registered body's own.
    void FinishFrame() override;
    // The refresh: the records fetched, the strip's texts, picture and emblem, then the current body.
    void BringToFront() override;
    // The window's rectangle, then the frame children's, moved by the window's position.
    int GetRectList(std::vector<RECT> *list) override;
    // The tab buttons: each radio button child checked exactly when it is the tab's.
    void SelectView(int tab) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // Hiding gives the main menu's skill slots back the equipped weapon's type first.
    void Show(bool show) override;

    // The body registered for the class id (character 0, skill 1, grade 2, grade confirmation 3,
    // nickname 4); null for any other id or a body the page lacks.
    RaCFrameCommon *GetBody(uint32_t classId) const;
    // The five bodies hidden, the chosen one reset, refreshed and shown, its button checked. A tab
    // outside 0 to 4 changes nothing.
    void ShowTab(int tab);
    // Kept at the index and shown; a tab outside 0 to 4 is refused.
    void RegisterBody(int tab, RaCFrameCommon *body);
    // The current body's refresh.
    void RefreshBody();
    int GetCurTab() const;

    // The tab whose body class the game's class table names with the id, or -1.
    static int TabOfClass(uint32_t classId);

  private:
    std::string TextFor(int32_t id);

    int32_t m_CurTab;
    RaCRenderSchoolEmblem *m_Emblem;
    RaCFrameCommon *m_Body[TAB_COUNT];
    const RaAVATARINFO *m_BaseRecord;
    const RaMYAVATARINFO *m_StatRecord;
    const RaCItemInventory *m_Inventory;
};

// The status window's first body: the twelve stats, their colour by the bonus (effects + stones) and
// the breakdown as a tooltip.
class RaCGameAvatarStatusCharacterFrame : public RaCFrameCommon, public RaCAccessGameDetails
{
  public:
    enum : int32_t
    {
        STAT_COUNT = 12,
        INT_STATS = 4, // pow, spd, skl and luck; the others are kept in hundredths
        PLACEMENT = 64,
    };
    enum : uint32_t
    {
        COLOUR_PLAIN = 0xFF000000,
        COLOUR_BONUS = 0xFF0080FF,
        COLOUR_MALUS = 0xFFFF0000,
    };
    // The stat boxes' ids in stat order: 0x2000A to 0x2000F are none.
    static constexpr int32_t STAT_IDS[STAT_COUNT] = {0x20001, 0x20002, 0x20003, 0x20004, 0x20005, 0x20006,
                                                     0x20007, 0x20008, 0x20009, 0x20010, 0x20011, 0x20012};

    static MClassRecord s_Class; // "RaCGameAvatarStatusCharacterFrame", class id 0x2081110, made from page data

    RaCGameAvatarStatusCharacterFrame();
    ~RaCGameAvatarStatusCharacterFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The base's, every edit box child emptied, registered with the window as tab 0.
    void InitFrame() override;
    // The stat texts and colours; without a stat record the boxes keep what they show.
    void BringToFront() override;
    // Below the box, centred, at once; the breakdown's text when the stat has a bonus.
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;

    // The stat of the box id, or -1.
    static int StatOfId(int32_t id);
    // The stat's text as the box shows it ("%d", or "%.2f" of the hundredths).
    static std::string FormatStat(int stat, int32_t value);
    // The bonus' sign (-1, 0, 1) and the tooltip text ("" without a bonus) from the breakdown.
    static int BonusSign(int stat);
    static std::string BreakdownText(int stat);

  private:
    const RaMYAVATARINFO *m_StatRecord;
};

// The frame at the screen's top-right corner: x = screen width (option 1) - the rectangle's right.
void RaPlaceTopRight(RaCFrameCommon *frame);
