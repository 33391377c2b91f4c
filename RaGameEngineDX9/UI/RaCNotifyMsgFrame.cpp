/*
 * Runs a one-line text band in which three kinds of text compete for one current text. The Show
 * methods set the text, the scroll state and the rectangles; Update advances scroll, fade and idle
 * time; Draw paints the bar and calls StepPass, which places the text and decides at the end of a
 * crossing what comes next. Crossings therefore end only while the band is being drawn. m_bBusy
 * together with m_nKind tells which texts may replace the current one. Restore has to create the
 * font before a text can be measured.
 */
#include "RaCNotifyMsgFrame.h"

#include "RaCGameEngine.h"
#include "RaCTableReader.h"
#include "RaGameAPI.h"
#include "RaIUITextureDB.h"
#include "VaCFont.h"
#include "VaCSprite.h"

#include "DecryptManager.h"
#include "KoLogger3.h"
#include "Platform/Base/CodePage.h"
#include "Platform/Base/CrtRandom.h"
#include "Platform/Direct3D9/D3D9.h"

#include <algorithm>
#include <ctime>
#include <memory>

namespace
{
const char *const NOTICE_FILE = "NOTIFY_MSG.clt";
const int FONT_TYPE = 5;
const int FONT_HEIGHT = 16;
const int BAND_X = 250;
const int BAND_Y = 10;
// The smallest row: the number and the text's length.
const uint32_t MIN_NOTICE_BYTES = 8;
// The scroll position and a text's width are kept within what the text's rectangle can hold.
const float MAX_SCROLL = 1.0e9f;
const int MAX_TEXT_WIDTH = 1 << 24;
const int PIECE_FRAMES = 3;
const float PIECE_FRAME_PIXELS = 35.0f;

// clang-format off
const RaNOTIFYLAYOUT s_Layouts[2] = {
    // The top band.
    {{210, 10, 706, 48}, {0, 0, 430, 32}, {260, 20, 656, 54}, {420, 20, 816, 54}},
    // The bottom band (the lobby and the rooms).
    {{0, 610, 1024, 648}, {0, 0, 10, 38}, {50, 610, 974, 644}, {210, 620, 1134, 654}},
};
// The bottom band's two end pieces in "notifyBottom.tga", each animated in three frames.
const RECT s_RightPiece = {992, 620, 1024, 638};
const RECT s_RightFrames[PIECE_FRAMES] = {{45, 0, 47, 2}, {32, 46, 64, 64}, {0, 46, 32, 64}};
const RECT s_LeftPiece = {0, 620, 32, 638};
const RECT s_LeftFrames[PIECE_FRAMES] = {{45, 0, 47, 2}, {10, 20, 43, 38}, {10, 0, 43, 18}};
// clang-format on

int ValidMode(int mode)
{
    return mode == RaCNotifyMsgFrame::MODE_BOTTOM ? RaCNotifyMsgFrame::MODE_BOTTOM : RaCNotifyMsgFrame::MODE_TOP;
}
} // namespace

RaCNotifyMsgFrame::RaCNotifyMsgFrame()
    : m_Layouts{s_Layouts[0], s_Layouts[1]}, m_nScrollPixels(0), m_nPasses(0), m_nTextWidth(0),
      m_nKind(KIND_ANNOUNCEMENT), m_pFont(nullptr), m_nBarTexture(0), m_nBottomTexture(0), m_bBusy(0), m_nAlpha(0),
      m_fScrollPos(0.0f), m_fIdleTime(0.0f), m_nLayoutMode(MODE_TOP), m_bDisabled(0),
      m_bNarrowed(0), m_rcClip{}, m_rcText{}, m_rcBar{}
{
    m_nLayer = LAYER;
    UseLayout(MODE_TOP);
    CrtSrand(static_cast<unsigned int>(std::time(nullptr)));
}

// Gives the unchanged table, not the element's own copy, so the effect of NarrowBand does not show
// here.
const RaNOTIFYLAYOUT &RaCNotifyMsgFrame::GetLayout(int mode)
{
    return s_Layouts[ValidMode(mode)];
}

