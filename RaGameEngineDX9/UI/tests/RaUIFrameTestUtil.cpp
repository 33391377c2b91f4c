#include "RaUIFrameTestUtil.h"

#include "RaCToolTipMgr.h"

#include "MKitClasses.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <string>
#include <utility>

RaTestScreenCalls g_ScreenCalls;
RaTestElements g_Elements;
std::vector<std::string> g_BrowserCalls;
int g_BrowserInitAnswer = 1;
HWND g_BrowserParent = nullptr;

RaTestElement::RaTestElement(int id) : m_nID(id)
{
    // The layer is looked up once, here, so a test must fill g_Elements.layers before the element
    // is made; an id not listed gets 100.
    const auto layer = g_Elements.layers.find(id);
    m_nLayer = layer == g_Elements.layers.end() ? 100 : layer->second;
    g_Elements.events.push_back("make " + std::to_string(id));
}

// Logged like the other calls, so a test can check when an element is destroyed in relation to
// them.
RaTestElement::~RaTestElement()
{
    g_Elements.events.push_back("delete " + std::to_string(m_nID));
}

void RaTestElement::Finish()
{
    g_Elements.events.push_back("finish " + std::to_string(m_nID));
}

int RaTestElement::GetID()
{
    return m_nID;
}

void RaTestElement::Restore()
{
    g_Elements.events.push_back("restore " + std::to_string(m_nID));
}

void RaTestElement::OnShow()
{
}

void RaTestElement::OnHide()
{
}

void RaTestElement::Draw(VaCSprite *)
{
    g_Elements.events.push_back("draw " + std::to_string(m_nID));
}

void RaTestFrame::PrepareToolTip(MIBase2D *, RaSToolTipRequest *request)
{
    // Noted before the request is changed, so the test sees the text that came in. Without
    // m_bPrepareMarks the request goes back untouched.
    m_PreparedText = request->strText;
    if (m_bPrepareMarks)
    {
        request->bShow = true;
        request->strText = "prepared";
    }
}

namespace
{
// The record is allocated on its own, so its address, which frames and the class list refer to,
// stays the same.
struct NamedRecord
{
    std::string name;
    std::unique_ptr<MClassRecord> record;
};

// Built on first use, so it is ready even when called while other globals are still being set up.
// Entries are only added at the end, which keeps each index tied to its record.
std::deque<NamedRecord> &Records()
{
    static std::deque<NamedRecord> records;
    return records;
}

MClassRecord *Lookup(const char *name)
{
    for (const NamedRecord &known : Records())
        if (known.name == name)
            return known.record.get();
    return nullptr;
}

// The factories of the records: a test frame of the record made in that place. A create operation takes no
// argument, so each place needs a function of its own; the table is far larger than the records a program makes.
const MClassRecord *RecordAt(size_t index)
{
    // An index with no record yet answers null.
    return index < Records().size() ? Records()[index].record.get() : nullptr;
}

// The index is fixed at compile time but the record is looked up when a frame is created, so the
// factory can be chosen before its record exists.
template <size_t N> MObject *CreateNumbered()
{
    return new RaTestFrame(RecordAt(N));
}

// Expands the numbers into one function each: 0, 1, 2 becomes CreateNumbered<0>,
// CreateNumbered<1>, CreateNumbered<2>.
template <size_t... N> constexpr std::array<MCreateFunc, sizeof...(N)> NumberedFactories(std::index_sequence<N...>)
{
    return {CreateNumbered<N>...};
}

constexpr auto FACTORIES = NumberedFactories(std::make_index_sequence<256>());
} // namespace

// Makes a record once per name. A later call with the same name answers the first record, and its
// id argument is not looked at.
const MClassRecord *RaTestFrameRecord(const char *name, uint32_t id)
{
    if (MClassRecord *known = Lookup(name))
    {
        // Listed again when a test's own class list left it out (nothing changes when it is listed).
        MClassRecord::Register(known);
        return known;
    }
    // Taken before the record is added, so it is the place the record will get: the first gets 0
    // and CreateNumbered<0>, which reads Records()[0].
    const size_t index = Records().size();
    MCreateFunc create = nullptr;
    // An id of 0 asks for a class that cannot be created by id, so it gets no factory and is not
    // registered below. It still uses up a place in the table.
    if (id && index < FACTORIES.size())
        create = FACTORIES[index];
    else if (id)
        ADD_FAILURE() << "no factory left for the test frame class " << name << " (record " << index << ")";
    Records().push_back({name, std::make_unique<MClassRecord>(name, &RaCFrameCommon::s_Class, create, id,
                                                              MClassRecord::REGISTER_LATER)});
    MClassRecord *record = Records().back().record.get();
    if (create)
        MClassRecord::Register(record);
    return record;
}

