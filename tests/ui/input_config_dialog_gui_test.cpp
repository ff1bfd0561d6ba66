// The input configuration dialog on a real main window: what each list
// offers and shows for the stored values, what each choice stores, and what
// OK and Cancel do to the scenario and a run.
#include "board/board_fixture.h"
#include "support/frame_fixture.h"
#include "ui/dialog_controls.h"

#include "ui/input_config_dialog.h"

#include <wx/stattext.h>

#include <array>
#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;
using Inputs = std::array<int, INPUT_COUNT>;
using Shows = std::array<std::string, INPUT_COUNT>;
using Look = std::function<void(LumidropInputConfig&)>;

// In list order: the index here is the position in the dialog's lists, and scene names follow from
// position 4.
const Names ACTIONS = {"Restart", "Next", "Previous", "Pause/resume"};

// The dialog, answered as the user answers it: `whileOpen` looks at it and
// chooses, then OK or Cancel is clicked.
class ExpectInputConfig : public wxExpectModalBase<LumidropInputConfig, ExpectInputConfig>
{
public:
    // `givenButton` has to be wxID_OK or wxID_CANCEL: another id would click Cancel and yet be
    // returned as the dialog's result.
    explicit ExpectInputConfig(int givenButton, Look look = Look())
        : button(givenButton), whileOpen(std::move(look))
    {
    }

protected:
    // Runs in place of the modal loop. The look comes first, because the click runs the dialog's
    // own handler for the button; the returned id is what ShowModal then gives its caller, so it
    // has to match the button clicked.
    int OnInvoked(LumidropInputConfig* dialog) const override
    {
        EXPECT_EQ("Input configuration", dialog->GetTitle().utf8_string());
        if (whileOpen)
            whileOpen(*dialog);
        Click(button == wxID_OK ? dialog->okButton : dialog->cancelButton);
        return button;
    }

    wxString GetDefaultDescription() const override { return "input configuration dialog"; }

private:
    int button;
    Look whileOpen;
};

Shows ShownByInputs(const LumidropInputConfig& dialog)
{
    Shows shown;
    for (int input = 0; input < INPUT_COUNT; ++input)
        shown[input] = Shown(dialog.choices[input]);
    return shown;
}

// The full list expected for `count` scenes: WithScenes(3) has 4 + 3 = 7 entries, with "Scene 1"
// at position 4 and "Scene 3" at position 6.
Names WithScenes(int count)
{
    Names entries = ACTIONS;
    for (int scene = 1; scene <= count; ++scene)
        entries.push_back("Scene " + std::to_string(scene));
    return entries;
}

class InputConfigTest : public FrameTest
{
protected:
    // `count` scenes named "Scene 1" and on.
    void MakeScenes(int count)
    {
        // Starts from the number of scenes already there, so these are kept and only the rest are
        // added; the empty name leaves the numbering to the frame.
        for (int scene = frame->SceneCount(); scene < count; ++scene)
            frame->CreateSceneGrid(scene, "", false);
        ASSERT_EQ(count, frame->SceneCount());
        ASSERT_EQ("Scene " + std::to_string(count), Utf8(frame->SceneAt(count - 1).name));
        // Cleared so that a modified mark seen later comes from the dialog and not from this
        // preparation.
        frame->SetModified(false);
    }

    void OpenInputConfiguration()
    {
        wxCommandEvent command(wxEVT_MENU);
        frame->OnInputConfiguration(command);
    }

    // Opens the dialog on `values` and returns what the four lists show.
    Shows ShownFor(const Inputs& values)
    {
        frame->Session().Show().scenario.inputFunction = values;
        Shows shown;
        wxTEST_DIALOG(OpenInputConfiguration(),
                      ExpectInputConfig(wxID_CANCEL, [&](LumidropInputConfig& dialog) {
                          shown = ShownByInputs(dialog);
                      }));
        return shown;
    }
};

