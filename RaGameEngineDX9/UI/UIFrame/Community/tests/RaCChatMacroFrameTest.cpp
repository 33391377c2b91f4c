// The chat macros: the macro frame made with its ten boxes and buttons on a page, the macro
// manager it binds, and the account's file in the test's install folder, written byte by byte for
// the loads and read back byte by byte after the saves. The account id comes through the request
// sender's login path.
#include "RaCChatMacroFrame.h"
#include "RaCChatMacroMgr.h"

#include "RaCGameConfig.h"
#include "RaCSvrRequestSender.h"
#include "RaUIFrameTestUtil.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/SbUIProcessHarness.h"
#include "TestSupport/ScopedEnv.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include "MButton.h"
#include "MEditBox.h"
#include "MIPageContext.h"

#include "Platform/Base/CommandLine.h"
#include "Platform/Files/FilePath.h"
#include "Platform/Files/ProcessEnvTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Writes the value as four bytes, lowest first: 40 becomes 28 00 00 00 and -3 becomes FD FF FF FF.
// The cast to unsigned keeps the shift well defined for negative lengths.
std::string Int32(int32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
    return bytes;
}

// The length is passed apart from the text and is not checked against it, so a case can build a
// record that claims more, or less, than it holds, such as length 10 followed by "abc".
std::string Record(int32_t length, const std::string &text)
{
    return Int32(length) + text;
}

