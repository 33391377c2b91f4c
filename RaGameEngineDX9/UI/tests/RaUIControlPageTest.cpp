// The game's list box, edit box, rich-text view and texture image in a page file: written with the
// kit's writer, read back by their class ids, each as its own class with what its page data holds.
#include "RaCCustomEditBox.h"
#include "RaCCustomListBox.h"
#include "RaCCustomTRLView.h"
#include "RaCCustomTexImage.h"
#include "RaUIFrameTestUtil.h"

#include "MClassRecord.h"
#include "MFileDescriptorStream.h"
#include "MKitControlClasses.h"
#include "MScrollBar.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

namespace
{
// Finds a child by class record and control id, and gives null when there is none of that class.
// The final static_cast checks nothing itself, so T must be the class that the record describes.
template <typename T> T *Child(MBase2D *parent, const MClassRecord *record, int32_t id)
{
    MIObject *found = MDynamicCast(parent->FindChildByID(record, id), record);
    return found ? static_cast<T *>(static_cast<MObject *>(found)) : nullptr;
}

// Writes a page with the four controls to a scratch file, loads it again and checks the loaded
// objects. Values the test set must come back, and members it never touched must hold their
// defaults.
TEST(RaUIControlPageTest, TheControlsLoadByTheirClassIds)
{
    // Registration has to come before the load, since the loader finds the class of each stored
    // object by its id.
    MRegisterKitControlClasses();
    for (MClassRecord *record : {&RaCCustomListBox::s_Class, &RaCCustomEditBox::s_Class, &RaCCustomTRLView::s_Class,
                                 &RaCCustomTexImage::s_Class})
        MClassRecord::Register(record);
    EXPECT_EQ(&RaCCustomListBox::s_Class, MClassRecord::FindClassByID(0x2070900));
    EXPECT_EQ(&RaCCustomEditBox::s_Class, MClassRecord::FindClassByID(0x2060900));
    EXPECT_EQ(&RaCCustomTRLView::s_Class, MClassRecord::FindClassByID(0x2010800));
    EXPECT_EQ(&RaCCustomTexImage::s_Class, MClassRecord::FindClassByID(0x2010700));

    ScratchDir dir;
    const std::string path = dir.File("controls.mpd");
    // The same id, 0x2099301, is used after loading to find the frame under the root.
    const MClassRecord *frameRecord = RaTestFrameRecord("RaTestControlsFrame", 0x2099301);
    {
        // The written page and the stream live in this block, so both are gone before the file is
        // loaded and the checks can't reach the original objects.
        RaTestFramePage written;
        RaTestFrame *frame = written.AddFrame("controls", 10, 20, 400, 300, frameRecord);
        MIBase2D *parent = static_cast<MIBase2D *>(frame);
        auto *list = written.Add(new RaCCustomListBox, 5, 5, 200, 60, parent);
        list->SetControlID(1);
        list->SetRowHeight(20);
        auto *edit = written.Add(new RaCCustomEditBox, 5, 80, 200, 24, parent);
        edit->SetControlID(2);
        edit->SetText("typed");
        auto *bar = new MScrollBar;
        MPOSITION at = nullptr;
        edit->InsertChild(&at, edit->End(), bar);
        // The edit box holds the bar once it is inserted, so the test gives up its own reference.
        static_cast<MIBase2D *>(bar)->Release();
        written.Add(new RaCCustomTRLView, 5, 120, 200, 40, parent)->SetControlID(3);
        written.Add(new RaCCustomTexImage, 5, 170, 32, 32, parent)->SetControlID(4);
        MFileDescriptorStream file;
        ASSERT_TRUE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
        ASSERT_GT(static_cast<MIObject *>(written.m_pPage)->Write(&file, 0), 8);
    }
    MPage *page = MLoadPageFile(path.c_str(), nullptr);
    ASSERT_NE(nullptr, page);
    // The frame root is the first child of the page, and the frame is looked up through it.
    RaCFrameRoot *root = RaCFrameRoot::AsRoot(page->GetFirstChild());
    ASSERT_NE(nullptr, root);
    RaCFrameCommon *frame = RaCFrameCommon::AsFrame(root->FindFrameById(0x2099301));
    ASSERT_NE(nullptr, frame);
    auto *list = Child<RaCCustomListBox>(frame, &RaCCustomListBox::s_Class, 1);
    auto *edit = Child<RaCCustomEditBox>(frame, &RaCCustomEditBox::s_Class, 2);
    auto *view = Child<RaCCustomTRLView>(frame, &RaCCustomTRLView::s_Class, 3);
    auto *image = Child<RaCCustomTexImage>(frame, &RaCCustomTexImage::s_Class, 4);
    ASSERT_NE(nullptr, list);
    ASSERT_NE(nullptr, edit);
    ASSERT_NE(nullptr, view);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(0x2070900u, static_cast<MIObject *>(list)->GetClassID());
    EXPECT_EQ(20, list->GetRowHeight());
    // No row source was set before writing, so none may appear on loading.
    EXPECT_EQ(nullptr, list->GetRowSource());
    MString text;
    edit->GetText(&text);
    EXPECT_STREQ("typed", text);
    // The test inserted the bar as a plain child and never set this member, so the edit box must
    // have picked it out of its children while loading.
    EXPECT_NE(nullptr, edit->m_ScrollBar) << "found once the page data was read";
    EXPECT_EQ(-1, edit->m_MaxLength);
    EXPECT_NE(nullptr, view->GetRichText());
    EXPECT_TRUE(image->m_DrawBase);
    EXPECT_EQ(0, image->GetImageCount());
    // The loaded page belongs to the test, unlike the written one, so it is released by hand, its
    // collections first.
    page->ReleaseCollections();
    static_cast<MIObject *>(page)->Release();
}
} // namespace
