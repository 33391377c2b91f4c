// RaCFrameRoot: the top object of a loaded page; every game window of the page is a child of it.
// It finds windows by class record or class id, shows, hides and places them, runs their set-up
// and clean-up by page group, keeps them stacked by their order numbers and answers which window
// lies under a point. Its record stands for the kit frame's class id, so what page data makes
// under that id is a plain kit frame; the in-game page's root, RaCGameFrameRoot, is made from page
// data under an id of its own. The walks go through the children in child order, bottom to top.
#pragma once

#include "MFrame.h"

#include "Platform/Base/WinDef.h"

#include <cstdint>

class RaCControl;
class RaCFrameCommon;

// The class id the game's class table gives the class name, 0 when it has none.
uint32_t RaFindUIClassID(const char *className);

class RaCFrameRoot : public MFrame
{
  public:
    static MClassRecord s_Class; // "RaCFrameRoot", class id 0x2080000, makes a kit frame

    RaCFrameRoot();
    ~RaCFrameRoot() override;

    const MClassRecord *GetRuntimeClass() const override;

    virtual void InitFrameGroup(int group);
    virtual void InitAllFrames();
    virtual void FinishAllFrames();
    // Every child hidden; an error box only of kind 7 or 8.
    virtual void HideAllFrames();
    virtual void HideFrame(const MClassRecord *record);
    virtual bool IsFrameShown(const MClassRecord *record);
    // Shown, and placed at a corner of the screen or of the anchor frame when not yet placed.
    virtual void ShowFrameAligned(const MClassRecord *record, const MClassRecord *anchor, int corner);
    virtual void ShowFrameAtPos(const MClassRecord *record, const POINT &position, bool force);
    virtual void ShowFrameAt(const MClassRecord *record, const POINT &position, bool force);
    virtual void ShowFrame(const MClassRecord *record);
    virtual bool IsFrameShownById(uint32_t classId);
    virtual void HideFrameById(uint32_t classId);
    virtual void ShowFrameById(uint32_t classId);

    void HideFrameGroup(int group);
    void DestroyFrameGroup(int group);
    void DestroyAllFrames();
    // Once a frame: OnUpdate on every visible frame.
    void UpdateFrames();
    void HideOthers(RaCFrameCommon *frame);
    // The first child of the record's class when it is a frame; null else.
    RaCFrameCommon *FindFrame(const MClassRecord *record);
    // The first child with that kit class id, borrowed; null when none.
    MIBase2D *FindFrameById(uint32_t classId);
    // The topmost visible frame one of whose rectangles holds pt (right and bottom edges outside).
    RaCFrameCommon *FindFrameAtPoint(const POINT &pt);
    // Bottom to top: the children that are no frames in their order, then the frames by ascending
    // order number, equal numbers in their present order.
    void Arrange();
    // The stacking into the log.
    void DumpArrangement();

    void SetControl(RaCControl *control);
    RaCControl *GetControl() const;

    // The object as a frame root, or null.
    static RaCFrameRoot *AsRoot(MIUnknown *object);
    // A right double click for the frames under the point (the kit's dispatch); true when one took it.
    bool RButtonDblClk(const POINT *pt);

  protected:
    void ShowPlaced(const MClassRecord *record, const POINT &position, bool force);

    RaCControl *m_pControl; // the screen holding the page; not owned
};

class RaCGameFrameRoot : public RaCFrameRoot
{
  public:
    static MClassRecord s_Class; // "RaCGameFrameRoot", class id 0x2083200

    const MClassRecord *GetRuntimeClass() const override;
    void InitAllFrames() override;
};
