/*
 * Builds a combo box with real buttons under a test parent and works it with mouse presses and
 * releases sent to that parent. A click on the shown display button opens or closes the popup; a
 * click on an item closes it and shows the display button of the same name. The remaining tests
 * ask the combo box directly for its hit area, its rectangle and its answer to notifications.
 * Every test starts from the same fixture state: "A" shown and the popup hidden.
 */
#include "MButton.h"
#include "MComboBox.h"
#include "MKitControlClasses.h"
#include "MTestRect.h"
#include "TestSupport/MTestResourceContext.h"

#include <gtest/gtest.h>

namespace
{
// A combo box at (0, 0): display buttons "A", "B", "C" (only "A" shown) at (0, 0), 50 x 20, and
// a popup at (0, 20) holding the items, one per 20 pixels.
class MComboBoxes : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        MRegisterKitControlClasses();
        m_pContext = new MTestResourceContext;
        m_pParent = MTestRect::Make("parent", 0, 0, 300, 300);
        m_pParent->SetPageContext(m_pContext);
        m_pCombo = new MComboBox;
        MPOSITION position;
        m_pParent->InsertChild(&position, m_pParent->End(), m_pCombo);
        // The parent keeps the combo box alive from here on, so the creator's reference is
        // dropped. m_pCombo stays usable until TearDown destroys the parent.
        static_cast<MIBase2D *>(m_pCombo)->Release();
        // The popup is already the first child before the fixture adds any; the display buttons go
        // in behind it.
        m_pPopup = static_cast<MIBase2D *>(m_pCombo->Begin()->item);
        const POINT below = {0, 20};
        m_pPopup->SetPosition(&below);
        const RECT area = {0, 0, 100, 100};
        m_pPopup->SetRect(&area);
        // Hidden at the start, so that the first click on a display button opens it.
        m_pPopup->Show(false);
        for (const char *name : {"A", "B", "C"})
            m_Displays.push_back(Button(m_pCombo, name, 0));
        m_Displays[1]->Show(false);
        m_Displays[2]->Show(false);
        int32_t y = 0;
        // "Z" has no display button and "b" differs from "B" only in case; both test an item
        // without a match.
        for (const char *name : {"A", "B", "C", "Z", "b"})
            m_Items.push_back(Button(m_pPopup, name, (y++) * 20));
    }
    void TearDown() override
    {
        // The tree goes first, while the page context it was given is still there.
        static_cast<MIBase2D *>(m_pParent)->Destroy();
        static_cast<MIBase2D *>(m_pParent)->Release();
        m_pContext->CloseContext();
        static_cast<MIPageContext *>(m_pContext)->Release();
    }
    // The returned pointer holds no reference; the parent owns the button.
    static MButton *Button(MIBase2D *parent, const char *name, int32_t y)
    {
        auto *button = new MButton;
        button->SetName(name);
        const POINT at = {0, y};
        button->SetPosition(&at);
        // Relative to the button's own position, which in turn counts from its parent: item "B" at
        // y 20 in the popup starts at 40 for a click.
        const RECT rect = {0, 0, 50, 20};
        button->SetRect(&rect);
        MPOSITION position;
        parent->InsertChild(&position, parent->End(), button);
        static_cast<MIBase2D *>(button)->Release();
        return button;
    }
    void Click(int32_t x, int32_t y)
    {
        const POINT pt = {x, y};
        m_pParent->LButtonDown(&pt);
        m_pParent->LButtonUp(&pt);
    }
    // Joins the names of all visible display buttons, so two shown at once would give "AB" and
    // none an empty string.
    std::string Shown()
    {
        std::string shown;
        for (MButton *display : m_Displays)
            if (display->IsVisible())
            {
                MString name;
                display->GetName(&name);
                shown += static_cast<const char *>(name);
            }
        return shown;
    }

    MTestResourceContext *m_pContext = nullptr;
    MTestRect *m_pParent = nullptr;
    MComboBox *m_pCombo = nullptr;
    MIBase2D *m_pPopup = nullptr;
    std::vector<MButton *> m_Displays;
    std::vector<MButton *> m_Items;
};
} // namespace

TEST_F(MComboBoxes, DisplayChildTogglesThePopup)
{
    Click(10, 10);
    EXPECT_TRUE(m_pPopup->IsVisible());
    Click(10, 10);
    EXPECT_FALSE(m_pPopup->IsVisible());
}

TEST_F(MComboBoxes, ChoosingAnItem)
{
    Click(10, 10);
    Click(10, 20 + 20 + 5); // item "B"
    EXPECT_FALSE(m_pPopup->IsVisible());
    EXPECT_EQ("B", Shown());
    // "B" is the second item and gives 2, so the items are not counted from 0.
    EXPECT_EQ(2, m_pCombo->GetSelection());

    Click(10, 10); // "B" is the display child shown now
    ASSERT_TRUE(m_pPopup->IsVisible());
    Click(10, 20 + 80 + 5); // "b": names compare with case
    // Without a match every display button is hidden, yet the selection stays at the last item
    // that had one.
    EXPECT_EQ("", Shown());
    EXPECT_EQ(2, m_pCombo->GetSelection());

    // With no display button shown there is nothing to click, so the popup is opened directly.
    m_pPopup->Show(true);
    Click(10, 20 + 60 + 5); // "Z" matches nothing
    EXPECT_EQ("", Shown());
    EXPECT_EQ(2, m_pCombo->GetSelection());
}

TEST_F(MComboBoxes, HitOnlyOnTheShownDisplayChild)
{
    m_pPopup->Show(true);
    // The second point lies on item "C" (60 - 20 = 40), which the combo box must not claim as its
    // own area. The third is on the right edge, which no longer belongs to the button.
    const POINT onDisplay = {10, 10}, inPopup = {10, 60}, pastDisplay = {50, 10};
    EXPECT_TRUE(m_pCombo->HitTest(&onDisplay));
    EXPECT_FALSE(m_pCombo->HitTest(&inPopup));
    EXPECT_FALSE(m_pCombo->HitTest(&pastDisplay));
    RECT rect;
    m_pCombo->GetRect(&rect);
    EXPECT_EQ(50, rect.right);
    EXPECT_EQ(20, rect.bottom);

    // No display child shown: an empty rectangle and no hit.
    m_Displays[0]->Show(false);
    // Filled with other values first, so that the zeros prove GetRect wrote them.
    rect = {1, 2, 3, 4};
    m_pCombo->GetRect(&rect);
    EXPECT_EQ(0, rect.left);
    EXPECT_EQ(0, rect.right);
    EXPECT_FALSE(m_pCombo->HitTest(&onDisplay));
    // An empty rectangle must not even hit its own corner.
    const POINT origin = {0, 0};
    EXPECT_FALSE(m_pCombo->HitTest(&origin));
}

TEST_F(MComboBoxes, OtherNotificationsAreNotHandled)
{
    // Returns false although the sender is a child of its own: the code 0x10 is what it does not
    // handle.
    EXPECT_FALSE(m_pCombo->OnNotify(m_Displays[0], 0x10));
    EXPECT_TRUE(m_pCombo->OnNotify(m_pParent, 0x10000)); // not its child: handled, nothing done
    EXPECT_FALSE(m_pPopup->IsVisible());
}