int RaCNotifyMsgFrame::Measure(const char *text) const
{
    if (!m_pFont || !text)
        return 0;
    RECT extent = {0, 0, 0, 0};
    m_pFont->PutText(text, -1, &extent, VAFONT_CALCRECT);
    return std::clamp<int>(extent.right - extent.left, 0, MAX_TEXT_WIDTH);
}

// Needs a non-null text, which the callers check. Scroll position, idle time and the busy flag are
// left to the caller, because the kinds of text treat them differently.
void RaCNotifyMsgFrame::SetText(const char *text, int kind)
{
    m_Text = text;
    m_nTextWidth = Measure(text);
    m_nKind = kind;
    m_nPasses = 0;
    m_nScrollPixels = 0;
}

void RaCNotifyMsgFrame::UseLayout(int mode)
{
    // The start rectangle's left and right serve just until StepPass works them out from the
    // scroll; top and bottom stay. Its right edge (816 in the top band) lies beyond the clip's
    // left edge (260), so a new text is not taken for one that has already crossed.
    const RaNOTIFYLAYOUT &layout = m_Layouts[ValidMode(mode)];
    m_rcClip = layout.rcClip;
    m_rcText = layout.rcTextStart;
    m_rcBar = layout.rcBar;
}

void RaCNotifyMsgFrame::ShowAnnouncement(const char *text, int mode)
{
    if (m_bDisabled || !text)
        return;
    ShowGameHelp(HELP_PAGE);
    // Both tests are needed: Clear sets the kind back to KIND_ANNOUNCEMENT, so the kind alone
    // would also match an empty band. A notice or a system message does not make an announcement
    // wait.
    if (m_bBusy && m_nKind == KIND_ANNOUNCEMENT)
    {
        // The server decides how many come; what the band cannot show in a while is dropped.
        if (m_Queue.size() >= MAX_QUEUED)
        {
            g_Log.Print("Notice band: %d announcements wait already; one more is dropped\n", int(MAX_QUEUED));
            return;
        }
        // The width is measured now and kept with the text, so StepPass can take both over without
        // using the font.
        m_Queue.push_back({text, Measure(text)});
        return;
    }
    SetText(text, KIND_ANNOUNCEMENT);
    m_fScrollPos = 0.0f;
    m_fIdleTime = 0.0f;
    m_bBusy = 1;
    UseLayout(mode != MODE_TOP ? mode : m_nLayoutMode);
}

void RaCNotifyMsgFrame::ShowSystemMessage(const char *text, int mode)
{
    if (m_bDisabled || !text)
        return;
    ShowGameHelp(HELP_PAGE);
    SetText(text, KIND_SYSTEM);
    m_fScrollPos = 0.0f;
    m_fIdleTime = 0.0f;
    m_bBusy = 1;
    UseLayout(mode);
}

void RaCNotifyMsgFrame::ShowNotice(const char *text)
{
    if (m_bDisabled || !text)
        return;
    ShowGameHelp(HELP_PAGE);
    // m_bBusy stays 0 while a notice runs, so an announcement arriving then replaces it instead of
    // waiting.
    if (m_bBusy)
        return;
    // The scroll position runs on: a notice is started only when nothing scrolls.
    SetText(text, KIND_NOTICE);
    UseLayout(m_nLayoutMode);
}

void RaCNotifyMsgFrame::Clear()
{
    // The scroll position and the alpha are left alone; with no text, Update sets the first to 0
    // and lowers the second. The queue is read at the end of a crossing, so what waits there stays
    // until another text has crossed.
    m_Text.reset();
    m_nPasses = 0;
    m_nTextWidth = 0;
    m_nKind = KIND_ANNOUNCEMENT;
    m_bBusy = 0;
}

void RaCNotifyMsgFrame::SetLayoutMode(int mode)
{
    if (mode != MODE_TOP && mode != MODE_BOTTOM)
    {
        g_Log.Print("Notice band: no layout mode %d\n", mode);
        return;
    }
    m_nLayoutMode = mode;
    UseLayout(mode);
}

