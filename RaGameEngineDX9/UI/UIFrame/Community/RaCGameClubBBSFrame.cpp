// The club board's frames: the board with its article list, the read frame and the write frame.
#include "RaCGameClubBBSFrame.h"

#include "RaCClubBBSRequest.h"
#include "RaCClubData.h"
#include "RaCCustomEditBox.h"
#include "RaCCustomListBox.h"
#include "RaCFrameRoot.h"
#include "RaCLocaleString.h"
#include "RaCUIMgr.h"
#include "RaControlAs.h"
#include "RaGameDetails.h"
#include "RaWindowParts.h"

#include "Platform/Base/CodePage.h"
#include "KoLogger3.h"
#include "MCheckButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MIScrollBar.h"
#include "MScrollBar.h"
#include "MString.h"

#include <algorithm>
#include <utility>

using namespace RaWindowCodes;

namespace
{
// The KIND_ values are the kinds that MakeBBSFingerprint knows; a number outside them gives an
// empty fingerprint. The DETAIL_ values are indexes for GetGameDetail and SetGameDetail.
enum
{
    DETAIL_OPEN = 7,
    DETAIL_WORLD = 15,
    DETAIL_USER = 16,
    SLOT_OWN_NAME = 4,
    KIND_DELETE = 2,
    KIND_LIST = 3,
    KIND_POST = 4,
    KIND_READ = 5,
};

// Handed to the class records below as their creator, so each frame and the list need a
// constructor without arguments.
template <class T> MObject *Create()
{
    return new T;
}

std::string Text(int id)
{
    return GetLocaleStringEx(id, nullptr, LINE_BREAKS, TEXT_COLUMN);
}

std::string BoxText(MEditBox *box)
{
    // A page without the box reads as an empty text, so callers can pass a failed lookup straight
    // in.
    if (!box)
        return {};
    MString text;
    box->GetText(&text);
    return static_cast<const char *>(text);
}

// A box the page lacks is passed over silently.
void SetBoxText(RaCFrameCommon *frame, int32_t id, const std::string &text)
{
    if (auto *box = RaChildAs<MEditBox>(frame, id))
        box->SetText(text.c_str());
}

void EnableButton(RaCFrameCommon *frame, int32_t id, bool enable)
{
    if (MIBase2D *button = frame->FindChildById(id))
        button->Enable(enable);
}

RaCClubData *Club(const char *frame)
{
    RaCClubData *club = RaCClubData::GetSingletonPtr();
    if (!club)
        g_Log.Print("%s: no club data; the board is not asked\n", frame);
    return club;
}

std::string ClubName()
{
    const RaCClubData *club = RaCClubData::GetSingletonPtr();
    return club ? club->GetClubName() : std::string();
}

int32_t BoardSerial(const RaCClubData &club)
{
    // The record's value for no club, 0xFFFFFFFF, becomes -1 here, and requests and fingerprints
    // carry it in that signed form.
    return static_cast<int32_t>(club.GetGuildInfo().boardSerial);
}

// The own character's name of UI object slot 4, empty without it.
std::string OwnName()
{
    const RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    const auto *name = ui ? static_cast<const char *>(ui->GetUIObjectSlotValue(SLOT_OWN_NAME)) : nullptr;
    return name ? name : "";
}

// The board ends its lines with CR LF; the reader cuts at the LF, so a text may keep the CR.
std::string WithoutClosingCR(const std::string &text)
{
    return !text.empty() && text.back() == '\r' ? text.substr(0, text.size() - 1) : text;
}

// The first bytes of the text, at most count, without splitting a double-byte character.
std::string Leading(const std::string &text, size_t count)
{
    size_t kept = 0;
    while (kept < text.size())
    {
        // A lead byte that is the last byte of the text counts as a single one. With two
        // double-byte characters and a count of 3, the first takes 2 bytes, the second would need
        // 4, and 2 bytes are returned.
        const size_t step = IsDBCSLeadByte(static_cast<BYTE>(text[kept])) && kept + 1 < text.size() ? 2 : 1;
        if (kept + step > count)
            break;
        kept += step;
    }
    return text.substr(0, kept);
}

// The fingerprint of the kind over the numbers; the server time it holds, as the board reads it.
int32_t Fingerprint(int kind, std::initializer_list<int32_t> numbers, char out[33])
{
    // The same cut to 32 bits as in the hashed text, so the time sent and the time inside the
    // fingerprint are one number.
    return static_cast<int32_t>(static_cast<uint32_t>(MakeBBSFingerprint(kind, numbers, out)));
}

void LogFailure(const char *action, RaCClubBBSRequest &request)
{
    // A failure with code 0 is an answer that broke off. It has no error text, and the log line
    // then says that the answer was incomplete.
    const int32_t code = request.GetErrorCode();
    const char *text = request.GetErrorText();
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("The club board's %s failed: %d %s\n", action, code, text ? text : "an incomplete answer");
}

// Shown through the frame root: shown, then updated.
void ShowWindow(RaCFrameCommon *from, const MClassRecord &record)
{
    if (RaCFrameRoot *root = from->GetFrameRoot())
        root->ShowFrameById(record.classId);
}

// Game detail 7 as a text window's, then the frame shown or hidden. Every showing sets the detail,
// a shown board's too.
void ShowWithDetail(RaCFrameCommon *frame, bool show, bool *open)
{
    // The second argument is true when a visible frame is being hidden, so it has to be worked out
    // before the call below changes the visibility.
    RaTextWindowDetail(show, !show && frame->IsVisible(), open);
    // The qualified call goes to the base directly. The frames' own Show calls this helper, and a
    // virtual call would come back here without end.
    frame->RaCFrameCommon::Show(show);
}

// A scroll bar's notification goes to the edit box it moves.
bool PassScroll(MIBase2D *sender, int32_t scrollId, MEditBox *box, uint32_t code)
{
    if (!sender || sender->GetControlID() != scrollId)
        return false;
    if (box)
        box->OnNotify(sender, code);
    // The notification counts as handled even when the page has no box to move.
    return true;
}

RaCCustomEditBox *LinkedBox(RaCFrameCommon *frame, int32_t boxId, int32_t scrollId, const char *name)
{
    auto *box = RaChildAs<RaCCustomEditBox>(frame, boxId);
    if (!box)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("%s: the page lacks the content box %d\n", name, boxId);
        return nullptr;
    }
    // A page without the scroll bar still gets its box, with m_ScrollBar left as it was.
    if (auto *bar = RaChildAs<MScrollBar>(frame, scrollId))
        box->m_ScrollBar = bar;
    return box;
}
} // namespace

