// RaCNotifyMsgFrame: the notice band (element 10, drawn over the windows): one line of text that
// scrolls from right to left through a strip at the top of the screen, or at the bottom in the
// lobby and the rooms, fading in with its text and out after it. Server announcements cross it
// three times and wait their turn in a queue, a system message of the game replaces whatever is on
// and crosses once, and when nothing else has run for 60 seconds a tip from the notice table
// "NOTIFY_MSG.clt" crosses once. The screen holder owns the element; the font is its 3D library's,
// the two pictures the UI texture table's (held while shown), the texts and the table the
// element's own.
#pragma once

#include "RaCResizeFrame.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

class DecryptManager;
class VaCTexture;

// One row of the notice table: its number (kept, not used) and its text.
struct RaNOTICE
{
    int32_t nNumber;
    std::u16string text;
};

// Where a layout mode puts the band: the bar's picture (destination and source), the band the text
// is clipped to and the text's rectangle when a text starts.
struct RaNOTIFYLAYOUT
{
    RECT rcBar;
    RECT rcBarSource;
    RECT rcClip;
    RECT rcTextStart;
};

class RaCNotifyMsgFrame : public RaCResizeFrame
{
  public:
    enum
    {
        ID = 10,
        LAYER = 100,
        MODE_TOP = 0,
        MODE_BOTTOM = 1,
        KIND_ANNOUNCEMENT = 0,
        KIND_NOTICE = 1,
        KIND_SYSTEM = 3,
        HELP_PAGE = 303,       // context help asked for by every text shown
        MAX_QUEUED = 32,       // announcements waiting; the server decides how many come
        NARROW_PIXELS = 130,   // what NarrowBand takes off the band's right side
        RESTART_OFFSET = 160,  // a new crossing starts this far right of the start rectangle
        MAX_NOTICE_CHARS = 255 // a table text is cut to this many characters when converted
    };
    static constexpr float SCROLL_SPEED = 80.0f;  // pixels a second
    static constexpr float MAX_STEP = 0.05f;      // a longer frame counts as this long
    static constexpr float NOTICE_IDLE = 60.0f;   // seconds without a text before a table notice
    static constexpr int NO_NOTICE_ZONE_TYPE = 5; // no table notices in this kind of zone

    // Seeds the process-wide generator from the time, which picks the table notices.
    RaCNotifyMsgFrame();

    // A server announcement: waits while another announcement is on, else replaces what is on and
    // takes the mode's layout (0: the element's own).
    void ShowAnnouncement(const char *text, int mode);
    // A system message of the game: replaces what is on at once, in the mode's layout.
    void ShowSystemMessage(const char *text, int mode);
    // A notice of the table: dropped while an announcement or a system message is on.
    void ShowNotice(const char *text);
    // Drops the current text; the band fades out. What waits in the queue stays.
    void Clear();
    void SetLayoutMode(int mode);
    // Disabled, the band ignores new texts; disabling also clears it.
    void SetDisabled(int disabled);
    // Nonzero: the band's right side moves 130 px left, the text keeping its place; zero: back.
    void NarrowBand(int narrow);

    // The table's rows from deciphered bytes: a count, then per row a number and a UTF-16 text.
    // 1, or 0 (logged, the list empty) for a count that is negative or cannot fit the bytes left,
    // or rows that end early.
    static int ReadNoticeTable(DecryptManager &data, std::vector<RaNOTICE> &notices);
    // The text in the system code page, cut to its first 255 characters.
    static std::string NoticeToAnsi(const std::u16string &text);
    static const RaNOTIFYLAYOUT &GetLayout(int mode);

    // The current text; null for none.
    const char *GetText() const;
    int GetTextWidth() const;
    int GetKind() const;
    int GetPasses() const;
    int IsBusy() const;
    int GetAlpha() const;
    float GetScrollPos() const;
    int GetScrollPixels() const;
    float GetIdleTime() const;
    int GetLayoutMode() const;
    int IsDisabled() const;
    int IsNarrowed() const;
    size_t GetQueueLength() const;
    const std::vector<RaNOTICE> &GetNotices() const;
    const RECT &GetClipRect() const;
    const RECT &GetTextRect() const;
    const RECT &GetBarRect() const;
    VaCFont *GetFont() const;
    int GetBarTexture() const;
    int GetBottomTexture() const;

    void Finish() override;
    int GetID() override;
    void Restore() override;
    void OnShow() override;
    void OnHide() override;
    // The fade, the scroll and the idle timer that starts table notices.
    void Update(float seconds) override;
    // The bar, then the text clipped to the band; the end of a crossing is found here.
    void Draw(VaCSprite *sprite) override;

  private:
    struct QUEUED
    {
        std::string text;
        int32_t nWidth;
    };

    // The text's width in the band's font; 0 without a font.
    int Measure(const char *text) const;
    // The text becomes the current one, measured, as the kind, from the first crossing.
    void SetText(const char *text, int kind);
    // The mode's rectangles become the current set.
    void UseLayout(int mode);
    void LoadNoticeTable();
    // The end of a crossing and the text's place; 1 when a text is then current.
    bool StepPass();
    void DrawBar(VaCSprite *sprite, VaCTexture *bar, VaCTexture *bottom, DWORD colour);

    RaNOTIFYLAYOUT m_Layouts[2]; // the top band's narrows with NarrowBand
    int32_t m_nScrollPixels;
    int32_t m_nPasses;
    std::optional<std::string> m_Text;
    int32_t m_nTextWidth;
    int32_t m_nKind;
    std::deque<QUEUED> m_Queue;
    VaCFont *m_pFont;         // the holder's 3D library's; null without one
    int32_t m_nBarTexture;    // "notify.tga"
    int32_t m_nBottomTexture; // "notifyBottom.tga"
    int32_t m_bBusy;          // an announcement or a system message is on
    int32_t m_nAlpha;
    float m_fScrollPos;
    float m_fIdleTime;
    std::vector<RaNOTICE> m_Notices;
    int32_t m_nLayoutMode;
    int32_t m_bDisabled;
    int32_t m_bNarrowed;
    RECT m_rcClip; // the current set
    RECT m_rcText;
    RECT m_rcBar;
};
