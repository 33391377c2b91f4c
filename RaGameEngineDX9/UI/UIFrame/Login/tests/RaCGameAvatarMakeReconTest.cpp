// The appearance step and the final check of character creation on a page of the tests, with the
// avatar-info manager's lists written with the table writer (gender 2: 10 hairs, 3 faces, 2 skins;
// gender 1: 4 hairs, 1 face, no skin), the login notice box, the real login event process and
// request sender, and the creation record of the run. The engine journals what goes to the preview
// avatar (game detail 0) and keeps the placement nodes' bytes.
#include "DecryptManager.h"
#include "RaCAvatarInfoMgr.h"
#include "RaCAvatarMakeData.h"
#include "RaCFrameRoot.h"
#include "RaCGameAvatarMakeAllOK.h"
#include "RaCGameAvatarMakeBDAndBTFrame.h"
#include "RaCGameAvatarMakeLeftButton.h"
#include "RaCGameAvatarMakeNameFrame.h"
#include "RaCGameAvatarMakePartsFrame.h"
#include "RaCGameAvatarMakeReconFrame.h"
#include "RaCGameAvatarMakeRightButton.h"
#include "RaCGameLoginError1Frame.h"
#include "RaCLoginEventProcess.h"
#include "RaCSvrRequestSender.h"
#include "RaGameDetails.h"
#include "RaSvrEventClasses.h"
#include "SbTableWriter.h"
#include "RaUIFrameTestUtil.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/MTestResource2D.h"
#include "TestSupport/MTestResourceContext.h"
#include "TestSupport/RaTestEngine.h"
#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbReceived.h"
#include "TestSupport/SbTestFrameRoot.h"
#include "TestSupport/SbUICallRecorder.h"

#include "MButton.h"
#include "MRadioButton.h"
#include "MEditBox.h"
#include "MIPlayer.h"
#include "MKitControlClasses.h"
#include "MResource2DInfo.h"
#include "MStatic.h"
#include "MString.h"

#include "Platform/Base/WinBaseTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> Lines;
typedef std::vector<uint8_t> Bytes;

const int PREVIEW = 5; // the player's avatar object, game detail 0

// What goes to the preview and the posts, in order with the UI sounds; requests to the server object
// as their ids. A node's bytes are kept and the node given back, as the engine does.
class PreviewEngine : public RaTestEngine
{
  public:
    // A post is journalled and goes no further, so nothing that a frame posts takes effect by
    // itself. After a click on the create button a test has to call ConfirmCreate by hand to play
    // the part of the posted 311.
    void PostMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        SbUICallNote("Post(" + Join({sender, receiver, msg, param, int(value1), int(value2)}) + ")");
    }
    // Receiver -8 is the server object: its messages go to m_pServer, whose answer is handed back,
    // and only MSG_SEND leaves a line, with the request's id. Any other receiver, or -8 while
    // m_pServer is null, gives a plain "Send" line and the answer 0.
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        if (receiver == -8 && m_pServer)
        {
            // The server object gets the message before the line is noted, so the request is
            // already recorded when "Request(...)" appears. Only for MSG_SEND is value1 taken as a
            // pointer to the event.
            const DWORD_PTR answer = m_pServer->MessageProc(sender, msg, param, value1, value2);
            if (msg == RecordingServerObject::MSG_SEND)
                SbUICallNote("Request(" + std::to_string(reinterpret_cast<RaCSvrEventBase *>(value1)->GetID()) + ")");
            return answer;
        }
        SbUICallNote("Send(" + Join({sender, receiver, msg, param, int(value1), int(value2)}) + ")");
        return 0;
    }
    // The overload for messages that carry a node. The line names the buffer's size instead of its
    // address, which would differ from run to run; a null node, another node type or a null buffer
    // gives "no node".
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, QxCParamNode *node, DWORD_PTR value2) override
    {
        std::string kind = "no node";
        if (node && node->nType == QxCParamNode::TYPE_BUFFER && node->pBuffer)
        {
            // The bytes are copied here because the node is given back below, while the tests
            // compare them after the call. dwValue2 is the length of the buffer in bytes.
            m_Nodes.emplace_back(node->pBuffer, node->pBuffer + node->dwValue2);
            kind = std::to_string(node->dwValue2) + " bytes";
        }
        SbUICallNote("Send(" + Join({sender, receiver, msg, param}) + ", " + kind + ", " + std::to_string(int(value2)) +
                     ")");
        DeleteParam(node);
        return 0;
    }
    // Puts the values in a row with ", " between them: {-7, 5, 80} gives "-7, 5, 80". The callers
    // cast the pointer-sized values to int themselves, since a braced list of int takes no
    // narrowing conversion.
    static std::string Join(std::initializer_list<int> values)
    {
        std::string text;
        for (int v : values)
            text += (text.empty() ? "" : ", ") + std::to_string(v);
        return text;
    }

    // Handed to the RecordingServerObject of the fixture when that is built. While it is null, the
    // messages to -8 are journalled like those to any other receiver.
    QxIObject *m_pServer = nullptr;
    // One entry for each buffer node, oldest first. Take does not empty it, so a test that counts
    // the nodes clears it on its own beforehand.
    std::vector<Bytes> m_Nodes;
};

// The journal's lines for the appearance messages to the preview.
std::string Gender(int gender, int v1 = 0, int v2 = 0)
{
    // The values are written in decimal, as the engine's journal does: Gender(2, 0x71, 1) gives
    // "Send(-7, 5, 80, 2, 113, 1)".
    return "Send(-7, 5, 80, " + std::to_string(gender) + ", " + std::to_string(v1) + ", " + std::to_string(v2) + ")";
}
// The hair message has 1 as its parameter and the id as its first value, unlike the face and skin
// messages below, which carry the id in the parameter itself.
std::string Hair(int id)
{
    return "Send(-7, 5, 130, 1, " + std::to_string(id) + ", 0)";
}
// The id is the one in the manager's face list, a tenth of the table's: the row with 110 is sent
// as 11.
std::string Face(int id)
{
    return "Send(-7, 5, 132, " + std::to_string(id) + ", 0, 0)";
}
std::string Skin(int id)
{
    return "Send(-7, 5, 133, " + std::to_string(id) + ", 0, 0)";
}
// The 68 bytes are a whole VaMatrix4, its flag included. The line shows only the size, so the
// content has to be checked through m_Nodes.
const char PLACE[] = "Send(-7, 5, 89, 0, 68 bytes, 0)";

VaMatrix4 Identity()
{
    VaMatrix4 m;
    m.SetIdentity();
    return m;
}

// Takes the object's memory as it lies, m_nFlag included, so a node that lost the flag or one
// number of the matrix compares unequal.
Bytes BytesOf(const VaMatrix4 &m)
{
    const auto *p = reinterpret_cast<const uint8_t *>(&m);
    return Bytes(p, p + sizeof(m));
}

