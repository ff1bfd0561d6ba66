// The printed report of a scenario: the exact HTML of the body and of the
// page header, with every text from a file, a file name or the user escaped.
#include "scenario/scenario_report.h"
#include "tests/scenario/scenario_rows.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Head row of a scene's table. The expected strings below repeat it once for each scene, even
// where no row follows. Being a std::string, it lets the literals on both sides be joined with +.
const std::string HEAD =
    "<table width='100%' cellpadding=1 cellspacing=0><tr><td "
    "width='10%'><b>From</b></td><td width='10%'><b>To</b></td><td "
    "width='10%'><b>Colour</b></td><td width='10%'><b>Blink</b></td><td><b>"
    "Description</b></td></tr>";

SceneRow BlankRow()
{
    return SceneRow();
}

// The defaults of 0 and 0.0 print as "Fade: 0, Hold: 0.0 s", which is why most expected texts end
// that way.
Scene MakeScene(const wxString& name, std::vector<SceneRow> rows, int fade = 0, double hold = 0.0)
{
    Scene scene;
    scene.name = name;
    scene.rows = std::move(rows);
    scene.fade = fade;
    scene.hold = hold;
    return scene;
}

Scenario WithScenes(std::vector<Scene> scenes)
{
    Scenario scenario;
    scenario.scenes = std::move(scenes);
    return scenario;
}

// The file is the path as handed to the report; an empty one gives the title "[Untitled]". The
// name becomes part of the test's name, so it must be unique and hold just letters, digits or
// underscores.
struct ReportCase
{
    const char* name;
    Scenario scenario;
    wxString file;
    std::string expected;
};

// GoogleTest finds this by the argument's namespace and prints the name when a case fails, instead
// of the bytes of the struct.
void PrintTo(const ReportCase& report, std::ostream* out)
{
    *out << report.name;
}

// The report writes a colour as two hex digits per channel: 255 is ff and 40 is 28, so RED is
// expected as #ff2828 and DARK as #282828.
const Rgb RED{255, 40, 40};
const Rgb DARK{40, 40, 40};