TEST_F(InputConfigTest, OneSceneListsOnlyTheActions)
{
    wxTEST_DIALOG(OpenInputConfiguration(),
                  ExpectInputConfig(wxID_CANCEL, [](LumidropInputConfig& dialog) {
                      for (int input = 0; input < INPUT_COUNT; ++input) {
                          SCOPED_TRACE(input);
                          EXPECT_EQ(ACTIONS, Entries(dialog.choices[input]));
                          EXPECT_EQ("Input " + std::to_string(input + 1),
                                    Utf8(dialog.labels[input]->GetLabel()));
                      }
                      // The defaults point at scenes 2 to 4, which are not there.
                      EXPECT_EQ((Shows{"Restart", "", "", ""}), ShownByInputs(dialog));
                  }));
}

TEST_F(InputConfigTest, FiveScenesWithTheDefaultsShowRestartAndTheNextThreeScenes)
{
    // Five scenes give positions 0 to 8. The default of input 2 is the value 1, a scene index
    // counted from 0, and shows at position 1 + 4 = 5, which is "Scene 2".
    MakeScenes(5);
    wxTEST_DIALOG(
        OpenInputConfiguration(), ExpectInputConfig(wxID_CANCEL, [](LumidropInputConfig& dialog) {
            for (int input = 0; input < INPUT_COUNT; ++input)
                EXPECT_EQ(WithScenes(5), Entries(dialog.choices[input]));
            EXPECT_EQ((Shows{"Restart", "Scene 2", "Scene 3", "Scene 4"}), ShownByInputs(dialog));
        }));
}

TEST_F(InputConfigTest, ValuesShowTheirEntryOrNothingWhenTheListHasNone)
{
    MakeScenes(3);
    // Three scenes: positions 0 to 6.
    EXPECT_EQ((Shows{"Next", "Previous", "Pause/resume", "Scene 3"}),
              ShownFor({INPUT_NEXT, INPUT_PREVIOUS, INPUT_PAUSE, 2}));
    // Past the last scene (after scenes were deleted), or below -3 as only
    // an edited file has it: position -v, a scene name while the list is
    // long enough.
    EXPECT_EQ((Shows{"", "Scene 1", "Scene 3", ""}), ShownFor({3, -4, -6, -7}));
    // Neither extreme may wrap round into a valid position: INT_MAX + 4 and -INT_MIN do not fit an
    // int. The value 99 would be position 103, far past the last entry at 6.
    EXPECT_EQ((Shows{"", "", "Restart", ""}), ShownFor({INT_MAX, INT_MIN, 0, 99}));
}

