/*
 * Holds the behaviour that game frames share: default settings, pointer lookup, tooltip requests,
 * stacking and child searches. A pointer position goes through HitTest into FindChildAtPoint,
 * which descends through nested frames. An enter notification becomes a tooltip request, filled
 * from the frame's settings, open to change in PrepareToolTip and then given to the tooltip
 * manager. SetOrder and SetZOrder make the frame root rearrange its frames only when this one is
 * initialized and visible. InitFrame restores the defaults, so a derived version must call it
 * before making its own settings.
 */
#include "RaCFrameCommon.h"

#include "RaCControl.h"
#include "RaCCustomFrame.h"
#include "RaCFrameRoot.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMgr.h"

#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MScrollBar.h"

#include <cstdio>

MClassRecord RaCFrameCommon::s_Class("RaCFrameCommon", &MFrame::s_Class, nullptr, 0, MClassRecord::REGISTER_LATER);

namespace
{
bool IsOfClass(MIUnknown *object, const MClassRecord *record)
{
    return RaCControl::MDynamicCast(object, record) != nullptr;
}

MIBase2D *Child(MPOSITION position)
{
    return static_cast<MIBase2D *>(position->item);
}

// Walks up from the capturing object, so a capture held by the ancestor itself counts too.
bool HoldsCapture(MIBase2D *ancestor, MIBase2D *capture)
{
    for (MIBase2D *node = capture; node; node = node->GetParent())
        if (node == ancestor)
            return true;
    return false;
}

// Ignores case. The direct children are compared before any subtree, but the subtrees are then
// searched one after another: a deep match under the first child wins over a shallower one under
// the second.
MIBase2D *FindNamedBelow(MIBase2D *node, const char *name)
{
    for (MPOSITION p = node->Begin(); p != node->End(); p = p->next)
    {
        MString childName;
        Child(p)->GetName(&childName);
        if (childName.CompareNoCase(name) == 0)
            return Child(p);
    }
    for (MPOSITION p = node->Begin(); p != node->End(); p = p->next)
        if (MIBase2D *found = FindNamedBelow(Child(p), name))
            return found;
    return nullptr;
}
} // namespace

RaCFrameCommon::RaCFrameCommon()
    : m_bPlaced(0), m_bInitialized(0), m_nOrder(DEFAULT_ORDER), m_bHasEditBox(0), m_nHitMode(HIT_NORMAL),
      m_pToolTip(nullptr), m_nToolTipPlacement(DEFAULT_TOOLTIP_PLACEMENT),
      m_pToolTipAnchor(Self()), m_ptToolTipOffset{0, 0}
{
}

RaCFrameCommon::~RaCFrameCommon() = default;

const MClassRecord *RaCFrameCommon::GetRuntimeClass() const
{
    return &s_Class;
}

RaCFrameCommon *RaCFrameCommon::AsFrame(MIUnknown *object)
{
    MIObject *found = RaCControl::MDynamicCast(object, &s_Class);
    return found ? dynamic_cast<RaCFrameCommon *>(static_cast<MObject *>(found)) : nullptr;
}

uint32_t RaCFrameCommon::OwnClassID() const
{
    // The virtual call makes a derived frame answer its own id. With a class id of 0, HitTest
    // answers 0 even on a hit.
    return GetRuntimeClass()->classId;
}

// The initialized flag and the tooltip texts are left as they are.
void RaCFrameCommon::InitFrame()
{
    m_bPlaced = 0;
    m_nHitMode = HIT_NORMAL;
    m_nOrder = DEFAULT_ORDER;
    m_pToolTip = nullptr;
    m_nToolTipPlacement = DEFAULT_TOOLTIP_PLACEMENT;
    m_pToolTipAnchor = Self();
    m_ptToolTipOffset = {0, 0};
    m_bHasEditBox = 0;
    // Looks at direct children only; an edit box inside a nested frame does not set the flag.
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (IsOfClass(Child(p), &MEditBox::s_Class) && !Child(p)->TestStyle(EDIT_STYLE_NOT_COUNTED))
            m_bHasEditBox = 1;
}

void RaCFrameCommon::ResetFrame()
{
}

void RaCFrameCommon::FinishFrame()
{
}

void RaCFrameCommon::BringToFront()
{
    SetZOrder(1);
}

void RaCFrameCommon::Hide()
{
    Show(false);
}

void RaCFrameCommon::ShowChildren(bool show)
{
    m_Children.ForEach([show](MIBase2D *child) { child->Show(show); });
}

int RaCFrameCommon::GetGroup()
{
    return 0;
}

void RaCFrameCommon::PrepareToolTip(MIBase2D *, RaSToolTipRequest *)
{
}

void RaCFrameCommon::OnUpdate()
{
}

int RaCFrameCommon::GetRectList(std::vector<RECT> *list)
{
    RECT rect = {};
    GetRect(&rect);
    // A rectangle 0, 0, 50, 20 in a frame at 100, 30 is added as 100, 30, 150, 50. Entries already
    // in the list stay and count in the answer.
    list->push_back({CoordAdd(rect.left, m_Position.x), CoordAdd(rect.top, m_Position.y),
                     CoordAdd(rect.right, m_Position.x), CoordAdd(rect.bottom, m_Position.y)});
    return static_cast<int>(list->size());
}