// Writes each 16-bit unit low byte first and fills up with zero units to the fixed length; a
// longer text is cut without a closing zero. Units(u"Hero", 13) gives 26 bytes: 8 for the letters
// and 18 zeros.
Bytes Units(const std::u16string &text, size_t units)
{
    Bytes bytes;
    for (size_t i = 0; i < units; ++i)
    {
        const char16_t unit = i < text.size() ? text[i] : u'\0';
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

void Append(Bytes &to, const Bytes &more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// The four bytes are in the machine's own order; on a little-endian one I32(3) is 3, 0, 0, 0,
// which fits the low-byte-first order of Units.
Bytes I32(int32_t v)
{
    Bytes b(4);
    std::memcpy(b.data(), &v, 4);
    return b;
}

// The screen holder whose frame root is the page's, so that the process finds the frames.
class PageControl : public RaCControl
{
  public:
    explicit PageControl(RaCFrameRoot *root)
    {
        m_pFrameRoot = root;
    }
    ~PageControl() override
    {
        // The root belongs to the page. It is let go here because the base destructor runs after
        // this one and must not find a frame root that the control does not own.
        m_pFrameRoot = nullptr;
    }
};

// The fixture builds the engine, the tables and the process for each test anew, but the creation
// record, the game detail and the UI call table are globals. The constructor therefore sets them
// up and the destructor puts the record, the detail and the clock back. The frames are added by
// the tests themselves, through AddParts, AddRecon or ShownRecon.
class RaCGameAvatarMakeReconTest : public ::testing::Test
{
  protected:
    RaCGameAvatarMakeReconTest()
    {
        PlatformUseFakeClock(true);
        MRegisterKitControlClasses();
        m_Engine.InitPools();
        m_Resources->Add(new MTestFont("Gulim"));
        m_Resources->Add(new MTestResource2D("BloodType", 2));
        // The record is global and may still hold the choices of an earlier test, so it is emptied
        // both here and in the destructor.
        if (g_AvatarMakeData)
            g_AvatarMakeData->Clear();
        SetGameDetail(0, PREVIEW);
        // The process's request takes the record's values, as the plug-in's row does.
        g_RaUICalls.pfnRaCAvatarMakeDataGetCreateInfo = [](RaAVATARMAKEINFO *info) {
            // The lambda captures nothing, which lets it stand as a plain function pointer; it
            // reads the global record at the time of the call. Without a record the caller's info
            // stays as it was.
            if (g_AvatarMakeData)
                g_AvatarMakeData->GetCreateInfo(info);
        };
    }
    ~RaCGameAvatarMakeReconTest() override
    {
        // This must come before the members go: m_Control is declared after m_Process and so is
        // destroyed first, and the process would be left with a pointer to a dead control.
        m_Process.SetGameControl(nullptr);
        SetGameDetail(0, 0);
        if (g_AvatarMakeData)
            g_AvatarMakeData->Clear();
        PlatformUseFakeClock(false);
    }
    void SetUp() override
    {
        // Gender 2: hairs 201-210, faces 31-33 (ids 310, 320, 330), skins 2001 and 2002; gender 1:
        // hairs 101-104, face 11, no skin.
        SbTableWriter hair;
        // A hair row is the id and then the gender: i = 1 gives 201 for gender 2, i = 10 gives
        // 210.
        for (int i = 1; i <= 10; ++i)
            hair.AddInt(200 + i).AddInt(2).EndRow();
        for (int i = 1; i <= 4; ++i)
            hair.AddInt(100 + i).AddInt(1).EndRow();
        Load(hair, RaCAvatarInfoMgr::TABLE_HAIR);
        SbTableWriter face;
        // The manager's lists hold a tenth of these ids, so 310, 320 and 330 come back from
        // Faces(2) as 31, 32 and 33, in some order. The last column is the gender.
        for (int id : {310, 320, 330})
            face.AddInt(id).AddCharString("face").AddFloat(1.0f).AddInt(2).EndRow();
        face.AddInt(110).AddCharString("face").AddFloat(1.0f).AddInt(1).EndRow();
        Load(face, RaCAvatarInfoMgr::TABLE_BASE_FACE);
        SbTableWriter skin;
        // A skin row has no gender column. The tests rely on both ids being listed for gender 2
        // and on gender 1 having an empty list, which is the case behind the label "1/0".
        skin.AddInt(2001).AddInt(0x336699).EndRow();
        skin.AddInt(2002).AddInt(0x996633).EndRow();
        Load(skin, RaCAvatarInfoMgr::TABLE_SKIN);
        m_Control = std::make_unique<PageControl>(static_cast<RaCFrameRoot *>(Root()));
        m_Process.SetGameControl(m_Control.get());
    }
    void TearDown() override
    {
        // The context is closed while it is sure to exist, since Release may free it. m_Resources
        // is a plain pointer, so nothing else in the fixture gives this reference back.
        m_Resources->CloseContext();
        static_cast<MIPageContext *>(m_Resources)->Release();
    }
    // Turns the writer's rows into plain table bytes and has the manager load them under the
    // table's own file name. A failed ASSERT only leaves this function: SetUp goes on to its end,
    // and gtest then skips the test body.
    void Load(SbTableWriter &writer, int table)
    {
        const std::string plain = writer.GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, m_Info.LoadRows(table, bytes, RaCAvatarInfoMgr::GetFileName(table)));
    }

    // The manager's face and skin lists of the gender in their order (that of its hash maps).
    std::vector<int> Faces(int gender)
    {
        // The gender is 1 or 2 and the manager's index 0 or 1. Tests take the expected ids from
        // here because the order is not that of the table rows; writing Face(31) for the first
        // face would tie them to one hash map's order.
        std::vector<int> ids;
        KoArray<int> &list = m_Info.GetBaseFaceIDInfos(gender - 1);
        for (int i = 0; i < list.m_nCount; ++i)
            ids.push_back(*list.GetAt(i));
        return ids;
    }
    std::vector<int> Skins(int gender)
    {
        std::vector<int> ids;
        for (const auto &entry : m_Info.GetSkinInfos(gender - 1))
            ids.push_back(entry.first);
        return ids;
    }

    MIBase2D *Root()
    {
        return m_Page.m_pRoot;
    }
    template <class T> T *Add(T *frame, int32_t w, int32_t h, int32_t x = 0, int32_t y = 0)
    {
        return RaTestAddChild(Root(), frame, 0, w, h, x, y);
    }
    template <class T> T *Control(T *control, int32_t id, MObject *parent, int32_t x = 0, int32_t y = 0)
    {
        return RaTestAddChild(RaTestNode(parent), control, id, 30, 20, x, y);
    }
    // Adds an edit box as Control does and gives it its font. The font is named before Bind, so
    // that Bind meets the name "Gulim", which the constructor has put into the resources.
    template <class T> T *Box(T *box, int32_t id, MObject *parent, int32_t x = 0, int32_t y = 0)
    {
        Control(box, id, parent, x, y);
        MResourceInfo font;
        font.m_nClassID = 0x01010300;
        font.m_Name = "Gulim";
        box->SetFontInfo(&font);
        static_cast<MIBase2D *>(box)->Bind(m_Resources->GetResources());
        return box;
    }
    void AddNotice()
    {
        auto *box = Add(new RaCGameLoginError1Frame, 300, 140);
        m_NoticeText = Control(new MEditBox, 28673, box);
        m_NoticeOk = Control(new MButton, RaCGameLoginError1Frame::ID_BUTTON, box);
        // InitFrame comes after the children are attached, so that the frame can find them. The
        // box is then hidden, because Notice takes a visible box as a new notice.
        box->InitFrame();
        box->Show(false);
        m_Notice = box;
    }
    // The notice box's text when it shows (then hidden), else "".
    std::string Notice()
    {
        if (!m_Notice || !m_Notice->IsVisible())
            return "";
        std::string text = RaTestText(m_NoticeText);
        // Hiding and emptying the box makes each notice count once: a second call without a new
        // notice returns "".
        m_Notice->Show(false);
        m_NoticeText->SetText("");
        return text;
    }
    // Which of two gender buttons is checked: "1", "2", "both" or "none".
    template <class Buttons> static std::string Checked(const Buttons &buttons, int32_t first)
    {
        // The two gender buttons must have neighbouring ids, for instance 38928 and 38929. "both"
        // and "none" are told apart from the good cases so that a failure shows which state the
        // pair was in.
        const bool one = buttons.at(first)->GetCheck(), two = buttons.at(first + 1)->GetCheck();
        return one && two ? "both" : one ? "1" : two ? "2" : "none";
    }
    RaCGameAvatarMakePartsFrame *AddParts()
    {
        // The loop below needs the ids from ID_GENDER_1 to ID_OK to be without gaps, the radio
        // buttons first. Calling this again overwrites the button and label pointers, so only the
        // frame added last can be clicked or read through the fixture.
        auto *frame = Add(new RaCGameAvatarMakePartsFrame, 300, 200, 5, 6);
        for (int32_t id = RaCGameAvatarMakePartsFrame::ID_GENDER_1; id <= RaCGameAvatarMakePartsFrame::ID_OK; ++id)
            m_PartButtons[id] = Control(id <= RaCGameAvatarMakePartsFrame::ID_GENDER_2 ? new MRadioButton : new MButton,
                                        id, frame, 10 + 20 * (id % 10), 150);
        m_HairLabel = Box(new MEditBox, RaCGameAvatarMakePartsFrame::ID_HAIR_LABEL, frame, 10, 10);
        m_FaceLabel = Box(new MEditBox, RaCGameAvatarMakePartsFrame::ID_FACE_LABEL, frame, 10, 40);
        m_SkinLabel = Box(new MEditBox, RaCGameAvatarMakePartsFrame::ID_SKIN_LABEL, frame, 10, 70);
        RaTestNode(frame)->Bind(m_Resources->GetResources());
        // The frame is bound and initialised last, when all its buttons and labels are in place.
        // InitFrame also belongs to the set-up that moves the frame from (5, 6) to where the
        // placement test finds it.
        frame->InitFrame();
        return frame;
    }
    // The final check at (100, 50): the boxes in a row, the four pictures (40 by 40 at 20 + 50 i, 80),
    // the part and gender buttons below and the labels; the create button frame, the left and right
    // frames and the pickers.
    RaCGameAvatarMakeReconFrame *AddRecon(bool phoneStepBox = false)
    {
        auto *frame = Add(new RaCGameAvatarMakeReconFrame, 300, 260, 100, 50);
        m_Name = Box(new RaCGameCreateNameEditBox, 38913, frame, 0, 0);
        m_Month = Box(new RaCGameMonthEditBox, 38914, frame, 40, 0);
        m_Day = Box(new RaCGameDayEditBox, 38915, frame, 80, 0);
        m_Phone =
            phoneStepBox ? Box(new RaCGamePhoneEditBox, 38917, frame, 120, 0) : Box(new MEditBox, 38917, frame, 120, 0);
        // The buttons are replaced by id in their map, but the pictures are appended. Without this
        // a second call would leave four pointers to the pictures of the earlier frame at the
        // front.
        m_Pictures.clear();
        for (int i = 0; i < 4; ++i)
        {
            // The places count from the frame's corner: picture 0 covers x 20 to 59 and picture 3
            // x 170 to 209, all from y 80 to 119. The presses in the tests are chosen from these
            // ranges.
            auto *picture = RaTestAddChild(RaTestNode(frame), new MStatic, 38918 + i, 40, 40, 20 + 50 * i, 80);
            MResource2DInfo image;
            image.m_nClassID = 0x01010200;
            image.m_Name = "BloodType";
            picture->SetImageInfo(&image);
            m_Pictures.push_back(picture);
        }
        // Ids 38928 and 38929 are the gender radio buttons and the six after them the part
        // buttons. They stand 20 apart but are 30 wide, so neighbours overlap; x below 20 hits the
        // first one only.
        for (int32_t id = 38928; id <= 38935; ++id)
            m_ReconButtons[id] =
                Control(id <= 38929 ? new MRadioButton : new MButton, id, frame, 20 * (id - 38928), 150);
        // These are the same three members that AddParts sets, so Labels reads the labels of
        // whichever screen was added last.
        m_HairLabel = Box(new MEditBox, 38936, frame, 0, 200);
        m_FaceLabel = Box(new MEditBox, 38937, frame, 60, 200);
        m_SkinLabel = Box(new MEditBox, 38944, frame, 120, 200);
        RaTestNode(frame)->Bind(m_Resources->GetResources());
        m_AllOk = Add(new RaCGameAvatarMakeAllOK, 80, 30);
        m_Create = Control(new MButton, RaCGameAvatarMakeAllOK::ID_CREATE, m_AllOk);
        m_Left = Add(new RaCGameAvatarMakeLeftButton, 40, 40);
        m_Right = Add(new RaCGameAvatarMakeRightButton, 40, 40);
        m_MonthPicker = Add(new RaCGameAvatarMakeBirthMonth, 200, 100);
        for (int v = 1; v <= 12; ++v)
            Control(new MButton, RaPickerId(0x13500, v), m_MonthPicker);
        m_DayPicker = Add(new RaCGameAvatarMakeBirthDay, 200, 150);
        for (int v = 1; v <= 31; ++v)
            Control(new MButton, RaPickerId(0x13400, v), m_DayPicker);
        // InitFrame is left until every frame has its children. The pickers are hidden afterwards,
        // so that a test which shows one can see it being closed.
        for (RaCFrameCommon *f :
             std::initializer_list<RaCFrameCommon *>{frame, m_AllOk, m_Left, m_Right, m_MonthPicker, m_DayPicker})
            f->InitFrame();
        m_MonthPicker->Show(false);
        m_DayPicker->Show(false);
        return frame;
    }
    // The record as the earlier steps leave it: gender 2 with hair 3 of 10, face 2 of 3, skin 2 of 2.
    static void FillRecord()
    {
        // The indexes count from 0 and the labels from 1: hair index 2 shows as "3/10". Index and
        // id are separate entries, and face 32 or skin 2002 need not be at index 1 in the
        // manager's order; the labels go by the index. Each number that ends up in the request
        // differs from its neighbours there, so swapped fields would show.
        g_AvatarMakeData->SetWorldId(3);
        g_AvatarMakeData->SetSchoolId(2);
        g_AvatarMakeData->SetName("Hero");
        g_AvatarMakeData->SetGender(2);
        g_AvatarMakeData->SetHairIndex(2);
        g_AvatarMakeData->SetHair(203);
        g_AvatarMakeData->SetFaceIndex(1);
        g_AvatarMakeData->SetFace(32);
        g_AvatarMakeData->SetSkinIndex(1);
        g_AvatarMakeData->SetSkin(2002);
        g_AvatarMakeData->SetBloodType(2);
        g_AvatarMakeData->SetBirthMonth(7);
        g_AvatarMakeData->SetBirthDay(14);
        g_AvatarMakeData->SetPhoneNum(12);
    }
    // The final check set up from the record and shown the way the process shows it.
    RaCGameAvatarMakeReconFrame *ShownRecon(bool phoneStepBox = false)
    {
        // The record has to be filled before Setup, which copies it to the screen. AddRecon alone
        // leaves the boxes at their starting texts.
        FillRecord();
        RaCGameAvatarMakeReconFrame *frame = AddRecon(phoneStepBox);
        AddNotice();
        frame->Setup(&m_Process);
        for (RaCFrameCommon *f : std::initializer_list<RaCFrameCommon *>{frame, m_Right, m_Left, m_AllOk})
        {
            f->Show(true);
            f->BringToFront();
        }
        // The lines and nodes of the set-up are thrown away, so a test starts with an empty
        // journal and sees only what its own steps cause.
        Take();
        m_Engine.m_Nodes.clear();
        return frame;
    }
    // Returns the journal and empties it. Each expectation thus covers just the steps since the
    // last call, and a call whose result is ignored serves to drop lines.
    Lines Take()
    {
        Lines lines = m_Calls.Lines();
        m_Calls.Clear();
        return lines;
    }
    // Calls the frame's OnNotify directly with the click code. It does not go through the button,
    // so a hidden or disabled button does not stop the click, and a refusal seen in a test is the
    // frame's own.
    static void Click(MIBase2D *control, RaCFrameCommon *frame)
    {
        frame->OnNotify(control, 0x10000);
    }
    void ClickPart(RaCGameAvatarMakePartsFrame *frame, int32_t id)
    {
        Click(m_PartButtons.at(id), frame);
    }
    void ClickRecon(RaCGameAvatarMakeReconFrame *frame, int32_t id)
    {
        Click(m_ReconButtons.at(id), frame);
    }
    std::vector<std::string> Labels() const
    {
        return {RaTestText(m_HairLabel), RaTestText(m_FaceLabel), RaTestText(m_SkinLabel)};
    }
    // The picture of the chosen blood type stands at frame 1 and the others at frame 0, so blood
    // type 2 gives 0, 0, 1, 0.
    std::vector<int> PictureStates() const
    {
        std::vector<int> states;
        for (MStatic *picture : m_Pictures)
            states.push_back(picture->GetImage()->GetFrame());
        return states;
    }
    // Asks the button itself; the frame around it stays enabled even when its Enable(false) has
    // been called.
    bool CreateEnabled() const
    {
        return RaTestNode(m_Create)->IsEnabled();
    }

    // The order of the members matters. m_Server is built from a member of m_Engine, so the engine
    // comes first, and m_Control comes after m_Page, so that it is destroyed while the page's root
    // still exists.
    PreviewEngine m_Engine;
    SbUICallRecorder m_Calls;
    DebugCapture m_Log;
    RecordingServerObject m_Server{m_Engine.m_pServer};
    RaCSvrRequestSender m_Sender;
    RaCLoginEventProcess m_Process;
    RaCAvatarInfoMgr m_Info;
    SbNamedTexts m_Texts{{401, 0}, {402, 0}, {403, 0}, {404, 0}, {405, 0}, {406, 0},
                         {407, 0}, {408, 0}, {409, 0}, {410, 0}, {411, 0}};
    MTestResourceContext *m_Resources = new MTestResourceContext;
    SbTestFrameRoot m_Holder;
    RaTestFramePage m_Page;
    std::unique_ptr<PageControl> m_Control;
    RaCGameLoginError1Frame *m_Notice = nullptr;
    MEditBox *m_NoticeText = nullptr;
    MButton *m_NoticeOk = nullptr;
    std::map<int32_t, MButton *> m_PartButtons;
    std::map<int32_t, MButton *> m_ReconButtons;
    MEditBox *m_HairLabel = nullptr;
    MEditBox *m_FaceLabel = nullptr;
    MEditBox *m_SkinLabel = nullptr;
    RaCGameCreateNameEditBox *m_Name = nullptr;
    RaCGameMonthEditBox *m_Month = nullptr;
    RaCGameDayEditBox *m_Day = nullptr;
    MEditBox *m_Phone = nullptr;
    std::vector<MStatic *> m_Pictures;
    RaCGameAvatarMakeAllOK *m_AllOk = nullptr;
    MButton *m_Create = nullptr;
    RaCGameAvatarMakeLeftButton *m_Left = nullptr;
    RaCGameAvatarMakeRightButton *m_Right = nullptr;
    RaCGameAvatarMakeBirthMonth *m_MonthPicker = nullptr;
    RaCGameAvatarMakeBirthDay *m_DayPicker = nullptr;
};

// ---- the appearance step ------------------------------------------------------------------------

TEST_F(RaCGameAvatarMakeReconTest, SetupSendsGenderTwoWholeAndOnlyAnotherGenderResendsIt)
{
    const std::vector<int> F2 = Faces(2);
    const std::vector<int> S2 = Skins(2);
    // The sizes are asserted before the test indexes the lists; an unexpectedly short list ends
    // the test instead of reading past its end.
    ASSERT_EQ(3u, F2.size());
    ASSERT_EQ(2u, S2.size());
    VaMatrix4 placement;
    placement.SetIdentity();
    // The translation and the flag differ from the identity's, so a frame that sent a fresh
    // identity instead of the caller's matrix would fail the byte comparison.
    placement.m[3][0] = 4.5f;
    placement.m[3][1] = -2.0f;
    placement.m_nFlag = 1;
    for (int school : {1, 2, 3})
    {
        SCOPED_TRACE(school);
        g_AvatarMakeData->SetSchoolId(school);
        RaCGameAvatarMakePartsFrame *frame = AddParts();
        Take();
        m_Engine.m_Nodes.clear();
        frame->Setup(&m_Process, placement);
        // In school 1 the gender message carries the values 0x71 and 1, in the others two zeros.
        // The school is therefore set in the record before the frame is set up.
        const std::string gender = school == 1 ? Gender(2, 0x71, 1) : Gender(2);
        EXPECT_EQ((Lines{gender, Hair(201), Face(F2[0]), Skin(S2[0]), PLACE}), Take())
            << "gender 2 whole, although it was selected";
        ASSERT_EQ(1u, m_Engine.m_Nodes.size());
        EXPECT_EQ(BytesOf(placement), m_Engine.m_Nodes[0]) << "a copy of the placement";
        frame->BringToFront();
        EXPECT_EQ((std::vector<std::string>{"1/10", "1/3", "1/2"}), Labels());
        EXPECT_EQ("2", Checked(m_PartButtons, RaCGameAvatarMakePartsFrame::ID_GENDER_1)) << "the chosen gender shows";

        // Setup again: gender 2 is sent again, whole.
        frame->Setup(&m_Process, placement);
        // The five lines are gender, hair, face, skin and placement. A Setup that took gender 2 as
        // unchanged would send fewer.
        EXPECT_EQ(5u, Take().size());

        ClickPart(frame, RaCGameAvatarMakePartsFrame::ID_GENDER_2);
        EXPECT_TRUE(Take().empty()) << "the selected gender sends nothing";
        ClickPart(frame, RaCGameAvatarMakePartsFrame::ID_HAIR_NEXT);
        ClickPart(frame, RaCGameAvatarMakePartsFrame::ID_FACE_NEXT);
        ClickPart(frame, RaCGameAvatarMakePartsFrame::ID_SKIN_NEXT);
        EXPECT_EQ((Lines{Hair(202), Face(F2[1]), Skin(S2[1])}), Take()) << "a page button sends its part only";
        EXPECT_EQ((std::vector<std::string>{"2/10", "2/3", "2/2"}), Labels());

        // The other gender starts its lists over with their sizes; it has no skin to send.
        ClickPart(frame, RaCGameAvatarMakePartsFrame::ID_GENDER_1);
        const std::string other = school == 1 ? Gender(1, 0x71, 1) : Gender(1);
        // There are four lines instead of five because the skin list is empty. The label still
        // counts from 1, hence "1/0".
        EXPECT_EQ((Lines{other, Hair(101), Face(11), PLACE}), Take());
        EXPECT_EQ((std::vector<std::string>{"1/4", "1/1", "1/0"}), Labels());
        EXPECT_EQ(1, frame->GetGender());
        EXPECT_EQ("1", Checked(m_PartButtons, RaCGameAvatarMakePartsFrame::ID_GENDER_1));
        EXPECT_EQ(S2[1], frame->GetSkin()) << "no skin of gender 1: the id stays";
        ClickPart(frame, RaCGameAvatarMakePartsFrame::ID_GENDER_2);
        EXPECT_EQ((Lines{gender, Hair(201), Face(F2[0]), Skin(S2[0]), PLACE}), Take());
        // The frame goes at the end of each round, so that the page never holds two appearance
        // frames when the next round adds its own.
        RaTestNode(frame)->Destroy();
    }
}

TEST_F(RaCGameAvatarMakeReconTest, ThePartsPageRoundTheirLists)
{
    const std::vector<int> F2 = Faces(2);
    const std::vector<int> S2 = Skins(2);
    ASSERT_EQ(3u, F2.size());
    ASSERT_EQ(2u, S2.size());
    RaCGameAvatarMakePartsFrame *frame = AddParts();
    frame->Setup(&m_Process, Identity());
    Take();
    using F = RaCGameAvatarMakePartsFrame;
    // Each row starts from the first entry of every list of gender 2. Paging wraps both ways: face
    // back twice over three faces goes from index 0 to 2 and then to 1, so F2[1] is sent and the
    // label is "2/3". With one face the index stays and the face is still sent; with no skin
    // nothing is sent.
    const struct
    {
        const char *name;
        std::vector<int32_t> clicks;
        Lines sent;                      // by the last click
        std::vector<std::string> labels; // after it
    } rows[] = {
        {"hair back from the first goes to the last", {F::ID_HAIR_BACK}, {Hair(210)}, {"10/10", "1/3", "1/2"}},
        {"hair forward on the last goes to the first",
         {F::ID_HAIR_BACK, F::ID_HAIR_NEXT},
         {Hair(201)},
         {"1/10", "1/3", "1/2"}},
        {"face back twice", {F::ID_FACE_BACK, F::ID_FACE_BACK}, {Face(F2[1])}, {"1/10", "2/3", "1/2"}},
        {"face forward past the end",
         {F::ID_FACE_NEXT, F::ID_FACE_NEXT, F::ID_FACE_NEXT},
         {Face(F2[0])},
         {"1/10", "1/3", "1/2"}},
        {"skin forward, then forward again", {F::ID_SKIN_NEXT, F::ID_SKIN_NEXT}, {Skin(S2[0])}, {"1/10", "1/3", "1/2"}},
        {"skin back", {F::ID_SKIN_BACK}, {Skin(S2[1])}, {"1/10", "1/3", "2/2"}},
        {"gender 1: one face pages onto itself", {F::ID_GENDER_1, F::ID_FACE_NEXT}, {Face(11)}, {"1/4", "1/1", "1/0"}},
        {"gender 1: no skin sends nothing", {F::ID_GENDER_1, F::ID_SKIN_NEXT}, {}, {"1/4", "1/1", "1/0"}},
        {"gender 1: no skin back", {F::ID_GENDER_1, F::ID_SKIN_BACK}, {}, {"1/4", "1/1", "1/0"}},
        {"gender 1: hair back", {F::ID_GENDER_1, F::ID_HAIR_BACK}, {Hair(104)}, {"4/4", "1/1", "1/0"}},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.name);
        // Setup puts the frame back to gender 2 and the first of each part, so a row that ended on
        // gender 1 does not influence the next.
        frame->Setup(&m_Process, Identity());
        for (size_t i = 0; i < row.clicks.size(); ++i)
        {
            // The journal is emptied before every click, which also drops the lines of Setup;
            // after the loop it holds what the last click sent.
            Take();
            ClickPart(frame, row.clicks[i]);
        }
        EXPECT_EQ(row.sent, Take());
        EXPECT_EQ(row.labels, Labels());
    }
    // The skin keys are the table's, each once.
    frame->Setup(&m_Process, Identity());
    // The keys come in the hash map's order, so they are sorted before the comparison. A key
    // listed twice would still show, as the sizes would differ.
    std::vector<int32_t> keys = frame->GetSkinKeys();
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ((std::vector<int32_t>{2001, 2002}), keys);
}

TEST_F(RaCGameAvatarMakeReconTest, OkKeepsTheChoiceAndFadesToTheFinalCheck)
{
    RaCGameAvatarMakePartsFrame *frame = AddParts();
    frame->Setup(&m_Process, Identity());
    frame->Show(true);
    frame->BringToFront();
    // One step back from the first of ten hairs is index 9, id 210; the face and the skin go
    // forward to index 1. These are the values looked for in the record below.
    ClickPart(frame, RaCGameAvatarMakePartsFrame::ID_HAIR_BACK);
    ClickPart(frame, RaCGameAvatarMakePartsFrame::ID_FACE_NEXT);
    ClickPart(frame, RaCGameAvatarMakePartsFrame::ID_SKIN_NEXT);
    Take();

    // Enter does nothing while OK is hidden.
    RaTestNode(m_PartButtons[RaCGameAvatarMakePartsFrame::ID_OK])->Show(false);
    frame->KeyInput(13, 0);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(RaCLoginEventProcess::FADE_NONE, m_Process.GetFadeKind());
    RaTestNode(m_PartButtons[RaCGameAvatarMakePartsFrame::ID_OK])->Show(true);
    frame->KeyInput(65, 0);
    EXPECT_TRUE(Take().empty());

    for (bool byEnter : {false, true})
    {
        SCOPED_TRACE(byEnter ? "Enter" : "OK");
        // The record is emptied in each round, so the values found after Enter cannot be left over
        // from the click on OK.
        g_AvatarMakeData->Clear();
        // The first round ends with the controls hidden, and Enter is ignored while OK is hidden,
        // so the frame has to bring them back before the second round.
        frame->BringToFront();
        if (byEnter)
            frame->KeyInput(13, 0);
        else
            ClickPart(frame, RaCGameAvatarMakePartsFrame::ID_OK);
        // Only the sound is expected: accepting the choice sends nothing more to the preview
        // avatar.
        EXPECT_EQ((Lines{"PlayUISound(2)"}), Take());
        EXPECT_EQ(2, g_AvatarMakeData->GetGender());
        EXPECT_EQ(210, g_AvatarMakeData->GetHair());
        EXPECT_EQ(Faces(2)[1], g_AvatarMakeData->GetFace());
        EXPECT_EQ(Skins(2)[1], g_AvatarMakeData->GetSkin());
        EXPECT_EQ(9, g_AvatarMakeData->GetHairIndex());
        EXPECT_EQ(1, g_AvatarMakeData->GetFaceIndex());
        EXPECT_EQ(1, g_AvatarMakeData->GetSkinIndex());
        EXPECT_EQ(RaCLoginEventProcess::FADE_RECON, m_Process.GetFadeKind());
        if (byEnter)
        {
            EXPECT_FALSE(RaTestNode(m_HairLabel)->IsVisible()) << "the controls hidden";
        }
    }
}

TEST_F(RaCGameAvatarMakeReconTest, TheStepIsPlacedBySchoolWhenShownWithOkFocused)
{
    const struct
    {
        int32_t school;
        POINT place;
    } rows[] = {{1, {700, 300}}, {2, {600, 300}}, {3, {600, 300}}, {0, {600, 300}}};
    // Only school 1 has a place of its own, x 700; every other value in the rows, 0 included,
    // gives 600. The place is set when the frame is shown, so before that even school 1 stands at
    // 600.
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.school);
        g_AvatarMakeData->SetSchoolId(row.school);
        RaCGameAvatarMakePartsFrame *frame = AddParts();
        frame->Show(false);
        const POINT set = RaTestPositionOf(frame);
        EXPECT_EQ(600, set.x);
        EXPECT_EQ(300, set.y);
        // The focus is first put on a label, so that finding it on OK proves that Show moved it
        // there.
        RaTestNode(m_HairLabel)->SetFocus();
        frame->Show(true);
        const POINT at = RaTestPositionOf(frame);
        EXPECT_EQ(row.place.x, at.x);
        EXPECT_EQ(row.place.y, at.y);
        EXPECT_TRUE(m_PartButtons[RaCGameAvatarMakePartsFrame::ID_OK]->HasFocus());
        RaTestNode(frame)->Destroy();
    }
}