void RaCNotifyMsgFrame::SetDisabled(int disabled)
{
    m_bDisabled = disabled ? 1 : 0;
    if (disabled)
        Clear();
}

void RaCNotifyMsgFrame::NarrowBand(int narrow)
{
    // Once each way: repeated, the band would shrink until nothing of it is left.
    if ((narrow != 0) == (m_bNarrowed != 0))
        return;
    // With the clip's right edge at 656 and a scroll of 200 the text starts at 456. Narrowed, the
    // edge is 526 and the scroll 70, which is 456 again. A scroll below 130 becomes negative, and
    // the text then waits to the right of the band.
    const LONG by = narrow ? NARROW_PIXELS : -NARROW_PIXELS;
    m_rcClip.right -= by;
    m_rcBar.right -= by;
    // The element's copy of the layout changes too, so a later UseLayout of the top band keeps the
    // narrowed width.
    m_Layouts[MODE_TOP].rcClip.right -= by;
    m_Layouts[MODE_TOP].rcBar.right -= by;
    // The text keeps its place on the screen.
    m_fScrollPos -= float(by);
    m_bNarrowed = narrow ? 1 : 0;
}

int RaCNotifyMsgFrame::ReadNoticeTable(DecryptManager &data, std::vector<RaNOTICE> &notices)
{
    notices.clear();
    const int32_t count = data.GetInt();
    // The end is tested after the read, so the value just read counts only once this test has
    // passed.
    if (data.IsPastEnd())
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("%s holds no notice count; no notices\n", NOTICE_FILE);
        return 0;
    }
    const uint32_t left = data.GetBytesLeft();
    // Each row takes at least 8 bytes, so 80 bytes left allow at most 10 rows. This also keeps a
    // damaged count from reserving a huge list. A count of 0 passes and gives an empty list with
    // result 1.
    if (count < 0 || uint32_t(count) > left / MIN_NOTICE_BYTES)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("%s announces %d notices in %u bytes; no notices\n", NOTICE_FILE, count, unsigned(left));
        return 0;
    }
    notices.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t number = data.GetInt();
        // The array is owned from here on, so it is freed on the early return as well.
        std::unique_ptr<char16_t[]> text(data.GetWordString());
        if (data.IsPastEnd())
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("%s ends within notice %d of %d; no notices\n", NOTICE_FILE, i + 1, count);
            // Rows already read are dropped too: the caller gets the whole table or none of it.
            notices.clear();
            return 0;
        }
        // A null text becomes an empty one, so the row still counts.
        notices.push_back({number, text ? std::u16string(text.get()) : std::u16string()});
    }
    return 1;
}

std::string RaCNotifyMsgFrame::NoticeToAnsi(const std::u16string &text)
{
    // Never the first half of a surrogate pair without its second.
    const int units = int(FitUnits(text.data(), text.size(), MAX_NOTICE_CHARS));
    if (units <= 0)
        return std::string();
    // The first call has no buffer and just returns the number of bytes needed. Because the length
    // is passed explicitly, no terminating zero is counted or written.
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text.data(), units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return std::string();
    std::string narrow(size_t(bytes), '\0');
    const int written = WideCharToMultiByte(CP_ACP, 0, text.data(), units, narrow.data(), bytes, nullptr, nullptr);
    // A failed second call gives 0 written bytes and so an empty string rather than a run of zero
    // bytes.
    narrow.resize(size_t(std::max(written, 0)));
    return narrow;
}

void RaCNotifyMsgFrame::LoadNoticeTable()
{
    // Cleared first, so a failed load leaves an empty list, with which Update starts no notices.
    m_Notices.clear();
    DecryptManager data;
    if (!RaCTableReader::Decipher(GetIRD(RAIRD_CLT), NOTICE_FILE, data))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("%s is missing or cannot be deciphered; no notices\n", NOTICE_FILE);
        return;
    }
    ReadNoticeTable(data, m_Notices);
}