// Each case holds the whole page, so a stray blank or tag fails it. In the stripes case the second
// of four rows is blank and left out, yet the fourth is shaded: the stripe follows the row's
// position in the scene. Counted by printed rows, "3" would be shaded instead.
std::vector<ReportCase> ReportCases()
{
    std::vector<ReportCase> cases;

    // A blank row prints no table row, so the table closes right after its head.
    cases.push_back({"Untitled", WithScenes({MakeScene("Scene 1", {BlankRow()})}), "",
                     "<html><body><h1>[Untitled]</h1><h2>Scene: Scene 1</h2>" + HEAD +
                         "</table><p>Fade: 0, Hold: 0.0 s<hr></body></html>"});

    cases.push_back(
        {"PathKeepsOnlyTheFileName",
         WithScenes(
             {MakeScene("Intro", {Row("1", "4", RED, "0", "front row"), BlankRow()}, 10, 2.5),
              MakeScene("Finale", {Row("7", "", DARK, "14", "all dark")}, 216, 120.0)}),
         "/home/light/shows/gala night.cfg",
         "<html><body><h1>gala night.cfg</h1><h2>Scene: Intro</h2>" + HEAD +
             "<tr><td>1</td><td>4</td><td bgcolor='#ff2828'>&nbsp;</td><td>0</td><td>front "
             "row</td></tr></table><p>Fade: 10, Hold: 2.5 s<hr><h2>Scene: Finale</h2>" +
             HEAD +
             "<tr><td>7</td><td></td><td bgcolor='#282828'>&nbsp;</td><td>14</td><td>all "
             "dark</td></tr></table><p>Fade: 216, Hold: 120.0 s<hr></body></html>"});

    // With no slash in the path there is nothing to cut, and the whole text is the title.
    cases.push_back({"FileNameWithoutDirectory", WithScenes({MakeScene("S", {BlankRow()})}),
                     "plain.cfg",
                     "<html><body><h1>plain.cfg</h1><h2>Scene: S</h2>" + HEAD +
                         "</table><p>Fade: 0, Hold: 0.0 s<hr></body></html>"});

    // A scene without printable rows keeps its heading, table head and fade line.
    cases.push_back({"OnlyBlankRowsLeaveAnEmptyTable",
                     WithScenes({MakeScene("Empty", {BlankRow(), BlankRow(), BlankRow()}, 5, 1.0)}),
                     "",
                     "<html><body><h1>[Untitled]</h1><h2>Scene: Empty</h2>" + HEAD +
                         "</table><p>Fade: 5, Hold: 1.0 s<hr></body></html>"});

    // A row whose colour alone was set is blank too: the colour is no text.
    cases.push_back(
        {"BlankRowsStillCountForTheStripes",
         WithScenes(
             {MakeScene("Stripes", {Row("1", "", RED, "0", ""), Row("", "", RED, "", ""),
                                    Row("3", "", RED, "1", ""), Row("4", "", RED, "2", "")})}),
         "",
         "<html><body><h1>[Untitled]</h1><h2>Scene: Stripes</h2>" + HEAD +
             "<tr><td>1</td><td></td><td bgcolor='#ff2828'>&nbsp;</td><td>0</td><td></td></tr>"
             "<tr><td>3</td><td></td><td bgcolor='#ff2828'>&nbsp;</td><td>1</td><td></td></tr>"
             "<tr bgcolor='#f0f0f0'><td>4</td><td></td><td bgcolor='#ff2828'>&nbsp;</td><td>2</"
             "td><td></td></tr></table><p>Fade: 0, Hold: 0.0 s<hr></body></html>"});

    // Text in any one cell is enough to print a row; the empty cells still get their td so that
    // the columns stay aligned.
    cases.push_back({"DescriptionOnlyRow",
                     WithScenes({MakeScene("Notes", {Row("", "", DARK, "", "only words")})}), "",
                     "<html><body><h1>[Untitled]</h1><h2>Scene: Notes</h2>" + HEAD +
                         "<tr><td></td><td></td><td bgcolor='#282828'>&nbsp;</td><td></td><td>only "
                         "words</td></tr></table><p>Fade: 0, Hold: 0.0 s<hr></body></html>"});

    // A row without its own colour takes the scenario's default background. 236, 235, 10 gives
    // #eceb0a, where the last channel also shows that a single hex digit is padded with a zero.
    Scenario ownDefault = WithScenes({MakeScene("Plain", {Row("2", "", std::nullopt, "", "")})});
    ownDefault.defaultBackground = Rgb{236, 235, 10};
    cases.push_back({"ColourCellWithoutItsOwnColour", ownDefault, "",
                     "<html><body><h1>[Untitled]</h1><h2>Scene: Plain</h2>" + HEAD +
                         "<tr><td>2</td><td></td><td bgcolor='#eceb0a'>&nbsp;</td><td></td><td></"
                         "td></tr></table><p>Fade: 0, Hold: 0.0 s<hr></body></html>"});

    // Tabs, line ends and blanks go at both ends of a cell, while the double blank inside the
    // description stays. The second row holds nothing but white space, so it counts as blank.
    cases.push_back({"WhiteSpaceAroundCellsIsDropped",
                     WithScenes({MakeScene(
                         "Blanks", {Row("  3 ", "\t5\t", RED, " 2\n", "  two  words inside \r\n"),
                                    Row("   ", " ", std::nullopt, "\t", " \n ")})}),
                     "",
                     "<html><body><h1>[Untitled]</h1><h2>Scene: Blanks</h2>" + HEAD +
                         "<tr><td>3</td><td>5</td><td bgcolor='#ff2828'>&nbsp;</td><td>2</td><td>"
                         "two  words inside</td></tr></table><p>Fade: 0, Hold: 0.0 s<hr></body>"
                         "</html>"});

    // The ampersands are escaped once, not again inside the entities made for the other signs.
    // Unescaped, the description would close the table early. The directory "<dir>" is cut off
    // with the path and appears nowhere.
    cases.push_back(
        {"TextsFromFilesAndUsersAreEscaped",
         WithScenes({MakeScene("<img src=x> & \"quotes\" 'too'",
                               {Row("<b>", "1&2", RED, "'3'", "</table><p>Tom & \"Jerry\"")})}),
         "/tmp/<dir>/a&b \"c\" 'd'.cfg",
         "<html><body><h1>a&amp;b &quot;c&quot; &#39;d&#39;.cfg</h1><h2>Scene: &lt;img src=x&gt; "
         "&amp; &quot;quotes&quot; &#39;too&#39;</h2>" +
             HEAD +
             "<tr><td>&lt;b&gt;</td><td>1&amp;2</td><td bgcolor='#ff2828'>&nbsp;</td><td>&#39;3&#"
             "39;</td><td>&lt;/table&gt;&lt;p&gt;Tom &amp; &quot;Jerry&quot;</td></tr></"
             "table><p>Fade: 0, Hold: 0.0 s<hr></body></html>"});

    // Without scenes the page is just its title, with no table and no rule.
    cases.push_back(
        {"NoScenes", WithScenes({}), "", "<html><body><h1>[Untitled]</h1></body></html>"});

    return cases;
}

