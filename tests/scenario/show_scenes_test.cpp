// The scenes and rows of the show changed without a window: what each change
// does to the model, what the views are told, the modified mark, and the
// inputs that follow the scene they were given.
#include "scenario/edit.h"
#include "scenario/scenario_writer.h"
#include "scenario/show.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Records the notices of the show in order: scene changes as text, and the
// mark at each change of it.
class RecordingView : public ShowView
{
public:
    explicit RecordingView(const Show& watched) : show(watched) { }
    void ShowChanged() override { notices.push_back(show.IsModified() ? "mark" : "clear"); }
    void ScenesChanged(const SceneChange& change) override
    {
        static const char* const NAMES[] = {"inserted", "removed", "swapped",  "renamed",
                                            "replaced", "rows in", "rows out", "rows swapped",
                                            "row",      "times",   "settings", "scenario replaced"};
        notices.push_back(std::string(NAMES[static_cast<int>(change.kind)]) + " " +
                          std::to_string(change.scene) + " " + std::to_string(change.other) + " " +
                          std::to_string(change.row) + " " + std::to_string(change.otherRow));
    }

    const Show& show;
    std::vector<std::string> notices;
};

SceneRow Row(const wxString& from, const wxString& description, std::optional<Rgb> colour)
{
    SceneRow row;
    // A row with a colour has a single space in its colour cell and a row without one has an empty
    // cell; the colour itself is in the background.
    row.cells = {from, "", colour ? wxString(" ") : wxString(), "", description};
    row.background = colour;
    return row;
}

std::string Utf8(const wxString& text)
{
    return text.utf8_string();
}

// The edit applied: whether it changed the show.
bool Done(Show& show, const Edit& edit)
{
    return !show.Apply(edit).IsNone();
}

// The position of the scene an edit added; -1 when it added none.
int Added(Show& show, const Edit& edit)
{
    const Edit inverse = show.Apply(edit);
    return inverse.IsNone() ? -1 : inverse.scene;
}

// The names of the scenes in order, one text.
std::string Names(const Scenario& scenario)
{
    std::string names;
    for (const Scene& scene : scenario.scenes)
        names += (names.empty() ? "" : ",") + Utf8(scene.name);
    return names;
}

class ShowScenesTest : public ::testing::Test
{
protected:
    // Registered before any scenes are made, so the set-up below causes notices too and has to
    // clear them.
    void SetUp() override { show.AddView(view); }

    // Scenes A, B, C, ... each with one row of its own, its own fade and
    // hold and its own widths, then its empty row; not modified.
    void Scenes(int count)
    {
        show.scenario.scenes.clear();
        // The values follow from the position, so a test can tell which scene it has. Position 2
        // gives scene C with "3" in its first cell, fade 12, hold 3.5 and a first width of 42.
        for (int position = 0; position < count; ++position) {
            Scene scene;
            scene.name = wxString(static_cast<char>('A' + position));
            scene.rows = {
                Row(wxString::Format("%d", position + 1), scene.name, CubeColour(position)),
                SceneRow()};
            scene.fade = 10 + position;
            scene.hold = 1.5 + position;
            scene.widths = {40 + position, 40, 42, 40, 300};
            show.scenario.scenes.push_back(scene);
        }
        // Clearing the mark tells the view even when it was clear already, so the notices are
        // emptied after it and not before.
        show.SetModified(false);
        view.notices.clear();
    }

    // The checked access throws for a position that does not exist, where plain indexing would
    // read past the end.
    Scene& SceneAt(int position) { return show.scenario.scenes.at(position); }

    // Has to stand above view, which is initialised with a reference to it.
    Show show;
    RecordingView view{show};
};

// --- Scenes -----------------------------------------------------------------

