// The board preview pane under the notebook: what it draws for the selected
// scene, how it follows edits and page changes, and its menu item and
// setting.
#include "support/frame_fixture.h"
#include "tests/scenario/ini_test_files.h"

#include "scenario/colour_cube.h"
#include "scenario/ini_file_object.h"
#include "ui/board_preview_pane.h"
#include "ui/command_ids.h"

#include <string>

#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/settings.h>

namespace {

// Boards 1 to 6 in colour 180, 3 and 4 over them in 215 with blink 5,
// 7 and 8 left alone, 9 in colour 0 with blink 14.
const char* const OVERLAPPING_SCENES =
    "[Scene1]\n"
    "name=Overlap\n"
    "fade=12\n"
    "range1=1:6; 180; 0\n"
    "range2=3:4; 215; 5\n"
    "range3=9:9; 0; 14\n"
    "\n"
    "[Scene2]\n"
    "name=Second\n"
    "fade=300\n"
    "range1=2:2; 30; 0\n";

// Gives the expected colour in the same type that CellColour() returns, so that the two can be
// compared directly.
wxColour Cube(int index)
{
    const Rgb rgb = CubeColour(index);
    return wxColour(rgb.red, rgb.green, rgb.blue);
}

class BoardPreviewTest : public FrameTest
{
protected:
    // The preview settings live in the application object, which outlasts a single test. They are
    // cleared before the base's set-up because a frame stands ready after it, and a frame reads
    // them when it is created.
    void SetUp() override
    {
        App().preview = false;
        App().previewKept = false;
        FrameTest::SetUp();
    }

    // In the opposite order to SetUp(): the frame's teardown comes first, then the settings are
    // cleared, so that nothing it left in them reaches the next test.
    void TearDown() override
    {
        FrameTest::TearDown();
        App().preview = false;
        App().previewKept = false;
    }

    // Returns void because ASSERT_TRUE leaves the function it stands in with a plain return.
    void LoadOverlappingScenes()
    {
        WriteTextFile(directory.File("show.cfg"), OVERLAPPING_SCENES);
        ASSERT_TRUE(frame->LoadScenario(wxString::FromUTF8(directory.File("show.cfg"))));
    }

    // Check() sets the tick without sending a menu event, so the handler is called by hand
    // afterwards. The tick comes first, as it does when a user clicks the item.
    void TickMenuItem(bool on)
    {
        frame->GetMenuBar()->Check(ID_BOARD_PREVIEW, on);
        Command(&LumidropFrame::OnBoardPreview, ID_BOARD_PREVIEW);
    }

    BoardPreviewCanvas* Canvas() const { return frame->Preview()->Canvas(); }

    // The pane drawn by its paint routine into a bitmap of its size, once
    // it has followed what changed.
    wxImage Painted() const
    {
        ProcessPendingEvents();
        const wxSize size = Canvas()->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            // The bitmap is selected into the DC as long as the DC lives. The block ends that
            // before ConvertToImage() reads the pixels.
            wxMemoryDC dc(bitmap);
            Canvas()->Paint(dc);
        }
        return bitmap.ConvertToImage();
    }

    // The colour inside the cell of board `id`, away from its texts: at
    // its bottom left corner.
    wxColour CellColour(const wxImage& image, long id) const
    {
        // CellRect() counts cells from 0 while boards count from 1, and it answers in coordinates
        // of the whole scrolled area. Subtracting the scroll position turns them into pixels of
        // the painted image: scrolled down by 200, a cell at y 230 is found at y 30. The cell must
        // be in view, or the pixel lies outside the image.
        wxRect cell = Canvas()->CellRect(id - 1);
        cell.Offset(-Canvas()->CalcUnscrolledPosition(wxPoint(0, 0)));
        // Two pixels in from the left and the bottom edge, which keeps the sample off the outline.
        // For a cell at y 30 that is 20 high, GetBottom() is 49 and the sample is taken at 47.
        const int x = cell.x + 2;
        const int y = cell.GetBottom() - 2;
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }

    wxColour Background() const { return Canvas()->GetBackgroundColour(); }

    TempDirectory directory;
};

} // namespace

// The place is counted from the end of the menu, so items added further up do not disturb the
// test; the size check keeps the index count - 3 from going below zero.
TEST_F(BoardPreviewTest, HiddenAtFirstBehindAMenuItemAfterSettings)
{
    EXPECT_FALSE(frame->Preview()->IsShown());
    wxMenuBar* bar = frame->GetMenuBar();
    wxMenu* control = bar->GetMenu(bar->FindMenu("Control"));
    const wxMenuItemList& items = control->GetMenuItems();
    const int count = static_cast<int>(items.GetCount());
    ASSERT_GE(count, 3);
    EXPECT_EQ(wxID_PROPERTIES, items[count - 3]->GetId());
    EXPECT_TRUE(items[count - 2]->IsSeparator());
    wxMenuItem* item = items[count - 1];
    EXPECT_EQ(ID_BOARD_PREVIEW, item->GetId());
    EXPECT_EQ("&Board preview", Utf8(item->GetItemLabel()));
    EXPECT_TRUE(item->IsCheckable());
    EXPECT_FALSE(item->IsChecked());
}

