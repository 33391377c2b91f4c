// RaCFrameCommon: the base of every game window, a kit frame made from page data by its class
// record. It adds the arrangement order the frame root stacks its frames by, the frame group (the
// page file the frame comes from), hit testing in four modes, the frame's tooltip settings with a
// tooltip text per control, lookups of child controls by name, class and control id, and the
// notifications that show tooltips and the hover cursor. The record has no class id and no
// factory: only the derived windows are made from page data.
#pragma once

#include "MFrame.h"

#include "Platform/Base/WinDef.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class RaCCustomToolTip;
class RaCFrameRoot;
struct RaSToolTipRequest;

class RaCFrameCommon : public MFrame
{
  public:
    enum : uint32_t
    {
        NOTIFY_MOUSE_ENTER = 0x87300, // the pointer entered the sender
        NOTIFY_MOUSE_OVER = 0x87330,  // the pointer is over the sender
        EDIT_STYLE_NOT_COUNTED = 0x20000,
        DEFAULT_TOOLTIP_ID = 0x2080910,
    };
    enum : int32_t
    {
        DEFAULT_ORDER = 100,
        DEFAULT_TOOLTIP_PLACEMENT = 0x60, // below the anchor, left edges aligned
    };
    // HitTest: 0 normal, 1 the own background lets the pointer through, 2 never hit, 3 the whole
    // frame without looking at the children.
    enum HitMode : int32_t
    {
        HIT_NORMAL = 0,
        HIT_CHILDREN_ONLY = 1,
        HIT_NEVER = 2,
        HIT_WHOLE = 3,
    };

    static MClassRecord s_Class; // "RaCFrameCommon", base MFrame, no factory, class id 0

    RaCFrameCommon();
    ~RaCFrameCommon() override;

    const MClassRecord *GetRuntimeClass() const override;

    // The frame's own operations; the game's windows override them.
    virtual void InitFrame();
    virtual void ResetFrame();
    virtual void FinishFrame();
    virtual void BringToFront();
    virtual void Hide();
    virtual void ShowChildren(bool show);
    virtual int GetGroup();
    virtual void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request);
    virtual void OnUpdate();
    // Appends the frame's rectangles in its parent's coordinates; answers the list's length.
    virtual int GetRectList(std::vector<RECT> *list);
    // The frame's class id when pt (parent's coordinates) hits it, with the control hit, else 0.
    virtual uint32_t HitTest(const POINT *pt, MIBase2D **control);
    using MFrame::HitTest;
    virtual void SelectView(int view);
    // 1 in *active when control is an enabled kit button.
    virtual void IsChildActive(MIBase2D *control, int32_t *active);
    virtual void ShowControlToolTip(MIBase2D *control);

    // Kit operations.
    bool Destroy() override; // the owning screen is told first
    void Show(bool show) override;
    void SetZOrder(int32_t kind) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // The topmost visible object under pt (node's parent's coordinates) in node's tree, node itself
    // when no child is hit; a scroll bar's parts answer the scroll bar.
    static MIBase2D *FindChildAtPoint(const POINT *pt, MIBase2D *node);
    // The object as a game frame, or null.
    static RaCFrameCommon *AsFrame(MIUnknown *object);

    void SetOrder(int32_t order);
    int32_t GetOrder() const;
    void SetString(MIBase2D *control, const char *text);
    // The frame root above (through parent frames only), or null.
    RaCFrameRoot *GetFrameRoot();
    // Borrowed; null when absent.
    MIBase2D *FindControl(const MClassRecord *record, const char *name);
    MIBase2D *FindChildByName(const char *name);
    using MFrame::FindChildByName;
    MIBase2D *FindChildById(int32_t id);

    // 0x2087024 gives 2087024: the hexadecimal digits read as a decimal number.
    static int32_t HexDigitsAsDecimal(int32_t value);
    // 0x2087029 and 1 give 0x2087030: ids count in tens in their hexadecimal digits.
    static int32_t AddToHexId(int32_t id, int32_t n);

    bool IsPlaced() const;
    void SetPlaced(bool placed);
    bool IsInitialized() const;
    void SetInitialized(bool initialized);
    bool HasEditBox() const;
    int32_t GetHitMode() const;
    void SetHitMode(int32_t mode);
    void SetToolTip(RaCCustomToolTip *toolTip);
    void SetToolTipPlacement(int32_t placement, MIBase2D *anchor, const POINT &offset);

  protected:
    uint32_t OwnClassID() const;

    int32_t m_bPlaced;
    int32_t m_bInitialized;
    int32_t m_nOrder;
    int32_t m_bHasEditBox;
    int32_t m_nHitMode;
    RaCCustomToolTip *m_pToolTip; // null: the default tooltip frame
    int32_t m_nToolTipPlacement;
    MIBase2D *m_pToolTipAnchor; // borrowed; the frame itself by default
    POINT m_ptToolTipOffset;
    // Tooltip texts by control; the controls are children, the keys are only compared.
    std::map<MIBase2D *, std::string> m_ToolTipTexts;
};