// ---- the article list ---------------------------------------------------------------------------

MClassRecord RaCGameClubBBSList::s_Class("RaCGameClubBBSList", &MListBox::s_Class, Create<RaCGameClubBBSList>,
                                         0x2073153, MClassRecord::REGISTER_LATER);

RaCGameClubBBSList::RaCGameClubBBSList() : m_pOwner(nullptr)
{
}

const MClassRecord *RaCGameClubBBSList::GetRuntimeClass() const
{
    return &s_Class;
}

// The owner is borrowed. SelectRow does nothing until it is set, which the board's InitFrame does.
void RaCGameClubBBSList::SetOwner(RaCGameClubBBSFrame *owner)
{
    m_pOwner = owner;
}

void RaCGameClubBBSList::SetRows(const std::vector<RaSClubBBSRow> &rows)
{
    m_Rows = rows;
}

const std::vector<RaSClubBBSRow> &RaCGameClubBBSList::GetRows() const
{
    return m_Rows;
}

int32_t RaCGameClubBBSList::GetHoveredRow() const
{
    return m_Hover.GetRow();
}

void RaCGameClubBBSList::SetHoverListener(std::function<void(int32_t)> listener)
{
    m_Hover.SetListener(std::move(listener));
}

void RaCGameClubBBSList::GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour)
{
    if (!text)
        return;
    // A row outside the list gives an empty cell and leaves the colour alone.
    if (row < 0 || static_cast<size_t>(row) >= m_Rows.size())
    {
        *text = "";
        return;
    }
    const RaSClubBBSRow &r = m_Rows[static_cast<size_t>(row)];
    switch (column)
    {
    // A reply shows the fixed reply text in place of its serial.
    case COLUMN_NUMBER:
        *text = r.isReply ? REPLY_TEXT : r.numberText.c_str();
        break;
    case COLUMN_SUBJECT:
        *text = r.subjectText.c_str();
        break;
    case COLUMN_WRITER:
        *text = r.writerText.c_str();
        break;
    case COLUMN_DATE:
        *text = r.dateText.c_str();
        break;
    case COLUMN_COUNT:
        *text = r.countText.c_str();
        break;
    default:
        *text = "";
        break;
    }
    // Written for replies alone; for other rows the caller's colour stands, so the caller has to
    // set one beforehand.
    if (r.isReply && colour)
        *colour = REPLY_COLOUR;
}