// One record for the whole run, with no create function, so tooltips of this class have to be made
// directly by the test.
const MClassRecord *RaTestToolTipRecord()
{
    static MClassRecord record("RaTestToolTip", &RaCCustomToolTip::s_Class, nullptr, 0x2080910,
                               MClassRecord::REGISTER_LATER);
    return &record;
}

// The classes are registered and the page's collections made before the root is added to the page.
RaTestFramePage::RaTestFramePage() : m_pPage(nullptr), m_pRoot(nullptr)
{
    MClassRecord::Register(&RaCGameFrameRoot::s_Class);
    MClassRecord::Register(&RaCCustomFrame::s_Class);
    MRegisterKitClasses();
    m_pPage = new MPage;
    m_pRoot = new RaCGameFrameRoot;
    m_pPage->EnsureCollections();
    m_pPage->AddNode(static_cast<MIBase2D *>(m_pRoot));
    // Gives up the reference from new, leaving the page to keep the root; m_pRoot is only borrowed
    // from here on.
    static_cast<MIBase2D *>(m_pRoot)->Release();
    GetToolTipMgr()->SetRoot(m_pRoot);
}

RaTestFramePage::~RaTestFramePage()
{
    // The tooltip manager is global and must let go of the root before the page releases it, or it
    // would be left with a dangling pointer.
    GetToolTipMgr()->SetRoot(nullptr);
    m_pPage->ReleaseCollections();
    static_cast<MIObject *>(m_pPage)->Release();
}

RaTestFrame *RaTestFramePage::AddFrame(const char *name, int32_t x, int32_t y, int32_t w, int32_t h,
                                       const MClassRecord *record, MIBase2D *parent)
{
    RaTestFrame *frame = Add(new RaTestFrame(record), x, y, w, h, parent);
    frame->SetName(name);
    return frame;
}

MIPageContext *RaTestFramePage::Context()
{
    return m_pPage->GetPageContext();
}

namespace
{
void Note(const std::string &call)
{
    g_ScreenCalls.calls.push_back(call);
}
} // namespace

