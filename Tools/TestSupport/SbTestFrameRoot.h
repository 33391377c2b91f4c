// SbTestFrameRoot: a game frame root (held by the object, without a page) with test frames of
// chosen classes, and an in-game screen holder (RaCControl) whose frame root it is, for the tests of the UI event
// processes and the screens; the holder notes the dialog mode's entry and exit. A test frame stands for a window of the
// game's class table: it answers that class's name and id (or an id of the test's choosing), and notes its generic
// operations (BringToFront, Hide, ShowChildren) as "Class::Operation(arguments)" lines in the
// living SbUICallRecorder. Library for test programs that link the UI core (SbTestSupportUI).
#pragma once

#include "RaCControl.h"
#include "RaCFrameCommon.h"

#include <cstdint>

class RaCGameFrameRoot;
class RaCUIModeSwitcher;
class MClassRecord;

class SbTestFrame : public RaCFrameCommon
{
  public:
    explicit SbTestFrame(const MClassRecord *record);
    const MClassRecord *GetRuntimeClass() const override;
    void BringToFront() override;
    void Hide() override;
    void ShowChildren(bool show) override;
    // The frame group of its page (0 unless set), which the root destroys when the page is unloaded.
    int GetGroup() override;
    void SetGroup(int group);

  private:
    const MClassRecord *m_pRecord;
    int m_nGroup = 0;
};

class SbTestFrameRoot
{
  public:
    SbTestFrameRoot();
    ~SbTestFrameRoot();
    SbTestFrameRoot(const SbTestFrameRoot &) = delete;
    SbTestFrameRoot &operator=(const SbTestFrameRoot &) = delete;

    // A frame of the class the game's class table names, under its class id (or classId when not
    // 0), as a child of parent (the root when null); the parent holds it.
    SbTestFrame *AddFrame(const char *className, uint32_t classId = 0, RaCFrameCommon *parent = nullptr);

    // A screen element the holder finds by its id (FindResizeFrame); borrowed, the test keeps it.
    void AddElement(class RaCResizeFrame *element);

    RaCFrameRoot *GetRoot() const;
    // The screen holder whose frame root the page's root is.
    RaCControl *GetControl();

  private:
    class Control : public RaCControl
    {
      public:
        void SetRoot(RaCFrameRoot *root)
        {
            m_pFrameRoot = root;
        }
        void AddElement(int32_t id, RaCResizeFrame *element)
        {
            m_ResizeFrames[id] = element;
        }
        // Noted as "RaCControl::EnterDialogMode(Class, type)" and "RaCControl::ExitDialogMode(Class)".
        void EnterDialogMode(RaCFrameCommon *frame, int type) override;
        void ExitDialogMode(RaCFrameCommon *frame) override;
    };

    RaCGameFrameRoot *m_pRoot;
    Control *m_pControl;
};

// The in-game screen's UI-mode switcher over a root for the scope, published in g_pUIModeSwitcher and
// withdrawn through the same calls as the in-game control's (RaPublishUIModeSwitcher,
// RaWithdrawUIModeSwitcher), so that a test never sets the global itself.
class SbPublishedUIModeSwitcher
{
  public:
    explicit SbPublishedUIModeSwitcher(RaCFrameRoot *root);
    ~SbPublishedUIModeSwitcher();
    SbPublishedUIModeSwitcher(const SbPublishedUIModeSwitcher &) = delete;
    SbPublishedUIModeSwitcher &operator=(const SbPublishedUIModeSwitcher &) = delete;

    RaCUIModeSwitcher *operator->() const;
    // Withdrawn before the scope ends; the switcher is gone afterwards.
    void Withdraw();

  private:
    RaCUIModeSwitcher *m_pSwitcher;
};
