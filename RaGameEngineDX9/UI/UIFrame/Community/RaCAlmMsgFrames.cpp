/*
 * Puts alarm messages on screen in three ways: timed popups, a browsable list of icons, and a
 * button that toggles that list. Each frame looks up its named controls once in InitFrame and
 * keeps the pointers, which may be null, so later code checks them. The popups are handed their
 * text and duration directly. The list and the button read the queue held by the manager from
 * GetAlmMsgMgr, and the list follows messages by id. List changes mostly pass through ShowMessage,
 * which sets text and answer buttons and then has FillIcons redraw the page. Timing runs off
 * timeGetTime, with work done in Draw.
 */
#include "RaCAlmMsgBtnFrame.h"
#include "RaCAlmMsgMgr.h"
#include "RaCAlmMsgT1Frame.h"
#include "RaCAlmMsgT2Frame.h"
#include "RaCAlmMsgT3Frame.h"
#include "RaCAlmMsgT4Frame.h"
#include "RaCControl.h"
#include "RaCCustomTRLView.h"
#include "RaCCustomTexImage.h"
#include "RaCLocaleString.h"
#include "RaControlAs.h"
#include "RaCRenderStatic.h"
#include "RaCToolTipMgr.h"
#include "RaGameAPI.h"
#include "RaGameText.h"
#include "RaIUITextureDB.h"
#include "RaTextArgs.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "KoLogger3.h"
#include "MButton.h"
#include "MClassRecord.h"

#include "Platform/Base/MMSystem.h"

#include <cstdio>
#include <string>

using namespace RaWindowCodes;

namespace
{
// Passed by address to the class records below as their creator, so T needs a default constructor
// and must convert to MObject.
template <class T> MObject *Create()
{
    return new T;
}

enum : int32_t
{
    FONT_TITLE = 8,
    FONT_LIST = 7,
    ALIGN_CENTRE = 2,
    VALIGN_CENTRE = 4,
    NOTIFY_RIGHT = 0x10001,
    NOTIFY_ENTER = 0x87300,
    NOTIFY_LEAVE = 0x87301,
};
const uint32_t WHITE = 0xFFFFFFFF;
const uint32_t BLACK = 0xFF000000;
const uint32_t LIST_COLOUR = 0xFFA3FED7;
const char ICON_TEXTURE[] = "almmsg_icon.tga";

// Later than, by signed difference: right across the wrap of the millisecond clock.
int32_t Since(uint32_t now, uint32_t then)
{
    // For example, now = 5 and then = 0xFFFFFFFB give 10, although now is the smaller number. The
    // sign holds only while the two times lie less than 2^31 ms apart, about 24 days.
    return static_cast<int32_t>(now - then);
}

// Looks a control up by class and name. A missing control is logged and returned as null, not
// treated as fatal, so each caller has to cope with null.
template <class T> T *Named(RaCFrameCommon *frame, const char *name)
{
    T *control = RaControlAs<T>(frame->FindControl(&T::s_Class, name));
    if (!control)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Alarm frame 0x%x lacks its control %s; it is skipped\n", frame->GetRuntimeClass()->classId, name);
    }
    return control;
}

// Horizontal centring is applied in both cases; the flag adds only the vertical one. A null view
// is accepted, so the result of a failed lookup can be passed straight in.
void SetUpView(RaCCustomTRLView *view, int font, int size, uint32_t colour, bool centred)
{
    if (!view)
        return;
    view->SetDefaultFont(GetFontName(static_cast<RaFONT_TYPE>(font)), size, colour);
    view->SetDefaultTextAlign(ALIGN_CENTRE);
    if (centred)
        view->SetDefaultTextVertAlign(VALIGN_CENTRE);
    view->SetText("");
}

// A null text clears the view, and a null view is ignored.
void SetViewText(RaCCustomTRLView *view, const char *text)
{
    if (view)
        view->SetText(text ? text : "");
}

// The popups share their order value with the list; the button's is one higher.
void SetUpPopup(RaCCustomFrame *frame)
{
    frame->SetHitMode(RaCFrameCommon::HIT_NEVER);
    frame->SetOrder(RA_ALMMSG_ORDER);
}

// Shown in front until ms from now.
void ShowPopupFor(RaCCustomFrame *frame, int ms)
{
    // Added as unsigned, so the sum wraps together with the clock.
    frame->m_HideTime = timeGetTime() + static_cast<uint32_t>(ms);
    frame->Show(true);
    frame->BringToFront();
}

