// The club board on the club page: the board frame with one page of the club's articles, paging and
// search; its article list; the read frame with one article, previous and next, edit, delete and
// reply; and the write frame for a new article, a reply or an edit.
//
// Each button runs one board request (RaCClubBBSRequest) to its end before it returns; the client's
// time limits keep a dead board from holding the game up. The frames reach each other through the
// frame root by class id. Every text of the board is written by club members: it is shown as plain
// text in edit boxes and list cells. The list keeps its own copy of the rows; a row click acts on
// the copy of the row clicked. While any board frame is shown game detail 7 is 3 (set and cleared in
// the order the frames show and hide), and the in-game control keeps its shortcuts from the keys.
#pragma once

#include "RaCCustomListBox.h"
#include "RaCFrameCommon.h"
#include "MListBox.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class MEditBox;
class RaCCustomEditBox;
class RaCGameClubBBSFrame;

// One row of the article list, the texts as the list shows them.
struct RaSClubBBSRow
{
    int32_t articleSerial = 0;
    std::string numberText;
    std::string subjectText;
    std::string writerText;
    std::string dateText; // the whole text
    std::string countText;
    bool isReply = false;
};

class RaCGameClubBBSList : public MListBox
{
  public:
    enum : int32_t
    {
        COLUMN_NUMBER = 0,
        COLUMN_SUBJECT = 1,
        COLUMN_WRITER = 2,
        COLUMN_DATE = 3,
        COLUMN_COUNT = 4,
    };
    static constexpr uint32_t REPLY_COLOUR = 0xFF0080FF;
    static constexpr const char *REPLY_TEXT = "Reply";

    static MClassRecord s_Class; // "RaCGameClubBBSList", class id 0x2073153, made from page data

    RaCGameClubBBSList();
    const MClassRecord *GetRuntimeClass() const override;

    void SetOwner(RaCGameClubBBSFrame *owner);
    // The list's rows become a copy of rows.
    void SetRows(const std::vector<RaSClubBBSRow> &rows);
    const std::vector<RaSClubBBSRow> &GetRows() const;
    int32_t GetHoveredRow() const;
    // Told each change of the hovered row (-1 outside the list); empty for none.
    void SetHoverListener(std::function<void(int32_t)> listener);

    void GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour) override;
    // A row of an article, while the board shows: the read frame opens on it.
    void SelectRow(int32_t row) override;
    bool OnMouseMove(const POINT *pt, int32_t buttons) override;

  private:
    std::vector<RaSClubBBSRow> m_Rows;
    RaCGameClubBBSFrame *m_pOwner;
    RaCListHover m_Hover;
};

class RaCGameClubBBSFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_CLUB_NAME = 90369,
        ID_SEARCH_TEXT = 90370,
        ID_TOGGLE_FIRST = 90371, // three toggles: 90371 to 90373
        ID_PREVIOUS_PAGE = 90374,
        ID_NEXT_PAGE = 90375,
        ID_WRITE = 90376,
        ID_SEARCH = 90377,
        ID_FIRST_PAGE = 90384,
        TOGGLES = 3,
        GROUP = 9,
    };

    static MClassRecord s_Class; // "RaCGameClubBBSFrame", class id 0x2087066, made from page data

    RaCGameClubBBSFrame();
    const MClassRecord *GetRuntimeClass() const override;

    // The list found among the children and given the frame, the search box emptied, the flags
    // cleared.
    void InitFrame() override;
    // The update: the toggles' check states from their flags, then in front.
    void BringToFront() override;
    int GetGroup() override;
    // Showing lists the board's page first and opens only when that succeeds.
    void Show(bool show) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // The page of the board with the query (empty for every article); false leaves the rows, the
    // page and the page count as they were.
    bool RequestList(int32_t boardSerial, const std::string &query);

    RaCGameClubBBSList *GetList() const;
    const std::vector<RaSClubBBSRow> &GetRows() const;
    int32_t GetPage() const;
    int32_t GetTotalPages() const;
    bool GetToggle(int index) const;

  private:
    // The page moved to page and listed; a failed list keeps the page it had.
    void ListPage(int32_t page, const std::string &query);

    int32_t m_nUserSerial;
    RaCGameClubBBSList *m_pList;
    std::vector<RaSClubBBSRow> m_Rows;
    int32_t m_nPage;
    int32_t m_nTotalPages;
    uint8_t m_Toggles[TOGGLES];
    bool m_bOpen;
};

class RaCGameClubBBSReadFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_CONTENT = 90626,
        ID_CLUB_NAME = 90628,
        ID_PREVIOUS = 90630,
        ID_NEXT = 90631,
        ID_EDIT = 90633,
        ID_DELETE = 90640,
        ID_BACK = 90641,
        ID_REPLY = 90642,
        ID_SCROLL = 90643,
        ID_NUMBER = 90647,
        ID_SUBJECT = 90648,
        ID_WRITER = 90649,
        ID_DATE = 90656,
        ID_COUNT = 90657,
        DATE_CHARS = 8,
        GROUP = 9,
    };

    static MClassRecord s_Class; // "RaCGameClubBBSReadFrame", class id 0x2087067, made from page data

    RaCGameClubBBSReadFrame();
    const MClassRecord *GetRuntimeClass() const override;

    // The content box linked to its scroll bar.
    void InitFrame() override;
    int GetGroup() override;
    // Hiding forgets the shown article's serials.
    void Show(bool show) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // Reads the article into the boxes; answers the serial now shown (the one shown before when the
    // read fails, so that previous and next keep their place).
    int32_t ReadArticle(int32_t boardSerial, int32_t articleSerial, bool isReply);

    int32_t GetArticleSerial() const;
    int32_t GetParentSerial() const;
    bool IsReply() const;
    // Edit and delete allowed for the shown article.
    bool HasRights() const;

  private:
    void FillBoxes(const std::string &content, const std::string &number, const std::string &writer);
    void SetRights(bool rights);
    void Delete();
    void Edit();
    void Reply();

    int32_t m_nArticleSerial;
    int32_t m_nParentSerial;
    bool m_bIsReply;
    std::string m_Subject;
    std::string m_Writer; // without a closing CR
    std::string m_Date;   // at most DATE_CHARS characters
    std::string m_Count;
    bool m_bRights;
    bool m_bOpen;
    RaCCustomEditBox *m_pContent;
};

class RaCGameClubBBSWriteFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_CLUB_NAME = 90881,
        ID_CONTENT = 90882,
        ID_SEND = 90884,
        ID_CANCEL = 90885,
        ID_SCROLL = 90887,
        ID_CAPTION = 90897,
        ID_SUBJECT = 90898,
        SUBJECT_CHARS = 25,
        TEXT_CAPTION = 660,
        GROUP = 9,
    };

    static MClassRecord s_Class; // "RaCGameClubBBSWriteFrame", class id 0x2087068, made from page data

    RaCGameClubBBSWriteFrame();
    const MClassRecord *GetRuntimeClass() const override;

    // The caption, the subject box's limit and Tab, the content box's scroll bar.
    void InitFrame() override;
    // The update: both texts emptied, the subject focused, the club's name, in front.
    void BringToFront() override;
    int GetGroup() override;
    // Hiding forgets the article.
    void Show(bool show) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // The article written: 0 and 0 a new one, 0 and a serial a reply to it, a serial an edit of it.
    // A text that ends in a CR (the board's line end) loses that CR.
    void SetArticle(int32_t articleSerial, int32_t parentSerial, const std::string &content,
                    const std::string &subject);
    // Posts the article; back on the board when the board takes it.
    void Send();

    int32_t GetArticleSerial() const;
    int32_t GetParentSerial() const;

  private:
    int32_t m_nArticleSerial;
    int32_t m_nParentSerial;
    bool m_bOpen;
    RaCCustomEditBox *m_pContent;
    RaCCustomEditBox *m_pSubject;
};