// ---- the final check ----------------------------------------------------------------------------

TEST_F(RaCGameAvatarMakeReconTest, SetupShowsTheRecordAndPlacesThePreview)
{
    FillRecord();
    RaCGameAvatarMakeReconFrame *frame = AddRecon();
    // These are the texts after InitFrame and before Setup: "01" in both birthday boxes and an
    // empty phone box, although the record is already filled.
    EXPECT_EQ("01", RaTestText(m_Month));
    EXPECT_EQ("01", RaTestText(m_Day));
    EXPECT_EQ("", RaTestText(m_Phone));
    const POINT at = RaTestPositionOf(frame);
    EXPECT_EQ(750, at.x);
    EXPECT_EQ(160, at.y);
    Take();
    frame->Setup(&m_Process);
    // The final check sends the placement but no gender or parts, since the preview already wears
    // them from the appearance step. The matrix is the identity, unlike the caller's matrix there.
    EXPECT_EQ((Lines{PLACE, "Post(-7, 5, 104, 0, 0, 0)"}), Take());
    VaMatrix4 identity;
    identity.SetIdentity();
    ASSERT_EQ(1u, m_Engine.m_Nodes.size());
    EXPECT_EQ(BytesOf(identity), m_Engine.m_Nodes[0]);
    EXPECT_EQ("Hero", RaTestText(m_Name));
    EXPECT_EQ("7", RaTestText(m_Month));
    EXPECT_EQ("14", RaTestText(m_Day));
    // The phone number is kept as a number and shown with leading zeros to four digits, 12 as
    // "0012". Month and day are shown without padding.
    EXPECT_EQ("0012", RaTestText(m_Phone));
    EXPECT_TRUE(RaTestNode(m_Phone)->TestStyle(MEditBox::STYLE_DIGITS));
    EXPECT_EQ((std::vector<int>{0, 0, 1, 0}), PictureStates());
    frame->Show(true);
    frame->BringToFront();
    EXPECT_EQ((std::vector<std::string>{"3/10", "2/3", "2/2"}), Labels());
    EXPECT_TRUE(frame->HasFocus());
    EXPECT_EQ(1, frame->GetEditable());
}