TEST_F(BoardPreviewTest, DrawsOverlappingRangesAsTheBoardsEndUp)
{
    LoadOverlappingScenes();
    TickMenuItem(true);
    ASSERT_TRUE(frame->Preview()->IsShown());
    EXPECT_GT(Canvas()->GetClientSize().y, 0);
    EXPECT_EQ("Overlap: fade 12", Utf8(frame->Preview()->Caption()));

    // Where ranges overlap, the later one wins: board 3 lies in 1:6 with colour 180 and in 3:4
    // with colour 215, and is drawn in 215. Boards 7 and 8 lie in no range and show the canvas's
    // background.
    const wxImage image = Painted();
    const struct
    {
        long id;
        wxColour colour;
    } cells[] = {{1, Cube(180)},    {2, Cube(180)},    {3, Cube(215)},
                 {4, Cube(215)},    {5, Cube(180)},    {6, Cube(180)},
                 {7, Background()}, {8, Background()}, {9, Cube(0)}};
    for (const auto& cell : cells)
        EXPECT_EQ(cell.colour, CellColour(image, cell.id)) << "board " << cell.id;
    // A board the scene leaves alone is outlined.
    wxRect untouched = Canvas()->CellRect(6);
    // Index 6 is board 7. The sample is taken at the cell's left edge itself, where the outline
    // runs, and needs no scroll correction because the view is still at the top.
    EXPECT_EQ(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT),
              wxColour(image.GetRed(untouched.x, untouched.GetBottom() - 2),
                       image.GetGreen(untouched.x, untouched.GetBottom() - 2),
                       image.GetBlue(untouched.x, untouched.GetBottom() - 2)));
    // The list reaches up to the highest board named, gaps included, so board 9 makes it nine
    // long. Index 2 is board 3 with the blink of the second range, index 8 is board 9.
    EXPECT_EQ(9u, Canvas()->Preview().boards.size());
    EXPECT_EQ(5, Canvas()->Preview().boards[2].blink);
    EXPECT_EQ(14, Canvas()->Preview().boards[8].blink);
}

TEST_F(BoardPreviewTest, FollowsAnEditWithAutoTransferOffAndAPageChange)
{
    LoadOverlappingScenes();
    TickMenuItem(true);
    // With Auto transfer off, the change seen below comes from the edit itself and not from a
    // transfer of the scene.
    ASSERT_FALSE(frame->IsAutoTransferOn());

    // The second row now reaches board 6.
    TypeIntoCell(1, COLUMN_TO, "6");
    // The second range is now 3:6 instead of 3:4, so boards 5 and 6 change from 180 to 215, while
    // board 2 stays outside it and keeps 180.
    wxImage image = Painted();
    EXPECT_EQ(Cube(180), CellColour(image, 2));
    EXPECT_EQ(Cube(215), CellColour(image, 5));
    EXPECT_EQ(Cube(215), CellColour(image, 6));

    frame->Notebook()->SetSelection(1);
    ProcessPendingEvents();
    // The caption shows both values when they differ: 300 - 256 leaves 44.
    EXPECT_EQ("Second: fade 44 (300 in the scene)", Utf8(frame->Preview()->Caption()));
    image = Painted();
    EXPECT_EQ(Background(), CellColour(image, 1));
    EXPECT_EQ(Cube(30), CellColour(image, 2));
    // Board 2 is the highest one in this scene, so the list shrinks from nine to two; board 1 is
    // in it but untouched.
    EXPECT_EQ(2u, Canvas()->Preview().boards.size());
}

TEST_F(BoardPreviewTest, DrawsOnlyTheCellsInViewAndScrollsToTheLast)
{
    WriteTextFile(directory.File("show.cfg"), "[Scene1]\nname=Many\nrange1=1:10000; 100; 0\n");
    ASSERT_TRUE(frame->LoadScenario(wxString::FromUTF8(directory.File("show.cfg"))));
    TickMenuItem(true);
    ASSERT_EQ(10000u, Canvas()->Preview().boards.size());

    Painted();
    const long columns = Canvas()->Columns();
    EXPECT_GT(Canvas()->DrawnCells(), 0);
    // The count belongs to the last paint. Fewer than ten rows of cells out of 10000 boards shows
    // that the paint routine skips what is out of view.
    EXPECT_LT(Canvas()->DrawnCells(), 10 * columns);

    int unitX = 0;
    int unitY = 0;
    Canvas()->GetScrollPixelsPerUnit(&unitX, &unitY);
    ASSERT_GT(unitY, 0);
    // Scroll() takes scroll units, not pixels. The full height in units lies past the last
    // possible position, and the window stops at its end, which brings board 10000 into view for
    // CellColour().
    Canvas()->Scroll(0, Canvas()->GetVirtualSize().y / unitY);
    const wxImage image = Painted();
    EXPECT_EQ(Cube(100), CellColour(image, 10000));
    EXPECT_LT(Canvas()->DrawnCells(), 10 * columns);
}