void RaCGameClubBBSList::SelectRow(int32_t row)
{
    // Clicks on empty space below the rows, and clicks while the board is hidden, end here.
    if (row < 0 || static_cast<size_t>(row) >= m_Rows.size() || !m_pOwner || !m_pOwner->IsVisible())
        return;
    const RaSClubBBSRow clicked = m_Rows[static_cast<size_t>(row)]; // the board's hide may list again
    // Without club data the windows still change places below, but no article is asked for.
    RaCClubData *club = Club("RaCGameClubBBSList");
    ShowWindow(m_pOwner, RaCGameClubBBSReadFrame::s_Class);
    // The read frame is looked up before the board hides and filled last, when the change of
    // windows is done.
    auto *read = RaRootFrameById<RaCGameClubBBSReadFrame>(m_pOwner->GetFrameRoot());
    m_pOwner->Hide();
    if (read && club)
        read->ReadArticle(BoardSerial(*club), clicked.articleSerial, clicked.isReply);
}

bool RaCGameClubBBSList::OnMouseMove(const POINT *pt, int32_t buttons)
{
    MListBox::OnMouseMove(pt, buttons);
    m_Hover.Track(this, pt);
    return true;
}

// ---- the board frame ----------------------------------------------------------------------------

MClassRecord RaCGameClubBBSFrame::s_Class("RaCGameClubBBSFrame", &RaCFrameCommon::s_Class, Create<RaCGameClubBBSFrame>,
                                          0x2087066, MClassRecord::REGISTER_LATER);

RaCGameClubBBSFrame::RaCGameClubBBSFrame()
    : m_nUserSerial(0), m_pList(nullptr), m_nPage(1), m_nTotalPages(1), m_Toggles{}, m_bOpen(false)
{
}

const MClassRecord *RaCGameClubBBSFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameClubBBSFrame::InitFrame()
{
    m_nUserSerial = 0;
    std::fill(std::begin(m_Toggles), std::end(m_Toggles), uint8_t(0));
    // The list is found by its type, not by an id. Without it the frame still works: requests run
    // and the rows are kept, but nothing draws them.
    m_pList = RaFirstChildAs<RaCGameClubBBSList>(this);
    if (m_pList)
        m_pList->SetOwner(this);
    else
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCGameClubBBSFrame: the page lacks the article list\n");
    }
    SetBoxText(this, ID_SEARCH_TEXT, "");
    RaCFrameCommon::InitFrame();
}

void RaCGameClubBBSFrame::BringToFront()
{
    // The toggle buttons have consecutive ids, so button i shows m_Toggles[i]. OnNotify calls this
    // after a flip to bring button and value together again.
    for (int i = 0; i < TOGGLES; ++i)
        if (auto *toggle = RaChildAs<MCheckButton>(this, ID_TOGGLE_FIRST + i))
            toggle->SetCheck(m_Toggles[i] != 0);
    RaCFrameCommon::BringToFront();
}

