// The status window's grade, grade confirmation and nickname tabs (bodies 2, 3 and 4 of
// RaCGameAvatarStatusFrame), made from page data, each with its list box:
// - RaCGameAvatarStatusGradeFrame with RaCGradeConditionList: the five conditions of the next
//   promotion (UI object slot 9), a selected one's name and texts;
// - RaCGameAvatarStatusGradeConfirmFrame with RaCGradeConditionResultList: the episodes played for
//   it with their grade letters (slot 10), the character's grade, the average and the overall
//   letter, a selected episode's name and description;
// - RaCGameAvatarStatusNicknameFrame with RaCNicknameList: the titles acquired (slot 8), the
//   equipped one, and the equip and strip requests. The lists change only when the title process
//   calls Refresh on the server's answer.
// The records are their owners'; the lists keep only what they show.
#pragma once

#include "RaCFrameCommon.h"

#include "MListBox.h"

#include <cstdint>
#include <string>
#include <vector>

class MButton;
class MEditBox;
class RaCGameAvatarStatusFrame;
class RaCGameAvatarStatusGradeConfirmFrame;
class RaCGameAvatarStatusGradeFrame;
class RaCGameAvatarStatusNicknameFrame;
struct RaAVATARINFO;
struct RaSPromoteCondition;
struct RaSPromoteResults;

// "A+" for 0 down to "F" for 12; "-" for any other index (13 is "no grade").
const char *GradeLetter(int index);

// The conditions of slot 9 by row: column 1 the condition's name, column 0 its state as a picture.
class RaCGradeConditionList : public MListBox
{
  public:
    enum : int32_t
    {
        ROWS = 5,
        COLUMN_STATE = 0,
        COLUMN_NAME = 1,
    };

    static MClassRecord s_Class; // "RaCGradeConditionList", class id 0x2073056, made from page data

    RaCGradeConditionList();
    ~RaCGradeConditionList() override;

    const MClassRecord *GetRuntimeClass() const override;

    // Record and owner forgotten, nothing selected.
    void Clear() override;
    void SetOwner(RaCGameAvatarStatusGradeFrame *owner);
    // The five conditions of the record (null: an empty list).
    void SetRecord(const RaSPromoteCondition *record);

    void GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour) override;
    void GetCellImage(int32_t row, int32_t column, int32_t *frame) override;
    // A row without a condition is not selected.
    int32_t SetCurSel(int32_t row) override;

  private:
    // The condition id of the row, 0 for an empty row or none.
    int32_t ConditionOf(int32_t row) const;

    const RaSPromoteCondition *m_pRecord = nullptr; // slot 9's, five entries
    RaCGameAvatarStatusGradeFrame *m_pOwner = nullptr;
};

// The episodes of slot 10 by row: column 0 the episode's name in its level colour, column 1 the
// grade letter.
class RaCGradeConditionResultList : public MListBox
{
  public:
    enum : uint32_t
    {
        COLOUR_UNKNOWN = 0xFF000000,
    };
    struct Row
    {
        uint32_t episodeId;
        char grade[4];
    };

    static MClassRecord s_Class; // "RaCGradeConditionResultList", class id 0x2073057, made from page data

    RaCGradeConditionResultList();
    ~RaCGradeConditionResultList() override;

    const MClassRecord *GetRuntimeClass() const override;

    void Clear() override;
    void SetOwner(RaCGameAvatarStatusGradeConfirmFrame *owner);
    // The rows and their colours from the record; the row count follows.
    void Fill(const RaSPromoteResults &record);

    void GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour) override;
    // An episode the table does not know is not selected.
    int32_t SetCurSel(int32_t row) override;

    const std::vector<Row> &GetRows() const;
    const std::vector<uint32_t> &GetColours() const;

  private:
    std::vector<Row> m_Rows;
    std::vector<uint32_t> m_Colours; // by row
    RaCGameAvatarStatusGradeConfirmFrame *m_pOwner = nullptr;
};

// A title as the nickname list shows it, copied by value.
struct RaTitleListEntry
{
    int32_t id = 0;
    char name[21] = {};
    int32_t equipped = 0;
    int32_t fixed = 0;  // the title table's flag: the player neither equips nor strips it
    int32_t usable = 1; // in the active set and not equipped; otherwise the row is grey
};

// The titles acquired, in the title table's order.
class RaCNicknameList : public MListBox
{
  public:
    enum : uint32_t
    {
        COLOUR_GREY = 0xFF7D7D7D,
    };
    enum : int32_t
    {
        TITLE_BITS = 256, // the record's sets hold titles 0 to 255
    };

    static MClassRecord s_Class; // "RaCNicknameList", class id 0x2073059, made from page data

    RaCNicknameList();
    ~RaCNicknameList() override;

