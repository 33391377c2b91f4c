/*
 * Runs the windows of a page as children of one root, by walking that child list. Work that may
 * hide, destroy or restack children goes over a ChildSnapshot, while lookups walk the live list.
 * Windows are found by class record or by numeric class id, and the show and hide calls build on
 * either. Arrange turns the frames' order numbers into child order, and FindFrameAtPoint then
 * reads that order to tell which window is on top. A frame's placed flag decides whether a later
 * show call may still choose its position.
 */
#include "RaCFrameRoot.h"

#include "RaCControl.h"
#include "RaCFrameCommon.h"
#include "RaCGameConfigMgr.h"
#include "RaCToolTipMgr.h"
#include "RaUICalls.h"
#include "RaUIClassRecords.h"

#include "KoLogger3.h"
#include "MClassRecord.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
MObject *CreateKitFrame()
{
    return new MFrame;
}

MObject *CreateGameFrameRoot()
{
    return new RaCGameFrameRoot;
}

// The list stores untyped items and the cast is unchecked, so the position must come from a child
// list and must not be its End().
MIBase2D *Child(MPOSITION position)
{
    return static_cast<MIBase2D *>(position->item);
}

enum
{
    OPTION_SCREEN_WIDTH = 1,
    OPTION_SCREEN_HEIGHT = 2
};

// The error kinds of the error box that HideAllFrames hides.
bool IsHiddenErrorKind(int kind)
{
    return kind == 7 || kind == 8;
}

// The children, each with a reference, so a walk survives children leaving the root.
class ChildSnapshot
{
  public:
    // The copy is fixed here: a child added during the walk is not visited, and one that has left
    // the root meanwhile still is.
    explicit ChildSnapshot(MIBase2D *node)
    {
        for (MPOSITION p = node->Begin(); p != node->End(); p = p->next)
        {
            Child(p)->AddRef();
            m_Children.push_back(Child(p));
        }
    }
    // This may drop the last reference to a destroyed child, so a frame pointer taken from the
    // walk must not outlive the snapshot.
    ~ChildSnapshot()
    {
        for (MIBase2D *child : m_Children)
            child->Release();
    }
    // A copy would release every child a second time for a single AddRef.
    ChildSnapshot(const ChildSnapshot &) = delete;
    ChildSnapshot &operator=(const ChildSnapshot &) = delete;

    std::vector<MIBase2D *> m_Children;
};
} // namespace

// The match is exact and case-sensitive, and the first record of that name wins. Callers such as
// RaCGameControl::FindFrame treat 0 as no class and stop before searching the children.
uint32_t RaFindUIClassID(const char *className)
{
    for (const RaUICLASSRECORD &record : g_RaUIClassRecords)
        if (std::strcmp(record.pszClassName, className) == 0)
            return record.dwClassID;
    return 0;
}

MClassRecord RaCFrameRoot::s_Class("RaCFrameRoot", &MFrame::s_Class, CreateKitFrame, 0x2080000,
                                   MClassRecord::REGISTER_LATER);
MClassRecord RaCGameFrameRoot::s_Class("RaCGameFrameRoot", &RaCFrameRoot::s_Class, CreateGameFrameRoot, 0x2083200,
                                       MClassRecord::REGISTER_LATER);

RaCFrameRoot::RaCFrameRoot() : m_pControl(nullptr)
{
}

RaCFrameRoot::~RaCFrameRoot()
{
    // The manager holds a bare pointer to the root, which would dangle after this. A root that was
    // set in place of this one is left alone.
    if (GetToolTipMgr()->GetRoot() == this)
        GetToolTipMgr()->SetRoot(nullptr);
}

const MClassRecord *RaCFrameRoot::GetRuntimeClass() const
{
    return &s_Class;
}

// The record check alone would not prove the C++ type, because the factory of this record makes a
// plain MFrame. The dynamic_cast settles it and gives null for such an object.
RaCFrameRoot *RaCFrameRoot::AsRoot(MIUnknown *object)
{
    MIObject *found = RaCControl::MDynamicCast(object, &s_Class);
    return found ? dynamic_cast<RaCFrameRoot *>(static_cast<MObject *>(found)) : nullptr;
}

void RaCFrameRoot::SetControl(RaCControl *control)
{
    m_pControl = control;
}

RaCControl *RaCFrameRoot::GetControl() const
{
    return m_pControl;
}

void RaCFrameRoot::InitFrameGroup(int group)
{
    ChildSnapshot children(Self());
    for (MIBase2D *child : children.m_Children)
        if (RaCFrameCommon *frame = RaCFrameCommon::AsFrame(child); frame && frame->GetGroup() == group)
        {
            // The flag is set only after InitFrame returns, so it marks a finished set-up and not
            // one under way.
            frame->InitFrame();
            frame->SetInitialized(true);
        }
}

