// RaCControl: a screen holder - one loaded UI page with the game-drawn screen elements over it.
// The game's in-game screen derives from it; the UI manager keeps the registered holders (it does
// not own them) and passes them device loss and reset, forwarded messages and screen picks. The
// page and the elements are the holder's own; the 3D library is borrowed.
#pragma once

#include "RaCObject.h"

#include "Platform/Base/WinDef.h"

#include <cstdint>
#include <unordered_map>

class MClassRecord;
class MIObject;
class MIUnknown;
class MPage;
class RaCFrameCommon;
class RaCFrameRoot;
class RaCResizeFrame;
class VaIVane3D3;

class RaCControl : public RaCObject
{
  public:
    enum
    {
        CLASS_TYPE = 41
    };

    static const KoCRTClass rtClass;

    RaCControl();
    ~RaCControl() override;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;

    // The device was reset: the renderer, then the page.
    virtual void Restore();
    // The device is about to be lost: the renderer, then the page.
    virtual void Invalidate();
    virtual void ClearMouseButtonState();
    virtual void EnterDialogMode(RaCFrameCommon *frame, int type);
    virtual void ExitDialogMode(RaCFrameCommon *frame);
    virtual void OnDestroyFrame(RaCFrameCommon *frame);
    // The frame under the screen point; none in the base.
    virtual RaCFrameCommon *GetFrameInPt(const POINT &point);
    // Non-zero when the screen point lies on a window; 0 in the base.
    virtual int PickUp(const POINT &point);
    virtual void ConsumeMouseEvent();

    // The kit object's object interface when it is of the record's class (or derived), else null;
    // borrowed: the reference the query added is dropped again.
    static MIObject *MDynamicCast(MIUnknown *object, const MClassRecord *record);

    MPage *GetMPage() const;
    RaCFrameRoot *GetFrameRoot() const;
    // The game-drawn screen element with that id, null when none was made.
    RaCResizeFrame *FindResizeFrame(int32_t id) const;
    void SetVane3D3(VaIVane3D3 *vane3D3);
    VaIVane3D3 *GetVane3D3() const;
    void SetFontList(void *fontList);
    void SetHotkey(int hotkey);
    int IsHotkey() const;
    void SetCMSState(int state);
    int GetCMSState() const;
    void SetClubState(int state);
    int GetClubState() const;

  protected:
    int32_t m_nCMSState;
    int32_t m_nClubState;
    MPage *m_pPage; // one reference; null before a page is loaded
    RaCFrameRoot *m_pFrameRoot;
    int32_t m_nPageIndex; // -1 while no page is loaded
    void *m_pFontList;    // kept for the page's fonts; not owned
    VaIVane3D3 *m_pVane3D3;
    int32_t m_bHotkey;
    // The game-drawn screen elements by id, owned: made together when a page loads and released and
    // deleted together before it goes (the elements' own code does both).
    std::unordered_map<int32_t, RaCResizeFrame *> m_ResizeFrames;
};