std::string Text(int id, const RaTextArgList *args = nullptr)
{
    return GetLocaleStringEx(id, args, 0, 1);
}

// Pads but never cuts: 7 becomes "07" and 123 stays "123".
std::string TwoDigits(int value)
{
    char text[16];
    snprintf(text, sizeof(text), "%02d", value);
    return text;
}

void MoveTo(MIBase2D *node, POINT at)
{
    node->SetPosition(&at);
}

POINT PositionOf(MIBase2D *node)
{
    POINT at = {};
    node->GetPosition(&at);
    return at;
}

void ShowControl(MIBase2D *control, bool show)
{
    if (control)
        control->Show(show);
}

// The rich-text view named in the frame, or null (logged).
RaCCustomTRLView *RaFindAlmMsgView(RaCFrameCommon *frame, const char *name)
{
    return Named<RaCCustomTRLView>(frame, name);
}
} // namespace

// The popups.

MClassRecord RaCAlmMsgT1Frame::s_Class("RaCAlmMsgT1Frame", &RaCCustomFrame::s_Class, Create<RaCAlmMsgT1Frame>,
                                       0x2087097, MClassRecord::REGISTER_LATER);
// The ids are hexadecimal and do not follow the frame numbers: 0x2087099 is followed by 0x2087100
// (the button) and 0x2087101 (T4). Compare a new id with all five records before adding it.
MClassRecord RaCAlmMsgT2Frame::s_Class("RaCAlmMsgT2Frame", &RaCCustomFrame::s_Class, Create<RaCAlmMsgT2Frame>,
                                       0x2087098, MClassRecord::REGISTER_LATER);
MClassRecord RaCAlmMsgT4Frame::s_Class("RaCAlmMsgT4Frame", &RaCCustomFrame::s_Class, Create<RaCAlmMsgT4Frame>,
                                       0x2087101, MClassRecord::REGISTER_LATER);
MClassRecord RaCAlmMsgT3Frame::s_Class("RaCAlmMsgT3Frame", &RaCCustomFrame::s_Class, Create<RaCAlmMsgT3Frame>,
                                       0x2087099, MClassRecord::REGISTER_LATER);
MClassRecord RaCAlmMsgBtnFrame::s_Class("RaCAlmMsgBtnFrame", &RaCCustomFrame::s_Class, Create<RaCAlmMsgBtnFrame>,
                                        0x2087100, MClassRecord::REGISTER_LATER);

RaCAlmMsgT1Frame::RaCAlmMsgT1Frame() : m_pTitle(nullptr), m_pMessage(nullptr)
{
}

const MClassRecord *RaCAlmMsgT1Frame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCAlmMsgT1Frame::InitFrame()
{
    RaCCustomFrame::InitFrame();
    SetUpPopup(this);
    m_pTitle = RaFindAlmMsgView(this, "almmsg_t1_title_trl");
    m_pMessage = RaFindAlmMsgView(this, "almmsg_t1_message_trl");
    SetUpView(m_pTitle, FONT_TITLE, 16, WHITE, true);
    SetUpView(m_pMessage, FONT_TITLE, 24, WHITE, true);
}

int RaCAlmMsgT1Frame::GetGroup()
{
    return RA_ALMMSG_GROUP;
}

// Takes its own arguments beside the base's Show(bool); ShowPopupFor works through a base pointer
// and so reaches the base's version.
void RaCAlmMsgT1Frame::Show(const char *title, const char *text, int ms)
{
    SetViewText(m_pTitle, title);
    SetViewText(m_pMessage, text);
    ShowPopupFor(this, ms);
}

RaCAlmMsgT2Frame::RaCAlmMsgT2Frame() : m_pMessage(nullptr)
{
}

const MClassRecord *RaCAlmMsgT2Frame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCAlmMsgT2Frame::InitFrame()
{
    RaCCustomFrame::InitFrame();
    SetUpPopup(this);
    m_pMessage = RaFindAlmMsgView(this, "almmsg_t2_message_trl");
    SetUpView(m_pMessage, FONT_TITLE, 19, WHITE, true);
}

int RaCAlmMsgT2Frame::GetGroup()
{
    return RA_ALMMSG_GROUP;
}

void RaCAlmMsgT2Frame::Show(const char *text, int ms)
{
    SetViewText(m_pMessage, text);
    ShowPopupFor(this, ms);
}

RaCAlmMsgT4Frame::RaCAlmMsgT4Frame() : m_pMessage(nullptr), m_pPicture(nullptr)
{
}