void RaCFrameRoot::InitAllFrames()
{
    ChildSnapshot children(Self());
    for (MIBase2D *child : children.m_Children)
        if (RaCFrameCommon *frame = RaCFrameCommon::AsFrame(child))
        {
            frame->InitFrame();
            frame->SetInitialized(true);
        }
    // With the root at the origin, the screen positions that ShowFrameAligned computes for the
    // children need no offset.
    const POINT origin = {0, 0};
    SetPosition(&origin);
}

// Runs the clean-up but leaves the frames in the root; DestroyAllFrames does both.
void RaCFrameRoot::FinishAllFrames()
{
    ChildSnapshot children(Self());
    for (MIBase2D *child : children.m_Children)
        if (RaCFrameCommon *frame = RaCFrameCommon::AsFrame(child))
            frame->FinishFrame();
}

void RaCFrameRoot::HideAllFrames()
{
    const uint32_t errorBox = RaFindUIClassID("RaCGameError1Frame");
    ChildSnapshot children(Self());
    for (MIBase2D *child : children.m_Children)
    {
        RaCFrameCommon *frame = RaCFrameCommon::AsFrame(child);
        if (!frame)
        {
            // A child that is no frame has no Hide of its own, so it is switched off through the
            // kit's Show.
            child->Show(false);
            continue;
        }
        // The kind is asked only when the child is the error box. With kind 5 the box is passed
        // over and stays as it is; with kind 7 it goes on to the visibility test.
        if (frame->GetRuntimeClass()->classId == errorBox && !IsHiddenErrorKind(UICallRaCGameError1FrameGetErrorKind()))
            continue;
        if (frame->IsVisible())
            frame->Hide();
    }
}

// Unlike HideAllFrames and HideOthers this does not test visibility first, so Hide also runs on
// frames of the group that are hidden already.
void RaCFrameRoot::HideFrameGroup(int group)
{
    ChildSnapshot children(Self());
    for (MIBase2D *child : children.m_Children)
        if (RaCFrameCommon *frame = RaCFrameCommon::AsFrame(child); frame && frame->GetGroup() == group)
            frame->Hide();
}

void RaCFrameRoot::DestroyFrameGroup(int group)
{
    ChildSnapshot children(Self());
    for (MIBase2D *child : children.m_Children)
        if (RaCFrameCommon *frame = RaCFrameCommon::AsFrame(child); frame && frame->GetGroup() == group)
        {
            // The qualified call runs MFrame's Show and bypasses any override, so the window
            // leaves the screen before its clean-up without its own show handling running.
            frame->MFrame::Show(false);
            frame->FinishFrame();
            // The snapshot still holds a reference here, so the object lasts until the walk is
            // over even if the root lets go of it.
            frame->Destroy();
        }
}

void RaCFrameRoot::DestroyAllFrames()
{
    ChildSnapshot children(Self());
    for (MIBase2D *child : children.m_Children)
        if (RaCFrameCommon *frame = RaCFrameCommon::AsFrame(child))
        {
            frame->FinishFrame();
            frame->Destroy();
        }
}

bool RaCFrameRoot::RButtonDblClk(const POINT *pt)
{
    return RButtonDblClkDispatch(pt);
}

void RaCFrameRoot::UpdateFrames()
{
    ChildSnapshot children(Self());
    // Visibility is tested when a frame's turn comes: one hidden by an earlier frame's OnUpdate is
    // skipped in the same pass.
    for (MIBase2D *child : children.m_Children)
        if (RaCFrameCommon *frame = RaCFrameCommon::AsFrame(child); frame && frame->IsVisible())
            frame->OnUpdate();
}

// A null keep spares nothing, so every visible frame is hidden. Children that are no frames are
// not touched, unlike in HideAllFrames.
void RaCFrameRoot::HideOthers(RaCFrameCommon *keep)
{
    ChildSnapshot children(Self());
    for (MIBase2D *child : children.m_Children)
        if (RaCFrameCommon *frame = RaCFrameCommon::AsFrame(child); frame && frame != keep && frame->IsVisible())
            frame->Hide();
}

RaCFrameCommon *RaCFrameRoot::FindFrame(const MClassRecord *record)
{
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (RaCControl::MDynamicCast(Child(p), record))
            return RaCFrameCommon::AsFrame(Child(p));
    return nullptr;
}

