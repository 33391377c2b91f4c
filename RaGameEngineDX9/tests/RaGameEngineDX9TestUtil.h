// Helpers shared by the plug-in level's tests (RaGameEngineDX9_tests): the kit's nodes reached as
// the plug-in reaches them, the in-game control and screen holders with a frame root of their own,
// the phone windows and the engine that writes out the requests handed to the server object.
#pragma once

#include "MClassRecord.h"
#include "MIBase2D.h"
#include "MIEdit.h"
#include "MINode.h"
#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCGameAddDenyFrame.h"
#include "RaCGameControl.h"
#include "RaCGameEngine.h"
#include "RaCGameError1Frame.h"
#include "RaCGameNewFriendFrame.h"
#include "RaCGameRecvMemoFrame.h"
#include "RaCGameSendMemoFrame.h"
#include "RaCNewFriendText.h"
#include "RaCSendMemoText.h"
#include "RaCSvrEventBase.h"
#include "RaCUIModeSwitcher.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaIWebBrowser.h"
#include "SbMsgRecords.h"
#include "WQByteQueue.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/SbReceived.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class SbTableWriter;

// What the library's load leaves, taken before the first test, as the tests change it.
class LoadState : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        details.clear();
        for (int index = 0; index < RaGameDetails::COUNT; ++index)
            details.push_back(GetGameDetail(index));
        fieldId = GetCurrentFieldID();
    }

    std::vector<int32_t> details;
    int fieldId = -1;
};
extern LoadState *const g_pLoadState;

// The object as the kit's interface, hidden from the optimiser: the plug-in keeps the kit's classes
// to itself, so a call bound to the kit's own code (as an optimised build binds a call on an object
// of known type) would find no symbol here.
inline MIBase2D *RaOpaqueNode(MIBase2D *node)
{
    asm volatile("" : "+r"(node));
    return node;
}

// A node into its parent, which holds it.
template <typename T> T *AddUINode(MIBase2D *parent, T *object)
{
    MIBase2D *node = RaOpaqueNode(object);
    MPOSITION at = nullptr;
    parent->InsertChild(&at, parent->End(), node);
    node->Release();
    return object;
}

// The class is bound to its record and listed once in the core's class list, under the record's id.
void ExpectBoundOnce(const char *name, const MClassRecord *record);

// Loads the rows the writer holds into the item table's table.
void LoadItemRows(int table, SbTableWriter &writer);

// The in-game control with a frame root of its own, as after its page is loaded: its dispatcher runs.
class PagedGameControl : public RaCGameControl
{
  public:
    PagedGameControl() : m_pRoot(new RaCGameFrameRoot)
    {
        m_pFrameRoot = m_pRoot;
    }
    ~PagedGameControl() override
    {
        m_pFrameRoot = nullptr;
        static_cast<MIBase2D *>(m_pRoot)->Destroy();
        static_cast<MIBase2D *>(m_pRoot)->Release();
    }

  private:
    RaCGameFrameRoot *m_pRoot;
};

template <size_t N> void PutWireName(char16_t (&field)[N], const std::u16string &name)
{
    std::memset(field, 0, sizeof(field));
    name.copy(field, N);
}

// The in-game screen's UI-mode switcher over a root, published and withdrawn (at the end of its
// scope or its reset) through the calls the in-game control uses.
using RaPublishedModeSwitcher = std::unique_ptr<RaCUIModeSwitcher, void (*)(RaCUIModeSwitcher *)>;
inline RaPublishedModeSwitcher RaPublishModeSwitcher(RaCFrameRoot *root)
{
    return RaPublishedModeSwitcher(RaPublishUIModeSwitcher(root), &RaWithdrawUIModeSwitcher);
}

// A screen holder whose frame root the test sets, as a page load does.
class RaMainMenuTestControl : public RaCControl
{
  public:
    void SetRoot(RaCFrameRoot *root)
    {
        m_pFrameRoot = root;
    }
};

// A screen holder of the root without a page: it loads no page files.
struct RootOnlyControl : RaCControl
{
    explicit RootOnlyControl(RaCFrameRoot *root)
    {
        m_pFrameRoot = root;
    }
    ~RootOnlyControl() override
    {
        m_pFrameRoot = nullptr; // the test's to destroy
    }
};

// An embedded browser that counts the ones alive and has a window from Initialize to CloseWebPage.
struct RaCountedBrowser : RaIWebBrowser
{
    static int &Made()
    {
        static int made = 0;
        return made;
    }
    static RaIWebBrowser *Make()
    {
        return new RaCountedBrowser;
    }
    RaCountedBrowser()
    {
        ++Made();
    }
    ~RaCountedBrowser() override
    {
        --Made();
    }
    int Initialize(int, int, int, int, HWND, bool) override
    {
        m_bWindow = true;
        return 1;
    }
    void Navigate(const char *) override
    {
    }
    void Resize(int, int, int, int) override
    {
    }
    HWND GetWindowHandle() override
    {
        return m_bWindow ? reinterpret_cast<HWND>(this) : nullptr;
    }
    void CloseWebPage() override
    {
        m_bWindow = false;
    }
    bool m_bWindow = false;
};

