// Helpers of the frame tests: game frames and tooltip frames of the tests under chosen records
// (some under the ids of the game's class table, standing for the screens' frames), a page that
// holds a frame root, and the recorders of the screen calls.
#pragma once

#include "RaCCustomFrame.h"
#include "RaCFrameCommon.h"
#include "RaCFrameRoot.h"
#include "RaCResizeFrame.h"
#include "RaIWebBrowser.h"
#include "RaUICalls.h"

#include "MClassRecord.h"
#include "MKitControlClasses.h"
#include "MResource2DInfo.h"
#include "MStatic.h"
#include "TestSupport/MTestResource2D.h"
#include "TestSupport/MTestResourceContext.h"
#include "MEditBox.h"
#include "MString.h"
#include "MPage.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class MRenderer;
class VaCSprite;

// A game frame whose record the test chooses; it notes its own operations.
class RaTestFrame : public RaCFrameCommon
{
  public:
    explicit RaTestFrame(const MClassRecord *record = nullptr, int group = 0) : m_pRecord(record), m_nGroup(group)
    {
    }
    const MClassRecord *GetRuntimeClass() const override
    {
        return m_pRecord ? m_pRecord : RaCFrameCommon::GetRuntimeClass();
    }
    int GetGroup() override
    {
        return m_nGroup;
    }
    void InitFrame() override
    {
        RaCFrameCommon::InitFrame();
        ++m_nInits;
    }
    void FinishFrame() override
    {
        ++m_nFinishes;
    }
    void OnUpdate() override
    {
        ++m_nUpdates;
    }
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;

    const MClassRecord *m_pRecord;
    int m_nGroup;
    int m_nInits = 0;
    int m_nFinishes = 0;
    int m_nUpdates = 0;
    bool m_bPrepareMarks = false; // PrepareToolTip marks every request to be shown
    std::string m_PreparedText;
};

// A tooltip frame of the tests; it can hand the text on to another tooltip frame.
class RaTestToolTip : public RaCCustomToolTip
{
  public:
    explicit RaTestToolTip(const MClassRecord *record = nullptr) : m_pRecord(record)
    {
    }
    const MClassRecord *GetRuntimeClass() const override
    {
        return m_pRecord ? m_pRecord : RaCCustomToolTip::GetRuntimeClass();
    }
    RaCCustomToolTip *SetToolTipText(const char *text) override
    {
        m_Text = text;
        return m_pHandOff ? m_pHandOff : this;
    }

    const MClassRecord *m_pRecord;
    RaCCustomToolTip *m_pHandOff = nullptr;
    std::string m_Text;
};

// The object as a 2D node, and its position in its parent.
inline MIBase2D *RaTestNode(MObject *object)
{
    return dynamic_cast<MIBase2D *>(object);
}
inline POINT RaTestPositionOf(MObject *object)
{
    POINT position = {};
    RaTestNode(object)->GetPosition(&position);
    return position;
}

// An edit box's text.
inline std::string RaTestText(MEditBox *box)
{
    MString text;
    box->GetText(&text);
    return static_cast<const char *>(text);
}

// A new child of parent with the control id and the rectangle (0, 0, w, h) at (x, y); the parent
// holds it.
template <typename T>
T *RaTestAddChild(MIBase2D *parent, T *object, int32_t id, int32_t w, int32_t h, int32_t x = 0, int32_t y = 0)
{
    MIBase2D *node = static_cast<MIBase2D *>(object);
    const RECT rect = {0, 0, w, h};
    const POINT position = {x, y};
    node->SetRect(&rect);
    node->SetPosition(&position);
    node->SetControlID(id);
    MPOSITION inserted = nullptr;
    parent->InsertChild(&inserted, parent->End(), node);
    node->Release();
    return object;
}

// A record under the frame base with the id and name given; made once per name, kept for the run.
const MClassRecord *RaTestFrameRecord(const char *name, uint32_t id = 0);
// The record of the tooltip class of the tests: under RaCCustomToolTip, id 0x2080910.
const MClassRecord *RaTestToolTipRecord();

