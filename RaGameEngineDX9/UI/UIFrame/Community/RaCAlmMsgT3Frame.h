// RaCAlmMsgT3Frame: the alarm page's list of remembered notices and questions: eight icons a page,
// the message of the current one with its Yes and No, and the next-page button. It reads the
// alarm-message manager's queue. Times are timeGetTime milliseconds compared by signed difference,
// so the self-hiding and the refresh keep their times across the clock's wrap.
#pragma once

#include "RaCCustomFrame.h"

#include <cstdint>

class MButton;
class RaCCustomTRLView;
class RaCCustomTexImage;

class RaCAlmMsgT3Frame : public RaCCustomFrame
{
  public:
    enum : int32_t
    {
        ICONS = 8,
        ID_FIRST_ICON = 0x1300,
        MODE_CLOSED = 0,
        MODE_BROWSING = 1,
        MODE_SELECTED = 2,
        IDLE_MS = 5000,
        REFRESH_MS = 1000,
        HELP_PAGE = 351,
        TEXT_EMPTY = 2001,
        TEXT_PAGE = 2002,
        CELL = 16,
        CELLS_PER_ROW = 12,
        TEXTURE_WIDTH = 256,
        TEXTURE_HEIGHT = 64,
        TEXTURE_KIND = 20,
        SINGLE_X = 93, // a lone answer button's place
        SINGLE_Y = 60,
    };

    static MClassRecord s_Class; // "RaCAlmMsgT3Frame", class id 0x2087099, made from page data

    RaCAlmMsgT3Frame();
    const MClassRecord *GetRuntimeClass() const override;
    void InitFrame() override;
    int GetGroup() override;
    bool Destroy() override;
    // Shown: help page 351, the pointer counts as active, a closed list starts browsing. Hidden:
    // the list closes and forgets its view.
    void Show(bool show) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // Notes the pointer's activity; the message view is never hit.
    uint32_t HitTest(const POINT *pt, MIBase2D **control) override;
    using RaCCustomFrame::HitTest;
    // The shown message again once a second; in browsing mode the list hides itself after its
    // auto-hide time and 5000 ms without pointer activity.
    void Draw(MRenderer *renderer, const POINT *offset) override;

    void Refresh();
    void ShowMessage(int id);
    void Select(int id);
    int FillIcons(int first);
    void Answer(int answer);
    void ClearView();
    void SetAutoHide(int ms);

    // The texture cell of the message's icon: group x 6 + state + highlight.
    int IconCell(int icon, int seen, bool active, bool selected, bool current) const;

    int m_nFirst;
    int m_nCurrentId;
    int m_nSelectedId;
    int m_nMode;
    uint32_t m_AutoHide;
    uint32_t m_LastActivity;
    uint32_t m_LastRefresh;
    bool m_bPointerOver;
    int m_nTexture; // "almmsg_icon.tga" of the UI texture table; 0 none
    int m_IconIds[ICONS];
    RaCCustomTRLView *m_pMessage;
    MButton *m_pNext;
    MButton *m_pYes;
    MButton *m_pNo;
    POINT m_YesAt;
    POINT m_NoAt;
    RaCCustomTexImage *m_pIcons[ICONS];

  private:
    int IconIndex(MIBase2D *sender) const;
    void OnIconNotice(int index, uint32_t code);
    void DeleteMessage(int id);
    void NextPage();
    void PlaceAnswerButtons(int buttons);
    void ReleaseTexture();
};