const char *RaCNotifyMsgFrame::GetText() const
{
    // The pointer belongs to m_Text; it must not be kept past the next change of text or Clear.
    return m_Text ? m_Text->c_str() : nullptr;
}

int RaCNotifyMsgFrame::GetTextWidth() const
{
    return m_nTextWidth;
}

int RaCNotifyMsgFrame::GetKind() const
{
    return m_nKind;
}

int RaCNotifyMsgFrame::GetPasses() const
{
    return m_nPasses;
}

int RaCNotifyMsgFrame::IsBusy() const
{
    return m_bBusy;
}

int RaCNotifyMsgFrame::GetAlpha() const
{
    return m_nAlpha;
}

float RaCNotifyMsgFrame::GetScrollPos() const
{
    return m_fScrollPos;
}

int RaCNotifyMsgFrame::GetScrollPixels() const
{
    return m_nScrollPixels;
}

float RaCNotifyMsgFrame::GetIdleTime() const
{
    return m_fIdleTime;
}

int RaCNotifyMsgFrame::GetLayoutMode() const
{
    return m_nLayoutMode;
}

int RaCNotifyMsgFrame::IsDisabled() const
{
    return m_bDisabled;
}

int RaCNotifyMsgFrame::IsNarrowed() const
{
    return m_bNarrowed;
}

size_t RaCNotifyMsgFrame::GetQueueLength() const
{
    return m_Queue.size();
}

const std::vector<RaNOTICE> &RaCNotifyMsgFrame::GetNotices() const
{
    return m_Notices;
}

const RECT &RaCNotifyMsgFrame::GetClipRect() const
{
    return m_rcClip;
}

const RECT &RaCNotifyMsgFrame::GetTextRect() const
{
    return m_rcText;
}

const RECT &RaCNotifyMsgFrame::GetBarRect() const
{
    return m_rcBar;
}

VaCFont *RaCNotifyMsgFrame::GetFont() const
{
    return m_pFont;
}

int RaCNotifyMsgFrame::GetBarTexture() const
{
    return m_nBarTexture;
}

int RaCNotifyMsgFrame::GetBottomTexture() const
{
    return m_nBottomTexture;
}

int RaCNotifyMsgFrame::GetID()
{
    return ID;
}

void RaCNotifyMsgFrame::Finish()
{
    // The font goes back through the owner's 3D library, so the owner must still be set here. The
    // pointer is null afterwards, and Measure and Draw then manage without a font.
    ReleaseElementFont(m_pFont);
    OnHide();
}

void RaCNotifyMsgFrame::Restore()
{
    RaCResizeFrame::Restore();
    SetParams(BAND_X, BAND_Y);
    // The layouts are copied afresh before UseLayout, which undoes an earlier narrowing;
    // m_bNarrowed has to be cleared along with them or the next NarrowBand would be ignored or
    // widen the band.
    m_Layouts[MODE_TOP] = s_Layouts[MODE_TOP];
    m_Layouts[MODE_BOTTOM] = s_Layouts[MODE_BOTTOM];
    m_bNarrowed = 0;
    UseLayout(MODE_TOP);
    m_nScrollPixels = 0;
    m_nPasses = 0;
    m_Text.reset();
    m_nTextWidth = 0;
    m_nKind = KIND_ANNOUNCEMENT;
    m_Queue.clear();
    m_bBusy = 0;
    // A second Restore starts over rather than keeping two fonts.
    ReleaseElementFont(m_pFont);
    m_pFont = CreateElementFont(FONT_TYPE, FONT_HEIGHT);
    LoadNoticeTable();
}

void RaCNotifyMsgFrame::OnShow()
{
    if (RaIUITextureDB *table = GetUITexDB())
    {
        if (!m_nBarTexture)
            m_nBarTexture = table->LoadTexture(512, 32, "notify.tga", RAIRD_UI);
        if (!m_nBottomTexture)
            m_nBottomTexture = table->LoadTexture(64, 64, "notifyBottom.tga", RAIRD_UI);
    }
}