TEST_F(ShowScenesTest, AddAppendsAnEmptySceneUpToSixtyFour)
{
    Scenes(2);
    EXPECT_EQ(2, Added(show, Edit::AddScene("scene 3", true)));
    const Scene& added = SceneAt(2);
    EXPECT_EQ("scene 3", Utf8(added.name));
    ASSERT_EQ(1u, added.rows.size());
    EXPECT_TRUE(added.rows[0].IsEmpty());
    EXPECT_FALSE(added.rows[0].background);
    EXPECT_EQ(0, added.fade);
    EXPECT_EQ(0.0, added.hold);
    EXPECT_EQ((std::array<int, COLUMN_COUNT>{40, 0, 42, 40, 300}), added.widths);
    EXPECT_EQ((std::vector<std::string>{"inserted 2 -1 -1 -1", "mark"}), view.notices);

    EXPECT_EQ(3, Added(show, Edit::AddScene("", false)));
    EXPECT_EQ("Scene 4", Utf8(SceneAt(3).name));
    EXPECT_EQ(DEFAULT_COLUMN_WIDTHS, SceneAt(3).widths);

    while (show.scenario.scenes.size() < MAX_SCENES)
        Added(show, Edit::AddScene("more", false));
    show.SetModified(false);
    view.notices.clear();
    EXPECT_EQ(-1, Added(show, Edit::AddScene("65th", false)));
    EXPECT_EQ(-1, Added(show, Edit::DuplicateScene(0, "65th", false)));
    EXPECT_EQ(static_cast<size_t>(MAX_SCENES), show.scenario.scenes.size());
    EXPECT_FALSE(show.IsModified());
    EXPECT_TRUE(view.notices.empty());
}

TEST_F(ShowScenesTest, DuplicateCopiesRowsFadeAndHoldButNotTheWidths)
{
    Scenes(2);
    SceneAt(0).rows = {Row("1", "one", CubeColour(180)), Row("2", "two", std::nullopt),
                       Row("3", "three", CubeColour(5)), SceneRow()};
    SceneAt(0).widths = {55, 0, 42, 60, 200};

    EXPECT_EQ(2, Added(show, Edit::DuplicateScene(0, "Copy", true)));
    const Scene& source = SceneAt(0);
    const Scene& copy = SceneAt(2);
    EXPECT_EQ("Copy", Utf8(copy.name));
    ASSERT_EQ(4u, copy.rows.size());
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(source.rows[row].cells, copy.rows[row].cells) << row;
        EXPECT_EQ(source.rows[row].background, copy.rows[row].background) << row;
    }
    EXPECT_TRUE(copy.rows[3].IsEmpty());
    EXPECT_EQ(10, copy.fade);
    EXPECT_EQ(1.5, copy.hold);
    EXPECT_EQ((std::array<int, COLUMN_COUNT>{40, 0, 42, 40, 300}), copy.widths);
    EXPECT_EQ((std::vector<std::string>{"inserted 2 -1 -1 -1", "mark"}), view.notices);
    EXPECT_EQ(3, Added(show, Edit::DuplicateScene(0, "", false)));
    EXPECT_EQ("Scene 4", Utf8(SceneAt(3).name));
    EXPECT_EQ(DEFAULT_COLUMN_WIDTHS, SceneAt(3).widths);

    // A filled last row, as moving the empty row up leaves it, is copied
    // too, and the copy still ends with an empty row.
    SceneAt(0).rows = {SceneRow(), Row("4", "last", CubeColour(1))};
    const int position = Added(show, Edit::DuplicateScene(0, "Again", false));
    ASSERT_EQ(3u, SceneAt(position).rows.size());
    EXPECT_TRUE(SceneAt(position).rows[0].IsEmpty());
    EXPECT_EQ("last", Utf8(SceneAt(position).rows[1].Text(COLUMN_DESCRIPTION)));
    EXPECT_TRUE(SceneAt(position).rows[2].IsEmpty());
}

TEST_F(ShowScenesTest, RemoveMovesTheLaterScenesForwardWithTheirValues)
{
    Scenes(4);
    ASSERT_TRUE(Done(show, Edit::DeleteScene(1)));
    EXPECT_EQ("A,C,D", Names(show.scenario));
    EXPECT_EQ(12, SceneAt(1).fade);
    EXPECT_EQ(3.5, SceneAt(1).hold);
    EXPECT_EQ("3", Utf8(SceneAt(1).rows[0].Text(COLUMN_FROM)));
    EXPECT_EQ(42, SceneAt(1).widths[COLUMN_FROM]);
    EXPECT_EQ(13, SceneAt(2).fade);
    EXPECT_EQ((std::vector<std::string>{"removed 1 -1 -1 -1", "mark"}), view.notices);

    // What a save writes: three scenes.
    const std::string text = ScenarioText(show.scenario);
    EXPECT_NE(std::string::npos, text.find("[Scene3]\nname=D\n"));
    EXPECT_EQ(std::string::npos, text.find("[Scene4]"));
}