int RaCGameClubBBSFrame::GetGroup()
{
    return GROUP;
}

void RaCGameClubBBSFrame::Show(bool show)
{
    if (!show)
    {
        ShowWithDetail(this, false, &m_bOpen);
        return;
    }
    RaCClubData *club = Club("RaCGameClubBBSFrame");
    // The list is fetched before the window is shown, for the page kept from the last time and
    // with an empty query. Showing a board that is already open therefore asks again.
    if (club && RequestList(BoardSerial(*club), ""))
        ShowWithDetail(this, true, &m_bOpen);
    else if (!IsVisible())
    {
        // The board does not open; a shown board keeps its rows.
        SetGameDetail(DETAIL_OPEN, 0);
        RaCFrameCommon::Show(false);
    }
    // Set on each showing, whether or not the list came.
    SetBoxText(this, ID_CLUB_NAME, ClubName());
}

// Asks for the page in m_nPage and replaces the rows. Callers set the page first; on false the
// rows and the page count are those of the last list that worked.
bool RaCGameClubBBSFrame::RequestList(int32_t boardSerial, const std::string &query)
{
    RaCClubData *club = Club("RaCGameClubBBSFrame");
    if (!club)
        return false;
    RaCClubBBSRequest request;
    m_nUserSerial = GetGameDetail(DETAIL_USER);
    char fingerprint[33];
    // Board first, then user: the numbers are hashed in this order, and both must equal the ones
    // passed to SetListParams.
    const int32_t time = Fingerprint(KIND_LIST, {boardSerial, m_nUserSerial}, fingerprint);
    request.SetListParams(club->GetBoardAddress(), boardSerial, m_nUserSerial, m_nPage, query, time, fingerprint,
                          GetGameDetail(DETAIL_WORLD));
    // The result lives inside the local request, so everything needed is copied into rows before
    // the method returns.
    const RaSClubBBSList *list = request.ParseList();
    if (!list)
    {
        // The request logs the board's and the connection's errors; an answer cut short has none.
        if (request.GetErrorCode() == 0)
            LogFailure("list", request);
        return false;
    }
    m_nTotalPages = list->totalPages;
    // Emptied only once the new list is complete, so a failed request leaves the shown rows alone.
    m_Rows.clear();
    for (const RaSClubBBSArticle &article : list->articles)
    {
        RaSClubBBSRow row;
        row.articleSerial = article.articleSerial;
        row.numberText = std::to_string(article.articleSerial);
        row.subjectText = article.subject;
        row.writerText = article.writer;
        row.dateText = article.dateText;
        row.countText = std::to_string(article.countValue);
        row.isReply = article.isReply != 0;
        m_Rows.push_back(std::move(row));
    }
    // The list box gets its own copy; later changes to m_Rows reach it only through another
    // SetRows.
    if (m_pList)
        m_pList->SetRows(m_Rows);
    return true;
}

void RaCGameClubBBSFrame::ListPage(int32_t page, const std::string &query)
{
    RaCClubData *club = Club("RaCGameClubBBSFrame");
    if (!club)
        return;
    // The page number names the rows shown: a failed list keeps both.
    const int32_t shown = m_nPage;
    // RequestList reads the page from the member, so it is changed before the call. Going from
    // page 3 to 4 sets 4 and, if the list fails, returns to 3.
    m_nPage = page;
    if (!RequestList(BoardSerial(*club), query))
        m_nPage = shown;
}