const MClassRecord *RaCAlmMsgT4Frame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCAlmMsgT4Frame::InitFrame()
{
    RaCCustomFrame::InitFrame();
    SetUpPopup(this);
    m_pMessage = RaFindAlmMsgView(this, "almmsg_t4_message_trl");
    SetUpView(m_pMessage, FONT_TITLE, 19, BLACK, true);
    m_pPicture = RaChildAs<RaCRenderStatic>(this, ID_PICTURE);
    // The item is drawn as large as its picture control; an unfitted holder draws it at 0 x 0.
    if (m_pPicture)
        m_pPicture->m_IconHolder.FitToOwner();
    else
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Alarm frame 0x%x lacks its item picture 0x%x; it is skipped\n", s_Class.classId,
                    unsigned(ID_PICTURE));
    }
}

int RaCAlmMsgT4Frame::GetGroup()
{
    return RA_ALMMSG_GROUP;
}

// The icon holder is released while the picture pointer is still held, before the base tears the
// frame down. Nulling the pointer makes a repeated call skip the release.
bool RaCAlmMsgT4Frame::Destroy()
{
    if (m_pPicture)
        m_pPicture->m_IconHolder.ReleaseIconHolder();
    m_pPicture = nullptr;
    return RaCCustomFrame::Destroy();
}

// Does the work of ShowPopupFor itself, because the picture has to be filled and shown before the
// frame appears.
void RaCAlmMsgT4Frame::Show(const char *text, int ms, int iconType, int iconIndex, int iconExtra)
{
    SetViewText(m_pMessage, text);
    m_HideTime = timeGetTime() + static_cast<uint32_t>(ms);
    if (m_pPicture)
    {
        // The fourth argument only tells whether iconExtra is set: 0 passes 0, and 25 passes 1.
        m_pPicture->m_IconHolder.SetIconHolder(iconType, iconIndex, iconExtra, iconExtra != 0 ? 1 : 0, 0);
        m_pPicture->SetZOrder(1);
        m_pPicture->Show(true);
    }
    RaCCustomFrame::Show(true);
    BringToFront();
}

// The list.

RaCAlmMsgT3Frame::RaCAlmMsgT3Frame()
    : m_nFirst(0), m_nCurrentId(-1), m_nSelectedId(-1), m_nMode(MODE_CLOSED), m_AutoHide(0), m_LastActivity(0),
      m_LastRefresh(0), m_bPointerOver(false), m_nTexture(0), m_IconIds{}, m_pMessage(nullptr), m_pNext(nullptr),
      m_pYes(nullptr), m_pNo(nullptr), m_YesAt{0, 0}, m_NoAt{0, 0}, m_pIcons{}
{
    // The initialiser leaves zeros, but the mark for a slot without a message is -1, so the ids
    // are set again here.
    for (int &id : m_IconIds)
        id = -1;
}

const MClassRecord *RaCAlmMsgT3Frame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCAlmMsgT3Frame::InitFrame()
{
    RaCCustomFrame::InitFrame();
    SetHitMode(HIT_CHILDREN_ONLY);
    SetOrder(RA_ALMMSG_ORDER);
    m_pMessage = RaFindAlmMsgView(this, "almmsg_t3_message_trl");
    SetUpView(m_pMessage, FONT_LIST, 13, LIST_COLOUR, false);
    m_pNext = Named<MButton>(this, "almmsg_t3_button_right");
    // Stays disabled until FillIcons finds more messages than fit on one page.
    if (m_pNext)
        m_pNext->Enable(false);
    m_pYes = Named<MButton>(this, "almmsg_t3_button_yes");
    m_pNo = Named<MButton>(this, "almmsg_t3_button_no");
    // The page's own button positions must be saved now: PlaceAnswerButtons later moves a lone
    // button elsewhere and needs these to put the pair back.
    if (m_pYes)
        m_YesAt = PositionOf(m_pYes);
    if (m_pNo)
        m_NoAt = PositionOf(m_pNo);
    for (int i = 0; i < ICONS; ++i)
    {
        char name[32];
        // Control names count from 1 while the array counts from 0, so index 0 is
        // "almmsg_t3_icon_01".
        snprintf(name, sizeof(name), "almmsg_t3_icon_%02d", i + 1);
        m_pIcons[i] = Named<RaCCustomTexImage>(this, name);
        m_IconIds[i] = -1;
        if (m_pIcons[i])
        {
            m_pIcons[i]->SetControlID(ID_FIRST_ICON + i);
            m_pIcons[i]->Show(false);
        }
    }
    // Gives back a texture held from an earlier InitFrame before the handle is overwritten.
    ReleaseTexture();
    if (RaIUITextureDB *table = GetUITexDB())
        m_nTexture = table->LoadTexture(TEXTURE_WIDTH, TEXTURE_HEIGHT, ICON_TEXTURE, TEXTURE_KIND);
}

