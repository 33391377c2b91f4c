// A whole page through the plug-in: a page the kit writes, with the plug-in's images and font as
// its resources, a picture control and a frame showing an image, a button with an image for each
// state and an edit box writing with the font, loads with MLoadPageFile, attaches to the renderer
// loaded by the module manager and draws into the offscreen window, where the pictures', the
// button's and the text's pixels are read back.
#include "PaneRenderDX9TestFixture.h"

#include "MBufferedStream.h"
#include "MButton.h"
#include "MClassRecord.h"
#include "MDib.h"
#include "MEditBox.h"
#include "MIEdit.h"
#include "MINode.h"
#include "MFileDescriptorStream.h"
#include "MFrame.h"
#include "MIButton.h"
#include "MKitControlClasses.h"
#include "MMemoryReadStream.h"
#include "MObject.h"
#include "MPage.h"
#include "MResource2DInfo.h"
#include "MResourceCollection.h"
#include "MServiceList.h"
#include "MStatic.h"

#include "Platform/Direct3D9/D3D9Device.h"
#include "Platform/Window/WinUserTesting.h"

#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
const char NANUM_FILE[] = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
const char NANUM_GOTHIC[] = "\xB3\xAA\xB4\xAE\xB0\xED\xB5\xF1";

std::string Int(int32_t value)
{
    return std::string(reinterpret_cast<const char *>(&value), 4);
}

// Every texel of a test image differs from its neighbours; blue tells the images apart.
uint32_t Colour(int x, int y, uint32_t blue = 0x30)
{
    return uint32_t(x * 40 + 20) << 16 | uint32_t(y * 50 + 10) << 8 | blue;
}

// The button's state images by their place among its state children.
struct ButtonLook
{
    int32_t state;
    const char *image;
    uint32_t blue;
};
const ButtonLook BUTTON_LOOKS[] = {
    {MButton::STATE_NORMAL, "normal", 0x60},
    {MButton::STATE_PUSHED, "pushed", 0x90},
    {MButton::STATE_OVER, "over", 0xC0},
};
const POINT BUTTON_AT = {40, 5};

class MPageDrawTest : public RendererTest
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(NANUM_FILE)) << NANUM_FILE << " is missing: install fonts-nanum";
        RendererTest::SetUp();
        MRegisterKitControlClasses(); // the page's controls are the kit's
        ASSERT_NE(nullptr, MakeDevice());
        ASSERT_GE(m_pRenderer->Init(m_pDevice, m_hWnd), 0);
        const RECT screen = {0, 0, WIDTH, HEIGHT};
        m_pRenderer->SetScreenRect(&screen);
        m_pServices = new MServiceList;
        m_pServices->Add(m_pRenderer);
    }
    void TearDown() override
    {
        PlatformSetCursorPos(nullptr);
        if (m_pServices)
            m_pServices->Release();
        if (m_pRenderer)
            m_pRenderer->Shutdown();
        RendererTest::TearDown();
    }

    // A resource of the plug-in's class, read from its payload, into the page's collection.
    void AddResource(MPage *page, uint32_t classId, const std::string &payload)
    {
        void *made = nullptr;
        ASSERT_TRUE(MClassRecord::CreateObjectByID(&classId, &MIID_OBJECT, &made));
        MIObject *object = static_cast<MIObject *>(made);
        MMemoryReadStream source(payload.data(), int32_t(payload.size()));
        MBufferedStream stream(&source, 64);
        ASSERT_EQ(int32_t(payload.size()), object->Read(&stream, int32_t(payload.size())));
        void *resource = nullptr;
        ASSERT_TRUE(object->QueryInterface(&MIID_RESOURCE, &resource));
        page->EnsureCollections();
        page->GetResources()->Insert(page->GetResources()->End(), static_cast<MIResource *>(resource));
        static_cast<MIResource *>(resource)->Release();
        object->Release();
    }
    // An image resource's payload: its name, then its bitmap.
    std::string ImagePayload(const std::string &name, uint32_t blue)
    {
        return Int(0x10) + Int(int32_t(name.size() + 1 + 8)) + name + '\0' + DibChunk(blue);
    }
    std::string DibChunk(uint32_t blue)
    {
        MDib dib;
        EXPECT_TRUE(dib.CreateByFormat(6, 4, 6, true));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
            {
                const uint32_t argb = 0xFF000000u | Colour(x, y, blue);
                EXPECT_TRUE(dib.SetPixel(x, y, &argb, 4));
            }
        const std::string path = m_Dir.File("dib");
        MFileDescriptorStream file;
        EXPECT_TRUE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
        EXPECT_GT(static_cast<MIObject &>(dib).Write(&file, 0), 0);
        file.Close();
        return ReadWholeFile(path);
    }

    // Whether the 6 x 4 image of that blue is drawn texel for texel with its corner at (left, top).
    ::testing::AssertionResult ImageAt(int left, int top, uint32_t blue)
    {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                if (Pixel(m_pDevice, left + x, top + y) != Colour(x, y, blue))
                    return ::testing::AssertionFailure()
                           << "at " << left + x << "," << top + y << ": " << Pixel(m_pDevice, left + x, top + y)
                           << " for " << Colour(x, y, blue);
        return ::testing::AssertionSuccess();
    }
    // Puts the pointer over a point of the window's client area.
    void PointerAt(int x, int y)
    {
        POINT screen = {x, y};
        ASSERT_TRUE(ClientToScreen(m_hWnd, &screen));
        PlatformSetCursorPos(&screen);
    }

    ScratchDir m_Dir;
    MServiceList *m_pServices = nullptr;
};