bool RaCGameClubBBSFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        // The bounds are checked here and not in ListPage: on page 1 the previous button does
        // nothing, and the next button does nothing once the page has reached the total.
        const int32_t id = sender->GetControlID();
        if (id >= ID_TOGGLE_FIRST && id < ID_TOGGLE_FIRST + TOGGLES)
        {
            // Flips between 0 and 1; the id's distance from the first toggle is the index.
            m_Toggles[id - ID_TOGGLE_FIRST] ^= 1;
            BringToFront();
        }
        else if (id == ID_PREVIOUS_PAGE && m_nPage > 1)
            ListPage(m_nPage - 1, "");
        else if (id == ID_NEXT_PAGE && m_nPage < m_nTotalPages)
            ListPage(m_nPage + 1, "");
        else if (id == ID_FIRST_PAGE)
            ListPage(1, "");
        else if (id == ID_SEARCH)
            ListPage(m_nPage, BoxText(RaChildAs<MEditBox>(this, ID_SEARCH_TEXT)));
        else if (id == ID_WRITE)
        {
            Hide();
            ShowWindow(this, RaCGameClubBBSWriteFrame::s_Class);
        }
    }
    // The base gets the notification as well, even when a button was handled above.
    return RaCFrameCommon::OnNotify(sender, code);
}

RaCGameClubBBSList *RaCGameClubBBSFrame::GetList() const
{
    return m_pList;
}

const std::vector<RaSClubBBSRow> &RaCGameClubBBSFrame::GetRows() const
{
    return m_Rows;
}

int32_t RaCGameClubBBSFrame::GetPage() const
{
    return m_nPage;
}

int32_t RaCGameClubBBSFrame::GetTotalPages() const
{
    return m_nTotalPages;
}

bool RaCGameClubBBSFrame::GetToggle(int index) const
{
    // An index outside the toggles reads as off.
    return index >= 0 && index < TOGGLES && m_Toggles[index] != 0;
}

// ---- the read frame -----------------------------------------------------------------------------

MClassRecord RaCGameClubBBSReadFrame::s_Class("RaCGameClubBBSReadFrame", &RaCFrameCommon::s_Class,
                                              Create<RaCGameClubBBSReadFrame>, 0x2087067, MClassRecord::REGISTER_LATER);

RaCGameClubBBSReadFrame::RaCGameClubBBSReadFrame()
    : m_nArticleSerial(0), m_nParentSerial(0), m_bIsReply(false), m_bRights(false), m_bOpen(false), m_pContent(nullptr)
{
}

const MClassRecord *RaCGameClubBBSReadFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameClubBBSReadFrame::InitFrame()
{
    m_pContent = LinkedBox(this, ID_CONTENT, ID_SCROLL, "RaCGameClubBBSReadFrame");
    RaCFrameCommon::InitFrame();
}

int RaCGameClubBBSReadFrame::GetGroup()
{
    return GROUP;
}

void RaCGameClubBBSReadFrame::Show(bool show)
{
    // Hiding a visible frame forgets the serials. Edit and Reply therefore hand them to the write
    // frame before they call Hide.
    if (!show && IsVisible())
    {
        m_nArticleSerial = 0;
        m_nParentSerial = 0;
    }
    ShowWithDetail(this, show, &m_bOpen);
}

void RaCGameClubBBSReadFrame::SetRights(bool rights)
{
    // The flag is kept beside the buttons' state because Edit and Delete test it themselves.
    m_bRights = rights;
    EnableButton(this, ID_EDIT, rights);
    EnableButton(this, ID_DELETE, rights);
}

void RaCGameClubBBSReadFrame::FillBoxes(const std::string &content, const std::string &number,
                                        const std::string &writer)
{
    if (m_pContent)
    {
        m_pContent->SetText(content.c_str());
        // The range is worked out from the new text, and only then is the bar set to the top;
        // otherwise a long article read before could leave the view scrolled down.
        m_pContent->UpdateScrollRange();
        if (m_pContent->m_ScrollBar)
            static_cast<MIScrollBar *>(m_pContent->m_ScrollBar)->SetPos(0);
    }
    SetBoxText(this, ID_CLUB_NAME, ClubName());
    SetBoxText(this, ID_NUMBER, number);
    SetBoxText(this, ID_WRITER, writer);
}