class ScenarioReportTest : public ::testing::TestWithParam<ReportCase>
{
};

TEST_P(ScenarioReportTest, IsTheExactHtml)
{
    const ReportCase& report = GetParam();
    // Both sides are compared as UTF-8 bytes, so the result does not depend on the locale.
    EXPECT_EQ(report.expected, BuildScenarioReport(report.scenario, report.file).utf8_string());
}

INSTANTIATE_TEST_SUITE_P(Cases, ScenarioReportTest, ::testing::ValuesIn(ReportCases()),
                         [](const ::testing::TestParamInfo<ReportCase>& info) {
                             return std::string(info.param.name);
                         });

// The parameterised cases run under the name Cases/ScenarioReportTest, so this plain test forms a
// suite of its own. Letters beyond ASCII must come out as UTF-8, not as entities. FromUTF8 is
// needed because wxString otherwise decodes a plain char string by the current locale.
TEST(ScenarioReportTest, NonAsciiTextPassesUnchanged)
{
    const Scenario scenario = WithScenes({MakeScene(
        wxString::FromUTF8("Bühne – Ünd"), {Row("1", "", RED, "", wxString::FromUTF8("Café"))})});
    const std::string html =
        BuildScenarioReport(scenario, wxString::FromUTF8("/x/Szenen größer.cfg")).utf8_string();
    EXPECT_NE(std::string::npos, html.find("<h1>Szenen größer.cfg</h1>"));
    EXPECT_NE(std::string::npos, html.find("<h2>Scene: Bühne – Ünd</h2>"));
    EXPECT_NE(std::string::npos, html.find("<td>Café</td>"));
}

// The title is given as it must appear in the header, already escaped.
struct HeaderCase
{
    const char* name;
    wxString file;
    std::string title;
};

void PrintTo(const HeaderCase& header, std::ostream* out)
{
    *out << header.name;
}

class ScenarioReportHeaderTest : public ::testing::TestWithParam<HeaderCase>
{
};

// wxWidgets' HTML printing replaces @PAGENUM@ and @PAGESCNT@ on each page, so these two must reach
// it unescaped while the signs of the title must not.
TEST_P(ScenarioReportHeaderTest, HoldsTheTitleAndThePageFields)
{
    const HeaderCase& header = GetParam();
    EXPECT_EQ("<table width='100%' cellpadding=0 cellspacing=0><tr><td align='left'>" +
                  header.title +
                  "</td><td align='right'>page @PAGENUM@ of @PAGESCNT@</td></tr></table><hr>",
              ScenarioReportHeader(header.file).utf8_string());
}

// Unlike the report's heading, the page header shows the whole path, so the directories need
// escaping too. An at sign becomes &#64;, which still prints as one but no longer matches a field.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScenarioReportHeaderTest,
    ::testing::Values(
        HeaderCase{"Untitled", "", "Lumidrop scenario - [Untitled]"},
        HeaderCase{"WholePath", "/home/light/shows/gala night.cfg",
                   "Lumidrop scenario - /home/light/shows/gala night.cfg"},
        HeaderCase{
            "Escaped", "/tmp/<b>/Tom & \"Jerry\" 'x'.cfg",
            "Lumidrop scenario - /tmp/&lt;b&gt;/Tom &amp; &quot;Jerry&quot; &#39;x&#39;.cfg"},
        // The printing would put the page number in place of a field name.
        HeaderCase{"AtSignsAreNoFields", "/tmp/@PAGENUM@/me@home.cfg",
                   "Lumidrop scenario - /tmp/&#64;PAGENUM&#64;/me&#64;home.cfg"}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

} // namespace
