/*
 * Checks how a message box gets its answer when no user is there to click. A living script answers
 * first, then the desktop procedure if one is set, and otherwise the text goes to standard error
 * and the button set's safe answer is returned. The script object records the boxes it sees, so
 * tests read back text, caption and type. The desktop procedure is shared by the whole program, so
 * a test that sets one must clear it again.
 */
#include "Platform/Window/MessageBox.h"
#include "Platform/Window/MessageBoxTesting.h"

#include <gtest/gtest.h>

#include <string>

TEST(MessageBox, SafeAnswerOfEachButtonSet)
{
    const struct
    {
        UINT type;
        int answer;
    } cases[] = {{MB_OK, IDOK},
                 {MB_OK | MB_ICONINFORMATION | MB_TOPMOST, IDOK},
                 {MB_OKCANCEL, IDCANCEL},
                 {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDABORT},
                 {MB_YESNOCANCEL, IDCANCEL},
                 {MB_YESNO | MB_ICONQUESTION, IDNO},
                 {MB_RETRYCANCEL, IDCANCEL},
                 {MB_CANCELTRYCONTINUE, IDCANCEL}};
    for (const auto &c : cases)
        EXPECT_EQ(c.answer, PlatformMessageBoxSafeAnswer(c.type)) << std::hex << c.type;
}

TEST(MessageBox, ScriptAnswersAndRecords)
{
    // Answers are used up in order, one for each box, and more can be added after they have run
    // out.
    PlatformScriptedMessageBoxes script{IDRETRY, IDIGNORE};
    EXPECT_EQ(IDRETRY, MessageBoxA(nullptr, "first", "One", MB_ABORTRETRYIGNORE));
    EXPECT_EQ(IDIGNORE, MessageBoxA(nullptr, "second", nullptr, MB_ABORTRETRYIGNORE | MB_TOPMOST));
    // The script has run out: the safe answer.
    EXPECT_EQ(IDNO, MessageBoxA(nullptr, "third", "Three", MB_YESNO));
    script.Add(IDYES);
    EXPECT_EQ(IDYES, MessageBoxA(nullptr, "fourth", "Four", MB_YESNO));

    auto boxes = script.Boxes();
    // The third box counts too, although the script had no answer left for it.
    ASSERT_EQ(4u, boxes.size());
    EXPECT_EQ("first", boxes[0].text);
    EXPECT_EQ("One", boxes[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_ABORTRETRYIGNORE | MB_TOPMOST), boxes[1].type);
    // A null caption is recorded as an empty string.
    EXPECT_EQ("", boxes[1].caption);
    EXPECT_EQ("fourth", boxes[3].text);
}

TEST(MessageBox, WithoutScriptTheDesktopProcedureOrStandardError)
{
    // No desktop procedure: the box goes to standard error with the safe answer.
    testing::internal::CaptureStderr();
    EXPECT_EQ(IDABORT, MessageBoxA(nullptr, "body text", "KoAssert", MB_ABORTRETRYIGNORE));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("KoAssert"));
    EXPECT_NE(std::string::npos, err.find("body text"));
    EXPECT_NE(std::string::npos, err.find("Abort"));

    // A desktop procedure shows the box as given and gives the answer.
    static std::string seen;
    PlatformSetMessageBoxProc([](HWND, LPCSTR text, LPCSTR caption, UINT type) {
        seen = std::string(caption) + ":" + text + ":" + std::to_string(type);
        return IDIGNORE;
    });
    EXPECT_EQ(IDIGNORE, MessageBoxA(nullptr, "body", "Caption", MB_ABORTRETRYIGNORE | MB_TOPMOST));
    EXPECT_EQ("Caption:body:" + std::to_string(MB_ABORTRETRYIGNORE | MB_TOPMOST), seen);
    // A script, while it lives, comes before the desktop.
    {
        PlatformScriptedMessageBoxes script{IDRETRY};
        // Emptied so that the check below proves the procedure was not called.
        seen.clear();
        EXPECT_EQ(IDRETRY, MessageBoxA(nullptr, "body", "Caption", MB_ABORTRETRYIGNORE));
        EXPECT_EQ("", seen);
    }
    // One that could not show it (answer 0) falls back to standard error.
    PlatformSetMessageBoxProc([](HWND, LPCSTR, LPCSTR, UINT) { return 0; });
    testing::internal::CaptureStderr();
    EXPECT_EQ(IDOK, MessageBoxA(nullptr, "shown here", "Caption", MB_OK));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("shown here"));
    PlatformSetMessageBoxProc(nullptr);
}