// A page's picture resource "Picture" of 8 frames, bound to a static control of a frame, so that
// the control has an image whose frame the test can read.
class RaTestPictureFixture
{
  public:
    RaTestPictureFixture()
    {
        MRegisterKitControlClasses();
        m_Resources->Add(new MTestResource2D("Picture", 8));
    }
    ~RaTestPictureFixture()
    {
        m_Resources->CloseContext();
        static_cast<MIPageContext *>(m_Resources)->Release();
    }
    RaTestPictureFixture(const RaTestPictureFixture &) = delete;
    RaTestPictureFixture &operator=(const RaTestPictureFixture &) = delete;
    void Bind(RaCFrameCommon *frame, MStatic *picture)
    {
        MResource2DInfo image;
        image.m_nClassID = 0x01010200;
        image.m_Name = "Picture";
        picture->SetImageInfo(&image);
        static_cast<MIBase2D *>(frame)->Bind(m_Resources->GetResources());
    }
    MTestResourceContext *m_Resources = new MTestResourceContext;
};

// A page holding a game frame root as its first node, at (0, 0).
class RaTestFramePage
{
  public:
    RaTestFramePage();
    ~RaTestFramePage();
    RaTestFramePage(const RaTestFramePage &) = delete;
    RaTestFramePage &operator=(const RaTestFramePage &) = delete;

    // A new child of parent (the root when null) with its rectangle (0, 0, w, h) at (x, y); the
    // parent holds it.
    template <typename T> T *Add(T *object, int32_t x, int32_t y, int32_t w, int32_t h, MIBase2D *parent = nullptr);
    RaTestFrame *AddFrame(const char *name, int32_t x, int32_t y, int32_t w = 100, int32_t h = 50,
                          const MClassRecord *record = nullptr, MIBase2D *parent = nullptr);
    MIPageContext *Context();

    MPage *m_pPage;
    RaCGameFrameRoot *m_pRoot;
};

template <typename T> T *RaTestFramePage::Add(T *object, int32_t x, int32_t y, int32_t w, int32_t h, MIBase2D *parent)
{
    MIBase2D *node = static_cast<MIBase2D *>(object);
    MIBase2D *into = parent ? parent : static_cast<MIBase2D *>(m_pRoot);
    const RECT rect = {0, 0, w, h};
    const POINT position = {x, y};
    node->SetRect(&rect);
    node->SetPosition(&position);
    MPOSITION inserted = nullptr;
    into->InsertChild(&inserted, into->End(), node);
    node->Release();
    return object;
}

// The screen calls the recorders got, as "Owner.Operation(arguments)", and the answers they give.
struct RaTestScreenCalls
{
    std::vector<std::string> calls;
    int errorKind = 0;
    int buyStatus = 0;
    RaCFrameRoot *chatRoot = nullptr;
    MRenderer *minimapRenderer = nullptr;
    VaCSprite *minimapSprite = nullptr;
};
extern RaTestScreenCalls g_ScreenCalls;
// Fills the entries with the recorders while it lives; empties them again.
class RaTestScreenCallsOn
{
  public:
    RaTestScreenCallsOn();
    ~RaTestScreenCallsOn();
};

// The screen elements of the tests (the rows of the element table in the test links): each notes
// what happens to it as "<event> <id>"; its layer is the one the test chose for its id (100 when
// none).
struct RaTestElements
{
    std::vector<std::string> events;
    std::map<int, int> layers;
};
extern RaTestElements g_Elements;

class RaTestElement : public RaCResizeFrame
{
  public:
    explicit RaTestElement(int id);
    ~RaTestElement() override;
    void Finish() override;
    int GetID() override;
    void Restore() override;
    void OnShow() override;
    void OnHide() override;
    void Draw(VaCSprite *sprite) override;

    int m_nID;
};

template <int ID> RaCResizeFrame *RaNewTestElement()
{
    return new RaTestElement(ID);
}

// The embedded browser of the tests: it notes its calls in g_BrowserCalls ("Initialize(x,y,w,h,scroll)"
// or "...,plain)", "Navigate(address)", "Resize(x,y,w,h)", "CloseWebPage", "gone" when deleted) and
// has a window from a successful Initialize to CloseWebPage; Initialize answers g_BrowserInitAnswer
// and notes its parent in g_BrowserParent.
extern std::vector<std::string> g_BrowserCalls;
extern int g_BrowserInitAnswer;
extern HWND g_BrowserParent;

class RaTestRecordingBrowser : public RaIWebBrowser
{
  public:
    ~RaTestRecordingBrowser() override;
    int Initialize(int x, int y, int width, int height, HWND parent, bool showScrollBars) override;
    void Navigate(const char *address) override;
    void Resize(int x, int y, int width, int height) override;
    HWND GetWindowHandle() override;
    void CloseWebPage() override;

  private:
    bool m_bWindow = false;
};

// A new recording browser, for the windows' browser factories; the calls and answers reset.
RaIWebBrowser *RaNewTestBrowser();
void RaResetTestBrowsers();