TEST_F(RaCGameAvatarMakeReconTest, ChangesSendTheirPartsAndBringTheCreateButtonBack)
{
    const std::vector<int> F2 = Faces(2);
    const std::vector<int> S2 = Skins(2);
    ASSERT_EQ(3u, F2.size());
    ASSERT_EQ(2u, S2.size());
    RaCGameAvatarMakeReconFrame *frame = ShownRecon();
    // The button is switched off by hand before each step, so that finding it enabled afterwards
    // is the work of that step.
    m_AllOk->Enable(false);
    ClickRecon(frame, 38929);
    EXPECT_TRUE(Take().empty()) << "the gender shown";
    EXPECT_EQ("2", Checked(m_ReconButtons, 38928)) << "the record's gender checked";
    EXPECT_TRUE(CreateEnabled()) << "any click brings the create button back";

    m_AllOk->Enable(false);
    ClickRecon(frame, 38928);
    // The gender message has two zeros because FillRecord sets school 2. Unlike the appearance
    // step, a change of gender here sends no placement, which the empty node list confirms.
    EXPECT_EQ((Lines{Gender(1), Hair(101), Face(11)}), Take()) << "the gender alone, no skin of gender 1, no 89";
    EXPECT_TRUE(m_Engine.m_Nodes.empty());
    EXPECT_TRUE(CreateEnabled());
    EXPECT_EQ((std::vector<std::string>{"1/4", "1/1", "1/0"}), Labels());
    EXPECT_EQ("1", Checked(m_ReconButtons, 38928));
    ClickRecon(frame, 38929);
    // Going back to gender 2 does not return to the record's hair 203; the lists start again at
    // their first entries.
    EXPECT_EQ((Lines{Gender(2), Hair(201), Face(F2[0]), Skin(S2[0])}), Take());
    ClickRecon(frame, 38930);
    ClickRecon(frame, 38933);
    ClickRecon(frame, 38934);
    EXPECT_EQ((Lines{Hair(210), Face(F2[1]), Skin(S2[1])}), Take());
    EXPECT_EQ((std::vector<std::string>{"10/10", "2/3", "2/2"}), Labels());

    // A key other than Enter enables the create button; Enter with it enabled disables it and
    // creates.
    m_AllOk->Enable(false);
    frame->KeyInput(65, 0);
    EXPECT_TRUE(CreateEnabled());
    frame->KeyInput(13, 0);
    EXPECT_FALSE(CreateEnabled());
    EXPECT_EQ((Lines{"Request(30120)", "PlayUISound(2)"}), Take());
    EXPECT_EQ(0, frame->GetEditable());

    // Not editable: the buttons and keys do nothing, a press on a picture still chooses.
    frame->ShowChildren(true);
    ClickRecon(frame, 38931);
    frame->KeyInput(65, 0);
    EXPECT_FALSE(CreateEnabled());
    frame->KeyInput(13, 0);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(210, frame->GetHair());
    m_DayPicker->Show(true);
    // The point counts from the frame's corner: (25, 85) lies in picture 0, which begins at (20,
    // 80).
    const POINT onFirst = {25, 85};
    frame->OnLButtonDown(&onFirst);
    EXPECT_EQ(0, frame->GetBloodType());
    EXPECT_EQ((std::vector<int>{1, 0, 0, 0}), PictureStates());
    EXPECT_FALSE(m_DayPicker->IsVisible()) << "a press closes the pickers";
    EXPECT_EQ(2, g_AvatarMakeData->GetBloodType()) << "the record takes it with the next create";
    // (5, 155) is on the first gender button and on no picture, so the blood type stays at 0.
    const POINT onButton = {5, 155};
    frame->OnLButtonDown(&onButton);
    EXPECT_EQ(0, frame->GetBloodType());
}