int RaCAlmMsgT3Frame::GetGroup()
{
    return RA_ALMMSG_GROUP;
}

// The handle is zeroed even when the texture table is gone, so a second call does nothing.
// InitFrame and Destroy both rely on this.
void RaCAlmMsgT3Frame::ReleaseTexture()
{
    if (m_nTexture)
        if (RaIUITextureDB *table = GetUITexDB())
            table->ReleaseTexture(m_nTexture);
    m_nTexture = 0;
}

bool RaCAlmMsgT3Frame::Destroy()
{
    ReleaseTexture();
    return RaCCustomFrame::Destroy();
}

// The mode tells a real opening or closing from a repeated call. Showing a list that is already
// open only restarts the idle time and keeps page and selection; closing drops both, so the next
// opening starts on the first page.
void RaCAlmMsgT3Frame::Show(bool show)
{
    RaCCustomFrame::Show(show);
    if (show)
    {
        ShowGameHelp(HELP_PAGE);
        m_LastActivity = timeGetTime();
        if (m_nMode == MODE_CLOSED)
        {
            // The mode has to be set before Refresh, which does nothing while the mode is closed.
            m_nMode = MODE_BROWSING;
            Refresh();
        }
    }
    else if (m_nMode != MODE_CLOSED)
    {
        m_nMode = MODE_CLOSED;
        ClearView();
        m_nFirst = 0;
    }
}

// Setting the current id to -1 also stops the periodic update in Draw from writing a message over
// whatever text the caller sets next. The icons and the page are left as they are.
void RaCAlmMsgT3Frame::ClearView()
{
    SetViewText(m_pMessage, "");
    ShowControl(m_pYes, false);
    ShowControl(m_pNo, false);
    m_nCurrentId = -1;
    m_nSelectedId = -1;
}

// Chooses the message to show from the mode. Browsing shows the front of the queue, unless the
// pointer rests on an icon; a selection shows the selected message while it still exists.
void RaCAlmMsgT3Frame::Refresh()
{
    RaCAlmMsgMgr &manager = *GetAlmMsgMgr();
    RaCAlmMsgMgr::Busy busy(manager);
    if (m_nMode == MODE_BROWSING)
    {
        const auto &queue = manager.GetQueue();
        if (queue.empty())
        {
            ClearView();
            SetViewText(m_pMessage, Text(TEXT_EMPTY).c_str());
            FillIcons(0);
            return;
        }
        int id = queue.front()->nId;
        if (m_bPointerOver && m_nCurrentId != -1)
        {
            // The icon the pointer rests on keeps its place; its message may have changed.
            for (int i = 0; i < ICONS; ++i)
                if (m_IconIds[i] == m_nCurrentId)
                {
                    // The slot is turned back into a queue position: on a page starting at 10,
                    // slot 3 is position 13. If the queue has become shorter than that, the front
                    // message is used.
                    const size_t position = static_cast<size_t>(m_nFirst + i);
                    if (position < queue.size())
                        id = queue[position]->nId;
                    break;
                }
        }
        ShowMessage(id);
    }
    else if (m_nMode == MODE_SELECTED)
    {
        // The selected message is gone, so the list falls back to browsing from the first page.
        // The mode changes before the call to itself, which therefore goes only one level deep.
        if (!manager.FindAlmMsg(m_nSelectedId))
        {
            ClearView();
            m_nMode = MODE_BROWSING;
            m_nFirst = 0;
            Refresh();
            return;
        }
        ShowMessage(m_nSelectedId);
    }
}

// Moves and hides but never shows: ShowMessage must have made both buttons visible first. Code 0
// keeps both at their saved places, 1 leaves only yes and 2 only no, each at the single place, and
// other values hide both. With either control missing nothing is done.
void RaCAlmMsgT3Frame::PlaceAnswerButtons(int buttons)
{
    if (!m_pYes || !m_pNo)
        return;
    const POINT single = {SINGLE_X, SINGLE_Y};
    switch (buttons)
    {
    case 0:
        MoveTo(m_pYes, m_YesAt);
        MoveTo(m_pNo, m_NoAt);
        break;
    case 1:
        MoveTo(m_pYes, single);
        m_pNo->Show(false);
        break;
    case 2:
        MoveTo(m_pNo, single);
        m_pYes->Show(false);
        break;
    default:
        m_pYes->Show(false);
        m_pNo->Show(false);
        break;
    }
}