TEST_F(ShowScenesTest, SwapExchangesScenesButTheWidthsStayWithThePosition)
{
    Scenes(3);
    SceneAt(1).widths[COLUMN_TO] = 0;
    SceneAt(1).rows.insert(SceneAt(1).rows.begin(), Row("8", "extra", CubeColour(9)));
    ASSERT_TRUE(Done(show, Edit::SwapScenes(1, 0)));
    EXPECT_EQ("B,A,C", Names(show.scenario));
    EXPECT_EQ(11, SceneAt(0).fade);
    EXPECT_EQ(2.5, SceneAt(0).hold);
    EXPECT_EQ(3u, SceneAt(0).rows.size());
    EXPECT_EQ("extra", Utf8(SceneAt(0).rows[0].Text(COLUMN_DESCRIPTION)));
    EXPECT_EQ(10, SceneAt(1).fade);
    EXPECT_EQ(1.5, SceneAt(1).hold);
    EXPECT_EQ(2u, SceneAt(1).rows.size());
    EXPECT_EQ((std::array<int, COLUMN_COUNT>{40, 40, 42, 40, 300}), SceneAt(0).widths);
    EXPECT_EQ((std::array<int, COLUMN_COUNT>{41, 0, 42, 40, 300}), SceneAt(1).widths);
    EXPECT_EQ((std::vector<std::string>{"swapped 1 0 -1 -1", "mark"}), view.notices);
}

TEST_F(ShowScenesTest, RenameChangesOnlyTheName)
{
    Scenes(2);
    ASSERT_TRUE(Done(show, Edit::RenameScene(1, "Finale")));
    EXPECT_EQ("A,Finale", Names(show.scenario));
    EXPECT_EQ((std::vector<std::string>{"renamed 1 -1 -1 -1", "mark"}), view.notices);
}

TEST_F(ShowScenesTest, ClearLeavesOneEmptyRowAndMarksTheShow)
{
    Scenes(1);
    SceneAt(0).rows.insert(SceneAt(0).rows.begin(), Row("7", "more", CubeColour(3)));

    ASSERT_TRUE(Done(show, Edit::ClearScene(0)));
    const Scene& scene = SceneAt(0);
    ASSERT_EQ(1u, scene.rows.size());
    EXPECT_TRUE(scene.rows[0].IsEmpty());
    EXPECT_FALSE(scene.rows[0].background);
    EXPECT_EQ("A", Utf8(scene.name));
    EXPECT_EQ(10, scene.fade);
    EXPECT_EQ(1.5, scene.hold);
    EXPECT_EQ(40, scene.widths[COLUMN_FROM]);
    // Its rows are gone from what a save writes: the show is modified.
    EXPECT_TRUE(show.IsModified());
    EXPECT_EQ((std::vector<std::string>{"replaced 0 -1 -1 -1", "mark"}), view.notices);

    // An empty scene is no change.
    show.SetModified(false);
    view.notices.clear();
    EXPECT_FALSE(Done(show, Edit::ClearScene(0)));
    EXPECT_FALSE(show.IsModified());
    EXPECT_TRUE(view.notices.empty());
    // Nor is a scene removed when it is the only one.
    EXPECT_FALSE(Done(show, Edit::DeleteScene(0)));
    EXPECT_EQ(1u, show.scenario.scenes.size());
}

// --- Rows -------------------------------------------------------------------