TEST_F(RaCGameAvatarMakeReconTest, ConfirmCreateChecksTheBoxesBeforeTheRequest)
{
    const struct
    {
        // This is the row's label, while name_ is the text for the name box. February 29 passes,
        // as there is no year to check it against. The huge month does not fit an int and has to
        // end as a wrong birthday, not as some cut-off number. The request's name field has 13
        // units, so 13 characters would leave no room for a closing zero.
        const char *name;
        std::string month, day, name_, phone;
        std::string notice; // kind 5: text 406, 8: 405, 3: 404, 7: 408
        bool sent;
    } rows[] = {
        {"valid", "12", "31", "Hero", "0042", "", true},
        {"February 29", "2", "29", "Hero", "1234", "", true},
        {"month 13", "13", "1", "Hero", "1234", "T406/1", false},
        {"day 31 of April", "4", "31", "Hero", "1234", "T406/1", false},
        {"no month", "", "5", "Hero", "1234", "T406/1", false},
        {"a huge month", "99999999999999999999", "5", "Hero", "1234", "T406/1", false},
        {"13 characters", "1", "1", "ABCDEFGHIJKLM", "1234", "T405/1", false},
        {"a space", "1", "1", "Ab cd", "1234", "T404/1", false},
        {"three digits", "1", "1", "Hero", "123", "T408/1", false},
        {"a letter among the digits", "1", "1", "Hero", "12a4", "T408/1", false},
        {"five digits", "1", "1", "Hero", "12345", "T408/1", false},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.name);
        RaCGameAvatarMakeReconFrame *frame = ShownRecon();
        m_Month->SetText(row.month.c_str());
        m_Day->SetText(row.day.c_str());
        m_Name->SetText(row.name_.c_str());
        m_Phone->SetText(row.phone.c_str());
        m_Server.m_Requests.clear();
        g_AvatarMakeData->SetPhoneNum(12);
        frame->ConfirmCreate();
        EXPECT_EQ(row.notice, Notice());
        if (!row.sent)
        {
            EXPECT_TRUE(Take().empty());
            EXPECT_EQ(1, frame->GetEditable());
            // A refusal must leave the phone number in the record as it was, and the frame stays
            // editable with its controls visible, so the player can correct the box.
            EXPECT_EQ(12, g_AvatarMakeData->GetPhoneNum());
            EXPECT_TRUE(RaTestNode(m_Name)->IsVisible());
        }
        else
        {
            EXPECT_EQ((Lines{"Request(30120)", "PlayUISound(2)"}), Take());
            EXPECT_EQ(0, frame->GetEditable());
            EXPECT_FALSE(RaTestNode(m_Name)->IsVisible()) << "the controls hidden";
            EXPECT_STREQ(row.name_.c_str(), g_AvatarMakeData->GetName());
            EXPECT_EQ(std::atoi(row.month.c_str()), g_AvatarMakeData->GetBirthMonth());
            EXPECT_EQ(std::atoi(row.day.c_str()), g_AvatarMakeData->GetBirthDay());
            // "0042" is stored as 42; the leading zeros exist only in the box.
            EXPECT_EQ(std::atoi(row.phone.c_str()), g_AvatarMakeData->GetPhoneNum());
        }
        // ShownRecon builds the whole screen anew in each round, notice box included. All its
        // frames are destroyed here, or the process could find those of an earlier round.
        RaTestNode(frame)->Destroy();
        for (RaCFrameCommon *f :
             std::initializer_list<RaCFrameCommon *>{m_AllOk, m_Left, m_Right, m_MonthPicker, m_DayPicker, m_Notice})
            RaTestNode(f)->Destroy();
    }

    // The request carries every choice of the screen.
    RaCGameAvatarMakeReconFrame *frame = ShownRecon();
    ClickRecon(frame, 38928);
    ClickRecon(frame, 38931);
    // x is 175, inside the last picture, which begins at 20 + 150. That chooses blood type 3.
    const POINT onLast = {20 + 150 + 5, 85};
    frame->OnLButtonDown(&onLast);
    m_Month->SetText("3");
    m_Day->SetText("9");
    m_Server.m_Requests.clear();
    frame->ConfirmCreate();
    ASSERT_EQ(1u, m_Server.m_Requests.size());
    // The expected bytes: the world id in 4, the name in 26 and 2 zeros, which bring the offset to
    // 32, a multiple of 4. Then come six numbers of 4 bytes and 4 single bytes, 60 in all.
    Bytes body = I32(3);
    Append(body, Units(u"Hero", 13));
    Append(body, {0, 0});
    // In order: phone number 12, gender 1, school 2, face 11, hair 102 and skin 2002. The skin is
    // the record's, because gender 1 has none to replace it.
    for (int32_t v : {12, 1, 2, 11, 102, 2002})
        Append(body, I32(v));
    // Month 3, day 9 and the blood type, which goes out one higher than the screen and the record
    // hold it: 3 becomes 4. The last byte is zero.
    Append(body, {3, 9, 4, 0});
    EXPECT_EQ(body, m_Server.m_Requests[0].body) << "gender 1, hair 102, face 11, skin kept, blood type 3 (+1)";
    EXPECT_EQ(3, g_AvatarMakeData->GetBloodType());

    // Without a name box the check stops quietly.
    RaTestNode(m_Name)->Destroy();
    // The create above left the frame not editable. It is made editable again, so that the missing
    // name box is the one thing that differs from a working create.
    frame->SetEditable(1);
    Take();
    frame->ConfirmCreate();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ("", Notice());
    EXPECT_EQ(1, frame->GetEditable());
}