void RaCNotifyMsgFrame::OnHide()
{
    if (RaIUITextureDB *table = GetUITexDB())
    {
        if (m_nBarTexture)
            table->ReleaseTexture(m_nBarTexture);
        if (m_nBottomTexture)
            table->ReleaseTexture(m_nBottomTexture);
    }
    m_nBarTexture = 0;
    m_nBottomTexture = 0;
}

void RaCNotifyMsgFrame::Update(float seconds)
{
    // Written as a negated comparison so that a NaN also becomes 0, as a negative time does.
    if (!(seconds > 0.0f))
        seconds = 0.0f;
    seconds = std::min(seconds, MAX_STEP);
    // One step moves the text by at most 0.05 * 80 = 4 pixels, however long the frame took.
    m_fScrollPos = std::min(m_fScrollPos + seconds * SCROLL_SPEED, MAX_SCROLL);
    // Rounded down: a frame of 0.0167 seconds gives 4, so a full fade takes 64 such frames.
    const int fade = static_cast<int>(seconds * 255.0f);
    if (m_Text)
        m_nAlpha = std::min(m_nAlpha + fade, 255);
    else
    {
        // Held at 0 while the band is empty, because ShowNotice does not reset the scroll and
        // relies on starting from here.
        m_fScrollPos = 0.0f;
        m_nAlpha = std::max(m_nAlpha - fade, 0);
    }
    // Counts on while a text is scrolling; it goes back to 0 when an announcement or a system
    // message starts and after a notice was picked.
    m_fIdleTime += seconds;
    // The test for an empty table also keeps the modulo below from dividing by zero.
    if (m_Notices.empty() || GetZoneType() == NO_NOTICE_ZONE_TYPE || !(m_fIdleTime > NOTICE_IDLE))
        return;
    const RaNOTICE &notice = m_Notices[size_t(CrtRand() % int(m_Notices.size()))];
    ShowNotice(NoticeToAnsi(notice.text).c_str());
    // Also when the band was busy and the notice was dropped.
    m_fIdleTime = 0.0f;
}

bool RaCNotifyMsgFrame::StepPass()
{
    if (!m_Text)
        return false;
    // Tests the rectangle placed by the previous step: the crossing is over once the text's right
    // edge has left the band on the left.
    if (m_rcText.right < m_rcClip.left)
    {
        m_fScrollPos = 0.0f;
        // Clear empties the text and resets the kind, so the branches below either take the next
        // announcement from the queue or fall through to the test for no text.
        if (m_nKind == KIND_SYSTEM)
            Clear();
        const RECT &start = m_Layouts[ValidMode(m_nLayoutMode)].rcTextStart;
        m_rcText = {start.left + RESTART_OFFSET, start.top, start.right + RESTART_OFFSET, start.bottom};
        m_nScrollPixels = 0;
        ++m_nPasses;
        // A waiting announcement takes over at the end of the current crossing, even if the
        // current text has not had its three.
        if (!m_Queue.empty())
        {
            m_Text = std::move(m_Queue.front().text);
            m_nTextWidth = m_Queue.front().nWidth;
            m_Queue.pop_front();
            m_nKind = KIND_ANNOUNCEMENT;
            m_nPasses = 0;
            // An announcement is on again (a dropped system message left the band idle).
            m_bBusy = 1;
        }
        else if (m_nPasses > 2 || m_nKind == KIND_NOTICE)
        {
            // The count is raised after each crossing, so an announcement with nothing waiting
            // ends when it reaches 3, while a notice ends after its first.
            Clear();
            return false;
        }
    }
    else
        m_nScrollPixels = static_cast<int32_t>(std::clamp(m_fScrollPos, -MAX_SCROLL, MAX_SCROLL));
    if (!m_Text)
        return false;
    // With the clip from 260 to 656 and a text 300 wide, scroll 0 puts the left edge at 656. At
    // scroll 400 the text covers 256 to 556, and past 696, after about 8.7 seconds, its right edge
    // is left of 260.
    m_rcText.left = m_rcClip.right - m_nScrollPixels;
    m_rcText.right = m_rcText.left + m_nTextWidth;
    return true;
}

