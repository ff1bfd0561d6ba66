/*
 * Draws the boards of a scene as a scrolling grid of numbered cells below a caption. The pane
 * pulls its data: Rebuild calls the scene function, and the live one if given, then hands one
 * ScenePreview to the canvas, which keeps it until the next. SceneMayHaveChanged only marks the
 * pane stale and posts one rebuild, so a burst of changes costs a single pass, and a hidden pane
 * catches up when shown. The canvas paints just the rows in view and runs a timer while a board
 * blinks; its tick count decides whether a marker is filled.
 */
#include "ui/board_preview_pane.h"

#include "scenario/colour_cube.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr int BLINK_TICK_MS = 100;
// Cells of three rows fit the pane's first height.
constexpr int VISIBLE_ROWS = 3;

// Cell texts in black on light colours and in white on dark ones.
wxColour TextOn(const wxColour& background)
{
    // The weights add up to 1000, so the sum runs from 0 to 255000 and the limit corresponds to a
    // grey of 128. Full green gives 149685 and black text, full red 76245 and white text.
    const int light = background.Red() * 299 + background.Green() * 587 + background.Blue() * 114;
    return light > 128000 ? *wxBLACK : *wxWHITE;
}

wxString CaptionOf(const ScenePreview& preview)
{
    // Both must be empty: a named scene without boards still gets its caption, for example "A:
    // fade 3 (5 in the scene), no board selected".
    if (preview.name.empty() && preview.boards.empty())
        return "No scene";
    wxString text = wxString::Format("%s: fade %d", preview.name, preview.fade);
    if (preview.fade != preview.sceneFade)
        text += wxString::Format(" (%d in the scene)", preview.sceneFade);
    if (preview.boards.empty())
        text += ", no board selected";
    return text;
}

} // namespace

BoardPreviewCanvas::BoardPreviewCanvas(wxWindow* parent)
    : wxScrolledCanvas(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxVSCROLL | wxFULL_REPAINT_ON_RESIZE),
      cell(FromDIP(wxSize(46, 34))), gap(FromDIP(4)), blinkTimer(this)
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    // The system then leaves the background alone, which avoids flicker but obliges Paint to clear
    // the whole area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // One scroll step is one row of cells; there is no sideways scrolling because the columns are
    // fitted to the width.
    SetScrollRate(0, cell.y + gap);
    SetInitialSize(wxSize(-1, VISIBLE_ROWS * (cell.y + gap) + gap));
    Bind(wxEVT_PAINT, &BoardPreviewCanvas::OnPaint, this);
    Bind(wxEVT_SIZE, &BoardPreviewCanvas::OnSize, this);
    Bind(wxEVT_TIMER, &BoardPreviewCanvas::OnBlinkTimer, this);
}

void BoardPreviewCanvas::SetPreview(ScenePreview shown)
{
    preview = std::move(shown);
    anyBlinks = std::any_of(preview.boards.begin(), preview.boards.end(),
                            [](const PreviewBoard& board) { return board.blink > 0; });
    // A timer already running is left alone, since starting it again would put off the next tick
    // at every new preview.
    if (anyBlinks && !blinkTimer.IsRunning())
        blinkTimer.Start(BLINK_TICK_MS);
    else if (!anyBlinks)
        blinkTimer.Stop();
    UpdateVirtualSize();
    Refresh();
}

// A row of n cells needs n * (cell + gap) + gap, hence the one gap taken off first: 304 pixels
// with cells of 46 and gaps of 4 give 6 columns. The minimum of 1 keeps the divisions by this
// value valid in a very narrow window.
int BoardPreviewCanvas::Columns() const
{
    const int width = GetClientSize().x - gap;
    return std::max(1, width / (cell.x + gap));
}

// Gives the place in the whole grid, before scrolling. With 6 columns, index 7 is column 1 of row
// 1, at x = 4 + 50 and y = 4 + 38 for unscaled sizes.
wxRect BoardPreviewCanvas::CellRect(long index) const
{
    const long columns = Columns();
    return wxRect(gap + static_cast<int>(index % columns) * (cell.x + gap),
                  gap + static_cast<int>(index / columns) * (cell.y + gap), cell.x, cell.y);
}