// The requests the game hands the server object, written out as the wire has them ("Request(id,
// bytes)"); every other message is dropped.
class RaPhoneRequestEngine : public RaCGameEngine
{
  public:
    RaPhoneRequestEngine() : RaCGameEngine(nullptr)
    {
    }
    DWORD_PTR SendMsg(int, int receiver, int msg, int, DWORD_PTR value1, DWORD_PTR) override
    {
        if (receiver != -8 || msg != 212 || !value1)
            return 0;
        auto *request = reinterpret_cast<RaCSvrEventBase *>(value1);
        WQByteQueue queue;
        EXPECT_EQ(1, request->Write(&queue));
        m_Requests.push_back(Line(request->GetID(), queue.GetBytes()));
        return 1;
    }
    void PostMsg(int, int, int, int, DWORD_PTR, DWORD_PTR) override
    {
    }
    static std::string Line(unsigned id, const std::vector<uint8_t> &bytes)
    {
        std::string line = "Request(" + std::to_string(id) + ",";
        char hex[4];
        for (uint8_t byte : bytes)
        {
            std::snprintf(hex, sizeof(hex), " %02X", byte);
            line += hex;
        }
        return line + ")";
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(m_Requests);
        return taken;
    }

  private:
    std::vector<std::string> m_Requests;
};

// A sent message filled by the test, as the request engine writes it.
template <class M> std::string PhoneRequest(const std::function<void(M &)> &fill)
{
    SbReceived<M> msg;
    fill(*msg.operator->());
    WQByteQueue queue;
    EXPECT_EQ(1, msg.Get()->Write(&queue));
    return RaPhoneRequestEngine::Line(M::MSG_ID, queue.GetBytes());
}

// An interface pointer hidden from the optimiser, as RaOpaqueNode does for the kit's nodes.
template <class T> T *PhoneOpaque(T *object)
{
    asm volatile("" : "+r"(object));
    return object;
}

// The four phone windows in a frame root with their boxes (the game's edit box classes, whose
// records the plug-in holds), set up and hidden.
struct PhoneWindows
{
    template <class T> MIEdit *Box(RaCFrameCommon *frame, int32_t id)
    {
        T *box = AddUINode(frame, new T);
        RaOpaqueNode(box)->SetControlID(id);
        return static_cast<MIEdit *>(box);
    }
    PhoneWindows()
    {
        root = control.GetFrameRoot();
        newFriend = AddUINode(root, new RaCGameNewFriendFrame);
        name = Box<RaCNewFriendText>(newFriend, RaCGameNewFriendFrame::ID_NAME);
        phone = Box<RaCNewFriendText>(newFriend, RaCGameNewFriendFrame::ID_PHONE);
        deny = AddUINode(root, new RaCGameAddDenyFrame);
        first = Box<RaCNewFriendText>(deny, RaCGameAddDenyFrame::ID_FIRST);
        second = Box<RaCNewFriendText>(deny, RaCGameAddDenyFrame::ID_SECOND);
        recv = AddUINode(root, new RaCGameRecvMemoFrame);
        Box<RaCSendMemoText>(recv, RaCGameRecvMemoFrame::ID_SENDER);
        Box<RaCSendMemoText>(recv, RaCGameRecvMemoFrame::ID_TEXT);
        send = AddUINode(root, new RaCGameSendMemoFrame);
        Box<RaCSendMemoText>(send, RaCGameSendMemoFrame::ID_RECIPIENT);
        writing = Box<RaCSendMemoText>(send, RaCGameSendMemoFrame::ID_TEXT);
        errorBox = AddUINode(root, new RaCGameError1Frame);
        DebugCapture quiet; // the error box lacks its controls
        for (RaCFrameCommon *frame : std::initializer_list<RaCFrameCommon *>{newFriend, deny, recv, send, errorBox})
        {
            frame->InitFrame();
            RaOpaqueNode(frame)->Show(false);
        }
        SetGameDetail(7, 0);
    }
    ~PhoneWindows()
    {
        SetGameDetail(7, 0);
    }
    bool Shown(RaCFrameCommon *frame)
    {
        return RaOpaqueNode(frame)->IsVisible();
    }
    void SetText(MIEdit *box, const char *text)
    {
        PhoneOpaque(box)->SetText(text);
    }

    PagedGameControl control;
    RaCFrameRoot *root = nullptr;
    RaCGameNewFriendFrame *newFriend = nullptr;
    RaCGameAddDenyFrame *deny = nullptr;
    RaCGameRecvMemoFrame *recv = nullptr;
    RaCGameSendMemoFrame *send = nullptr;
    RaCGameError1Frame *errorBox = nullptr;
    MIEdit *name = nullptr;
    MIEdit *phone = nullptr;
    MIEdit *first = nullptr;
    MIEdit *second = nullptr;
    MIEdit *writing = nullptr;
};

// A memo of the phone book's records from the character and phone number given, its text "note".
SBMSG::MEMO_INFO PhoneMemo(int64_t id, int idChar, int phone);