TEST_F(RaCGameAvatarMakeReconTest, TheCreateButtonWaitsForAPartOrAKeyAfterARefusal)
{
    RaCGameAvatarMakeReconFrame *frame = ShownRecon();
    const struct
    {
        const char *name;
        std::string month, phone, name_;
        std::string notice;
        bool okEnables; // the notice's OK enables the create button again
    } rows[] = {
        {"bad birthday", "13", "1234", "Hero", "T406/1", true},
        {"long name", "1", "1234", "ABCDEFGHIJKLM", "T405/1", false},
        {"refused name", "1", "1234", "Ab cd", "T404/1", false},
        {"short phone", "1", "123", "Hero", "T408/1", false},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.name);
        m_Month->SetText(row.month.c_str());
        m_Day->SetText("1");
        m_Phone->SetText(row.phone.c_str());
        m_Name->SetText(row.name_.c_str());
        // Enter needs the create button enabled: ShownRecon leaves it so for the first row, and
        // the key at the end of each round does it for the next. Enter first disables the button
        // and then runs the check, which refuses.
        frame->KeyInput(13, 0);
        EXPECT_FALSE(CreateEnabled());
        EXPECT_TRUE(m_Notice->IsVisible());
        Click(m_NoticeOk, m_Notice);
        EXPECT_EQ(row.okEnables, CreateEnabled());
        // After the bad birthday the notice's OK has enabled the button, so this second Enter runs
        // the check again and brings the notice back. In the other rows the button is still
        // disabled and Enter does nothing.
        frame->KeyInput(13, 0);
        EXPECT_EQ(row.okEnables, m_Notice->IsVisible()) << "Enter creates only when enabled";
        EXPECT_FALSE(CreateEnabled());
        // The notice of the first row is showing again here; left open, it would satisfy the
        // visibility check of the next row without a new refusal.
        m_Notice->Show(false);
        ClickRecon(frame, 38935);
        EXPECT_TRUE(CreateEnabled()) << "a part button";
        m_AllOk->Enable(false);
        frame->KeyInput(32, 0);
        EXPECT_TRUE(CreateEnabled()) << "a key other than Enter";
        Take();
    }
}

