#pragma once

// The boards as the selected scene leaves them, under the notebook: one cell
// per board, in rows that wrap to the pane's width, with its ID, its colour
// and its blink speed. Only the cells in view are drawn, so that a chain of
// thousands of boards costs no more than a screenful.
#include "board/scene_preview.h"

#include <functional>

#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>

class wxCheckBox;
class wxStaticText;

class BoardPreviewCanvas : public wxScrolledCanvas
{
public:
    explicit BoardPreviewCanvas(wxWindow* parent);

    void SetPreview(ScenePreview shown);
    const ScenePreview& Preview() const { return preview; }

    // The paint routine: the cells in view, as the scroll position shows
    // them, on a dc whose origin is the window's top left corner.
    void Paint(wxDC& dc);
    // The cell of the board at `index` (ID - 1), in scrolled coordinates.
    wxRect CellRect(long index) const;
    int Columns() const;
    // The cells drawn by the last Paint.
    long DrawnCells() const { return drawnCells; }

    // The blink marker is on at `tick` (100 ms each) for a board blinking
    // at `speed`: the higher the speed, the faster it turns.
    static bool BlinkMarkerOn(int speed, long tick);

private:
    void DrawCell(wxDC& dc, long index, const wxRect& rect) const;
    void UpdateVirtualSize();
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnBlinkTimer(wxTimerEvent& event);

    ScenePreview preview;
    wxSize cell;
    int gap = 0;
    long tick = 0;
    long drawnCells = 0;
    bool anyBlinks = false;
    wxTimer blinkTimer;
};

class BoardPreviewPane : public wxPanel
{
public:
    // `source` gives the scene to show, as the boards would show it;
    // `boardsSource` what the boards show now, named for what was sent.
    BoardPreviewPane(wxWindow* parent, std::function<ScenePreview()> source,
                     std::function<ScenePreview()> boardsSource = {});

    // The scene, or which scene is shown, may have changed. The pane follows
    // once the event loop gets to it, once for a burst of changes (opening a
    // show changes every scene); a hidden pane catches up when it is shown.
    void SceneMayHaveChanged();
    bool Show(bool show = true) override;

    BoardPreviewCanvas* Canvas() const { return canvas; }
    wxString Caption() const;
    // The switch that shows the boards' state instead of the page.
    wxCheckBox* BoardsSwitch() const { return boardsSwitch; }
    void ShowBoards(bool boards);

private:
    void Rebuild();

    std::function<ScenePreview()> source;
    std::function<ScenePreview()> boardsSource;
    wxStaticText* caption = nullptr;
    wxCheckBox* boardsSwitch = nullptr;
    BoardPreviewCanvas* canvas = nullptr;
    bool stale = true;
    bool rebuildPosted = false;
};
