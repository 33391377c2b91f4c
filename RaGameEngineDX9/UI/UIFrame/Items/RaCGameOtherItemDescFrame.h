// The item tooltips' parts of page "ItemDesc.mpd": the item-kind line (part 1 of the item tooltip),
// the special reward with its duration or progress (part 2), the remaining time as a given text
// (part 3), and the item status tooltip's remaining-time part, which shows the time left of a worn
// premium item or an auction's time from the shared item description record.
#pragma once

#include "RaCCustomFrame.h"

#include <cstdint>
#include <string>

struct RaSpecialReward;

// The item-kind line: the grade of a consumable or enchant item in the grade's colour, or the kind
// line of premium effects, quest items and money in white; and the short text below it.
class RaCGameOtherItemDescFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_LINE = 79616,
        ID_SHORT = 79617,
        SHORT_BYTES = 41, // 40 bytes and the terminator
        LINE_CONSUMABLE = 0,
        LINE_ENCHANT = 1,
        LINE_PREMIUM_EFFECT = 2,
        LINE_QUEST = 3,
        LINE_MONEY = 4,
    };

    static MClassRecord s_Class; // "RaCGameOtherItemDescFrame", class id 0x2087040, made from page data

    RaCGameOtherItemDescFrame();
    ~RaCGameOtherItemDescFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The frame base's set-up; registered as part 1 with a parent item tooltip; boxes emptied;
    // order 170.
    void InitFrame() override;
    // The refresh: both boxes from the line, then to the front.
    void BringToFront() override;

    // Each stores its values (the text cut at 40 bytes) and refreshes.
    void SetConsumableLine(int grade, const char *text);
    void SetEnchantLine(int grade, const char *text);
    void SetPremiumEffectLine(const char *text);
    void SetQuestLine(const char *text);
    void SetMoneyLine(const char *text);

    int GetLineKind() const;
    int GetGrade() const;
    const char *GetShortText() const;

  private:
    void SetLine(int kind, int grade, const char *text);

    int32_t m_nGrade;
    int32_t m_nKind;
    std::string m_Empty;
    char m_szShort[SHORT_BYTES];
};

// The special reward: the duration (without progress) or the time it has run, and a bar of the
// progress against the duration.
class RaCGameSpRewardItemDescFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_TEXT = 102912,
        ID_BAR = 102913,
        SLOT_SP_REWARD = 13,
    };

    static MClassRecord s_Class; // "RaCGameSpRewardItemDescFrame", class id 0x2087106, made from page data

    RaCGameSpRewardItemDescFrame();
    ~RaCGameSpRewardItemDescFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // As the item-kind line's, registering as part 2.
    void InitFrame() override;

    // The reward without progress; a null reward leaves the part.
    void ShowReward(const RaSpecialReward *reward);
    // The player's running reward (UI object slot 13) with its progress; nothing without one or
    // without its record. A progress beyond the duration is cut in the record too.
    void ShowCurrent();

  private:
    // progress null: none.
    void Fill(const RaSpecialReward &reward, float *progress);
};

// The remaining time as a text its caller formats.
class RaCGameRemainTimeFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_TEXT = 102922,
        BOX_STYLE = 0x200000,
    };

    static MClassRecord s_Class; // "RaCGameRemainTimeFrame", class id 0x2087107, made from page data

    RaCGameRemainTimeFrame();
    ~RaCGameRemainTimeFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The frame base's set-up; registered as part 3; boxes emptied with style 0x200000; order 170.
    void InitFrame() override;

    void SetText(const char *text);
};

// The item status tooltip's remaining-time part (window group 26): the auction's text for an
// auction item, the time left of a worn premium item, else text 2763.
class RaCGameItemRemainTimeDescFrame : public RaCCustomToolTip
{
  public:
    enum : int32_t
    {
        ID_TEXT = 131456,
        BOX_STYLE = 0x200000,
        GROUP = 26,
    };

    static MClassRecord s_Class; // "RaCGameItemRemainTimeDescFrame", class id 0x2081220, made from page data

    RaCGameItemRemainTimeDescFrame();
    ~RaCGameItemRemainTimeDescFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The tooltip base's set-up (order 170); boxes emptied with style 0x200000.
    void InitFrame() override;
    int GetGroup() override;
    // The refresh from the shared item description record, then to the front.
    void BringToFront() override;
};

// The seconds left of the own avatar's worn premium part of the item serial (0 without the avatar
// or its entry).
float RaWornPremiumSecondsLeft(uint64_t serial);
