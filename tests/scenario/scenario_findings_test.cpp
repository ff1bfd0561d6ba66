// What reading a scenario file notices, line by line, and that noticing it
// changes nothing about what is read.
#include "scenario/scenario_reader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// One line per finding: "LINE: [Section] key: what".
std::string Findings(const std::string& text)
{
    // ReadScenarioText fills the list through its optional third argument. The expectation sits
    // inside the helper, so a refused text fails the calling test, but the listing is still built
    // and compared.
    Scenario scenario;
    ScenarioFindings findings;
    EXPECT_TRUE(ReadScenarioText(text, scenario, &findings));
    std::string listed;
    for (const ScenarioFinding& finding : findings) {
        listed += std::to_string(finding.line) + ": [" + finding.section + "]";
        // A finding about a whole section has an empty key, and one outside any section has an
        // empty section name, so the listing can hold "7: [Scene1]: ..." as well as "1: [] stray:
        // ...".
        if (!finding.key.empty())
            listed += " " + finding.key;
        listed += ": " + finding.what + "\n";
    }
    return listed;
}

struct FindingCase
{
    const char* name;
    const char* file;
    // The complete expected listing, in file order with lines counted from 1, so one finding too
    // many fails the case just as a missing one does. An empty text means that nothing is noticed.
    const char* findings;
};

// The received values in these texts are what is left in one byte: fade 300 gives 300 - 256 = 44
// and fade -1 gives 255. Hold counts half seconds, so 130 s is 260, which leaves 4, and 121 s is
// 242. The reported board numbers lose multiples of 128: 129 and 16385 both become 1, and 1-128
// becomes 1 to 0, which selects nothing. Board 300 stands in the same file without a finding, so a
// number is not reported just for being above 128.
const FindingCase FINDING_CASES[] = {
    {"clean file",
     "# Lumidrop scenario\n[Scene1]\nname=A\nfade=216\nhold=120.0\nto-column=1\n"
     "columns=40 40 42 40 300\nrange1=1:4; 180; 14; x\n[Inputs]\ninput1=0\n"
     "[Palette]\ncolour16=1 2 3\n",
     ""},
    {"range with To below From ends the rows and loses the later ones",
     "[Scene1]\nname=A\nrange1=1:1; 0; 0\nrange2=3:1; 5; 0\nrange3=4:4; 0; 0\nrange4=5:5; 0; 0\n",
     "4: [Scene1] range2: To 1 below From 3: the scene's rows end here, and 2 later ranges are "
     "not read\n"},
    {"bad ranges of each kind",
     "[Scene1]\nname=A\nrange1=0:1; 0; 0\n[Scene2]\nname=B\nrange1=3; 5; 0\n[Scene3]\nname=C\n"
     "range1=2:2; 216; 0\n[Scene4]\nname=D\nrange1=1:99999999999; 0; 0\n[Scene5]\nname=E\n"
     "range1=front\n",
     "3: [Scene1] range1: From 0 below 1: the scene's rows end here\n"
     "6: [Scene2] range1: no \":To\" after From 3: the scene's rows end here\n"
     "9: [Scene3] range1: colour 216 outside the cube 0 to 215: the scene's rows end here\n"
     "12: [Scene4] range1: a number does not fit 32 bits: the scene's rows end here\n"
     "15: [Scene5] range1: no range (From:To; colour; blink): the scene's rows end here\n"},
    {"a missing range is named at the first range it loses",
     "[Scene1]\nname=A\nrange1=1:1; 0; 0\nrange3=3:3; 0; 0\n",
     "4: [Scene1] range2: missing: the scene's rows end here, and 1 later range is not read\n"},
    {"values the editor warns about, with what the boards receive",
     "[Scene1]\nname=A\nfade=300\nhold=130\nrange1=1:1; 0; 20\nrange2=2:2; 0; 241\n"
     "range3=3:3; 0; -2\n",
     "3: [Scene1] fade: fade 300 outside 0 to 216: the boards receive 44\n"
     "4: [Scene1] hold: hold 130 s outside 0 to 120 s: the boards receive the hold byte 4\n"
     "5: [Scene1] range1: blink 20 above 14: the boards receive 20\n"
     "6: [Scene1] range2: blink 241 above 14: the boards receive 241 (0xf1), which they take as "
     "a command byte\n"
     "7: [Scene1] range3: blink -2 below 0: the row does not blink\n"},
    {"values that are no numbers", "[Scene1]\nname=A\nfade=12x\nhold=abc\n",
     "3: [Scene1] fade: not a whole number: the fade is 0\n"
     "4: [Scene1] hold: not a number: the hold time is 0\n"},
    {"fade and hold bytes the boards take as command bytes",
     "[Scene1]\nname=A\nfade=-1\nhold=121\n",
     "3: [Scene1] fade: fade -1 outside 0 to 216: the boards receive 255 (0xff), which they take "
     "as a command byte\n"
     "4: [Scene1] hold: hold 121 s outside 0 to 120 s: the boards receive the hold byte 242 "
     "(0xf2), which they take as a command byte\n"},
    {"ranges the select message cannot carry",
     "[Scene1]\nname=A\nrange1=129:129; 0; 0\nrange2=16385:16385; 0; 0\nrange3=1:128; 0; 0\n"
     "range4=300:300; 0; 0\n",
     "3: [Scene1] range1: the select message cannot carry board 129: the boards select board 1\n"
     "4: [Scene1] range2: the select message cannot carry board 16385: the boards select board "
     "1\n"
     "5: [Scene1] range3: the select message cannot carry boards 1-128: the boards select no "
     "board\n"},
    {"sections and keys that are never read",
     "stray=1\n[Scene1]\nname=A\nName=B\ncolour=3\nrange0=1:1; 0; 0\n[scene1]\nname=C\n"
     "[Scene65]\nname=D\n[Notes]\nx=1\n[Scene3]\nfade=2\n[Inputs]\ninput5=1\n[Palette]\n"
     "colour17=1 1 1\n[broken\n",
     "1: [] stray: outside any section: ignored\n"
     "4: [Scene1] Name: duplicate key: the one at line 3 is read, this one is ignored\n"
     "5: [Scene1] colour: key the program ignores\n"
     "6: [Scene1] range0: key the program ignores\n"
     "7: [Scene1]: duplicate section: the one at line 2 is read, this one is ignored\n"
     "9: [Scene65]: scenes past the 64th are not read\n"
     "11: [Notes]: section the program ignores\n"
     "13: [Scene3] name: no name: the scene is not read\n"
     "16: [Inputs] input5: key the program ignores\n"
     "18: [Palette] colour17: key the program ignores\n"
     "19: []: section header without \"]\": the lines after it are ignored\n"},
};