void RaCNotifyMsgFrame::DrawBar(VaCSprite *sprite, VaCTexture *bar, VaCTexture *bottom, DWORD colour)
{
    const VaVector3 centre(0.0f, 0.0f, 0.0f);
    sprite->Begin();
    if (m_nLayoutMode == MODE_BOTTOM)
    {
        // A strip 10 pixels wide is stretched over the whole bar; the end pieces are drawn after
        // it so that they lie on top.
        sprite->Draw(bottom, &m_Layouts[MODE_BOTTOM].rcBarSource, &m_rcBar, colour, centre);
        // The narrowed band scrolls from below 0; the frame stays one of the three.
        const int step = static_cast<int>(std::clamp(m_fScrollPos, -MAX_SCROLL, MAX_SCROLL) / PIECE_FRAME_PIXELS);
        // Scroll 100 gives step 2 and frame 2. Scroll -80 gives step -2, whose remainder is -2;
        // adding 3 makes it frame 1, so the index stays within 0 to 2.
        const int frame = (step % PIECE_FRAMES + PIECE_FRAMES) % PIECE_FRAMES;
        sprite->Draw(bottom, &s_RightFrames[frame], &s_RightPiece, colour, centre);
        sprite->Draw(bottom, &s_LeftFrames[frame], &s_LeftPiece, colour, centre);
    }
    else
        sprite->Draw(bar, &m_Layouts[MODE_TOP].rcBarSource, &m_rcBar, colour, centre);
    sprite->End();
}

void RaCNotifyMsgFrame::Draw(VaCSprite *sprite)
{
    // An invisible band does not call StepPass either; a new text starts moving through here once
    // Update has raised the alpha.
    if (m_nAlpha <= 0)
        return;
    // The fade goes into the top byte over white: an alpha of 128 gives 0x80FFFFFF.
    const DWORD colour = (DWORD(m_nAlpha) << 24) | 0xFFFFFFu;
    RaIUITextureDB *table = GetUITexDB();
    VaCTexture *bar = table && m_nBarTexture ? table->GetTexture(m_nBarTexture) : nullptr;
    VaCTexture *bottom = table && m_nBottomTexture ? table->GetTexture(m_nBottomTexture) : nullptr;
    if (bar && bottom && sprite)
        DrawBar(sprite, bar, bottom, colour);
    // Without the pictures or the font the crossings still end, so the band empties and fades.
    if (!m_pFont || !m_Text)
    {
        StepPass();
        return;
    }
    IDirect3DDevice9 *device = GetOwnerDevice();
    D3DVIEWPORT9 saved = {};
    // The viewport does the clipping of the text. Negative values are raised to 0 first, since as
    // DWORD they would become huge.
    const D3DVIEWPORT9 band = {DWORD(std::max<LONG>(m_rcClip.left, 0)),
                               DWORD(std::max<LONG>(m_rcClip.top, 0)),
                               DWORD(std::max<LONG>(m_rcClip.right - m_rcClip.left, 0)),
                               DWORD(std::max<LONG>(m_rcClip.bottom - m_rcClip.top, 0)),
                               0.0f,
                               1.0f};
    // True only if the old viewport was read and the new one set, so the restore below does not
    // write back an empty one. The bar's sprite batch has ended by now and is not cut.
    const bool clipped = device && SUCCEEDED(device->GetViewport(&saved)) && SUCCEEDED(device->SetViewport(&band));
    if (StepPass())
    {
        // PutText gets a copy, because StepPass tests m_rcText in the next drawing.
        RECT rect = m_rcText;
        m_pFont->PutText(m_Text->c_str(), -1, &rect, VAFONT_LEFT, colour);
    }
    if (clipped)
        device->SetViewport(&saved);
}