size_t Count(const std::string &text, const std::string &piece)
{
    size_t count = 0;
    // Each search resumes one past the last hit, so overlapping hits count too: "aa" is found
    // twice in "aaa".
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

bool FileExists(const std::string &path)
{
    // A file that exists but cannot be opened for reading counts as absent here.
    if (FILE *file = std::fopen(path.c_str(), "rb"))
    {
        std::fclose(file);
        return true;
    }
    return false;
}

// Ten records of the texts as they are, the others empty.
std::string TenRecords(const std::vector<std::string> &texts)
{
    std::string file;
    // Texts past the tenth are dropped, and an empty list still gives ten zero lengths, 40 bytes.
    for (int i = 0; i < 10; ++i)
    {
        const std::string text = i < static_cast<int>(texts.size()) ? texts[i] : std::string();
        file += Record(static_cast<int32_t>(text.size()), text);
    }
    return file;
}

class RaCChatMacroFrameTest : public ::testing::Test
{
  protected:
    RaCChatMacroFrameTest()
    {
        // The command line belongs to the whole process, so the old one is kept here for the
        // destructor to put back.
        m_OldLine = GetCommandLineA();
        PlatformSetCommandLineText("game -nocheckregistry");
        {
            // Both guards end with this block, so the scripted folder and the captured output
            // cover the config's Init and nothing later.
            PlatformScriptedCurrentDirectory folder(m_Install.Path().c_str());
            DebugCapture quiet;
            g_GameConfig.Init();
        }
        m_pFrame = m_Page.Add(new RaCChatMacroFrame, 0, 0, 300, 400);
        // Ids 0x1251 to 0x1259, then 0x1260: they count in tens.
        for (int32_t id : {0x1251, 0x1252, 0x1253, 0x1254, 0x1255, 0x1256, 0x1257, 0x1258, 0x1259, 0x1260})
        {
            // The boxes are stored in the order of their ids, so the index into m_pBoxes is also
            // the macro's number.
            m_pBoxes.push_back(m_Page.Add(new MEditBox, 10, 10, 200, 20, m_pFrame));
            m_pBoxes.back()->SetControlID(id);
        }
        m_pSave = m_Page.Add(new MButton, 10, 300, 60, 20, m_pFrame);
        m_pSave->SetControlID(RaCChatMacroFrame::ID_SAVE);
        m_pClose = m_Page.Add(new MButton, 80, 300, 60, 20, m_pFrame);
        m_pClose->SetControlID(RaCChatMacroFrame::ID_CLOSE);
        m_pCorner = m_Page.Add(new MButton, 280, 0, 20, 20, m_pFrame);
        m_pCorner->SetControlID(RaCChatMacroFrame::ID_CLOSE_CORNER);
        m_pOther = m_Page.Add(new MEditBox, 10, 330, 200, 20, m_pFrame);
        // An id outside the ten macro ids, for a box that can take the focus without being part of
        // the round.
        m_pOther->SetControlID(0x1270);
        m_pFrame->InitFrame();
        m_pFrame->Hide();
    }
    ~RaCChatMacroFrameTest() override
    {
        PlatformSetCommandLineText(m_OldLine.c_str());
    }

    // Sets the account that names the macro file. A test that skips this runs with no account.
    void LogIn(const char *account)
    {
        DebugCapture quiet;
        m_Sender.SendLoginAuthReq(account, "pw", 0);
    }
    std::string FileOf(const char *account) const
    {
        return PlatformUserDataDir() + "/" + account + ".qdm";
    }
    // Sets only the first texts.size() boxes and leaves the others as they were, then presses Save
    // so that the macros follow the boxes. The frame is hidden afterwards. More than ten texts
    // would index past the end of m_pBoxes.
    void Type(const std::vector<std::string> &texts)
    {
        for (size_t i = 0; i < texts.size(); ++i)
            m_pBoxes[i]->SetText(texts[i].c_str());
        m_pFrame->OnNotify(m_pSave, 0x10000);
    }
    // Reads the manager and not the boxes, so a test sees what was really saved or loaded.
    std::vector<std::string> Macros() const
    {
        std::vector<std::string> macros;
        for (int i = 0; i < 10; ++i)
            macros.push_back(RaCChatMacroMgr::GetSingletonPtr()->GetMacroText(i));
        return macros;
    }
    MIBase2D *Focus()
    {
        MIPageContext *context = m_Page.Context();
        return context ? context->GetFocus() : nullptr;
    }

    // The order of the members matters: m_DataHome takes its value from m_Data, so the folder must
    // come first. Members go in reverse order, so the variable's guard ends before the folders do,
    // and the page goes before the UI harness.
    ScratchDir m_Install;
    ScratchDir m_Data;
    ScopedEnv m_DataHome{"XDG_DATA_HOME", m_Data.Path()};
    std::string m_OldLine;
    SbUIProcessHarness m_UI;
    RaCSvrRequestSender m_Sender;
    RaTestFramePage m_Page;
    RaCChatMacroFrame *m_pFrame = nullptr;
    std::vector<MEditBox *> m_pBoxes;
    MButton *m_pSave = nullptr;
    MButton *m_pClose = nullptr;
    MButton *m_pCorner = nullptr;
    MEditBox *m_pOther = nullptr;
};

TEST_F(RaCChatMacroFrameTest, TheSetUpPlacesTheFrameAndBindsOneManager)
{
    EXPECT_EQ(17, m_pFrame->GetGroup());
    EXPECT_EQ(120, m_pFrame->GetOrder());
    // The frame was added at 0, 0, so this position has to come from its own set-up.
    EXPECT_EQ(50, RaTestPositionOf(m_pFrame).x);
    EXPECT_EQ(200, RaTestPositionOf(m_pFrame).y);
    // Stops the test on null, since otherwise two null pointers would compare equal below.
    ASSERT_NE(nullptr, RaCChatMacroMgr::GetSingletonPtr());
    EXPECT_EQ(m_pFrame->GetMacroMgr(), RaCChatMacroMgr::GetSingletonPtr());
}

TEST_F(RaCChatMacroFrameTest, SaveCopiesEveryBoxIntoItsMacroAndCloseOnlyHides)
{
    // Ids 0x1251 to 0x1259 are macros 0 to 8, 0x1260 is macro 9.
    std::vector<std::string> typed;
    // Ten different texts, so a box copied into the wrong macro shows up.
    for (int i = 0; i < 10; ++i)
        typed.push_back("m" + std::to_string(i));
    m_pFrame->Show(true);
    Type(typed);
    EXPECT_FALSE(m_pFrame->IsVisible());
    EXPECT_EQ(typed, Macros());
    // -1 and 10 lie just outside the range 0 to 9 and give an empty text.
    EXPECT_EQ("", RaCChatMacroMgr::GetSingletonPtr()->GetMacroText(-1));
    EXPECT_EQ("", RaCChatMacroMgr::GetSingletonPtr()->GetMacroText(10));

    for (MButton *button : {m_pClose, m_pCorner})
    {
        // Save, or the button before, has hidden the frame, so it is shown again for each button.
        m_pFrame->Show(true);
        m_pBoxes[0]->SetText("changed");
        m_pFrame->OnNotify(button, 0x10000);
        EXPECT_FALSE(m_pFrame->IsVisible());
        EXPECT_EQ("m0", RaCChatMacroMgr::GetSingletonPtr()->GetMacroText(0)) << "closing keeps the macro";
    }
    // Coming to the front fills the boxes from the macros.
    m_pFrame->BringToFront();
    // The box last held "changed", so finding "m0" proves that it was refilled.
    EXPECT_EQ("m0", RaTestText(m_pBoxes[0]));
    EXPECT_EQ("m9", RaTestText(m_pBoxes[9]));
}

TEST_F(RaCChatMacroFrameTest, ShowingFocusesTheFirstBoxAndFocusNextWalksAround)
{
    m_pFrame->Show(true);
    EXPECT_EQ(static_cast<MIBase2D *>(m_pBoxes[0]), Focus());
    for (int i = 1; i < 10; ++i)
    {
        m_pFrame->FocusNext();
        EXPECT_EQ(static_cast<MIBase2D *>(m_pBoxes[i]), Focus()) << i;
    }
    m_pFrame->FocusNext();
    EXPECT_EQ(static_cast<MIBase2D *>(m_pBoxes[0]), Focus()) << "from the last box to the first";
    m_pOther->SetFocus();
    m_pFrame->FocusNext();
    EXPECT_EQ(static_cast<MIBase2D *>(m_pBoxes[0]), Focus()) << "from elsewhere to the first";
}

TEST_F(RaCChatMacroFrameTest, SavingWritesTenRecordsOfAtMostThirtyBytes)
{
    LogIn("player");
    const std::string forty(40, 'x');
    Type({"hello", "", forty});
    RaCChatMacroMgr::GetSingletonPtr()->SaveChatMacros();
    // The file is 75 bytes: ten lengths of 4, then 5 for "hello" and 30 for the cut text. The
    // stored length is 30, not 40.
    EXPECT_EQ(TenRecords({"hello", "", std::string(30, 'x')}), ReadWholeFile(FileOf("player")));
}

TEST_F(RaCChatMacroFrameTest, WithoutAnAccountOrWithOneThatLeavesTheFolderNothingIsReadOrWritten)
{
    Type({"hello"});
    RaCChatMacroMgr::GetSingletonPtr()->SaveChatMacros();
    // With an empty account the name would be just ".qdm", so both folders are checked for it.
    EXPECT_FALSE(FileExists(PlatformUserDataDir() + "/.qdm"));
    EXPECT_FALSE(FileExists(m_Install.File(".qdm")));

    for (const char *account : {"../escape", "a/b", "a\\b", ".."})
    {
        SCOPED_TRACE(account);
        LogIn(account);
        DebugCapture log;
        RaCChatMacroMgr::GetSingletonPtr()->SaveChatMacros();
        RaCChatMacroMgr::GetSingletonPtr()->LoadChatMacros();
        // One line comes from the save and one from the load. The capture starts after LogIn, so
        // nothing logged there is counted.
        EXPECT_EQ(2u, Count(log.Text(), "cannot name a macro file")) << "one line each";
        EXPECT_EQ("", RaCChatMacroMgr::GetSingletonPtr()->GetMacroText(0)) << "loading empties the macros";
        // Fills macro 0 again so that the next account's load has something to empty.
        Type({"hello"});
    }
    EXPECT_FALSE(FileExists(PlatformUserDataDir() + "/../escape.qdm"));
}

TEST_F(RaCChatMacroFrameTest, LoadingTakesWhatEachRecordHoldsWithinItsBounds)
{
    const std::string lead = "\xB0"; // the first byte of a double-byte character
    // Bytes past the thirtieth are dropped but must still be read over: with length 40 the ten z
    // are skipped, or the next length would be taken from them. A length of -3 skips nothing, so
    // the next record follows at once. 29 k and a lone lead byte fill the 30, and the half
    // character is dropped to leave 29.
    const struct
    {
        const char *what;
        std::string file;
        // Only the leading macros are listed; the rest are expected to be empty.
        std::vector<std::string> macros;
    } cases[] = {
        {"full", TenRecords({"a", "bb", "", "d d"}), {"a", "bb", "", "d d"}},
        {"forty bytes: the first thirty, ten skipped",
         Record(40, std::string(30, 'y') + std::string(10, 'z')) + Record(2, "ok"),
         {std::string(30, 'y'), "ok"}},
        {"a cut double-byte character goes",
         Record(30, std::string(29, 'k') + lead) + Record(1, "n"),
         {std::string(29, 'k'), "n"}},
        {"a whole double-byte character stays", Record(4, "ab\xB0\xA1"), {"ab\xB0\xA1"}},
        {"trailing blanks go", Record(5, "hi   "), {"hi"}},
        {"zero and negative lengths are empty", Record(0, "") + Record(-3, "") + Record(1, "c"), {"", "", "c"}},
        {"a short file leaves the rest empty", Record(3, "abc") + Int32(2).substr(0, 2), {"abc"}},
        {"a text cut by the end", Record(10, "abc"), {"abc"}},
        {"a huge length reads to the end and stops", Record(0x7FFFFFFF, std::string(50, 'h')), {std::string(30, 'h')}},
        {"no file", "", {}},
    };
    LogIn("player");
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        // Old texts in the first five macros show whether a load clears what the file does not
        // supply.
        Type({"old", "old", "old", "old", "old"});
        // Clears the previous case's file, so the case with an empty string really runs without
        // one.
        std::remove(FileOf("player").c_str());
        if (!c.file.empty())
            WriteWholeFile(FileOf("player"), c.file);
        DebugCapture quiet;
        RaCChatMacroMgr::GetSingletonPtr()->LoadChatMacros();
        std::vector<std::string> want = c.macros;
        // Pads the expected texts with empty ones up to the ten that Macros returns.
        want.resize(10);
        EXPECT_EQ(want, Macros());
    }
}

TEST_F(RaCChatMacroFrameTest, BlanksAtTheEndDoNotSurviveARoundTrip)
{
    LogIn("player");
    Type({"wave  ", "  lead"});
    RaCChatMacroMgr::GetSingletonPtr()->SaveChatMacros();
    // Empties both macros, so the texts checked below can only come from the file.
    Type({"", ""});
    RaCChatMacroMgr::GetSingletonPtr()->LoadChatMacros();
    EXPECT_EQ("wave", RaCChatMacroMgr::GetSingletonPtr()->GetMacroText(0));
    // Blanks at the front stay; only those at the end are lost.
    EXPECT_EQ("  lead", RaCChatMacroMgr::GetSingletonPtr()->GetMacroText(1));
}
} // namespace
