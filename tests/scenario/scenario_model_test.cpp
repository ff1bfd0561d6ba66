// The colour cube, the hold time text and the editor's number rules.
#include "scenario/colour_cube.h"
#include "scenario/number_text.h"
#include "scenario/scenario_model.h"

#include <gtest/gtest.h>

namespace {

// Used in both directions: one test looks up the colour of the index, the other the index of the
// colour.
struct CubeCase
{
    int index;
    Rgb colour;
};

TEST(ColourCubeTest, IndexGivesItsColour)
{
    // The index is 36 * red + 6 * green + blue, with levels 0 to 5 that stand for 40, 83, 126,
    // 169, 212 and 255. Index 100 is 2 * 36 + 4 * 6 + 4, hence {126, 212, 212}.
    const CubeCase cases[] = {{0, {40, 40, 40}},      {1, {40, 40, 83}},    {36, {83, 40, 40}},
                              {100, {126, 212, 212}}, {144, {212, 40, 40}}, {215, {255, 255, 255}}};
    for (const CubeCase& entry : cases)
        EXPECT_EQ(entry.colour, CubeColour(entry.index)) << entry.index;
}

TEST(ColourCubeTest, AnyColourGivesTheIndexOfItsLevels)
{
    // The cases fit a component divided by 43 and rounded down: 42 is level 0, 43 is level 1, 85
    // is still 1 and 86 is 2. So {85, 43, 86} gives 36 + 6 + 2 = 44.
    const CubeCase cases[] = {{0, {0, 0, 0}},      {215, {255, 255, 255}}, {180, {255, 0, 0}},
                              {11, {42, 43, 255}}, {144, {200, 30, 30}},   {0, {42, 42, 42}},
                              {44, {85, 43, 86}}};
    for (const CubeCase& entry : cases)
        EXPECT_EQ(entry.index, CubeIndex(entry.colour))
            << int(entry.colour.red) << " " << int(entry.colour.green) << " "
            << int(entry.colour.blue);
}

TEST(ColourCubeTest, EveryIndexSurvivesTheRoundTrip)
{
    // Holds only in this direction. A colour between the levels does not come back: {200, 30, 30}
    // has index 144, whose colour is {212, 40, 40}.
    for (int index = 0; index < CUBE_COLOUR_COUNT; ++index)
        EXPECT_EQ(index, CubeIndex(CubeColour(index)));
}

TEST(FormatSecondsTest, DropsATrailingPointZero)
{
    const struct
    {
        // The value is brought to one decimal before a zero decimal is dropped, which is why 2.04
        // gives "2" and not "2.0".
        double seconds;
        const char* text;
    } cases[] = {{0.0, "0"},   {0.5, "0.5"},   {2.5, "2.5"},   {3.0, "3"},
                 {10.0, "10"}, {120.0, "120"}, {-2.5, "-2.5"}, {2.04, "2"}};
    for (const auto& entry : cases)
        EXPECT_EQ(entry.text, FormatSeconds(entry.seconds).utf8_string()) << entry.seconds;
}

TEST(NumberTextTest, WholeNumbersAreSignedDigitsThatFit32Bits)
{
    // Leading blanks and a sign are accepted, but anything after the digits is refused, even a
    // blank. The limit is 32 bits also where long is wider, so 2147483648 is refused.
    const struct
    {
        const char* text;
        bool whole;
        long value;
    } cases[] = {{"5", true, 5},           {"  -3", true, -3},
                 {"+7", true, 7},          {"0", true, 0},
                 {"", false, 0},           {" ", false, 0},
                 {"3x", false, 0},         {"2.5", false, 0},
                 {"5 ", false, 0},         {"2147483647", true, 2147483647L},
                 {"2147483648", false, 0}, {"-2147483648", true, -2147483648L},
                 {"abc", false, 0},        {"-", false, 0}};
    for (const auto& entry : cases) {
        long value = 0;
        EXPECT_EQ(entry.whole, ParseWholeNumber(entry.text, &value)) << entry.text;
        // For refused texts the value in the table is only a filler and is not compared.
        if (entry.whole) {
            EXPECT_EQ(entry.value, value) << entry.text;
        }
    }
}

TEST(NumberTextTest, RealNumbersAreDecimal)
{
    // strtod alone would accept "0x10", "inf" and "nan"; these rows require that they are refused.
    const struct
    {
        const char* text;
        bool real;
        double value;
    } cases[] = {{"2.5", true, 2.5}, {" 130", true, 130}, {"-1", true, -1},   {"1e1", true, 10},
                 {"abc", false, 0},  {"", false, 0},      {"2.5s", false, 0}, {"0x10", false, 0},
                 {"inf", false, 0},  {"nan", false, 0}};
    for (const auto& entry : cases) {
        double value = 0;
        EXPECT_EQ(entry.real, ParseRealNumber(entry.text, &value)) << entry.text;
        if (entry.real) {
            EXPECT_DOUBLE_EQ(entry.value, value) << entry.text;
        }
    }
}

TEST(NumberTextTest, LeadingNumberReadsLikeStrtol)
{
    EXPECT_EQ(3, LeadingNumber("3x"));
    EXPECT_EQ(-7, LeadingNumber(" -7"));
    // Without digits the result is 0, so a caller cannot tell "abc" or an empty text from a real
    // 0.
    EXPECT_EQ(0, LeadingNumber("abc"));
    EXPECT_EQ(0, LeadingNumber(""));
    EXPECT_EQ(800, LeadingNumber("800"));
}

TEST(ScenarioModelTest, NewSceneAndClearedScenarioHoldTheDefaults)
{
    Scene scene;
    EXPECT_EQ(1u, scene.rows.size());
    EXPECT_EQ(0, scene.fade);
    EXPECT_DOUBLE_EQ(0.0, scene.hold);
    EXPECT_EQ(DEFAULT_COLUMN_WIDTHS, scene.widths);
    EXPECT_TRUE(scene.ToColumnShown());

    Scenario scenario;
    // Scenes, inputs and a custom colour are all given other values first, so that Clear has
    // something to undo.
    scenario.scenes.push_back(scene);
    scenario.inputFunction = {-1, -2, -3, 5};
    scenario.customColours[0] = Rgb{1, 2, 3};
    scenario.Clear();
    EXPECT_TRUE(scenario.scenes.empty());
    EXPECT_EQ(DEFAULT_INPUT_FUNCTIONS, scenario.inputFunction);
    // Unlike the scenes, the custom colour still has a value after Clear; which value it is, the
    // test does not compare.
    EXPECT_TRUE(scenario.customColours[0].has_value());
    // The argument counts from 0 and the name from 1.
    EXPECT_EQ("Scene 3", DefaultSceneName(2).utf8_string());
}

TEST(ScenarioModelTest, RowWithoutColourHasTheIndexOfTheDefaultBackground)
{
    Scenario scenario;
    SceneRow row;
    // 215 is the last index, 5 * 36 + 5 * 6 + 5, the white {255, 255, 255}.
    EXPECT_EQ(215, scenario.ColourIndex(row));
    row.background = Rgb{0, 0, 0};
    EXPECT_EQ(0, scenario.ColourIndex(row));
}

} // namespace
