/*
 * Reads ini files through the profile calls, with XDG_CONFIG_HOME pointed at a temporary folder so
 * that the user's own settings are not touched. Each test creates the folder object first, since
 * the calls find their files through that variable, then writes a small ini file where it needs
 * one and compares values, lengths and raw bytes.
 */
#include "Platform/Files/ProfileApi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// A temporary config folder in XDG_CONFIG_HOME for the length of a test.
class ConfigHome
{
  public:
    ConfigHome()
    {
        char pattern[] = "/tmp/profile_test_XXXXXX";
        const char *made = mkdtemp(pattern);
        m_path = made ? made : "/tmp";
        const char *old = std::getenv("XDG_CONFIG_HOME");
        m_had = old != nullptr;
        if (old)
            m_old = old;
        setenv("XDG_CONFIG_HOME", m_path.c_str(), 1);
        // Made here because opening an output stream does not create missing folders.
        std::filesystem::create_directories(m_path + "/Sorbeting");
    }
    ~ConfigHome()
    {
        if (m_had)
            setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        std::error_code ec;
        // The error_code form reports a failed removal without throwing out of the destructor.
        std::filesystem::remove_all(m_path, ec);
    }
    void Write(const std::string &name, const std::string &text)
    {
        // Binary mode keeps the line ends as given. The temporary stream closes at the end of the
        // statement, so the text is written before a test reads it.
        std::ofstream(m_path + "/Sorbeting/" + name, std::ios::binary) << text;
    }
    const std::string &Path() const
    {
        return m_path;
    }

  private:
    std::string m_path, m_old;
    bool m_had = false;
};
} // namespace

TEST(ProfileApi, DriveRootFileIsInTheConfigFolder)
{
    ConfigHome home;
    EXPECT_EQ(home.Path() + "/Sorbeting/SbCLI.ini", PlatformProfilePath("C:\\SbCLI.ini"));
    EXPECT_EQ(home.Path() + "/Sorbeting/login.ini", PlatformProfilePath("login.ini"));
}

TEST(ProfileApi, ReadsIntegersWithDefaultsAndCaseInsensitiveNames)
{
    ConfigHome home;
    home.Write("SbCLI.ini", "; comment\r\nstray=1\r\n[SbCLI]\r\nSocket = 1\r\nUseCMS=0x10\r\nneg=-5\r\n"
                            "word=abc\r\nlead=12abc\r\n[Other]\r\nSocket=7\r\n");
    // The default serves only for a missing key or section: "word=abc" gives 0, not 9. Digits
    // count up to the first other character, so "12abc" gives 12, and -5 comes back wrapped to
    // unsigned. "stray" stands before the first section and is not found in SbCLI.
    struct Case
    {
        const char *section, *key;
        INT def;
        UINT want;
    } cases[] = {
        {"SbCLI", "Socket", 0, 1},    {"sbcli", "SOCKET", 0, 1}, {"SbCLI", "UseCMS", 0, 16},
        {"SbCLI", "neg", 0, 0u - 5u}, {"SbCLI", "word", 9, 0},   {"SbCLI", "lead", 0, 12},
        {"SbCLI", "missing", 42, 42}, {"Nope", "Socket", 3, 3},  {"Other", "socket", 0, 7},
        {"SbCLI", "stray", 4, 4},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.want, GetPrivateProfileIntA(c.section, c.key, c.def, "C:\\SbCLI.ini")) << c.section << "/" << c.key;
    EXPECT_EQ(5u, GetPrivateProfileIntA("SbCLI", "Socket", 5, "C:\\Absent.ini"));
}

TEST(ProfileApi, StringsAreTrimmedUnquotedAndCut)
{
    ConfigHome home;
    // Blanks around the value go first and then the quotes, which leaves 12 characters.
    home.Write("a.ini", "[S]\nname =  \"quoted value\" \nplain= a b \n");
    char buf[64];
    EXPECT_EQ(12u, GetPrivateProfileStringA("S", "NAME", "d", buf, sizeof(buf), "a.ini"));
    EXPECT_STREQ("quoted value", buf);
    EXPECT_EQ(3u, GetPrivateProfileStringA("s", "plain", "d", buf, sizeof(buf), "a.ini"));
    EXPECT_STREQ("a b", buf);
    // The default loses its trailing blanks too.
    EXPECT_EQ(3u, GetPrivateProfileStringA("S", "none", "def  ", buf, sizeof(buf), "a.ini"));
    EXPECT_STREQ("def", buf);
    char small[5];
    // Five bytes hold four characters and the zero, and the count is of what was stored.
    EXPECT_EQ(4u, GetPrivateProfileStringA("S", "name", "", small, sizeof(small), "a.ini"));
    EXPECT_STREQ("quot", small);
    EXPECT_EQ(0u, GetPrivateProfileStringA("S", "none", nullptr, buf, sizeof(buf), "a.ini"));
    EXPECT_STREQ("", buf);
}

TEST(ProfileApi, ListsSectionsAndKeys)
{
    ConfigHome home;
    home.Write("l.ini", "[One]\na=1\nbb=2\n[Two]\n");
    char buf[32];
    // Filled with a visible byte so that the zeros compared below must come from the call.
    std::memset(buf, 'x', sizeof(buf));
    // Without a section the section names are listed, each with its zero: 4 + 4 = 8. The extra
    // zero that ends the list is not counted.
    EXPECT_EQ(8u, GetPrivateProfileStringA(nullptr, nullptr, "", buf, sizeof(buf), "l.ini"));
    EXPECT_EQ(0, std::memcmp("One\0Two\0\0", buf, 9));
    EXPECT_EQ(5u, GetPrivateProfileStringA("one", nullptr, "", buf, sizeof(buf), "l.ini"));
    EXPECT_EQ(0, std::memcmp("a\0bb\0\0", buf, 6));
    char small[6];
    // A list that does not fit returns the size less two, here 4 for "One" and its zero, and the
    // last two bytes are zero.
    EXPECT_EQ(4u, GetPrivateProfileStringA(nullptr, nullptr, "", small, sizeof(small), "l.ini"));
    EXPECT_EQ(0, std::memcmp("One\0\0\0", small, 6));
}