uint32_t RaCFrameCommon::HitTest(const POINT *pt, MIBase2D **control)
{
    // On this path *control is not written.
    if (!IsVisible() || m_nHitMode == HIT_NEVER)
        return 0;
    // The point is not compared with the frame's rectangle here, so the caller has to know that it
    // lies inside.
    if (m_nHitMode == HIT_WHOLE)
    {
        if (control)
            *control = Self();
        return OwnClassID();
    }
    MIBase2D *found = FindChildAtPoint(pt, Self());
    if (control)
        *control = found;
    // *control already holds the frame at this point, so a caller must go by the returned id.
    if (m_nHitMode == HIT_CHILDREN_ONLY && found == Self())
        return 0;
    return OwnClassID();
}

MIBase2D *RaCFrameCommon::FindChildAtPoint(const POINT *pt, MIBase2D *node)
{
    POINT position = {};
    node->GetPosition(&position);
    // Children are placed relative to their parent: point 120, 50 in a node at 100, 30 becomes 20,
    // 20 for them.
    const POINT local = {CoordSub(pt->x, position.x), CoordSub(pt->y, position.y)};
    MIBase2D *answer = node;
    // The loop goes on after a hit, so the last matching child in the list wins.
    for (MPOSITION p = node->Begin(); p != node->End(); p = p->next)
    {
        MIBase2D *child = Child(p);
        if (!child->IsVisible())
            continue;
        // A hit on a part of the bar returns at once, ahead of later siblings. If no part is hit,
        // the bar still gets the ordinary test below.
        if (IsOfClass(child, &MScrollBar::s_Class))
        {
            POINT barPosition = {};
            child->GetPosition(&barPosition);
            const POINT inBar = {CoordSub(local.x, barPosition.x), CoordSub(local.y, barPosition.y)};
            MPOSITION part = nullptr;
            child->ChildFromPoint(&part, &inBar);
            if (part)
                return child;
        }
        if (!child->HitTest(&local))
            continue;
        void *frame = nullptr;
        if (child->QueryInterface(&MIID_FRAME, &frame))
        {
            // The interface only tells whether the child is a frame to descend into, so its
            // reference is given back right away.
            static_cast<MIFrame *>(frame)->Release();
            answer = FindChildAtPoint(&local, child);
        }
        else
            answer = child;
    }
    return answer;
}

void RaCFrameCommon::SelectView(int)
{
}

void RaCFrameCommon::IsChildActive(MIBase2D *control, int32_t *active)
{
    // Writes 1 or nothing, so the caller must set *active to 0 beforehand.
    if (control && IsOfClass(control, &MButton::s_Class) && control->IsEnabled())
        *active = 1;
}

void RaCFrameCommon::ShowControlToolTip(MIBase2D *control)
{
    RaCToolTipMgr *manager = GetToolTipMgr();
    if (manager->IsDisabled())
        return;
    RaSToolTipRequest request;
    request.pToolTip = m_pToolTip;
    request.nPlacement = m_nToolTipPlacement;
    request.pAnchor = m_pToolTipAnchor;
    request.ptOffset = m_ptToolTipOffset;
    const auto text = m_ToolTipTexts.find(control);
    if (text != m_ToolTipTexts.end())
    {
        request.strText = text->second;
        request.bShow = true;
    }
    // Called even for a control without a text, so an override can supply one, pick another
    // tooltip frame or cancel the showing.
    PrepareToolTip(control, &request);
    if (!request.bShow)
        return;
    // Looked up last, so a tooltip set on the frame or chosen in PrepareToolTip takes precedence.
    if (!request.pToolTip)
        request.pToolTip = manager->FindToolTip(DEFAULT_TOOLTIP_ID);
    manager->ShowToolTip(request);
}

bool RaCFrameCommon::Destroy()
{
    // Done before the base call, while the parent chain can still be followed to the root.
    if (RaCFrameRoot *root = GetFrameRoot())
        if (RaCControl *control = root->GetControl())
            control->OnDestroyFrame(this);
    return MFrame::Destroy();
}

void RaCFrameCommon::Show(bool show)
{
    // Has to come before the base call, after which the frame no longer counts as visible.
    if (!show && IsVisible() && IsActive())
        Activate(false);
    MFrame::Show(show);
    if (!show)
    {
        MIBase2D *capture = GetCapture();
        // A hidden frame must not keep the mouse through itself or a descendant; a capture held
        // elsewhere is left alone.
        if (capture && HoldsCapture(Self(), capture))
            ReleaseCapture();
    }
}

void RaCFrameCommon::SetZOrder(int32_t kind)
{
    MFrame::SetZOrder(kind);
    if (m_bInitialized && IsVisible())
        if (RaCFrameRoot *root = GetFrameRoot())
            root->Arrange();
}

