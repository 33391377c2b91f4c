#include "RaCMouseMgr.h"
#include "RaCoreTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class RaCMouseMgrTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_pMouse = new RaCMouseMgr;
        m_nID = m_Engine.Add(m_pMouse);
        m_pMouse->SetRenderer(0x38);
    }
    // The highlight messages the characters got, as (receiver, wparam, value 1); all are sent at
    // once from -9, the manager's receiver id, not its object id.
    std::vector<std::vector<int>> Highlights()
    {
        std::vector<std::vector<int>> out;
        for (const RaMsgCall &call : m_Engine.m_Messages)
        {
            EXPECT_EQ('S', call.how);
            EXPECT_NE(-9, m_nID);
            EXPECT_EQ(-9, call.sender);
            EXPECT_EQ(269, call.msg);
            out.push_back({call.receiver, call.param, static_cast<int>(call.value1)});
        }
        m_Engine.m_Messages.clear();
        return out;
    }
    void Click(int id)
    {
        EXPECT_EQ(0u, m_pMouse->MessageProc(-1, 269, id, 1, 0));
    }
    void Hover(int id)
    {
        EXPECT_EQ(0u, m_pMouse->MessageProc(-1, 269, id, 0, 0));
    }

    RaTestEngine m_Engine;
    RaCMouseMgr *m_pMouse = nullptr; // the engine's
    int m_nID = 0;
};

using Calls = std::vector<std::vector<int>>;

TEST_F(RaCMouseMgrTest, IsTheSingletonAndStartsEmpty)
{
    EXPECT_EQ(m_pMouse, RaCMouseMgr::GetSingletonPtr());
    EXPECT_EQ(13, m_pMouse->GetClassType());
    EXPECT_EQ(13, m_pMouse->GetRTClass()->m_nClassType);
    EXPECT_EQ(0, m_pMouse->GetForwardTarget());
    EXPECT_EQ(0, m_pMouse->GetSelectID());
    EXPECT_EQ(0, m_pMouse->GetMouseOverID());
}

TEST_F(RaCMouseMgrTest, MessagesBecomeRenderMessagesAndForwards)
{
    // 98 before any move arrow exists goes nowhere.
    EXPECT_EQ(0u, m_pMouse->MessageProc(-1, 98, 0, 0x1234, 0));
    // A created object of another kind is not the forward target.
    EXPECT_EQ(0u, m_pMouse->MessageProc(-1, 18, 36, 41, 0));
    EXPECT_EQ(0, m_pMouse->GetForwardTarget());
    EXPECT_EQ(0u, m_pMouse->MessageProc(-1, 98, 0, 0x1234, 0));
    EXPECT_TRUE(m_Engine.m_Messages.empty());
    // The move arrow (kind 37) is.
    EXPECT_EQ(0u, m_pMouse->MessageProc(-1, 18, 37, 42, 0));
    EXPECT_EQ(42, m_pMouse->GetForwardTarget());
    EXPECT_EQ(0u, m_pMouse->MessageProc(-1, 18, 36, 43, 0));
    EXPECT_EQ(42, m_pMouse->GetForwardTarget());
    EXPECT_EQ(0u, m_pMouse->MessageProc(-1, 98, 5, 0x1234, 0x99));
    ASSERT_EQ(1u, m_Engine.m_Messages.size());
    EXPECT_EQ((RaMsgCall{'S', m_nID, 42, 98, 0, 0x1234, 0}), m_Engine.m_Messages[0]);

    const struct
    {
        int msg, param;
        DWORD_PTR value1, value2;
        int rdr;
    } rows[] = {
        {76, 3, 7, 8, 2002},
        {78, 3, 7, 8, 2003},
        {265, 33, 0x10, 0x20, 2000},
        {267, 47, 0x30, 0x40, 2001},
    };
    for (const auto &row : rows)
    {
        m_Engine.m_RdrCalls.clear();
        EXPECT_EQ(0u, m_pMouse->MessageProc(-1, row.msg, row.param, row.value1, row.value2));
        ASSERT_EQ(1u, m_Engine.m_RdrCalls.size()) << row.msg;
        const RaRdrCall &call = m_Engine.m_RdrCalls[0];
        EXPECT_EQ(0x38u, call.renderer);
        EXPECT_EQ(row.rdr, call.msg);
        if (row.msg == 76 || row.msg == 78)
        {
            EXPECT_EQ(0, call.param);
            EXPECT_EQ(0u, call.value1);
            EXPECT_EQ(0u, call.value2);
        }
        else
        {
            EXPECT_EQ(row.param, call.param);
            EXPECT_EQ(row.value1, call.value1);
            EXPECT_EQ(row.value2, call.value2);
        }
    }
    // Other messages, the renderer query among them, are ignored.
    m_Engine.m_RdrCalls.clear();
    EXPECT_EQ(0u, m_pMouse->MessageProc(-1, 23, 0, 0, 0));
    EXPECT_EQ(0u, m_pMouse->MessageProc(-1, 99, 0, 0, 0));
    EXPECT_TRUE(m_Engine.m_RdrCalls.empty());
}

TEST_F(RaCMouseMgrTest, HoverAndSelectionHighlights)
{
    Hover(5);
    EXPECT_EQ((Calls{{5, 1, 0}}), Highlights());
    Hover(5);
    EXPECT_EQ(Calls{}, Highlights());
    // Selecting the hovered one: (1, 1) and the hover cleared without (0, 0).
    Click(5);
    EXPECT_EQ((Calls{{5, 1, 1}}), Highlights());
    EXPECT_EQ(5, m_pMouse->GetSelectID());
    EXPECT_EQ(0, m_pMouse->GetMouseOverID());
    // Hovering over the selected one, and leaving it, send nothing.
    Hover(5);
    EXPECT_EQ(Calls{}, Highlights());
    Hover(0);
    EXPECT_EQ(Calls{}, Highlights());
    Click(5);
    EXPECT_EQ(Calls{}, Highlights());
    // Another one hovered, then left.
    Hover(6);
    Hover(0);
    EXPECT_EQ((Calls{{6, 1, 0}, {6, 0, 0}}), Highlights());
    // A second selection: the first loses its highlight first.
    Click(7);
    EXPECT_EQ((Calls{{5, 0, 0}, {7, 1, 1}}), Highlights());
    // Moving from one hovered character to another.
    Hover(8);
    Hover(9);
    EXPECT_EQ((Calls{{8, 1, 0}, {8, 0, 0}, {9, 1, 0}}), Highlights());
    // Hovering onto the selected one only ends the other hover.
    Hover(7);
    EXPECT_EQ((Calls{{9, 0, 0}}), Highlights());
    EXPECT_EQ(0, m_pMouse->GetMouseOverID());
}
} // namespace