class ScenarioFindingsTest : public ::testing::TestWithParam<FindingCase>
{
};

TEST_P(ScenarioFindingsTest, ListsWhatTheReadNotices)
{
    // One side is a C string and the other a std::string, so the contents are compared, not the
    // pointers.
    EXPECT_EQ(GetParam().findings, Findings(GetParam().file));
}

INSTANTIATE_TEST_SUITE_P(Files, ScenarioFindingsTest, ::testing::ValuesIn(FINDING_CASES),
                         [](const ::testing::TestParamInfo<FindingCase>& info) {
                             // gtest accepts only letters, digits and underscores here and needs
                             // each name once per suite. Two case names that differ only in blanks
                             // or punctuation would clash after the replacement.
                             std::string name;
                             // The cast in the loop is needed because isalnum is undefined for the
                             // negative values a plain char may hold.
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

std::string ManyRanges(int count)
{
    std::string text = "[Scene1]\nname=A\n";
    for (int k = 1; k <= count; ++k)
        text += "range" + std::to_string(k) + "=1:1; 0; 0\n";
    return text;
}

// Rows past the 512th are read and shown but never saved.
TEST(ScenarioFindings, RowsPastTheLastSavedOne)
{
    EXPECT_EQ("", Findings(ManyRanges(512)));
    // The rows past the limit share one finding, placed at the first of them: 514 - 512 = 2 rows,
    // named at range513.
    EXPECT_EQ("515: [Scene1] range513: 2 rows past the 512th will not be saved\n",
              Findings(ManyRanges(514)));
}

// Line numbers count line feeds, also in lines longer than the pieces
// the file is read in.
TEST(ScenarioFindings, LinesCountedAcrossLongLines)
{
    const std::string text = "[Scene1]\nname=" + std::string(1200, 'x') + "\nfade=999\n";
    EXPECT_EQ("3: [Scene1] fade: fade 999 outside 0 to 216: the boards receive 231\n",
              Findings(text));
}

TEST(ScenarioFindings, AskingForThemReadsTheSameScenario)
{
    // Picked by position: index 2 is the case with bad ranges of each kind. A case inserted before
    // it in the table changes what this test reads.
    const std::string text = FINDING_CASES[2].file;
    Scenario plain;
    Scenario checked;
    ScenarioFindings findings;
    ASSERT_TRUE(ReadScenarioText(text, plain));
    ASSERT_TRUE(ReadScenarioText(text, checked, &findings));
    // Fatal on a mismatch, because the loop below uses the same index for both lists of scenes.
    ASSERT_EQ(plain.scenes.size(), checked.scenes.size());
    for (std::size_t s = 0; s < plain.scenes.size(); ++s) {
        EXPECT_EQ(plain.scenes[s].name, checked.scenes[s].name);
        EXPECT_EQ(plain.scenes[s].rows.size(), checked.scenes[s].rows.size());
    }
    // Shows that the checked read really had something to notice; with a clean text the comparison
    // above would prove little.
    EXPECT_FALSE(findings.empty());
}

} // namespace
