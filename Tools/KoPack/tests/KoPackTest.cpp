/*
 * Checks kopack at two levels. Most tests call KoPackRun in this process and read the results back
 * with DecryptManager and KoCIRD; the last one starts the built program through the shell to see
 * its exit code and standard error. Input and output files live in the fixture's scratch folder.
 */
#include "KoPack.h"

#include "DecryptManager.h"
#include "KoCIRD.h"

#include "TestSupport/KoIRDTestArchive.h"
#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <tuple>
#include <utility>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
class KoPackTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Swallows the messages, so the tests that use Run judge by exit code and by the files
        // made.
        m_null = fopen("/dev/null", "w");
    }
    void TearDown() override
    {
        fclose(m_null);
    }
    std::string Path(const std::string &name) const
    {
        return m_scratch.File(name);
    }
    void Write(const std::string &name, const std::string &bytes)
    {
        m_scratch.Write(name, bytes);
    }
    // Supplies the program name as argv[0]. The pointers borrow the strings of args, which live
    // until the call returns.
    int Run(std::initializer_list<std::string> args)
    {
        std::vector<const char *> argv{"kopack"};
        for (const std::string &arg : args)
            argv.push_back(arg.c_str());
        return KoPackRun(static_cast<int>(argv.size()), argv.data(), m_null);
    }
    ScratchDir m_scratch;
    FILE *m_null = nullptr;
};

} // namespace

TEST_F(KoPackTest, MakesATableFileTheReaderDeciphers)
{
    // The length is given because the bytes contain zeros, at which a plain literal would end:
    // four bytes for the integer 2, lowest first, then "rows".
    Write("table.bin", std::string("\x02\x00\x00\x00rows", 8));
    // The clt command does not create the output's folder, whereas ird does, as the next test
    // relies on.
    EXPECT_EQ(1, Run({"clt", Path("table.bin"), Path("out/TABLE.clt")})); // no folder out yet
    std::filesystem::create_directories(Path("out"));
    ASSERT_EQ(0, Run({"clt", Path("table.bin"), Path("out/TABLE.clt")}));
    FILE *fp = fopen(Path("out/TABLE.clt").c_str(), "rb");
    ASSERT_NE(nullptr, fp);
    DecryptManager manager;
    ASSERT_EQ(1, manager.ReadCltFile(fp, nullptr));
    fclose(fp);
    EXPECT_EQ(2, manager.GetInt());
    char *rows = manager.GetCharString(4);
    EXPECT_STREQ("rows", rows);
    // The caller owns the array that GetCharString returned.
    delete[] rows;
}

TEST_F(KoPackTest, MakesAnArchiveOfAFolder)
{
    Write("src/a.txt", "alpha");
    Write("src/sub/b.txt", "bravo");
    Write("src/.skip", "hidden");
    ASSERT_EQ(0, Run({"ird", Path("Data/Pack/Pack"), Path("src")}));
    KoCIRD ird;
    ASSERT_EQ(1, ird.OpenIRD(Path("Data/Pack/Pack").c_str(), 1));
    EXPECT_EQ(1, ird.CheckListIntegrity());
    EXPECT_EQ(1, ird.CheckFileIntegrity());
    // Folders count as entries: a.txt, sub and sub\b.txt make 3, and .skip is left out.
    EXPECT_EQ(3, ird.GetTotalFileNum());
    EXPECT_EQ("alpha", ReadEntry(ird, "a.txt"));
    EXPECT_EQ("bravo", ReadEntry(ird, "sub\\b.txt"));
    ird.CloseIRD();

    ASSERT_EQ(0, Run({"ird", Path("Data/One/One"), Path("src"), "sub"}));
    ASSERT_EQ(1, ird.OpenIRD(Path("Data/One/One").c_str(), 1));
    // Only the named folder and the file in it: sub and sub\b.txt.
    EXPECT_EQ(2, ird.GetTotalFileNum());
    EXPECT_EQ("<none>", ReadEntry(ird, "a.txt"));
}

TEST_F(KoPackTest, RefusesBadCommands)
{
    // Wrong commands give 2: no command, an unknown one, and one operand too many for clt.
    // Well-formed commands whose input is missing give 1.
    EXPECT_EQ(2, Run({}));
    EXPECT_EQ(2, Run({"zip", "a", "b"}));
    EXPECT_EQ(2, Run({"clt", "a", "b", "c"}));
    EXPECT_EQ(1, Run({"clt", Path("missing"), Path("x.clt")}));
    EXPECT_EQ(1, Run({"ird", Path("A/A"), Path("missing")}));
}

namespace
{
// What the kopack program beside the test program prints on standard error, and its exit code.
std::pair<int, std::string> RunProgram(const ScratchDir &scratch, const std::string &args)
{
    // Found from the running test's own path, so the current folder does not matter.
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "kopack";
    const std::string output = scratch.File("stderr.txt");
    const int status = std::system((program + " " + args + " 2>" + output).c_str());
    std::ifstream in(output);
    // std::system returns a wait status, from which the exit code has to be extracted.
    return {WEXITSTATUS(status), std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
}
} // namespace

TEST_F(KoPackTest, ProgramPrintsOnlyItsOwnMessages)
{
    Write("in/a.txt", "hello");
    // Success: nothing at all, neither the log's banner nor its footer.
    auto [code, text] = RunProgram(m_scratch, Path("out") + " " + Path("in"));
    // Two paths without a command leave argc at 3, too few for either job.
    EXPECT_EQ(2, code); // no command
    EXPECT_EQ(0u, text.find("usage: kopack"));
    std::tie(code, text) = RunProgram(m_scratch, "ird " + Path("A") + " " + Path("in"));
    EXPECT_EQ(0, code);
    EXPECT_EQ("", text);
    // Failure: one line that says why.
    std::tie(code, text) = RunProgram(m_scratch, "ird " + Path("B") + " " + Path("missing"));
    EXPECT_EQ(1, code);
    // Compared whole, so a stray log line would fail the test.
    EXPECT_EQ("kopack: " + Path("missing") + " is not a folder\n", text);
    // Asked for, the library's log comes too.
    std::tie(code, text) = RunProgram(m_scratch, "-v clt " + Path("in/a.txt") + " " + Path("a.clt"));
    EXPECT_EQ(0, code);
    // The program removes "-v" before KoPackRun sees the arguments, so "clt" is again the first of
    // them.
    EXPECT_NE(std::string::npos, text.find("Logging Finished.")) << text;
}
