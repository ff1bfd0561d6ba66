#pragma once

#include "scenario/colour_cube.h"
#include "scenario/utf8_text.h"

#include <array>
#include <optional>
#include <vector>

#include <wx/string.h>

// Columns of a scene row, in grid order.
enum SceneColumn
{
    COLUMN_FROM = 0,
    COLUMN_TO = 1,
    COLUMN_COLOUR = 2,
    COLUMN_BLINK = 3,
    COLUMN_DESCRIPTION = 4,
    COLUMN_COUNT = 5
};

constexpr int MAX_SCENES = 64;
constexpr int MAX_SAVED_ROWS = 512;
constexpr int INPUT_COUNT = 4;
constexpr int CUSTOM_COLOUR_COUNT = 16;
constexpr int MAX_BLINK = 14;
constexpr int MAX_FADE = 216;
constexpr double MAX_HOLD = 120.0;
constexpr std::array<int, COLUMN_COUNT> DEFAULT_COLUMN_WIDTHS = {40, 40, 42, 40, 300};
// Wider columns than this only make the grid's sums of widths overflow.
constexpr int MAX_COLUMN_WIDTH = 10000;
constexpr std::array<int, INPUT_COUNT> DEFAULT_INPUT_FUNCTIONS = {0, 1, 2, 3};

// Input function codes besides "go to scene n" (n >= 0).
constexpr int INPUT_NEXT = -1;
constexpr int INPUT_PREVIOUS = -2;
constexpr int INPUT_PAUSE = -3;
// The actions by name, as every front end shows them: the action of code c
// (0 to -3) is INPUT_ACTION_NAMES[-c].
constexpr int INPUT_ACTION_COUNT = 4;
constexpr std::array<const char*, INPUT_ACTION_COUNT> INPUT_ACTION_NAMES = {
    "Restart", "Next", "Previous", "Pause/resume"};

// One grid row: the five cell texts as typed, and the Colour cell's
// background. The Colour text is " " once the row was given a colour; the
// background may be set without it (undo restores only the background).
struct SceneRow
{
    std::array<Utf8Text, COLUMN_COUNT> cells;
    std::optional<Rgb> background;

    wxString Text(int column) const { return cells[column]; }
    // No text in any cell, as in the row every grid ends with.
    bool IsEmpty() const;

    bool operator==(const SceneRow& other) const
    {
        return cells == other.cells && background == other.background;
    }
    bool operator!=(const SceneRow& other) const { return !(*this == other); }
};

struct Scene
{
    wxString name;
    std::vector<SceneRow> rows = std::vector<SceneRow>(1);
    int fade = 0;
    double hold = 0.0;
    std::array<int, COLUMN_COUNT> widths = DEFAULT_COLUMN_WIDTHS;

    bool ToColumnShown() const { return widths[COLUMN_TO] > 0; }
};

// The document: scenes in order, the auxiliary input functions and the
// colour chooser's custom colours. Scene p is notebook page p.
struct Scenario
{
    std::vector<Scene> scenes;
    std::array<int, INPUT_COUNT> inputFunction = DEFAULT_INPUT_FUNCTIONS;
    std::array<std::optional<Rgb>, CUSTOM_COLOUR_COUNT> customColours;
    // The colour of a row that was never given one, as saved, sent and
    // shown.
    Rgb defaultBackground{255, 255, 255};

    // Drops every scene and resets the inputs; custom colours stay.
    void Clear();

    // The scenes moved: newPositionOf gives, for each old position, the
    // scene's new position, or -1 when it is gone. An input that jumps to
    // a scene at position 1 or more was chosen by that scene's name, so it
    // follows the scene, and becomes Next when the scene is gone. Position
    // 0 ("Restart"), the other actions and codes that name no scene stay.
    void InputsFollowScenes(const std::vector<int>& newPositionOf);

    // Colour index of a row as saved and sent: that of its Colour cell's
    // background.
    int ColourIndex(const SceneRow& row) const;
    Rgb Background(const SceneRow& row) const;
};

// Label of a scene created without a name.
wxString DefaultSceneName(int position);