bool RaCFrameCommon::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_MOUSE_ENTER)
        ShowControlToolTip(sender);
    else if (code == NOTIFY_MOUSE_OVER)
    {
        int32_t active = 0;
        IsChildActive(sender, &active);
        // A 0 is passed on too, so moving from a button to something else resets the hover state.
        if (RaCUIMgr *manager = RaCUIMgr::GetSingletonPtr())
            manager->SetHoverButton(active);
    }
    return MFrame::OnNotify(sender, code);
}

void RaCFrameCommon::SetOrder(int32_t order)
{
    // An unchanged order saves the root a rearrangement.
    if (order == m_nOrder)
        return;
    m_nOrder = order;
    if (m_bInitialized && IsVisible())
        if (RaCFrameRoot *root = GetFrameRoot())
            root->Arrange();
}

int32_t RaCFrameCommon::GetOrder() const
{
    return m_nOrder;
}

void RaCFrameCommon::SetString(MIBase2D *control, const char *text)
{
    // Replaces an earlier text. Null is stored as an empty text, and the entry still makes
    // ShowControlToolTip request a tooltip.
    m_ToolTipTexts[control] = text ? text : "";
}

RaCFrameRoot *RaCFrameCommon::GetFrameRoot()
{
    for (MIBase2D *parent = GetParent(); parent; parent = parent->GetParent())
    {
        // Tested before the frame check, so the root itself need not be a game frame.
        if (RaCFrameRoot *root = RaCFrameRoot::AsRoot(parent))
            return root;
        if (!AsFrame(parent))
            return nullptr;
    }
    return nullptr;
}

MIBase2D *RaCFrameCommon::FindControl(const MClassRecord *record, const char *name)
{
    // Only the first match by name is considered; if its class is wrong the answer is null and the
    // search does not go on.
    MIBase2D *child = FindChildByName(name);
    return child && IsOfClass(child, record) ? child : nullptr;
}

MIBase2D *RaCFrameCommon::FindChildByName(const char *name)
{
    return name ? FindNamedBelow(Self(), name) : nullptr;
}

MIBase2D *RaCFrameCommon::FindChildById(int32_t id)
{
    // Unlike the search by name, this one finishes each child's subtree before the next sibling,
    // and it descends only into game frames.
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        if (Child(p)->GetControlID() == id)
            return Child(p);
        if (RaCFrameCommon *frame = AsFrame(Child(p)))
            if (MIBase2D *found = frame->FindChildById(id))
                return found;
    }
    return nullptr;
}

int32_t RaCFrameCommon::HexDigitsAsDecimal(int32_t value)
{
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%x", static_cast<uint32_t>(value));
    // Read as a decimal number: up to the first digit above 9. Eight digits fit.
    int32_t result = 0;
    // A digit from a to f ends the number: 0x20a5 gives 20. The largest result, 99999999, fits in
    // 32 bits.
    for (const char *c = digits; *c >= '0' && *c <= '9'; ++c)
        result = result * 10 + (*c - '0');
    return result;
}

int32_t RaCFrameCommon::AddToHexId(int32_t id, int32_t n)
{
    // Added in 64 bits so that no n can overflow the sum.
    const int64_t sum = static_cast<int64_t>(HexDigitsAsDecimal(id)) + n;
    if (sum < 0)
        return 0;
    // Each decimal digit becomes a hexadecimal one; eight digits fill the 32 bits.
    uint32_t result = 0;
    uint32_t shift = 0;
    // For a sum of 2087030 the digits 0, 3, 0, 7 and so on go in from the lowest place up, giving
    // 0x2087030. Digits beyond the eighth are dropped, and the shift stays below 32, where it
    // would be undefined.
    for (int64_t rest = sum; rest > 0 && shift < 32; rest /= 10, shift += 4)
        result |= static_cast<uint32_t>(rest % 10) << shift;
    return static_cast<int32_t>(result);
}

bool RaCFrameCommon::IsPlaced() const
{
    return m_bPlaced != 0;
}

void RaCFrameCommon::SetPlaced(bool placed)
{
    m_bPlaced = placed;
}

bool RaCFrameCommon::IsInitialized() const
{
    return m_bInitialized != 0;
}

void RaCFrameCommon::SetInitialized(bool initialized)
{
    // Setting the flag arranges nothing by itself; it lets later SetOrder and SetZOrder calls
    // reach the root.
    m_bInitialized = initialized;
}

bool RaCFrameCommon::HasEditBox() const
{
    return m_bHasEditBox != 0;
}

int32_t RaCFrameCommon::GetHitMode() const
{
    return m_nHitMode;
}

void RaCFrameCommon::SetHitMode(int32_t mode)
{
    // The value is not checked; one outside the four modes acts like HIT_NORMAL in HitTest.
    m_nHitMode = mode;
}

void RaCFrameCommon::SetToolTip(RaCCustomToolTip *toolTip)
{
    // Call it after InitFrame, which sets the pointer back to null.
    m_pToolTip = toolTip;
}

void RaCFrameCommon::SetToolTipPlacement(int32_t placement, MIBase2D *anchor, const POINT &offset)
{
    m_nToolTipPlacement = placement;
    // Only the pointer is kept and no reference is taken, so the anchor must live as long as this
    // setting is used.
    m_pToolTipAnchor = anchor;
    m_ptToolTipOffset = offset;
}