MIBase2D *RaCFrameRoot::FindFrameById(uint32_t classId)
{
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        void *object = nullptr;
        // A successful query hands out a reference, which is given back as soon as the id has been
        // read. The child pointer returned below therefore carries none.
        if (!Child(p)->QueryInterface(&MIID_OBJECT, &object))
            continue;
        const uint32_t id = static_cast<MIObject *>(object)->GetClassID();
        static_cast<MIObject *>(object)->Release();
        // Ids are compared for equality, so a child whose class has an id of its own is not found
        // under the id of its base class.
        if (id == classId)
            return Child(p);
    }
    return nullptr;
}

RaCFrameCommon *RaCFrameRoot::FindFrameAtPoint(const POINT &pt)
{
    RaCFrameCommon *answer = nullptr;
    std::vector<RECT> rects;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        RaCFrameCommon *frame = RaCFrameCommon::AsFrame(Child(p));
        if (!frame || !frame->IsVisible())
            continue;
        // One buffer serves all frames. Rectangles left from a lower frame could credit this one
        // with an area that is not its own.
        rects.clear();
        frame->GetRectList(&rects);
        for (const RECT &r : rects)
            if (r.left <= pt.x && pt.x < r.right && r.top <= pt.y && pt.y < r.bottom)
            {
                // Later children lie higher, so each hit replaces the one before and the last one
                // stands. The break leaves only the rectangle loop. A rectangle {0, 0, 100, 50}
                // holds (99, 49) but not (100, 49).
                answer = frame;
                break;
            }
    }
    return answer;
}

void RaCFrameRoot::ShowFrame(const MClassRecord *record)
{
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        if (!RaCControl::MDynamicCast(Child(p), record))
            continue;
        Child(p)->Show(true);
        if (RaCFrameCommon *frame = RaCFrameCommon::AsFrame(Child(p)))
        {
            frame->BringToFront();
            // Being shown counts as being placed, even though no position was set. A later
            // ShowPlaced without force then leaves the window where it is.
            frame->SetPlaced(true);
        }
        return;
    }
}

void RaCFrameRoot::ShowPlaced(const MClassRecord *record, const POINT &position, bool force)
{
    RaCFrameCommon *frame = FindFrame(record);
    // The flag has to be read before ShowFrame, which sets it; read afterwards, a first position
    // would never be applied. A first call with {100, 80} moves the frame there, a second with {0,
    // 0} leaves it at {100, 80} unless force is set.
    const bool placed = frame && frame->IsPlaced();
    ShowFrame(record);
    if (frame && (!placed || force))
    {
        frame->SetPosition(&position);
        frame->SetPlaced(true);
    }
}

void RaCFrameRoot::ShowFrameAtPos(const MClassRecord *record, const POINT &position, bool force)
{
    ShowPlaced(record, position, force);
}

void RaCFrameRoot::ShowFrameAt(const MClassRecord *record, const POINT &position, bool force)
{
    ShowPlaced(record, position, force);
}

void RaCFrameRoot::ShowFrameAligned(const MClassRecord *record, const MClassRecord *anchorRecord, int corner)
{
    RaCFrameCommon *frame = FindFrame(record);
    // Read before ShowFrame sets the flag, as in ShowPlaced. There is no force here, so a frame is
    // aligned at most while it is still unplaced.
    const bool placed = frame && frame->IsPlaced();
    ShowFrame(record);
    if (!frame || placed)
        return;
    RECT rect = {};
    frame->GetRect(&rect);
    const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
    POINT position = {0, 0};
    // Without an anchor record, or when the page holds no such frame, the screen takes the
    // anchor's part.
    RaCFrameCommon *anchor = anchorRecord ? FindFrame(anchorRecord) : nullptr;
    if (anchor)
    {
        POINT at = {};
        RECT anchorRect = {};
        anchor->GetPosition(&at);
        anchor->GetRect(&anchorRect);
        const int32_t aw = anchorRect.right - anchorRect.left, ah = anchorRect.bottom - anchorRect.top;
        // The frame goes outside the anchor: above, right, below, or diagonally below right. For
        // an anchor at {200, 100} of 150 by 40 and a frame of 80 by 30, corners 1 to 4 give {200,
        // 70}, {350, 100}, {200, 140} and {350, 140}. Other values leave {0, 0}.
        switch (corner)
        {
        case 1:
            position = {at.x, at.y - h};
            break;
        case 2:
            position = {at.x + aw, at.y};
            break;
        case 3:
            position = {at.x, at.y + ah};
            break;
        case 4:
            position = {at.x + aw, at.y + ah};
            break;
        default:
            break;
        }
    }
    else
    {
        RaCGameConfigMgr *options = RaCGameConfigMgr::GetSingletonPtr();
        const int32_t width = options ? static_cast<int32_t>(options->GetGameCfg(OPTION_SCREEN_WIDTH)) : 0;
        const int32_t height = options ? static_cast<int32_t>(options->GetGameCfg(OPTION_SCREEN_HEIGHT)) : 0;
        // Here the frame stays inside the screen, and corner 0 centres it. On 1024 by 768 a frame
        // of 200 by 100 gets {412, 334} for corner 0, {824, 0} for 2, {0, 668} for 3 and {824,
        // 668} for 4.
        switch (corner)
        {
        case 0:
            position = {width / 2 - w / 2, height / 2 - h / 2};
            break;
        case 1:
            break;
        case 2:
            position = {width - w, 0};
            break;
        case 3:
            position = {0, height - h};
            break;
        case 4:
            position = {width - w, height - h};
            break;
        default:
            break;
        }
    }
    frame->SetPosition(&position);
    frame->SetPlaced(true);
}

