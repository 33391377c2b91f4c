// A whole page through the plug-in: a page the kit writes, with the plug-in's image and font as
// its resources, a picture control and a frame showing the image and an edit box writing with the
// font, loads with MLoadPageFile, attaches to the renderer loaded by the module manager and draws
// into the offscreen window, where the pictures' and the text's pixels are read back.
#include "PaneRenderDX9TestFixture.h"

#include "MBufferedStream.h"
#include "MClassRecord.h"
#include "MDib.h"
#include "MEditBox.h"
#include "MIEdit.h"
#include "MINode.h"
#include "MFileDescriptorStream.h"
#include "MFrame.h"
#include "MKitControlClasses.h"
#include "MMemoryReadStream.h"
#include "MObject.h"
#include "MPage.h"
#include "MResource2DInfo.h"
#include "MResourceCollection.h"
#include "MServiceList.h"
#include "MStatic.h"

#include "Platform/Direct3D9/D3D9Device.h"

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

uint32_t Colour(int x, int y)
{
    return uint32_t(x * 40 + 20) << 16 | uint32_t(y * 50 + 10) << 8 | 0x30;
}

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
    std::string DibChunk()
    {
        MDib dib;
        EXPECT_TRUE(dib.CreateByFormat(6, 4, 6, true));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
            {
                const uint32_t argb = 0xFF000000u | Colour(x, y);
                EXPECT_TRUE(dib.SetPixel(x, y, &argb, 4));
            }
        const std::string path = m_Dir.File("dib");
        MFileDescriptorStream file;
        EXPECT_TRUE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
        EXPECT_GT(static_cast<MIObject &>(dib).Write(&file, 0), 0);
        file.Close();
        return ReadWholeFile(path);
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
        AddResource(written, 0x01010200, Int(0x10) + Int(int32_t(name.size() + 1 + 8)) + name + '\0' + DibChunk());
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
    MINode *nodes = page->GetNodes();
    for (MPOSITION p = nodes->Begin(); p != nodes->End() && !edit; nodes->Next(p))
    {
        void *found = nullptr;
        if (nodes->Get(p, &MIID_EDIT, &found))
            edit = static_cast<MIEdit *>(found);
    }
    ASSERT_NE(nullptr, edit);
    edit->SetTextColor(0xFFFFFFFF);
    edit->SetText("WA");
    edit->Release();
    ASSERT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0));
    page->Draw(m_pServices);
    // The picture and the frame's look, texel for texel where each control stands.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
        {
            EXPECT_EQ(Colour(x, y), Pixel(m_pDevice, 2 + x, 3 + y)) << x << "," << y;
            EXPECT_EQ(Colour(x, y), Pixel(m_pDevice, 20 + x, 5 + y)) << x << "," << y;
        }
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
    page->ReleaseCollections();
    static_cast<MIObject *>(page)->Release();
}
} // namespace