// Shows one message and makes it current, turning to its page if needed. Draw calls it again at
// intervals, so changes to the text, the active state or the permission to answer appear without a
// new notice.
void RaCAlmMsgT3Frame::ShowMessage(int id)
{
    RaCAlmMsgMgr &manager = *GetAlmMsgMgr();
    RaCAlmMsgMgr::Busy busy(manager);
    RaSAlmMsg *message = manager.FindAlmMsg(id);
    // An id no longer in the queue gets a diagnostic text and no answer buttons; the icons are not
    // redrawn.
    if (!message)
    {
        char text[48];
        snprintf(text, sizeof(text), "corrupt idMsg: %d", id);
        SetViewText(m_pMessage, text);
        ShowControl(m_pYes, false);
        ShowControl(m_pNo, false);
        m_nCurrentId = id;
        return;
    }
    SetViewText(m_pMessage, message->listText.CStr());
    const bool active = message->IsActive();
    ShowControl(m_pYes, active);
    ShowControl(m_pNo, active);
    if (active)
    {
        // An active message whose owner does not allow an answer yet still shows its buttons, but
        // disabled.
        const bool may = message->Ask(RaSAlmMsg::CODE_MAY_ANSWER);
        if (m_pYes)
            m_pYes->Enable(may);
        if (m_pNo)
            m_pNo->Enable(may);
        if (may)
            PlaceAnswerButtons(message->nButtons);
    }
    m_nCurrentId = message->nId;
    // The page changes only when the message lies outside it. Integer division finds the page
    // start: with 10 icons to a page, position 23 gives 23 / 10 * 10 = 20.
    const int position = manager.FindPosition(m_nCurrentId);
    if (position >= 0 && (position < m_nFirst || position >= m_nFirst + ICONS))
        m_nFirst = position / ICONS * ICONS;
    // Runs after the current id is set, since the icon cells depend on it. FillIcons may correct
    // the start, so its result is stored.
    m_nFirst = FillIcons(m_nFirst);
}

// Each icon group has six cells: three states, each with a plain and a current variant. Selected
// outranks the rest and gives state 4; a seen, inactive message gives 2; others, including new
// inactive ones, give 0. Icon 4, seen, inactive and current, is 2 * 6 + 2 + 1 = 15. Icon numbers
// not listed fall into group 0.
int RaCAlmMsgT3Frame::IconCell(int icon, int seen, bool active, bool selected, bool current) const
{
    int group = 0;
    switch (icon)
    {
    case 0:
        group = 4;
        break;
    case 1:
        group = 5;
        break;
    case 3:
        group = 1;
        break;
    case 4:
        group = 2;
        break;
    case 5:
        group = 3;
        break;
    default:
        break;
    }
    int state = 0;
    if (selected)
        state = 4;
    else if (seen != RaSAlmMsg::SEEN_NEW)
        state = active ? 0 : 2;
    return group * 6 + state + (current ? 1 : 0);
}

// Draws one page beginning at the given queue position and returns the start actually used, which
// callers that move the page must store.
int RaCAlmMsgT3Frame::FillIcons(int first)
{
    RaCAlmMsgMgr &manager = *GetAlmMsgMgr();
    RaCAlmMsgMgr::Busy busy(manager);
    const auto &queue = manager.GetQueue();
    // A start outside the queue goes back to 0. This is how NextPage wraps from the last page to
    // the first.
    if (first < 0 || static_cast<size_t>(first) >= queue.size())
        first = 0;
    RaIUITextureDB *table = m_nTexture ? GetUITexDB() : nullptr;
    VaCTexture *texture = table ? table->GetTexture(m_nTexture) : nullptr;
    for (int i = 0; i < ICONS; ++i)
    {
        // The size is read anew each time: an owner may take its entry out while asked.
        const size_t position = static_cast<size_t>(first + i);
        RaSAlmMsg *message = position < queue.size() ? queue[position] : nullptr;
        // Recorded even when the icon control is missing, so the ids match the page on show.
        // OnIconNotice and Refresh use them to get from a slot to its message.
        m_IconIds[i] = message ? message->nId : -1;
        RaCCustomTexImage *icon = m_pIcons[i];
        if (!icon)
            continue;
        icon->ClearImages();
        if (!message)
        {
            icon->Show(false);
            continue;
        }
        const int id = message->nId;
        const int cell =
            IconCell(message->nIcon, message->nSeen, message->IsActive(), id == m_nSelectedId, id == m_nCurrentId);
        // Without the texture the icon is still shown, only with no image added.
        if (texture)
            icon->AddCellImage(texture, CELL, CELL, cell, CELLS_PER_ROW);
        icon->Show(true);
    }
    if (m_pNext)
        m_pNext->Enable(queue.size() > ICONS);
    return first;
}

