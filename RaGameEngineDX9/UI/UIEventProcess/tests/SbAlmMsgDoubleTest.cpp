// The alarm-manager double of the test support library keeps the owner-callback contract that the
// processes with question alarms rely on.
#include "RaUICalls.h"
#include "TestSupport/SbAlmMsgDouble.h"
#include "TestSupport/SbUICallRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_Heard;
bool g_RemoveOnAsk = false;

bool Owner(int code, KoStr *listText, void *userData)
{
    g_Heard.push_back(std::to_string(code) + " " + listText->CStr() + " " + static_cast<const char *>(userData));
    if (code == 8 && g_RemoveOnAsk)
    {
        UICallRaCAlmMsgMgrRemoveAlmMsg(1);
        // Still valid: the list is inside this entry's callback.
        g_Heard.push_back(std::string("after removal ") + listText->CStr());
    }
    if (code == 1)
        *listText = "answered";
    return code != 2;
}

TEST(SbAlmMsgDoubleTest, KeepsTheOwnerCallbackContract)
{
    g_Heard.clear();
    g_RemoveOnAsk = false;
    char data[] = "data";
    {
        SbUICallRecorder calls;
        SbAlmMsgDouble alarms;
        EXPECT_EQ(0, UICallRaCAlmMsgMgrAddAlmMsg(2, 0, "", "plain", "", 1600, 0, nullptr, nullptr, 0));
        EXPECT_EQ(1, UICallRaCAlmMsgMgrAddAlmMsg(3, 5, "", "", "first", 10000, 1, &Owner, data, 0));
        EXPECT_EQ(2, UICallRaCAlmMsgMgrAddAlmMsg(3, 5, "", "", "second", 10000, 1, &Owner, data, 0));
        EXPECT_EQ((std::vector<int>{2, 1}), alarms.Ids()); // the newest at the front
        EXPECT_EQ("RaCAlmMsgMgr::AddAlmMsg(3, 5, \"\", \"\", \"first\", 10000, 1, ptr, ptr, 0)", calls.Lines()[1]);

        EXPECT_TRUE(UICallRaCAlmMsgMgrIsAlmMsgActive(2)); // asks code 7
        EXPECT_TRUE(alarms.Ask(2, 1));
        EXPECT_FALSE(alarms.Ask(2, 2));
        EXPECT_STREQ("answered", alarms.Find(2)->listText.CStr());
        UICallRaCAlmMsgMgrMarkAlmMsgDone(2, "done");
        EXPECT_FALSE(UICallRaCAlmMsgMgrIsAlmMsgActive(2)); // answered: no callback asked
        EXPECT_STREQ("done", alarms.Find(2)->listText.CStr());

        g_RemoveOnAsk = true; // entry 1 removes itself while the list asks it
        EXPECT_TRUE(alarms.Ask(1, 8));
        EXPECT_EQ(nullptr, alarms.Find(1));
        EXPECT_EQ((std::vector<int>{2}), alarms.Ids());
        EXPECT_FALSE(alarms.Ask(1, 8)); // gone
        g_RemoveOnAsk = false;
        EXPECT_EQ((std::vector<std::string>{"7 second data", "1 second data", "2 answered data", "8 first data",
                                            "after removal first", "9 first data"}),
                  g_Heard);
    }
    // The double's end deletes what is left: the owner hears code 9.
    EXPECT_EQ("9 done data", g_Heard.back());
    EXPECT_EQ(7u, g_Heard.size());
}
} // namespace
