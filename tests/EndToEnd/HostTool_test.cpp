// The command-line host, run as a user runs it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the command-line host as a child process through the shell and checks its exit status and
// what it prints. Each test hands an argument string to RunHost, which sends both streams to
// temporary files and returns their text with the status in a Result. The tests then search that
// text or count pieces of it, so the expected lines and totals depend on the bundle that c_bundle
// names.
struct Result {
    // Stays -1 for a run that did not exit normally, which matches none of the statuses expected
    // below.
    int status = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as empty text, not as an error.
std::string Slurp(const std::filesystem::path& i_path)
{
    std::ifstream in(i_path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The arguments reach the shell as they stand, so a caller must quote a path that holds spaces.
Result RunHost(const std::string& i_arguments)
{
    // The process id keeps test programs running side by side apart; runs within one process share
    // the names, so they must follow one another.
    const auto base = std::filesystem::temp_directory_path() / ("zovud-host-test-" + std::to_string(getpid()));
    const std::string command = std::string("'") + ZOVUD_HOST_EXE + "' " + i_arguments + " >'" + base.string() +
                                ".out' 2>'" + base.string() + ".err'";
    Result result;
    const int raw = std::system(command.c_str());
    // system() answers a wait status, not the exit code itself, so the code has to be unpacked.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = Slurp(base.string() + ".out");
    result.err = Slurp(base.string() + ".err");
    std::filesystem::remove(base.string() + ".out");
    std::filesystem::remove(base.string() + ".err");
    return result;
}

int CountOf(const std::string& i_text, const std::string& i_part)
{
    int n = 0;
    // The search resumes one character on, so overlapping matches count: "aa" is found twice in
    // "aaa".
    for (size_t at = i_text.find(i_part); at != std::string::npos; at = i_text.find(i_part, at + 1))
        ++n;
    return n;
}

// The trailing space lets a command be appended directly.
const std::string c_bundle = std::string("--bundle '") + ZOVUD_BUNDLE_DIR + "' ";

} // namespace

TEST(ZovudHost, ListShowsOneLinePerType)
{
    const Result result = RunHost(c_bundle + "list");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(CountOf(result.out, "\n"), 16);
    EXPECT_NE(result.out.find("wqR1  wqX3  Klvy  host-CPU"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("wqM1  wqX3  Klvy  DSP card"), std::string::npos);
    EXPECT_NE(result.out.find("dlcr  dmcm  KLVY  host-CPU    Kelvoy Thank You"), std::string::npos);
    EXPECT_NE(result.out.find("format 2 (3 ch)"), std::string::npos);
    EXPECT_NE(result.out.find("piA1  qkbx  KLVY  AudioSuite  Kelvoy HPX"), std::string::npos);
    EXPECT_EQ(result.out.find("qj1M"), std::string::npos);
    // Case matters here: 14 lines with KLVY and the two with Klvy make up the 16.
    EXPECT_EQ(CountOf(result.out, "  KLVY  "), 14);
    EXPECT_TRUE(result.err.empty());
}

TEST(ZovudHost, ListJsonHoldsTheSameTypes)
{
    const Result result = RunHost(c_bundle + "list --json");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.front(), '[');
    EXPECT_EQ(CountOf(result.out, "\"typeID\": "), 16);
    EXPECT_EQ(CountOf(result.out, "\"manufacturerID\": \"Klvy\""), 2);
    EXPECT_NE(result.out.find("{\"typeID\": \"ixT1\", \"productID\": \"ixor\", \"manufacturerID\": \"KLVY\", "
                              "\"kind\": \"DSP card\", \"name\": \"Kelvoy Ix:Ornel\""),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("\"inputChannels\": 3, \"outputChannels\": 3"), std::string::npos);
}

TEST(ZovudHost, ErrorsAreOneLineAndAFailingStatus)
{
    // Status 2 goes with a mistake in the command line, 1 with a bundle that is not there.
    const struct {
        std::string arguments;
        int status;
        const char* says;
    } table[] = {
        {"", 2, "no command"},
        {c_bundle + "frobnicate", 2, "unknown command 'frobnicate'"},
        {c_bundle + "list --yaml", 2, "unknown option '--yaml'"},
        {"--colour list", 2, "unknown option '--colour'"},
        {"--bundle /no/such/bundle list", 1, "no bundle at /no/such/bundle"},
    };
    for (const auto& row : table) {
        const Result result = RunHost(row.arguments);
        EXPECT_EQ(result.status, row.status) << row.arguments;
        EXPECT_EQ(CountOf(result.err, "\n"), 1) << result.err;
        EXPECT_NE(result.err.find(row.says), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty()) << result.out;
    }
}