void RaCAlmMsgT3Frame::Select(int id)
{
    // Both fields are set before ShowMessage, because the redraw compares ids with m_nSelectedId
    // to pick the selected cell.
    m_nSelectedId = id;
    m_nMode = MODE_SELECTED;
    ShowMessage(id);
}

// Passes yes or no to the current message's owner. Permission is asked again here, as it may have
// changed since the buttons were last updated.
void RaCAlmMsgT3Frame::Answer(int answer)
{
    RaCAlmMsgMgr &manager = *GetAlmMsgMgr();
    RaCAlmMsgMgr::Busy busy(manager);
    RaSAlmMsg *message = m_nCurrentId != -1 ? manager.FindAlmMsg(m_nCurrentId) : nullptr;
    if (!message)
        return;
    if (message->IsActive() && message->Ask(RaSAlmMsg::CODE_MAY_ANSWER))
    {
        PlayUISound(UI_SOUND_OK);
        // The owner's reply decides whether the message stays active. On false it is settled, and
        // the list returns to browsing.
        message->bActive = message->Ask(answer);
        if (!message->bActive)
        {
            m_nSelectedId = -1;
            m_nMode = MODE_BROWSING;
        }
    }
    // An owner may have removed its entry while answering: then the list shows what is left.
    if (manager.FindAlmMsg(message->nId))
        ShowMessage(message->nId);
    else
        Refresh();
}

// Sets the earliest time for closing, not the closing itself: Draw also waits for browsing mode
// and for the pointer to have been idle.
void RaCAlmMsgT3Frame::SetAutoHide(int ms)
{
    m_AutoHide = timeGetTime() + static_cast<uint32_t>(ms);
}

int RaCAlmMsgT3Frame::IconIndex(MIBase2D *sender) const
{
    for (int i = 0; i < ICONS; ++i)
        if (sender && m_pIcons[i] && static_cast<MIBase2D *>(m_pIcons[i]) == sender)
            return i;
    return -1;
}

// Active messages are not removed; the request then only plays a sound. Otherwise any selection is
// dropped along with the message, even if a different one was selected.
void RaCAlmMsgT3Frame::DeleteMessage(int id)
{
    RaCAlmMsgMgr &manager = *GetAlmMsgMgr();
    RaSAlmMsg *message = manager.FindAlmMsg(id);
    if (message && message->IsActive())
    {
        PlayUISound(UI_SOUND_OK);
        return;
    }
    PlayUISound(UI_SOUND_CANCEL);
    m_nSelectedId = -1;
    m_nMode = MODE_BROWSING;
    manager.RemoveAlmMsg(id);
}

void RaCAlmMsgT3Frame::OnIconNotice(int index, uint32_t code)
{
    RaCAlmMsgMgr &manager = *GetAlmMsgMgr();
    RaCAlmMsgMgr::Busy busy(manager);
    // Copied first, because ShowMessage refills m_IconIds and the slot may then hold another id.
    const int id = m_IconIds[index];
    if (code == NOTIFY_LEAVE)
        m_bPointerOver = false;
    if (code == NOTIFY_ENTER)
        m_bPointerOver = true;
    if (code == NOTIFY_RIGHT)
    {
        DeleteMessage(id);
        return;
    }
    // While browsing, hovering is enough to show a message. Once one is selected, hovering no
    // longer changes the text and only clicks count.
    if (m_nMode == MODE_BROWSING)
    {
        if (code == NOTIFY_CLICK)
        {
            PlayUISound(UI_SOUND_OK);
            Select(id);
        }
        else if (code == NOTIFY_ENTER)
        {
            // Marked before the redraw, so that the icon changes at once: an inactive message goes
            // from state 0 to state 2.
            if (RaSAlmMsg *message = manager.FindAlmMsg(id))
                message->nSeen = RaSAlmMsg::SEEN_SEEN;
            ShowMessage(id);
        }
    }
    else if (m_nMode == MODE_SELECTED && code == NOTIFY_CLICK)
    {
        // A second click on the selected icon releases it, and a click on another moves the
        // selection there. Either way the clicked message stays on show.
        if (id == m_nSelectedId)
        {
            PlayUISound(UI_SOUND_CANCEL);
            m_nSelectedId = -1;
            m_nMode = MODE_BROWSING;
        }
        else
        {
            PlayUISound(UI_SOUND_OK);
            m_nSelectedId = id;
        }
        ShowMessage(id);
    }
}