void RaCFrameRoot::HideFrame(const MClassRecord *record)
{
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (RaCControl::MDynamicCast(Child(p), record))
        {
            // This is the child's Show(false), while HideFrameById goes through the frame's Hide.
            // Only the first match is touched.
            Child(p)->Show(false);
            return;
        }
}

bool RaCFrameRoot::IsFrameShown(const MClassRecord *record)
{
    // Walks from the top down, so with several children of the class the topmost one answers,
    // where FindFrame and HideFrame take the lowest. An empty list relies on End()->prev being
    // End().
    for (MPOSITION p = End()->prev; p != End(); p = p->prev)
        if (RaCControl::MDynamicCast(Child(p), record))
            return Child(p)->IsVisible();
    return false;
}

bool RaCFrameRoot::IsFrameShownById(uint32_t classId)
{
    MIBase2D *child = FindFrameById(classId);
    return child && child->IsVisible();
}

void RaCFrameRoot::HideFrameById(uint32_t classId)
{
    if (RaCFrameCommon *frame = RaCFrameCommon::AsFrame(FindFrameById(classId)))
        frame->Hide();
}

void RaCFrameRoot::ShowFrameById(uint32_t classId)
{
    if (RaCFrameCommon *frame = RaCFrameCommon::AsFrame(FindFrameById(classId)))
    {
        frame->Show(true);
        frame->BringToFront();
        frame->SetPlaced(true);
    }
}

void RaCFrameRoot::Arrange()
{
    std::vector<MIBase2D *> others;
    std::vector<RaCFrameCommon *> frames;
    ChildSnapshot children(Self());
    for (MIBase2D *child : children.m_Children)
        if (RaCFrameCommon *frame = RaCFrameCommon::AsFrame(child))
            frames.push_back(frame);
        else
            others.push_back(child);
    // Example: children X (no frame), A with order 100, B with 50 and C with 100 end up as X, B,
    // A, C. An unstable sort could swap A and C on any call.
    std::stable_sort(frames.begin(), frames.end(),
                     [](const RaCFrameCommon *a, const RaCFrameCommon *b) { return a->GetOrder() < b->GetOrder(); });
    // The list's own move: the frames' SetZOrder would arrange again.
    for (MIBase2D *child : others)
        Reorder(child, 1);
    // Each move puts the child last, so going through the sorted list rebuilds it in that order,
    // with every frame above the other children.
    for (RaCFrameCommon *frame : frames)
        Reorder(static_cast<MIBase2D *>(frame), 1);
}

void RaCFrameRoot::DumpArrangement()
{
    // The dump shows the stacking after sorting, so the call itself may change the child order.
    Arrange();
    g_Log.PrintS("Dumping Frame Arrangement:\n");
    int index = 0;
    for (MPOSITION p = Begin(); p != End(); p = p->next, ++index)
    {
        MIBase2D *child = Child(p);
        // The filler is as wide as a formatted order such as "(050)", which keeps the columns in
        // line.
        char order[16] = "?????";
        if (RaCFrameCommon *frame = RaCFrameCommon::AsFrame(child))
            std::snprintf(order, sizeof(order), "(%03d)", frame->GetOrder());
        MString name;
        child->GetName(&name);
        POINT position = {};
        RECT rect = {};
        child->GetPosition(&position);
        child->GetRect(&rect);
        char place[64];
        std::snprintf(place, sizeof(place), "P:(%4d,%4d)  D:(%4d,%4d)", position.x, position.y, rect.right,
                      rect.bottom);
        // The cast is needed because an MString object cannot go through variable arguments; the
        // format expects a plain character pointer.
        g_Log.Print("%c #%03d %s %-35s %s\n", child->IsVisible() ? '+' : ' ', index, order,
                    static_cast<const char *>(name), place);
    }
    g_Log.PrintE("END\n");
}

const MClassRecord *RaCGameFrameRoot::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameFrameRoot::InitAllFrames()
{
    RaCFrameRoot::InitAllFrames();
}