TEST_F(InputConfigTest, EachChoiceStoresItsValue)
{
    MakeScenes(3);
    const struct
    {
        const char* entry;
        int position;
        int value;
    } cases[] = {
        {"Restart", 0, 0},
        {"Next", 1, INPUT_NEXT},
        {"Previous", 2, INPUT_PREVIOUS},
        {"Pause/resume", 3, INPUT_PAUSE},
        {"Scene 1", 4, 0},
        {"Scene 3", 6, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(c.value, InputValue(c.position));
        frame->Session().Show().scenario.inputFunction = {INPUT_PAUSE, INPUT_PAUSE, INPUT_PAUSE,
                                                          INPUT_PAUSE};
        wxTEST_DIALOG(OpenInputConfiguration(),
                      ExpectInputConfig(wxID_OK, [&](LumidropInputConfig& dialog) {
                          ASSERT_EQ(c.entry, Utf8(dialog.choices[2]->GetString(c.position)));
                          Choose(dialog.choices[2], c.position);
                      }));
        EXPECT_EQ((Inputs{INPUT_PAUSE, INPUT_PAUSE, c.value, INPUT_PAUSE}),
                  frame->Session().Show().scenario.inputFunction);
    }
}

TEST_F(InputConfigTest, PositionsAndValuesMapBothWays)
{
    // A value above 0 sits at value + 4 (2 gives 6), a value of 0 or below at its negation (-3
    // gives 3).
    const struct
    {
        int value;
        int position;
    } cases[] = {
        {0, 0}, {INPUT_NEXT, 1}, {INPUT_PREVIOUS, 2}, {INPUT_PAUSE, 3}, {1, 5}, {2, 6}, {-4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.position, InputPosition(c.value));
    }
    // Starts at INPUT_PAUSE because the way back fails below it: -4 maps to position 4, which is
    // "Scene 1" and reads back as 0.
    for (int value = INPUT_PAUSE; value < 70; ++value)
        EXPECT_EQ(value, InputValue(InputPosition(value))) << value;
    // No far-off value turns into a position of the list.
    EXPECT_EQ(INT_MAX, InputPosition(INT_MIN));
    EXPECT_EQ(INT_MAX, InputPosition(INT_MAX));
}

TEST_F(InputConfigTest, AnInputShowingNoSelectionKeepsItsValue)
{
    // One scene: inputs 2 to 4 point at scenes that are not there.
    wxTEST_DIALOG(OpenInputConfiguration(),
                  ExpectInputConfig(
                      wxID_OK, [](LumidropInputConfig& dialog) { Choose(dialog.choices[0], 3); }));
    EXPECT_EQ((Inputs{INPUT_PAUSE, 1, 2, 3}), frame->Session().Show().scenario.inputFunction);
}

TEST_F(InputConfigTest, OkWithoutAChangeLeavesTheShowAsItsFileHasIt)
{
    // The show is modified exactly when it differs from its last saved
    // state: the same functions again are no change, and nothing to undo.
    MakeScenes(5);
    frame->SetStatusText("", 0);
    wxTEST_DIALOG(OpenInputConfiguration(), ExpectInputConfig(wxID_OK));
    EXPECT_EQ(DEFAULT_INPUT_FUNCTIONS, frame->Session().Show().scenario.inputFunction);
    EXPECT_FALSE(frame->Session().Show().IsModified());
    EXPECT_EQ("Input configuration changed", Utf8(Status(0)));
    EXPECT_EQ("", Utf8(Status(1)));
    EXPECT_NE("Input configuration", Utf8(frame->Session().Show().History().UndoLabel()));
}

TEST_F(InputConfigTest, CancelChangesNothing)
{
    MakeScenes(5);
    frame->SetStatusText("", 0);
    wxTEST_DIALOG(OpenInputConfiguration(),
                  ExpectInputConfig(wxID_CANCEL, [](LumidropInputConfig& dialog) {
                      Choose(dialog.choices[0], 1);
                  }));
    EXPECT_EQ(DEFAULT_INPUT_FUNCTIONS, frame->Session().Show().scenario.inputFunction);
    EXPECT_FALSE(frame->Session().Show().IsModified());
    EXPECT_EQ("", Utf8(Status(0)));
    EXPECT_EQ("", Utf8(Status(1)));
}

// OK changes the scenario, which ends a run; Cancel leaves it running.
class InputConfigDuringARunTest : public BoardLinkTest
{
protected:
    void SetUp() override
    {
        BoardLinkTest::SetUp();
        Command(&LumidropFrame::OnTransferRun);
        ASSERT_TRUE(frame->Session().State().running);
    }
};

TEST_F(InputConfigDuringARunTest, OkEndsTheRun)
{
    wxTEST_DIALOG(Command(&LumidropFrame::OnInputConfiguration),
                  ExpectInputConfig(
                      wxID_OK, [](LumidropInputConfig& dialog) { Choose(dialog.choices[1], 2); }));
    EXPECT_FALSE(frame->Session().State().running);
    EXPECT_EQ((Inputs{0, INPUT_PREVIOUS, 2, 3}), frame->Session().Show().scenario.inputFunction);
    EXPECT_EQ("Modified", Utf8(Status(1)));
}

TEST_F(InputConfigDuringARunTest, CancelLeavesTheRunGoing)
{
    wxTEST_DIALOG(Command(&LumidropFrame::OnInputConfiguration), ExpectInputConfig(wxID_CANCEL));
    EXPECT_TRUE(frame->Session().State().running);
    EXPECT_FALSE(frame->Session().Show().IsModified());
    EXPECT_EQ("Running", Utf8(Status(1)));
}

} // namespace