TEST_F(MPageDrawTest, APageWrittenByTheKitDrawsItsPictureAndTextThroughThePlugIn)
{
    const std::string path = m_Dir.File("page.mpd");
    {
        MPage *written = new MPage;
        const std::string name = "pic";
        AddResource(written, 0x01010200, ImagePayload(name, 0x30));
        for (const ButtonLook &look : BUTTON_LOOKS)
            AddResource(written, 0x01010200, ImagePayload(look.image, look.blue));
        AddResource(written, 0x01010300, std::string("font") + '\0' + NANUM_GOTHIC + '\0' + Int(16) + Int(0) + Int(0));
        auto *picture = new MStatic;
        picture->SetName("picture");
        const POINT pictureAt = {2, 3};
        picture->SetPosition(&pictureAt);
        MResource2DInfo image;
        image.m_nClassID = 0x01010200;
        image.m_Name = "pic";
        picture->SetImageInfo(&image);
        written->AddNode(picture);
        static_cast<MIBase2D *>(picture)->Release();
        auto *frame = new MFrame;
        frame->SetName("frame");
        const POINT frameAt = {20, 5};
        frame->SetPosition(&frameAt);
        frame->SetImageInfo(&image);
        written->AddNode(frame);
        static_cast<MIBase2D *>(frame)->Release();
        // The button's looks are its state children, written inside it.
        auto *button = new MButton;
        button->SetName("button");
        button->SetPosition(&BUTTON_AT);
        for (const ButtonLook &look : BUTTON_LOOKS)
        {
            int32_t index = 0;
            MPOSITION p = button->Begin();
            for (; p != button->End() && index < look.state; p = p->next)
                ++index;
            ASSERT_NE(button->End(), p) << look.image;
            MIObject *child = MDynamicCast(static_cast<MIBase2D *>(p->item), &MStatic::s_Class);
            ASSERT_NE(nullptr, child) << look.image;
            MResource2DInfo stateImage;
            stateImage.m_nClassID = 0x01010200;
            stateImage.m_Name = look.image;
            static_cast<MStatic *>(static_cast<MObject *>(child))->SetImageInfo(&stateImage);
        }
        written->AddNode(button);
        static_cast<MIBase2D *>(button)->Release();
        auto *box = new MEditBox;
        box->SetName("edit");
        const POINT boxAt = {0, 16};
        const RECT boxRect = {0, 0, WIDTH, 24};
        box->SetPosition(&boxAt);
        box->SetRect(&boxRect);
        MResourceInfo font;
        font.m_nClassID = 0x01010300;
        font.m_Name = "font";
        box->SetFontInfo(&font);
        written->AddNode(box);
        static_cast<MIBase2D *>(box)->Release();
        MFileDescriptorStream file;
        ASSERT_TRUE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
        ASSERT_GT(static_cast<MIObject *>(written)->Write(&file, 0), 8);
        file.Close();
        written->ReleaseCollections();
        static_cast<MIObject *>(written)->Release();
    }

    MPage *page = MLoadPageFile(path.c_str(), m_pServices);
    ASSERT_NE(nullptr, page);
    ASSERT_NE(nullptr, page->GetNodes());
    // The game gives the box its text; the box writes it with the page's font.
    MIEdit *edit = nullptr;
    MIButton *button = nullptr;
    MINode *nodes = page->GetNodes();
    for (MPOSITION p = nodes->Begin(); p != nodes->End(); nodes->Next(p))
    {
        void *found = nullptr;
        if (!edit && nodes->Get(p, &MIID_EDIT, &found))
            edit = static_cast<MIEdit *>(found);
        else if (!button && nodes->Get(p, &MIID_BUTTON, &found))
            button = static_cast<MIButton *>(found);
    }
    ASSERT_NE(nullptr, edit);
    ASSERT_NE(nullptr, button);
    edit->SetTextColor(0xFFFFFFFF);
    edit->SetText("WA");
    edit->Release();
    // The pointer away from the button, which would otherwise look hovered.
    PointerAt(WIDTH - 1, HEIGHT - 1);
    ASSERT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0));
    page->Draw(m_pServices);
    // The picture and the frame's look, texel for texel where each control stands, and the
    // button's normal look where it stands.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
        {
            EXPECT_EQ(Colour(x, y), Pixel(m_pDevice, 2 + x, 3 + y)) << x << "," << y;
            EXPECT_EQ(Colour(x, y), Pixel(m_pDevice, 20 + x, 5 + y)) << x << "," << y;
        }
    EXPECT_TRUE(ImageAt(BUTTON_AT.x, BUTTON_AT.y, 0x60));
    // The text: white ink in the edit box's rows, none below it.
    int ink = 0, outside = 0;
    for (int y = 9; y < HEIGHT; ++y) // below the pictures
        for (int x = 0; x < WIDTH; ++x)
        {
            const uint32_t pixel = Pixel(m_pDevice, x, y);
            if (pixel == 0)
                continue;
            (y >= 16 && y < 40 ? ink : outside) += 1;
        }
    EXPECT_GT(ink, 10);
    EXPECT_EQ(0, outside);

    // The button after input: the pointer over it draws the hover look, a press the pushed one,
    // and the release the normal one again once the pointer has left.
    const POINT onButton = {BUTTON_AT.x + 2, BUTTON_AT.y + 1};
    auto redraw = [&]() {
        ASSERT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0));
        page->Draw(m_pServices);
    };
    PointerAt(onButton.x, onButton.y);
    redraw();
    EXPECT_EQ(MButton::STATE_NORMAL, button->GetState());
    EXPECT_TRUE(ImageAt(BUTTON_AT.x, BUTTON_AT.y, 0xC0));
    EXPECT_TRUE(page->LButtonDown(&onButton));
    EXPECT_EQ(MButton::STATE_PUSHED, button->GetState());
    redraw();
    EXPECT_TRUE(ImageAt(BUTTON_AT.x, BUTTON_AT.y, 0x90));
    EXPECT_TRUE(ImageAt(20, 5, 0x30)); // the rest of the page is drawn as before
    page->LButtonUp(&onButton);
    EXPECT_EQ(MButton::STATE_NORMAL, button->GetState());
    PointerAt(WIDTH - 1, HEIGHT - 1);
    redraw();
    EXPECT_TRUE(ImageAt(BUTTON_AT.x, BUTTON_AT.y, 0x60));
    button->Release();
    page->ReleaseCollections();
    static_cast<MIObject *>(page)->Release();
}
} // namespace