// Fills the global table with functions that log or answer. They capture nothing, as plain
// function pointers require, so what they record goes into g_ScreenCalls. A call such as
// SelectMenu(2, 1) is logged as "Menu.SelectMenu(2,1)".
RaTestScreenCallsOn::RaTestScreenCallsOn()
{
    // Resets the answers as well as the log, so a test sets buyStatus and errorKind after making
    // this object.
    g_ScreenCalls = {};
    RaUICALLS &c = g_RaUICalls;
    c.pfnRaCGameMainMenuFrameSelectMenu = [](int a, int b) {
        Note("Menu.SelectMenu(" + std::to_string(a) + "," + std::to_string(b) + ")");
    };
    c.pfnRaCGameMainMenuFrameSetLock = [](int a) { Note("Menu.SetLock(" + std::to_string(a) + ")"); };
    c.pfnRaCGameMainMenuFrameShowInvenFrame = [](int a) { Note("Menu.ShowInvenFrame(" + std::to_string(a) + ")"); };
    c.pfnRaCGameMainMenuFrameCloseInventory = [] { Note("Menu.CloseInventory()"); };
    c.pfnRaCGameInvenFrameSelectTab = [](int a) { Note("Inven.SelectTab(" + std::to_string(a) + ")"); };
    c.pfnRaCGameInvenFrameSetView = [](int a) { Note("Inven.SetView(" + std::to_string(a) + ")"); };
    c.pfnRaCGameInvenFrameSetShopFlag = [](int a) { Note("Inven.SetShopFlag(" + std::to_string(a) + ")"); };
    // Answers the test's value and logs nothing, so queries do not disturb the expected list of
    // calls; the error kind below works the same way.
    c.pfnRaCGameNPCItemBuyFrameGetStatusFlag = [] { return g_ScreenCalls.buyStatus; };
    c.pfnRaCGameAvatarStatusFrameSelectTab = [](int a) { Note("Status.SelectTab(" + std::to_string(a) + ")"); };
    c.pfnRaCTitleNameFrameSetTitleState = [](int a) { Note("Title.SetTitleState(" + std::to_string(a) + ")"); };
    c.pfnRaCChatWindowSetVisible = [](bool a) { Note(std::string("Chat.SetVisible(") + (a ? "1" : "0") + ")"); };
    c.pfnRaCChatWindowLockChatWindowSize = [](int a) { Note("Chat.Lock(" + std::to_string(a) + ")"); };
    c.pfnRaCGameError1FrameGetErrorKind = [] { return g_ScreenCalls.errorKind; };
    c.pfnRaCGameMainMenuFrameToggleSkillSlots = [] { Note("Menu.ToggleSkillSlots()"); };
    c.pfnRaCGameMainMenuFramePlaceCoolTimeSlots = [] { Note("Menu.PlaceCoolTimeSlots()"); };
    c.pfnRaCChatWindowSetFrameRoot = [](RaCFrameRoot *root) {
        g_ScreenCalls.chatRoot = root;
        // Logs only whether there is a root, because an address would differ from run to run; the
        // pointer itself is kept for comparing.
        Note(std::string("Chat.SetFrameRoot(") + (root ? "root" : "null") + ")");
    };
    c.pfnRaCAlmMsgMgrBindFrames = [](RaCFrameRoot *root) {
        Note(std::string("Alarm.BindFrames(") + (root ? "root" : "null") + ")");
    };
    c.pfnRaCGameMinimapFrameSetRenderer = [](MRenderer *renderer, VaCSprite *sprite) {
        g_ScreenCalls.minimapRenderer = renderer;
        g_ScreenCalls.minimapSprite = sprite;
        Note("Minimap.SetRenderer()");
    };
}

// Empties the whole table, including entries set before this object was made. The log stays and
// can still be read.
RaTestScreenCallsOn::~RaTestScreenCallsOn()
{
    g_RaUICalls = {};
}

RaTestRecordingBrowser::~RaTestRecordingBrowser()
{
    g_BrowserCalls.push_back("gone");
}

int RaTestRecordingBrowser::Initialize(int x, int y, int width, int height, HWND parent, bool showScrollBars)
{
    g_BrowserCalls.push_back("Initialize(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) +
                             "," + std::to_string(height) + "," + (showScrollBars ? "scroll" : "plain") + ")");
    // The parent is kept apart from the logged text, since a handle has no fixed value to compare
    // with.
    g_BrowserParent = parent;
    // An answer of 0 stands for a failed start, after which GetWindowHandle answers null.
    m_bWindow = g_BrowserInitAnswer != 0;
    return g_BrowserInitAnswer;
}

void RaTestRecordingBrowser::Navigate(const char *address)
{
    g_BrowserCalls.push_back(std::string("Navigate(") + address + ")");
}

void RaTestRecordingBrowser::Resize(int x, int y, int width, int height)
{
    g_BrowserCalls.push_back("Resize(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) +
                             "," + std::to_string(height) + ")");
}

HWND RaTestRecordingBrowser::GetWindowHandle()
{
    // The object's own address serves as a non-null value unique to this browser. It is not a real
    // window and must not be passed to window functions.
    return m_bWindow ? reinterpret_cast<HWND>(this) : nullptr;
}

void RaTestRecordingBrowser::CloseWebPage()
{
    g_BrowserCalls.push_back("CloseWebPage");
    // From here GetWindowHandle answers null until Initialize succeeds again.
    m_bWindow = false;
}

// The caller owns the new browser; deleting it adds "gone" to the log.
RaIWebBrowser *RaNewTestBrowser()
{
    return new RaTestRecordingBrowser;
}

// To be called between tests, as the log and the chosen answer otherwise carry over to the next
// one.
void RaResetTestBrowsers()
{
    g_BrowserCalls.clear();
    g_BrowserInitAnswer = 1;
    g_BrowserParent = nullptr;
}