void BoardPreviewCanvas::UpdateVirtualSize()
{
    const long count = static_cast<long>(preview.boards.size());
    // Rounds up, so a part-filled row counts: 13 boards in 6 columns make 18 / 6 = 3 rows, and no
    // boards make 0.
    const long rows = (count + Columns() - 1) / Columns();
    SetVirtualSize(-1, static_cast<int>(rows * (cell.y + gap) + gap));
}

bool BoardPreviewCanvas::BlinkMarkerOn(int speed, long tick)
{
    if (speed <= 0)
        return false;
    // Speed 1 turns every 1.4 s, 14 and above every tick.
    constexpr int SLOWEST_HALF_PERIOD = 15;
    // Counted in ticks: speed 10 stays on for 5 ticks and off for 5. The minimum of 1 prevents a
    // division by zero at speed 15 and a negative period above it.
    const long halfPeriod = std::max(1, SLOWEST_HALF_PERIOD - speed);
    return (tick / halfPeriod) % 2 == 0;
}

void BoardPreviewCanvas::Paint(wxDC& dc)
{
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    dc.SetFont(GetFont());
    const wxPoint origin = CalcUnscrolledPosition(wxPoint(0, 0));
    const wxSize size = GetClientSize();
    const long count = static_cast<long>(preview.boards.size());
    const long columns = Columns();
    const int rowHeight = cell.y + gap;
    // Rounding down keeps a row that is only partly in view: scrolled by 60 with rows of 38, (60 -
    // 4) / 38 = 1, and row 1 reaches from 42 to 75.
    const long firstRow = std::max(0, (origin.y - gap) / rowHeight);
    const long lastRow = (origin.y + size.y) / rowHeight;
    drawnCells = 0;
    for (long index = firstRow * columns; index < count && index < (lastRow + 1) * columns;
         ++index) {
        wxRect rect = CellRect(index);
        // The dc is not shifted for scrolling, so the cell is moved from grid to window
        // coordinates here.
        rect.Offset(-origin.x, -origin.y);
        DrawCell(dc, index, rect);
        ++drawnCells;
    }
}

void BoardPreviewCanvas::DrawCell(wxDC& dc, long index, const wxRect& rect) const
{
    const PreviewBoard& board = preview.boards[static_cast<std::size_t>(index)];
    const wxString id = wxString::Format("%ld", index + 1);
    const int margin = FromDIP(3);
    if (!board.Changed()) {
        // The scene sends nothing to this board: it keeps what it shows.
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(rect);
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
        dc.DrawText(id, rect.x + margin, rect.y + margin);
        return;
    }
    wxColour fill(128, 128, 128);
    // CubeColour is called only for an index inside the cube; otherwise the grey set above is used
    // for the hatching.
    const bool inCube = board.colour >= 0 && board.colour < CUBE_COLOUR_COUNT;
    if (inCube) {
        const Rgb rgb = CubeColour(board.colour);
        fill.Set(rgb.red, rgb.green, rgb.blue);
    }
    const wxColour text = TextOn(fill);
    dc.SetPen(wxPen(text));
    // A colour index outside the cube shows no colour of its own.
    dc.SetBrush(inCube ? wxBrush(fill) : wxBrush(fill, wxBRUSHSTYLE_CROSSDIAG_HATCH));
    dc.DrawRectangle(rect);
    dc.SetTextForeground(text);
    dc.DrawText(id, rect.x + margin, rect.y + margin);
    if (board.blink <= 0)
        return;
    const wxString speed = wxString::Format("%d", board.blink);
    const wxSize extent = dc.GetTextExtent(speed);
    dc.DrawText(speed, rect.GetRight() - margin - extent.x, rect.GetBottom() - extent.y);
    const int radius = FromDIP(3);
    // A filled circle is the "on" half of the blink, an outline the "off" half.
    dc.SetBrush(BlinkMarkerOn(board.blink, tick) ? wxBrush(text) : *wxTRANSPARENT_BRUSH);
    dc.DrawCircle(rect.GetRight() - margin - radius, rect.y + margin + radius, radius);
}

