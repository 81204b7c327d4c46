// zovud-host controls and list --json, parsed by a real JSON parser
// (python3's), against what the compressor defines.
#include <cstdio>
#include <gtest/gtest.h>

#include "EndToEnd/HostToolRun.h"

using namespace hosttooltest;

namespace {

// Runs python3 on a JSON file with a script that prints lines; answers them
// ("" when the file does not parse: python3 then exits non-zero).
std::string Python(const std::string& i_jsonFile, const std::string& i_script, int* o_status)
{
    // The script lands beside the JSON file, so the scratch folder that holds the one removes the
    // other too if it clears itself, and a second call on the same JSON file overwrites the first
    // call's script. The unnamed stream closes at the end of its statement, which puts the whole
    // script on disk before python3 starts.
    const std::string script = i_jsonFile + ".py";
    std::ofstream(script) << "import json, sys\ndata = json.load(open(sys.argv[1]))\n" << i_script;
    // Single quotes keep a path with spaces in one piece, so neither path may hold a single quote
    // itself. Python's standard error is joined to its output: when a script raises, the caller
    // gets the traceback as text and can print it in the failed check.
    const std::string command = "python3 '" + script + "' '" + i_jsonFile + "' 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    // A line longer than the buffer arrives in pieces that the append joins again. With no pipe
    // the loop is skipped and the text stays empty.
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    // When popen fails, raw is -1, which does not count as a normal exit, so the caller sees -1 as
    // it does for a python3 ended by a signal.
    const int raw = pipe ? pclose(pipe) : -1;
    *o_status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

} // namespace

TEST(HostToolControls, CompressorControlsAsJson)
{
    ScratchFolder folder("zovud-controls");
    const HostRun run = RunZovudHost({"controls", "--type", "k4R1", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::ofstream(folder / "controls.json") << run.out;
    int status = 0;
    // One header line, then one line for each control with its fields joined by bars. The join
    // takes strings only, hence str() around the numbers and the flag. The fields joined bare,
    // such as minimum and maximum, must be strings in the JSON, or the script raises and the
    // status is not 0.
    const std::string lines = Python(folder / "controls.json",
                                     "print(data['typeID'], len(data['controls']))\n"
                                     "for c in data['controls']:\n"
                                     "    items = '/'.join(i['text'] for i in c['items'])\n"
                                     "    print('|'.join([str(c['number']), c['id'], c['name'], c['kind'],\n"
                                     "        c['minimum'] + '..' + c['maximum'], items, c['default'], c['unit'],\n"
                                     "        str(c['steps']), str(c['automatable'])]))\n",
                                     &status);
    ASSERT_EQ(status, 0) << lines;
    // A control without items leaves an empty field between two bars. Steps count both ends: 1.0
    // to 10.0 in tenths is 90 intervals, so 91 steps, and a switch has 2.
    EXPECT_EQ(lines,
              "k4R1 8\n"
              "1|comp|Compress|continuous|1.0..10.0||1.0||91|False\n"
              "2|atck|Attack|list|Fast..Slow|Fast/Medium/Slow|Fast||3|False\n"
              "3|rlse|Release|list|Fast..Slow|Fast/Medium/Slow|Fast||3|False\n"
              "4|ceil|Output|continuous|0.0 dB..31.0 dB||0.0 dB|dB|200|False\n"
              "5|limt|Limit|switch|Off..On|Off/On|Off||2|False\n"
              "6|blnd|Blend|continuous|0.0..100.0||100.0||1001|False\n"
              "7|schn|Sidechain|switch|Out..In|Out/In|In||2|False\n"
              "8|scls|Sidechain Listen|switch|Off..On|Off/On|Off||2|False\n");

    // The short names are the control's own; each item's value selects it.
    const std::string detail = Python(folder / "controls.json",
                                      "c = data['controls']\n"
                                      "print(c[0]['shortNames'][:2], c[7]['shortNames'][0])\n"
                                      "print(sorted(set(i['value'] for i in c[1]['items'])) == "
                                      "sorted(i['value'] for i in c[1]['items']))\n",
                                      &status);
    // The second line is True only when no two items share a value, as a set drops duplicates and
    // would come out shorter than the list. The status needs no check of its own here, since a
    // traceback would not match this text.
    EXPECT_EQ(detail, "['Comp', 'Com'] SdChnLstn\nTrue\n");
}

TEST(HostToolControls, TextListingAndTheTypesAsJson)
{
    const HostRun text = RunZovudHost({"controls", "--type", "eqAS"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.FirstLine(), "eqAS (nb7 EQ): 3 controls");
    // The range is 40.0 wide, which in tenths is 400 intervals and so 401 steps. The search is for
    // the whole line with its newline, wherever it stands in the listing.
    EXPECT_NE(text.out.find("1  bd00  Bass (Bas)  continuous  -20.0 .. 20.0  default 0.0  401 steps\n"),
              std::string::npos)
        << text.out;

    ScratchFolder folder("zovud-types");
    const HostRun run = RunZovudHost({"list", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::ofstream(folder / "types.json") << run.out;
    int status = 0;
    // The script walks the list in the order the host gives it, so the expected text below fixes
    // the relative order of these four types as well as their fields. Other types may come and go
    // without breaking it.
    const std::string lines = Python(folder / "types.json",
                                     "for t in data:\n"
                                     "    if t['typeID'] in ('eqAS', 'eqMS', 'k4R1', 'dlcr'):\n"
                                     "        print(t['typeID'], t['categories'], t['input'], t['output'],\n"
                                     "              t['sideChain'], t['does'], len(t['controls']))\n",
                                     &status);
    ASSERT_EQ(status, 0) << lines;
    EXPECT_EQ(lines,
              "eqAS ['equaliser'] mono mono None ['renders audio', 'has an editor'] 3\n"
              "eqMS ['equaliser'] mono mono None ['DSP card: writes its coefficient words, no audio', "
              "'has an editor'] 3\n"
              "k4R1 ['dynamics'] mono mono mono ['renders audio', 'has an editor'] 8\n"
              "dlcr [] LCR LCR None ['renders audio'] 0\n");

    // The controls that exist only with a tempo source (the tape delay's
    // tempo lock, host and card type alike) are listed and marked, as
    // controls --json marks them; no other control is.
    const std::string marking = "print(sorted({(t['typeID'], c['id']) for t in data for c in t['controls']\n"
                                "              if c['needsTempoSource']}))\n";
    // Sorting the set of pairs makes a list whose order does not depend on Python's hashing.
    EXPECT_EQ(Python(folder / "types.json", marking, &status), "[('wqM1', 'tlok'), ('wqR1', 'tlok')]\n");
    const HostRun tapeDelay = RunZovudHost({"controls", "--type", "wqR1", "--json"});
    ASSERT_EQ(tapeDelay.status, 0) << tapeDelay.err;
    // The marking script loops over a list of types, while controls --json gives a single object.
    // The brackets make that object a list of one, so the same script serves both.
    std::ofstream(folder / "wqR1.json") << "[" << tapeDelay.out << "]";
    EXPECT_EQ(Python(folder / "wqR1.json", marking, &status), "[('wqR1', 'tlok')]\n");
}