int32_t RaCGameClubBBSReadFrame::ReadArticle(int32_t boardSerial, int32_t articleSerial, bool isReply)
{
    BringToFront();
    RaCClubData *club = Club("RaCGameClubBBSReadFrame");
    // Declared outside the block below, because article points into it and is used until the end
    // of the method.
    RaCClubBBSRequest request;
    const RaSClubBBSArticle *article = nullptr;
    if (club)
    {
        const int32_t user = GetGameDetail(DETAIL_USER);
        char fingerprint[33];
        const int32_t time = Fingerprint(KIND_READ, {boardSerial, articleSerial, user}, fingerprint);
        request.SetReadParams(club->GetBoardAddress(), boardSerial, user, articleSerial, time, fingerprint,
                              GetGameDetail(DETAIL_WORLD));
        article = request.ParseArticle();
        if (!article)
            LogFailure("read", request);
    }
    // On failure the boxes are emptied and the rights withdrawn, but m_nArticleSerial stays. The
    // previous and next buttons go on counting from the last article that was read.
    if (!article)
    {
        SetRights(false);
        FillBoxes("", isReply ? RaCGameClubBBSList::REPLY_TEXT : "", "");
        for (int32_t id : {ID_SUBJECT, ID_DATE, ID_COUNT})
            SetBoxText(this, id, "");
        return m_nArticleSerial;
    }
    m_Count = std::to_string(article->countValue);
    // Taken from the answer and not from the argument, so the frame follows what the board really
    // sent.
    m_nArticleSerial = article->articleSerial;
    m_Date = Leading(article->dateText, DATE_CHARS);
    m_Subject = article->subject;
    // The name is compared with the player's own below, and a CR left at its end would make the
    // two differ.
    m_Writer = WithoutClosingCR(article->writer);
    m_nParentSerial = article->parentSerial;
    m_bIsReply = isReply;
    // An article implies that club is not null, since the request is made only with one.
    const int rank = club->myRank;
    // Captain and sub-captain may change any article, a member just one whose writer has the
    // player's name; a rank outside these three gives no rights.
    SetRights(rank == RaCClubData::RANK_CAPTAIN || rank == RaCClubData::RANK_SUB_CAPTAIN ||
              (rank == RaCClubData::RANK_MEMBER && m_Writer == OwnName()));
    FillBoxes(article->content ? article->content->content : std::string(),
              isReply ? RaCGameClubBBSList::REPLY_TEXT : std::to_string(m_nArticleSerial), article->writer);
    SetBoxText(this, ID_SUBJECT, m_Subject);
    SetBoxText(this, ID_DATE, m_Date);
    SetBoxText(this, ID_COUNT, m_Count);
    return m_nArticleSerial;
}

void RaCGameClubBBSReadFrame::Delete()
{
    RaCClubData *club = Club("RaCGameClubBBSReadFrame");
    // The board frame is needed for its page number, which goes along with the request; without
    // that frame nothing is deleted.
    auto *board = RaRootFrameById<RaCGameClubBBSFrame>(this->GetFrameRoot());
    if (!m_bRights || !club || !board)
        return;
    const int32_t boardSerial = BoardSerial(*club);
    const int32_t user = GetGameDetail(DETAIL_USER);
    char fingerprint[33];
    const int32_t time = Fingerprint(KIND_DELETE, {boardSerial, m_nArticleSerial, user}, fingerprint);
    RaCClubBBSRequest request;
    request.SetDeleteParams(club->GetBoardAddress(), boardSerial, user, m_nArticleSerial, time, fingerprint,
                            GetGameDetail(DETAIL_WORLD), board->GetPage());
    // Perform alone is not enough: it is also true when the board answered with a refusal. In
    // either case the article stays open.
    if (!request.Perform() || request.GetResultCode() != 0)
    {
        LogFailure("delete", request);
        return;
    }
    // The serial has been used by now, so the hiding may clear it. Showing the board then fetches
    // its list anew, without waiting for another click.
    Hide();
    ShowWindow(this, RaCGameClubBBSFrame::s_Class);
}