void BoardPreviewCanvas::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Paint(dc);
}

void BoardPreviewCanvas::OnSize(wxSizeEvent& event)
{
    // A new width can change the number of columns, and with it the rows and the height to scroll.
    UpdateVirtualSize();
    Refresh();
    event.Skip();
}

void BoardPreviewCanvas::OnBlinkTimer(wxTimerEvent&)
{
    // Counted even while the canvas is out of sight; only the repaint is saved.
    ++tick;
    if (IsShownOnScreen())
        Refresh();
}

BoardPreviewPane::BoardPreviewPane(wxWindow* parent, std::function<ScenePreview()> sceneSource,
                                   std::function<ScenePreview()> liveSource)
    : wxPanel(parent, wxID_ANY), source(std::move(sceneSource)), boardsSource(std::move(liveSource))
{
    caption = new wxStaticText(this, wxID_ANY, "");
    boardsSwitch = new wxCheckBox(this, wxID_ANY, "Show the boards");
    boardsSwitch->SetToolTip("Show what the boards show now instead of the selected scene");
    // Without a live source the switch stays hidden, and Rebuild returns before it reads it.
    boardsSwitch->Show(static_cast<bool>(boardsSource));
    boardsSwitch->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Rebuild(); });
    canvas = new BoardPreviewCanvas(this);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(caption, 1, wxALIGN_CENTER_VERTICAL);
    row->Add(boardsSwitch, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(8));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(4));
    column->Add(canvas, 1, wxEXPAND);
    SetSizer(column);
}

void BoardPreviewPane::SceneMayHaveChanged()
{
    // Set before the early return, so that a hidden pane remembers the change until Show.
    stale = true;
    if (!IsShown() || rebuildPosted)
        return;
    rebuildPosted = true;
    CallAfter([this] {
        // Cleared before the rebuild, so a change reported during it can post another. By now the
        // pane may have been hidden or already rebuilt, hence the second check.
        rebuildPosted = false;
        if (stale && IsShown())
            Rebuild();
    });
}

bool BoardPreviewPane::Show(bool show)
{
    const bool changed = wxPanel::Show(show);
    // Depends on `stale` and not on `changed`: a pane already visible is brought up to date at
    // once too.
    if (show && stale)
        Rebuild();
    return changed;
}

wxString BoardPreviewPane::Caption() const
{
    return caption->GetLabel();
}

void BoardPreviewPane::ShowBoards(bool boards)
{
    boardsSwitch->SetValue(boards);
    // SetValue sends no checkbox event, so the rebuild has to be started here.
    Rebuild();
}

void BoardPreviewPane::Rebuild()
{
    // Cleared before the sources are called, so that a change reported while they run is not lost.
    stale = false;
    ScenePreview preview = source ? source() : ScenePreview();
    if (!boardsSource) {
        caption->SetLabel(CaptionOf(preview));
        canvas->SetPreview(std::move(preview));
        return;
    }
    ScenePreview boards = boardsSource();
    // An empty name stands for boards that have been sent nothing; the caption then makes no
    // comparison with the scene.
    const bool known = !boards.name.empty();
    const wxString onBoards = "On the boards: " + (known ? boards.name : "nothing sent");
    if (boardsSwitch->GetValue()) {
        caption->SetLabel(onBoards);
        canvas->SetPreview(std::move(boards));
        return;
    }
    // The caption and the comparison both read `preview`, so they must come before it is moved
    // into the canvas.
    wxString text = CaptionOf(preview);
    if (known && PictureDiffers(preview, boards))
        text += " - " + onBoards;
    caption->SetLabel(text);
    canvas->SetPreview(std::move(preview));
}
