/*
 * Builds a small tree of frames for tests and writes the calls made on it as journal lines.
 * AddFrame takes a class record from a cache, makes a frame over it and leaves the frame's
 * lifetime to its parent. The frame's overrides for showing and hiding note the call and then run
 * the base operation. The constructor ties the root to the screen holder, and the destructor
 * unties them before it deletes either. SbPublishedUIModeSwitcher pairs publishing with
 * withdrawing for a scope.
 */
#include "TestSupport/SbTestFrameRoot.h"

#include "RaCFrameRoot.h"
#include "RaCResizeFrame.h"
#include "RaCUIModeSwitcher.h"
#include "TestSupport/SbUICallRecorder.h"

#include "MClassRecord.h"

#include <deque>
#include <memory>
#include <string>

namespace
{
// One record per class name and id, kept for the run.
const MClassRecord *RecordOf(const char *className, uint32_t classId)
{
    struct Known
    {
        std::string name;
        uint32_t id;
        std::unique_ptr<MClassRecord> record;
    };
    // Frames keep the bare record pointer, so records are never removed; each sits in its own
    // allocation and stays put when the list grows.
    static std::deque<Known> s_Records;
    for (const Known &known : s_Records)
        if (known.name == className && known.id == classId)
            return known.record.get();
    // Name and id must both match above, so one name under two ids gets two records.
    s_Records.push_back({className, classId,
                         std::make_unique<MClassRecord>(className, &RaCFrameCommon::s_Class, nullptr, classId,
                                                        MClassRecord::REGISTER_LATER)});
    return s_Records.back().record.get();
}

std::string NameOf(const MClassRecord *record)
{
    return static_cast<const char *>(record->name);
}
} // namespace

SbTestFrame::SbTestFrame(const MClassRecord *record) : m_pRecord(record)
{
}

const MClassRecord *SbTestFrame::GetRuntimeClass() const
{
    return m_pRecord;
}

void SbTestFrame::BringToFront()
{
    // Noted before the base call, so lines noted during that call come after this one.
    SbUICallNote(NameOf(m_pRecord) + "::BringToFront()");
    RaCFrameCommon::BringToFront();
}

void SbTestFrame::Hide()
{
    SbUICallNote(NameOf(m_pRecord) + "::Hide()");
    RaCFrameCommon::Hide();
}

void SbTestFrame::ShowChildren(bool show)
{
    SbUICallNote(NameOf(m_pRecord) + "::ShowChildren(" + SbUICallArg(show) + ")");
    RaCFrameCommon::ShowChildren(show);
}

int SbTestFrame::GetGroup()
{
    return m_nGroup;
}

void SbTestFrame::SetGroup(int group)
{
    m_nGroup = group;
}

SbTestFrameRoot::SbTestFrameRoot() : m_pRoot(new RaCGameFrameRoot), m_pControl(new Control)
{
    // A root of its own, without a page: the processes only walk its frames, and nothing needs the
    // kit's classes registered (the order in which the class list first sees them is the UI
    // manager's to set).
    m_pControl->SetRoot(m_pRoot);
}

void SbTestFrameRoot::AddElement(RaCResizeFrame *element)
{
    m_pControl->AddElement(element->GetID(), element);
}

SbTestFrameRoot::~SbTestFrameRoot()
{
    // Cleared first, so that the holder's own teardown finds no root and the root is left to the
    // steps below.
    m_pControl->SetRoot(nullptr);
    delete m_pControl;
    m_pRoot->Destroy(); // takes the frames apart, as a page's end does
    static_cast<MIBase2D *>(m_pRoot)->Release();
}

SbTestFrame *SbTestFrameRoot::AddFrame(const char *className, uint32_t classId, RaCFrameCommon *parent)
{
    // A class id of 0 means the id is looked up by name; a test that passes 7 gets a frame
    // answering 7, whatever the lookup would say.
    const uint32_t id = classId ? classId : RaFindUIClassID(className);
    auto *frame = new SbTestFrame(RecordOf(className, id));
    MIBase2D *node = static_cast<MIBase2D *>(frame);
    MIBase2D *into = parent ? static_cast<MIBase2D *>(parent) : static_cast<MIBase2D *>(m_pRoot);
    const RECT rect = {0, 0, 100, 50};
    node->SetRect(&rect);
    MPOSITION inserted = nullptr;
    // Inserting at End() makes the frame the last child, so siblings stand in the order they were
    // added.
    into->InsertChild(&inserted, into->End(), node);
    // Gives up the reference from new; the parent's own keeps the frame, and the pointer returned
    // is only borrowed from it.
    node->Release();
    return frame;
}

RaCFrameRoot *SbTestFrameRoot::GetRoot() const
{
    return m_pRoot;
}

RaCControl *SbTestFrameRoot::GetControl()
{
    return m_pControl;
}

void SbTestFrameRoot::Control::EnterDialogMode(RaCFrameCommon *frame, int type)
{
    // Only noted: the base operation is not run, so the call leaves the holder's state as it was.
    SbUICallNote("RaCControl::EnterDialogMode(" + SbUICallArgs(frame, type) + ")");
}

void SbTestFrameRoot::Control::ExitDialogMode(RaCFrameCommon *frame)
{
    SbUICallNote("RaCControl::ExitDialogMode(" + SbUICallArgs(frame) + ")");
}

SbPublishedUIModeSwitcher::SbPublishedUIModeSwitcher(RaCFrameRoot *root) : m_pSwitcher(RaPublishUIModeSwitcher(root))
{
}

SbPublishedUIModeSwitcher::~SbPublishedUIModeSwitcher()
{
    Withdraw();
}

RaCUIModeSwitcher *SbPublishedUIModeSwitcher::operator->() const
{
    return m_pSwitcher;
}

void SbPublishedUIModeSwitcher::Withdraw()
{
    RaWithdrawUIModeSwitcher(m_pSwitcher);
    // A second call, such as the destructor's after an explicit Withdraw, then passes null and not
    // the switcher already gone.
    m_pSwitcher = nullptr;
}