void RaCGameClubBBSReadFrame::Edit()
{
    if (!m_bRights)
        return;
    ShowWindow(this, RaCGameClubBBSWriteFrame::s_Class);
    auto *write = RaRootFrameById<RaCGameClubBBSWriteFrame>(this->GetFrameRoot());
    auto *subject = RaChildAs<MEditBox>(this, ID_SUBJECT);
    // The text is set after the write frame is shown, because that frame's BringToFront empties
    // its boxes. Content and subject come from the boxes here, the serials from the members.
    if (write && m_pContent && subject)
        write->SetArticle(m_nArticleSerial, m_nParentSerial, BoxText(m_pContent), BoxText(subject));
    Hide();
}

void RaCGameClubBBSReadFrame::Reply()
{
    ShowWindow(this, RaCGameClubBBSWriteFrame::s_Class);
    // Serial 0 makes it a new article, and the one being read becomes its parent. Unlike editing,
    // a reply needs no rights.
    if (auto *write = RaRootFrameById<RaCGameClubBBSWriteFrame>(this->GetFrameRoot()))
        write->SetArticle(0, m_nArticleSerial, "", "");
    Hide();
}

bool RaCGameClubBBSReadFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    // Scroll messages are taken out first and do not reach the base.
    if (PassScroll(sender, ID_SCROLL, m_pContent, code))
        return true;
    if (code == NOTIFY_CLICK && sender)
    {
        RaCClubData *club = RaCClubData::GetSingletonPtr();
        switch (sender->GetControlID())
        {
        case ID_PREVIOUS:
        case ID_NEXT:
            // Steps by serial number, not by place in the list: from article 57 the buttons ask
            // for 58 or 56. The neighbour is read as an ordinary article, since its kind is not
            // known here.
            if (club)
                ReadArticle(BoardSerial(*club), m_nArticleSerial + (sender->GetControlID() == ID_NEXT ? 1 : -1), false);
            break;
        case ID_EDIT:
            Edit();
            break;
        case ID_DELETE:
            Delete();
            break;
        case ID_BACK:
            ShowWindow(this, RaCGameClubBBSFrame::s_Class);
            Hide();
            break;
        case ID_REPLY:
            Reply();
            break;
        default:
            break;
        }
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

int32_t RaCGameClubBBSReadFrame::GetArticleSerial() const
{
    return m_nArticleSerial;
}

int32_t RaCGameClubBBSReadFrame::GetParentSerial() const
{
    return m_nParentSerial;
}

bool RaCGameClubBBSReadFrame::IsReply() const
{
    return m_bIsReply;
}

bool RaCGameClubBBSReadFrame::HasRights() const
{
    return m_bRights;
}

// ---- the write frame ----------------------------------------------------------------------------

MClassRecord RaCGameClubBBSWriteFrame::s_Class("RaCGameClubBBSWriteFrame", &RaCFrameCommon::s_Class,
                                               Create<RaCGameClubBBSWriteFrame>, 0x2087068,
                                               MClassRecord::REGISTER_LATER);

RaCGameClubBBSWriteFrame::RaCGameClubBBSWriteFrame()
    : m_nArticleSerial(0), m_nParentSerial(0), m_bOpen(false), m_pContent(nullptr), m_pSubject(nullptr)
{
}

const MClassRecord *RaCGameClubBBSWriteFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameClubBBSWriteFrame::InitFrame()
{
    SetBoxText(this, ID_CAPTION, Text(TEXT_CAPTION));
    m_pContent = LinkedBox(this, ID_CONTENT, ID_SCROLL, "RaCGameClubBBSWriteFrame");
    m_pSubject = RaChildAs<RaCCustomEditBox>(this, ID_SUBJECT);
    if (m_pSubject)
    {
        m_pSubject->m_MaxLength = SUBJECT_CHARS;
        // m_pContent has to be looked up before this line, or the subject would be linked to null.
        m_pSubject->m_NextControl = m_pContent;
    }
    else
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCGameClubBBSWriteFrame: the page lacks the subject box\n");
    }
    RaCFrameCommon::InitFrame();
}