TEST_F(RaCGameAvatarMakeReconTest, TheCreateButtonFramePostsTheCheckOnce)
{
    RaCGameAvatarMakeReconFrame *frame = AddRecon();
    (void)frame;
    const POINT at = RaTestPositionOf(m_AllOk);
    EXPECT_EQ(924, at.x);
    EXPECT_EQ(680, at.y);
    m_AllOk->BringToFront();
    Take();
    Click(m_Create, m_AllOk);
    EXPECT_EQ((Lines{"Post(-7, -7, 311, 0, 0, 0)"}), Take());
    EXPECT_FALSE(CreateEnabled());
    // Click goes past the disabled button straight to the frame, so it is the frame that has to
    // refuse the second post. Otherwise a quick pair of clicks would ask for two creations.
    Click(m_Create, m_AllOk);
    EXPECT_TRUE(Take().empty()) << "the second click of a quick pair";
    m_AllOk->BringToFront();
    EXPECT_TRUE(m_AllOk->IsCreateEnabled());

    // Enable touches the button only; keys are not the frame's.
    m_AllOk->Enable(false);
    EXPECT_FALSE(m_AllOk->IsCreateEnabled());
    EXPECT_TRUE(RaTestNode(m_AllOk)->IsEnabled());
    m_AllOk->KeyInput(13, 0);
    EXPECT_TRUE(Take().empty());
    RaTestNode(m_Create)->Destroy();
    EXPECT_FALSE(m_AllOk->IsCreateEnabled()) << "no button";
    // With the button destroyed, Enable and BringToFront have nothing to act on; the two calls
    // only have to return.
    m_AllOk->Enable(true);
    m_AllOk->BringToFront();

    // The left and right frames stay hidden whatever the frame root's show gives them.
    for (RaCFrameCommon *side : std::initializer_list<RaCFrameCommon *>{m_Left, m_Right})
    {
        EXPECT_FALSE(side->IsVisible());
        side->Show(true);
        side->BringToFront();
        EXPECT_FALSE(side->IsVisible());
    }
    EXPECT_EQ(60, RaTestPositionOf(m_Left).x);
    EXPECT_EQ(384, RaTestPositionOf(m_Left).y);
    EXPECT_EQ(580, RaTestPositionOf(m_Right).x);
    EXPECT_EQ(384, RaTestPositionOf(m_Right).y);
}