TEST_F(ShowScenesTest, InsertedRowIsEmptyAndPushesTheRowsBelowDown)
{
    Scenes(2);
    ASSERT_TRUE(Done(show, Edit::InsertRow(1, 0)));
    const Scene& scene = SceneAt(1);
    ASSERT_EQ(3u, scene.rows.size());
    EXPECT_TRUE(scene.rows[0].IsEmpty());
    EXPECT_FALSE(scene.rows[0].background);
    EXPECT_EQ("2", Utf8(scene.rows[1].Text(COLUMN_FROM)));
    EXPECT_EQ((std::vector<std::string>{"rows in 1 -1 0 -1", "mark"}), view.notices);

    // Below the last row too.
    ASSERT_TRUE(Done(show, Edit::InsertRow(1, 3)));
    EXPECT_EQ(4u, scene.rows.size());
}

TEST_F(ShowScenesTest, DeleteRemovesAnyRowButTheLast)
{
    Scenes(1);
    SceneAt(0).rows.insert(SceneAt(0).rows.begin(), Row("9", "first", std::nullopt));
    ASSERT_TRUE(Done(show, Edit::DeleteRows(0, 1)));
    ASSERT_EQ(2u, SceneAt(0).rows.size());
    EXPECT_EQ("first", Utf8(SceneAt(0).rows[0].Text(COLUMN_DESCRIPTION)));
    EXPECT_EQ((std::vector<std::string>{"rows out 0 -1 1 -1", "mark"}), view.notices);
}

TEST_F(ShowScenesTest, MovingTheEmptyLastRowUpLeavesAFilledLastRow)
{
    Scenes(1);
    ASSERT_TRUE(Done(show, Edit::MoveRow(0, 1, -1)));
    const Scene& scene = SceneAt(0);
    EXPECT_TRUE(scene.rows[0].IsEmpty());
    EXPECT_FALSE(scene.rows[0].background);
    EXPECT_EQ("1", Utf8(scene.rows[1].Text(COLUMN_FROM)));
    EXPECT_EQ(CubeColour(0), scene.rows[1].background);
    EXPECT_EQ((std::vector<std::string>{"rows swapped 0 -1 1 0", "mark"}), view.notices);
}

TEST_F(ShowScenesTest, ChangesThatAreNotPossibleChangeNothingAndTellNobody)
{
    const struct
    {
        const char* name;
        std::function<bool(Show&)> change;
    } cases[] = {
        {"remove before the first", [](Show& s) { return Done(s, Edit::DeleteScene(-1)); }},
        {"remove past the last", [](Show& s) { return Done(s, Edit::DeleteScene(3)); }},
        {"swap with itself", [](Show& s) { return Done(s, Edit::SwapScenes(1, 1)); }},
        {"swap past the last", [](Show& s) { return Done(s, Edit::SwapScenes(2, 3)); }},
        {"swap before the first", [](Show& s) { return Done(s, Edit::SwapScenes(0, -1)); }},
        {"rename a missing scene", [](Show& s) { return Done(s, Edit::RenameScene(3, "x")); }},
        {"clear a missing scene", [](Show& s) { return Done(s, Edit::ClearScene(3)); }},
        {"insert a scene out of place",
         [](Show& s) { return Done(s, Edit::InsertScene(4, Scene())); }},
        {"duplicate a missing scene",
         [](Show& s) { return Added(s, Edit::DuplicateScene(3, "x", false)) >= 0; }},
        {"row past the end", [](Show& s) { return Done(s, Edit::InsertRow(0, 3)); }},
        {"row in a missing scene", [](Show& s) { return Done(s, Edit::InsertRow(5, 0)); }},
        {"delete the last row", [](Show& s) { return Done(s, Edit::DeleteRows(0, 1)); }},
        {"delete a missing row", [](Show& s) { return Done(s, Edit::DeleteRows(0, 2)); }},
        {"move the first row up", [](Show& s) { return Done(s, Edit::MoveRow(0, 0, -1)); }},
        {"move the last row down", [](Show& s) { return Done(s, Edit::MoveRow(0, 1, 1)); }},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        Scenes(3);
        const std::string before = ScenarioText(show.scenario);
        EXPECT_FALSE(entry.change(show));
        EXPECT_EQ(before, ScenarioText(show.scenario));
        EXPECT_EQ(2u, SceneAt(0).rows.size());
        EXPECT_FALSE(show.IsModified());
        EXPECT_TRUE(view.notices.empty());
    }
}