// Turns the page and shows the totals in place of a message, leaving any selection.
void RaCAlmMsgT3Frame::NextPage()
{
    RaCAlmMsgMgr &manager = *GetAlmMsgMgr();
    PlayUISound(UI_SOUND_OK);
    m_nMode = MODE_BROWSING;
    m_nFirst = FillIcons(m_nFirst + ICONS);
    // Has to come before the page text is set, as it blanks the view. It also leaves no current
    // message, so Draw does not replace the page text at its next update.
    ClearView();
    const int size = static_cast<int>(manager.GetQueue().size());
    RaTextArgList args;
    AddTextArg(args, TwoDigits(size));
    AddTextArg(args, TwoDigits(m_nFirst / ICONS + 1));
    // Rounds up to whole pages: with 10 icons to a page, 20 messages give 19 / 10 + 1 = 2 and 21
    // give 3. An empty queue counts as one page.
    AddTextArg(args, TwoDigits(size <= 1 ? 1 : (size - 1) / ICONS + 1));
    SetViewText(m_pMessage, Text(TEXT_PAGE, &args).c_str());
}

// Icons are handled first and with every code; the other buttons react only to clicks. The base
// receives each notice afterwards, handled or not.
bool RaCAlmMsgT3Frame::OnNotify(MIBase2D *sender, uint32_t code)
{
    const int index = IconIndex(sender);
    if (index >= 0)
    {
        if (m_pIcons[index]->IsVisible())
            OnIconNotice(index, code);
    }
    else if (code == NOTIFY_CLICK && sender)
    {
        RaCAlmMsgMgr &manager = *GetAlmMsgMgr();
        // Runs before the button's action, so paging and answering work on the arranged queue.
        manager.Arrange();
        if (sender == static_cast<MIBase2D *>(m_pNext))
            NextPage();
        else if (sender == static_cast<MIBase2D *>(m_pYes))
            Answer(RaSAlmMsg::CODE_YES);
        else if (sender == static_cast<MIBase2D *>(m_pNo))
            Answer(RaSAlmMsg::CODE_NO);
    }
    return RaCCustomFrame::OnNotify(sender, code);
}

// Each call counts as activity and puts off the automatic closing, whatever is hit. A hit on the
// message text is reported as no hit, with the control set to null.
uint32_t RaCAlmMsgT3Frame::HitTest(const POINT *pt, MIBase2D **control)
{
    m_LastActivity = timeGetTime();
    MIBase2D *hit = nullptr;
    const uint32_t answer = RaCCustomFrame::HitTest(pt, &hit);
    if (hit && m_pMessage && hit == static_cast<MIBase2D *>(m_pMessage))
    {
        if (control)
            *control = nullptr;
        return 0;
    }
    if (control)
        *control = hit;
    return answer;
}

// Besides drawing, this drives the periodic update and the automatic closing.
void RaCAlmMsgT3Frame::Draw(MRenderer *renderer, const POINT *offset)
{
    const uint32_t now = timeGetTime();
    if (Since(now, m_LastRefresh) >= REFRESH_MS)
    {
        m_LastRefresh = now;
        if (m_nCurrentId != -1)
            ShowMessage(m_nCurrentId);
    }
    // All three conditions are needed, so a selected message keeps the list open however long it
    // is left. ShowList is called in place of drawing this frame.
    if (m_nMode == MODE_BROWSING && IsTimePassed(now, m_AutoHide) && Since(now, m_LastActivity) > IDLE_MS)
    {
        PlayUISound(UI_SOUND_CANCEL);
        GetAlmMsgMgr()->ShowList(false);
        return;
    }
    RaCCustomFrame::Draw(renderer, offset);
}

// The button.

RaCAlmMsgBtnFrame::RaCAlmMsgBtnFrame() : m_bLight(false), m_BlinkEnd(0), m_nPhase(-1), m_pOff(nullptr), m_pOn(nullptr)
{
}

const MClassRecord *RaCAlmMsgBtnFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCAlmMsgBtnFrame::InitFrame()
{
    RaCCustomFrame::InitFrame();
    SetHitMode(HIT_CHILDREN_ONLY);
    SetOrder(RA_ALMMSG_ORDER + 1);
    m_pOff = Named<MButton>(this, "almmsg_btn_off");
    m_pOn = Named<MButton>(this, "almmsg_btn_on");
    // The unlit button stays shown throughout; light and blink work only by showing or hiding the
    // lit one.
    ShowControl(m_pOff, true);
    ShowControl(m_pOn, false);
}

int RaCAlmMsgBtnFrame::GetGroup()
{
    return RA_ALMMSG_GROUP;
}

// During a blink the new state is visible only until the next phase change; it is kept in m_bLight
// and returns when the blink ends.
void RaCAlmMsgBtnFrame::SetLight(bool on)
{
    m_bLight = on;
    ShowControl(m_pOn, on);
}

// A further call replaces the end time, so a shorter blink can cut a longer one off.
void RaCAlmMsgBtnFrame::BlinkFor(int ms)
{
    m_BlinkEnd = timeGetTime() + static_cast<uint32_t>(ms);
    // 0 stands for no blink.
    if (m_BlinkEnd == 0)
        m_BlinkEnd = 1;
}

void RaCAlmMsgBtnFrame::StopBlink()
{
    m_BlinkEnd = 0;
    ShowControl(m_pOn, m_bLight);
}

// Either button acts the same, since which one gets the click depends on the light. The click ends
// the blink but leaves the light itself unchanged.
bool RaCAlmMsgBtnFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender &&
        (sender == static_cast<MIBase2D *>(m_pOff) || sender == static_cast<MIBase2D *>(m_pOn)))
    {
        StopBlink();
        RaCAlmMsgMgr &manager = *GetAlmMsgMgr();
        // Read once before the list is switched, so that sound and action agree.
        const bool shown = manager.IsListShown();
        PlayUISound(shown ? UI_SOUND_CANCEL : UI_SOUND_OK);
        manager.ShowList(!shown);
    }
    return RaCCustomFrame::OnNotify(sender, code);
}

void RaCAlmMsgBtnFrame::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    RaCAlmMsgMgr &manager = *GetAlmMsgMgr();
    // Returning without touching the request leaves the tooltip to its defaults; with the list
    // open its contents are already in view.
    if (manager.IsListShown() || !control ||
        (control != static_cast<MIBase2D *>(m_pOff) && control != static_cast<MIBase2D *>(m_pOn)))
        return;
    request->bShow = true;
    request->nPlacement = TOOLTIP_PLACEMENT;
    request->pAnchor = control;
    const int size = static_cast<int>(manager.GetQueue().size());
    if (size == 0)
    {
        request->strText = Text(TEXT_EMPTY);
        return;
    }
    // The texts are the messages needing attention and the remainder: 7 in the queue with 2
    // needing it give "02" and "05". The size is read again after the count rather than reused
    // from above.
    const int needing = manager.CountNeedingAttention();
    RaTextArgList args;
    AddTextArg(args, TwoDigits(needing));
    AddTextArg(args, TwoDigits(static_cast<int>(manager.GetQueue().size()) - needing));
    request->strText = Text(TEXT_COUNTS, &args);
}

void RaCAlmMsgBtnFrame::Draw(MRenderer *renderer, const POINT *offset)
{
    const uint32_t now = timeGetTime();
    // Flips every 300 ms: at 700 the phase is 700 / 300 % 2 = 0, and at 1000 it is 3 % 2 = 1,
    // which lights the button.
    const int phase = static_cast<int>(now / BLINK_PHASE_MS % 2);
    if (m_BlinkEnd != 0)
    {
        if (Since(m_BlinkEnd, now) > 0)
        {
            // The control is touched only when the phase changes. The starting value of -1 matches
            // neither phase, so the first Draw counts as a change.
            if (phase != m_nPhase)
                ShowControl(m_pOn, phase == 1);
        }
        else
            StopBlink(); // the blink is over: the lit button shows the light again
    }
    // Kept up to date without a blink too, so a new blink first shows at the next phase change, at
    // most 300 ms later plus the wait for a Draw.
    m_nPhase = phase;
    RaCCustomFrame::Draw(renderer, offset);
}