TEST(BoardPreviewBlinkTest, TheMarkerTurnsMoreOftenForAHigherSpeed)
{
    // Turns of the marker over 100 ticks (10 s).
    auto turns = [](int speed) {
        // A turn is a tick whose marker state differs from that of the tick before, so ticks 1 to
        // 99 give 99 comparisons.
        int count = 0;
        for (long tick = 1; tick < 100; ++tick)
            count += BoardPreviewCanvas::BlinkMarkerOn(speed, tick) !=
                     BoardPreviewCanvas::BlinkMarkerOn(speed, tick - 1);
        return count;
    };
    EXPECT_EQ(0, turns(0));
    // Starting from 0 means that speed 1 has to turn at least once; each further speed must then
    // turn strictly more often than the one before it.
    int previous = 0;
    for (int speed : {1, 4, 8, 12, 14}) {
        EXPECT_GT(turns(speed), previous) << speed;
        previous = turns(speed);
    }
    // A speed above 14 blinks like 14.
    EXPECT_EQ(turns(14), turns(200));
}

TEST_F(BoardPreviewTest, UntickedItHidesAndTheSettingIsKept)
{
    TickMenuItem(true);
    EXPECT_TRUE(App().preview);
    TickMenuItem(false);
    EXPECT_FALSE(frame->Preview()->IsShown());
    EXPECT_FALSE(frame->GetMenuBar()->IsChecked(ID_BOARD_PREVIEW));

    App().SaveSettings(frame->GetSize());
    // The default "missing" tells a stored "0" from a key that was not written at all.
    EXPECT_EQ("0", Utf8(App().settingsFile->ReadString("Settings", "preview", "missing")));
    Settings read;
    ReadSettings(*App().settingsFile, read);
    EXPECT_FALSE(read.preview);
    // Turning the pane off is a choice that is kept too: previewKept is true although preview is
    // false.
    EXPECT_TRUE(read.previewKept);
}

TEST_F(BoardPreviewTest, AStoredSettingShowsThePaneAtStart)
{
    // The frame from SetUp() was created with the setting off, so a new one is needed for the
    // stored value to take effect.
    App().preview = true;
    CreateFrame();
    EXPECT_TRUE(frame->Preview()->IsShown());
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(ID_BOARD_PREVIEW));
    EXPECT_EQ("Scene 1: fade 0, no board selected", Utf8(frame->Preview()->Caption()));
}

// At the window's first size (480 x 320) the pane and the scenes do not both
// fit: turned on, by the menu or by the setting at start, the pane makes the
// window grow, so that the scene's table keeps its header and a few rows.
TEST_F(BoardPreviewTest, AWindowTooSmallForThePaneAndTheScenesGrowsToFitBoth)
{
    // The table must hold its header and the given number of rows: with a header of 24 and rows of
    // 20 pixels, three rows need 84. The grid is looked up on each call because the loop below
    // replaces the frame.
    const auto tableShowsRows = [this](int rows) {
        wxGrid* grid = Grid();
        const int table = grid->GetClientSize().y;
        EXPECT_GE(table, grid->GetColLabelSize() + rows * grid->GetDefaultRowSize())
            << "table " << table << " in a window of " << frame->GetSize().y;
    };
    for (const bool atStart : {false, true}) {
        SCOPED_TRACE(atStart ? "at start" : "from the menu");
        App().preview = atStart;
        CreateFrame();
        // The height of 320 can be checked only on the menu's way; at start the window has already
        // had cause to grow when CreateFrame() returns.
        if (!atStart) {
            ASSERT_EQ(320, frame->GetSize().y);
            TickMenuItem(true);
        }
        ProcessPendingEvents();
        wxYield();
        EXPECT_TRUE(frame->Preview()->IsShown());
        EXPECT_GT(frame->GetSize().y, 320);
        // Growing stops at the part of the display that windows may use.
        EXPECT_LE(frame->GetSize().y, wxDisplay(frame).GetClientArea().height);
        tableShowsRows(3);
        EXPECT_GT(frame->Preview()->GetSize().y, 0);
    }
}

// A window tall enough for both keeps its size.
TEST_F(BoardPreviewTest, AWindowTallEnoughForThePaneKeepsItsSize)
{
    frame->SetSize(wxSize(480, 700));
    // Lets the new size take effect before the pane is turned on, so that the pane meets a window
    // of 700 and not the first, smaller one.
    wxYield();
    TickMenuItem(true);
    wxYield();
    EXPECT_EQ(wxSize(480, 700), frame->GetSize());
}