    const MClassRecord *GetRuntimeClass() const override;

    // Rows, equipped and selected entries emptied, nothing selected.
    void Clear() override;
    void SetOwner(RaCGameAvatarStatusNicknameFrame *owner);
    // The rows from slot 8 and the title table; the selection stays. Without the record the rows
    // stay empty and the row count is kept.
    void Rebuild();

    void GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour) override;
    int32_t SetCurSel(int32_t row) override;

    const std::vector<RaTitleListEntry> &GetEntries() const;
    const RaTitleListEntry &GetEquipped() const;
    const RaTitleListEntry &GetSelected() const;

  private:
    std::vector<RaTitleListEntry> m_Entries;
    RaTitleListEntry m_Equipped;
    RaTitleListEntry m_Selected;
    RaCGameAvatarStatusNicknameFrame *m_pOwner = nullptr;
};

// Tab 2: the conditions of the next promotion.
class RaCGameAvatarStatusGradeFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_CONFIRM = 33537,
        ID_NAME = 33541,
        ID_DESC = 33538,
        ID_NOTE = 33539,
    };

    static MClassRecord s_Class; // "RaCGameAvatarStatusGradeFrame", class id 0x2088300, made from page data

    RaCGameAvatarStatusGradeFrame();
    ~RaCGameAvatarStatusGradeFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The base's, every edit box emptied, the list kept, registered with the window as tab 2.
    void InitFrame() override;
    // The list refilled from slot 9, the texts emptied.
    void ResetFrame() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // The condition's name, description and note; nothing for an unknown id.
    void ShowCondition(int32_t id);
    RaCGradeConditionList *GetList() const;

  private:
    RaCGradeConditionList *m_pList;
    RaCGameAvatarStatusFrame *m_pWindow;
    MEditBox *m_pName;
    MEditBox *m_pDesc;
    MEditBox *m_pNote;
};

// Tab 3: the grades won in the episodes played for the promotion.
class RaCGameAvatarStatusGradeConfirmFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_CLOSE = 259,
        ID_BACK = 78336,
        ID_GRADE = 78337,
        ID_AVERAGE = 78338,
        ID_TOTAL = 78339,
        ID_EPISODE_NAME = 78341,
        ID_EPISODE_DESC = 78342,
    };

    static MClassRecord s_Class; // "RaCGameAvatarStatusGradeConfirmFrame", class id 0x2087035, made from page data

    RaCGameAvatarStatusGradeConfirmFrame();
    ~RaCGameAvatarStatusGradeConfirmFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // Every edit box emptied, the list owned, registered with the window as tab 3.
    void InitFrame() override;
    // The list refilled from slot 10, the records fetched, the texts emptied.
    void ResetFrame() override;
    // The grade, the average ("-" for 0) and the overall letter.
    void BringToFront() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    void SetEpisodeText(const char *name, const char *desc);
    RaCGradeConditionResultList *GetList() const;

  private:
    RaCGradeConditionResultList *m_pList;
    MEditBox *m_pName;
    MEditBox *m_pDesc;
    const RaSPromoteResults *m_pResultRecord;
    const RaAVATARINFO *m_pBaseRecord;
};

// Tab 4: the titles, with the equip and strip buttons.
class RaCGameAvatarStatusNicknameFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_EQUIPPED = 71680,
        ID_NAME = 71681,
        ID_TEXT1 = 71682,
        ID_TEXT2 = 71683,
        ID_STRIP = 71684,
        ID_EQUIP = 71696,
        TEXT_EQUIPPED_FIXED = 857,
        TEXT_NONE_SELECTED = 852,
        TEXT_ALREADY_EQUIPPED = 856,
        TEXT_SELECTED_FIXED = 860,
        TEXT_STRIP_FIXED = 861,
        TEXT_BATTLE_ZONE = 862,
    };

    static MClassRecord s_Class; // "RaCGameAvatarStatusNicknameFrame", class id 0x2087022, made from page data

    RaCGameAvatarStatusNicknameFrame();
    ~RaCGameAvatarStatusNicknameFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // Every edit box emptied, the list owned, registered with the window as tab 4.
    void InitFrame() override;
    // The list cleared (the selection too) and rebuilt, the texts emptied.
    void ResetFrame() override;
    // The equipped title's name; with nothing selected, equip disabled and strip enabled for an
    // equipped title the player may take off.
    void BringToFront() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // The server's answer came: the list rebuilt, the body refreshed.
    void Refresh();
    // The entry's name and texts, the buttons' states.
    void ShowTitle(const RaTitleListEntry &entry);
    RaCNicknameList *GetList() const;

  private:
    void OnStrip();
    void OnEquip();
    MButton *Button(int32_t id);

    RaCNicknameList *m_pList;
};