void RaCGameClubBBSWriteFrame::BringToFront()
{
    // Bringing the frame to the front empties the form but leaves the serials. Whoever opens it
    // for an edit or a reply calls SetArticle afterwards.
    if (m_pContent)
        m_pContent->SetText("");
    if (m_pSubject)
    {
        m_pSubject->SetText("");
        m_pSubject->SetFocus();
    }
    SetBoxText(this, ID_CLUB_NAME, ClubName());
    RaCFrameCommon::BringToFront();
}

int RaCGameClubBBSWriteFrame::GetGroup()
{
    return GROUP;
}

void RaCGameClubBBSWriteFrame::Show(bool show)
{
    // Tested before ShowWithDetail hides the frame, since IsVisible would be false afterwards.
    // Clearing the serials here keeps the next new article from being sent as an edit or a reply.
    if (!show && IsVisible() && m_bOpen)
        SetArticle(0, 0, "", "");
    ShowWithDetail(this, show, &m_bOpen);
}

// The two serials choose what Send will do: 0 and 0 post a new article, 0 and a parent post a
// reply, and an article's own serial changes that article.
void RaCGameClubBBSWriteFrame::SetArticle(int32_t articleSerial, int32_t parentSerial, const std::string &content,
                                          const std::string &subject)
{
    m_nArticleSerial = articleSerial;
    m_nParentSerial = parentSerial;
    if (m_pContent)
        m_pContent->SetText(WithoutClosingCR(content).c_str());
    if (m_pSubject)
        m_pSubject->SetText(WithoutClosingCR(subject).c_str());
}

void RaCGameClubBBSWriteFrame::Send()
{
    RaCClubData *club = Club("RaCGameClubBBSWriteFrame");
    if (!club)
        return;
    RaSClubBBSArticle article;
    article.boardSerial = BoardSerial(*club);
    article.articleSerial = m_nArticleSerial;
    article.parentSerial = m_nParentSerial;
    // The character '0', not the number: it is sent as a text of one digit.
    article.notice = '0';
    article.extraInt1 = 0;
    article.rval1 = 0;
    article.subject = BoxText(m_pSubject);
    article.writer = OwnName();
    article.writerWorld = std::to_string(GetGameDetail(DETAIL_WORLD));
    // Without this the request would leave the content parameter out altogether; with it, even an
    // empty text is sent.
    article.content.emplace();
    article.content->content = BoxText(m_pContent);
    char fingerprint[33];
    // Posting hashes board and user alone. The user comes from the same game detail that
    // SetPostParams sends as "GUSN", and the two must agree.
    const int32_t time = Fingerprint(KIND_POST, {article.boardSerial, GetGameDetail(DETAIL_USER)}, fingerprint);
    RaCClubBBSRequest request;
    request.SetPostParams(club->GetBoardAddress(), article, time, fingerprint);
    // A refused or broken post returns with the form still open, so the typed text is not lost and
    // can be sent again.
    if (!request.Perform() || request.GetResultCode() != 0)
    {
        LogFailure("post", request);
        return;
    }
    // The showing board asks for its list, which gives it the chance to include the new article;
    // hiding then clears this form.
    ShowWindow(this, RaCGameClubBBSFrame::s_Class);
    Hide();
}

bool RaCGameClubBBSWriteFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (PassScroll(sender, ID_SCROLL, m_pContent, code))
        return true;
    if (code == NOTIFY_CLICK && sender)
    {
        if (sender->GetControlID() == ID_SEND)
            Send();
        else if (sender->GetControlID() == ID_CANCEL)
        {
            // Cancelling drops the text and the serials through Show, and nothing is sent to the
            // board but the request for its list.
            Hide();
            ShowWindow(this, RaCGameClubBBSFrame::s_Class);
        }
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

int32_t RaCGameClubBBSWriteFrame::GetArticleSerial() const
{
    return m_nArticleSerial;
}

int32_t RaCGameClubBBSWriteFrame::GetParentSerial() const
{
    return m_nParentSerial;
}