TEST_F(RaCGameAvatarMakeReconTest, ThePickersReachBothScreensAndARefusedCreateLeavesTheBoxes)
{
    RaCGameAvatarMakeReconFrame *frame = ShownRecon();
    // The birthday step's boxes are put on the same page as the final check, so one click on a
    // picker has to reach both screens.
    auto *step = Add(new RaCGameAvatarMakeBDAndBTFrame, 300, 200, 200, 300);
    auto *stepMonth = Box(new RaCGameMonthEditBox, 38145, step);
    auto *stepDay = Box(new RaCGameDayEditBox, 38146, step);
    Click(m_DayPicker->FindChildById(RaPickerId(0x13400, 23)), m_DayPicker);
    EXPECT_EQ("23", RaTestText(stepDay));
    EXPECT_EQ("23", RaTestText(m_Day));
    EXPECT_EQ(23, frame->GetBirthDay());
    Click(m_MonthPicker->FindChildById(RaPickerId(0x13500, 11)), m_MonthPicker);
    EXPECT_EQ("11", RaTestText(stepMonth));
    EXPECT_EQ("11", RaTestText(m_Month));
    EXPECT_EQ(11, frame->GetBirthMonth());

    // The create goes out; the server refuses it and the process shows the screen again.
    Click(m_Create, m_AllOk);
    // The engine does not deliver the post of the click, so the check is called directly. The
    // click has disabled the create button, which is what makes its return after the refusal worth
    // testing.
    frame->ConfirmCreate();
    EXPECT_EQ(0, frame->GetEditable());
    Take();
    SbReceived<RaCSvrEvent_MSG_LOGIN_CREATE_CHAR_ANS> refused;
    // A result code that the process takes as a refusal. The answer is handed to it directly,
    // without a server.
    refused->result = static_cast<SBMSG::_TypeResultCode>(10007);
    m_Process.ProcessMessage(refused.Get());
    EXPECT_TRUE(RaTestNode(m_Name)->IsVisible());
    EXPECT_TRUE(CreateEnabled());
    m_Notice->Show(false);
    Take();

    // The boxes and the create button work; the part and gender buttons and Enter do not.
    ClickRecon(frame, 38928);
    ClickRecon(frame, 38931);
    // The create button is enabled at this point, so Enter is not held back by it as in the
    // earlier test; the frame refuses the key itself.
    frame->KeyInput(13, 0);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(2, frame->GetGender());
    Click(m_DayPicker->FindChildById(RaPickerId(0x13400, 2)), m_DayPicker);
    EXPECT_EQ("2", RaTestText(m_Day));
    m_Name->SetText("Other");
    Click(m_Create, m_AllOk);
    EXPECT_EQ((Lines{"Post(-7, -7, 311, 0, 0, 0)"}), Take());
    // The second create goes through although the part buttons and Enter are refused. The record
    // then holds the new name and the day 2 from the picker, so the boxes were read again.
    frame->ConfirmCreate();
    EXPECT_EQ((Lines{"Request(30120)", "PlayUISound(2)"}), Take());
    EXPECT_STREQ("Other", g_AvatarMakeData->GetName());
    EXPECT_EQ(2, g_AvatarMakeData->GetBirthDay());
}
} // namespace