// --- Inputs that jump to a scene ----------------------------------------------

TEST_F(ShowScenesTest, InputsFollowTheSceneTheyNameWhenScenesMove)
{
    using Inputs = std::array<int, INPUT_COUNT>;
    const struct
    {
        const char* name;
        std::function<bool(Show&)> change;
        Inputs before;
        Inputs after;
    } cases[] = {
        // Scene 3 of 4 is at position 2.
        {"scene 3 moves left",
         [](Show& s) { return Done(s, Edit::SwapScenes(2, 1)); },
         {2, 1, 3, 0},
         {1, 2, 3, 0}},
        {"scene 3 moves right",
         [](Show& s) { return Done(s, Edit::SwapScenes(2, 3)); },
         {2, 3, 1, 0},
         {3, 2, 1, 0}},
        {"scene 1 deleted",
         [](Show& s) { return Done(s, Edit::DeleteScene(0)); },
         {2, 1, 3, 0},
         {1, 0, 2, 0}},
        {"scene 3 itself deleted",
         [](Show& s) { return Done(s, Edit::DeleteScene(2)); },
         {2, 1, 3, 0},
         {INPUT_NEXT, 1, 2, 0}},
        {"last scene deleted",
         [](Show& s) { return Done(s, Edit::DeleteScene(3)); },
         {3, 2, 1, 0},
         {INPUT_NEXT, 2, 1, 0}},
        {"scene inserted before",
         [](Show& s) { return Done(s, Edit::InsertScene(1, Scene())); },
         {1, 2, 3, 4},
         {2, 3, 4, 4}},
        // Restart, the actions and codes that name no scene never change.
        {"first scene moves right",
         [](Show& s) { return Done(s, Edit::SwapScenes(0, 1)); },
         {0, INPUT_NEXT, INPUT_PREVIOUS, INPUT_PAUSE},
         {0, INPUT_NEXT, INPUT_PREVIOUS, INPUT_PAUSE}},
        {"first scene deleted",
         [](Show& s) { return Done(s, Edit::DeleteScene(0)); },
         {0, -4, 4, 99},
         {0, -4, 4, 99}},
        {"last two swapped",
         [](Show& s) { return Done(s, Edit::SwapScenes(3, 2)); },
         {-4, 4, 99, INPUT_PAUSE},
         {-4, 4, 99, INPUT_PAUSE}},
        {"appended",
         [](Show& s) { return Added(s, Edit::AddScene("E", false)) == 4; },
         {4, 3, 5, 0},
         {4, 3, 5, 0}},
        {"renamed",
         [](Show& s) { return Done(s, Edit::RenameScene(2, "X")); },
         {2, 1, 3, 0},
         {2, 1, 3, 0}},
        {"row moved",
         [](Show& s) { return Done(s, Edit::MoveRow(2, 0, 1)); },
         {2, 1, 3, 0},
         {2, 1, 3, 0}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        Scenes(4);
        show.scenario.inputFunction = entry.before;
        ASSERT_TRUE(entry.change(show));
        EXPECT_EQ(entry.after, show.scenario.inputFunction);
        EXPECT_TRUE(show.IsModified());
        // An undo gives every input back as it was, also those a move made
        // "Restart" or "Next".
        ASSERT_TRUE(show.Undo().done);
        EXPECT_EQ(entry.before, show.scenario.inputFunction);
        ASSERT_TRUE(show.Redo().done);
        EXPECT_EQ(entry.after, show.scenario.inputFunction);
    }
}

TEST_F(ShowScenesTest, AnInputFollowsItsSceneThroughSeveralMoves)
{
    Scenes(4);
    show.scenario.inputFunction = {2, 1, 2, 3}; // C, B, C, D
    Done(show, Edit::SwapScenes(2, 1));         // A C B D
    Done(show, Edit::DeleteScene(0));           // C B D
    EXPECT_EQ("C,B,D", Names(show.scenario));
    // C is first now, where position 0 ("Restart") leads as well.
    EXPECT_EQ((std::array<int, INPUT_COUNT>{0, 1, 0, 2}), show.scenario.inputFunction);
}

} // namespace
