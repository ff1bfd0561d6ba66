// The main window as it is built.
#include "support/frame_fixture.h"

#include "res/images.h"
#include "ui/colour_cell_renderer.h"
#include "ui/command_ids.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace {

// One row of the expected menus. The test finds the item by its id and compares the other four
// fields with what the menu bar reports, so an empty string means that none is expected, not that
// the field is skipped.
struct MenuItemCase
{
    int id;
    // The title without its mnemonic; FindMenu takes it that way too, so "File" finds the menu
    // labelled "&File".
    const char* menu;
    const char* label; // as shown, without mnemonic and accelerator
    const char* help;
    const char* accelerator; // empty: none
};

// The test walks from this table to the menus and not back, so a new command is covered only once
// it has a row here. The order of the rows is not compared.
const MenuItemCase MENU_ITEMS[] = {
    // Stock items carry the toolkit's own label, help and accelerator.
    {wxID_NEW, "File", "New", "Create new document", "Ctrl+N"},
    {wxID_OPEN, "File", "Open...", "Open an existing document", "Ctrl+O"},
    {wxID_SAVE, "File", "Save", "Save current document", "Ctrl+S"},
    {wxID_SAVEAS, "File", "Save As...", "Save current document with a different filename", ""},
    {ID_SAVE_COPY, "File", "Save Copy as...", "Save a copy of this scenario", ""},
    {wxID_REVERT_TO_SAVED, "File", "Revert to Saved", "", ""},
    {wxID_PRINT, "File", "Print...", "", ""},
    {wxID_PREVIEW, "File", "Print preview...", "", ""},
    {wxID_EXIT, "File", "Quit", "Quit this program", ""},
    {wxID_ADD, "Edit", "Add scene", "Add another scene to this scenario", ""},
    {wxID_DELETE, "Edit", "Delete scene", "Delete this scene", ""},
    {wxID_EDIT, "Edit", "Rename scene", "Rename this scene", ""},
    {wxID_DUPLICATE, "Edit", "Duplicate scene", "Duplicate this scene", ""},
    {wxID_UNDO, "Edit", "Undo", "Undo the recent changes", "Ctrl+Z"},
    {wxID_REDO, "Edit", "Redo", "Redo the change undone last", "Ctrl+Y"},
    {wxID_CUT, "Edit", "Cut", "Cut the selected rows", "Ctrl+X"},
    {wxID_COPY, "Edit", "Copy", "Copy the selected rows", "Ctrl+C"},
    {wxID_PASTE, "Edit", "Paste",
     "Paste rows above the selected row, or a copied scene after this one", "Ctrl+V"},
    {ID_HIDE_TO_COLUMN, "Edit", "Hide \"To\" column",
     "Hide (or show) the \"To\" column in the grid", ""},
    {ID_INPUT_CONFIGURATION, "Edit", "Input configuration",
     "Configure the functions of the auxiliary inputs", ""},
    {ID_TRANSFER_RUN, "Control", "Transfer / run",
     "Run the scenario, take \"hold\" times into account", "F5"},
    {ID_STOP, "Control", "Stop", "Stop the scenario", "Shift+F5"},
    {wxID_BACKWARD, "Control", "Previous scene", "Move to the previous scene", "Page Up"},
    {wxID_FORWARD, "Control", "Next scene", "Move to the next scene", "Page Down"},
    {ID_RESET_BOARDS, "Control", "Reset Lumidrops", "Reset the Lumidrops and the serial port", ""},
    {ID_PROGRAM_BOARDS, "Control", "Program Lumidrops", "Store the scenario in the Lumidrops' ROM",
     ""},
    {ID_ERASE_BOARDS, "Control", "Clear (erase) Lumidrops' program",
     "Erase the Lumidrop's ROM (containing the scenario and settings)", ""},
    {wxID_PROPERTIES, "Control", "Settings", "Set program configuration and options", "F2"},
    {ID_REMOTE_CONTROL, "Control", "Remote control...",
     "Let show controllers on this computer or the network drive the run", ""},
    {ID_BOARD_PREVIEW, "Control", "Board preview",
     "Show the boards as the selected scene leaves them", ""},
    {wxID_HELP, "Help", "User Guide", "Display the User Guide", ""},
    {wxID_HELP_PROCEDURES, "Help", "Tips", "Display the usage tips (\"tip of the day\")", ""},
    {wxID_ABOUT, "Help", "About", "Show about dialog", ""},
};

// GetAccel hands over a new object that the caller must delete, hence the unique_ptr. An item
// without accelerator gives null and so the empty string that the table uses for none. ToRawString
// keeps the key names untranslated, which lets the comparison hold in any locale.
std::string AcceleratorOf(wxMenuItem* item)
{
    std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
    return accel ? Utf8(accel->ToRawString()) : std::string();
}

} // namespace

using MainWindowTest = FrameTest;

TEST_F(MainWindowTest, StartsUntitledWithOneEmptyScene)
{
    EXPECT_EQ("Lumidrop - [Untitled]", Utf8(frame->GetTitle()));
    EXPECT_EQ("frame", Utf8(frame->GetName()));
    ASSERT_EQ(1u, frame->Notebook()->GetPageCount());
    EXPECT_EQ("Scene 1", Utf8(frame->Notebook()->GetPageText(0)));
    // The notebook page and the entry in the grid array are one and the same window, and the first
    // slot after the last scene is null.
    EXPECT_EQ(frame->Grids()[0], frame->Notebook()->GetPage(0));
    EXPECT_EQ(nullptr, frame->Grids()[1]);
    EXPECT_EQ(1, Grid()->GetNumberRows());
    EXPECT_EQ(5, Grid()->GetNumberCols());
    EXPECT_EQ(0, frame->CurrentScene());
    EXPECT_FALSE(frame->Session().Show().IsModified());
    EXPECT_EQ(-1, frame->Session().Show().monitor.KnownTime());
    // Active scenes count from 0, so -1 is no scene at all, while 0 would be the first.
    EXPECT_EQ(-1, frame->Session().State().active);
    EXPECT_EQ("", Utf8(frame->FadeField()->GetValue()));
    EXPECT_EQ("", Utf8(frame->HoldField()->GetValue()));
    EXPECT_EQ("", Utf8(Status(0)));
    EXPECT_TRUE(frame->GetIcon().IsOk());
    EXPECT_TRUE(frame->Printing() != nullptr);
}

TEST_F(MainWindowTest, MenusHoldEveryCommandWithLabelHelpAndAccelerator)
{
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_EQ(4u, bar->GetMenuCount());
    EXPECT_EQ("&File", Utf8(bar->GetMenuLabel(0)));
    EXPECT_EQ("&Edit", Utf8(bar->GetMenuLabel(1)));
    EXPECT_EQ("&Control", Utf8(bar->GetMenuLabel(2)));
    EXPECT_EQ("&Help", Utf8(bar->GetMenuLabel(3)));

    for (const MenuItemCase& expected : MENU_ITEMS) {
        SCOPED_TRACE(expected.label);
        wxMenu* menu = nullptr;
        // FindItem searches all the menus and stores the one holding the item in `menu`; comparing
        // that pointer below shows that the item sits in the menu the table names, not just
        // somewhere in the bar.
        wxMenuItem* item = bar->FindItem(expected.id, &menu);
        // A missing item must end the test here, since the lines below go through the pointer. The
        // trace then tells which label it was.
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(menu, bar->GetMenu(bar->FindMenu(expected.menu)));
        EXPECT_EQ(expected.label, Utf8(item->GetItemLabelText()));
        EXPECT_EQ(expected.help, Utf8(item->GetHelp()));
        EXPECT_EQ(expected.accelerator, AcceleratorOf(item));
    }

    // Only a checkable item may be asked for its check mark, so this comes before IsChecked.
    EXPECT_TRUE(bar->FindItem(ID_HIDE_TO_COLUMN)->IsCheckable());
    EXPECT_FALSE(bar->IsChecked(ID_HIDE_TO_COLUMN));
    // A window just built has no change to take back or to repeat.
    EXPECT_FALSE(bar->IsEnabled(wxID_UNDO));
    EXPECT_FALSE(bar->IsEnabled(wxID_REDO));
    // Redo has Ctrl+Shift+Z besides.
    const wxVector<wxAcceleratorEntry>& extra = bar->FindItem(wxID_REDO)->GetExtraAccels();
    // Fatal on a wrong count, as the next line reads the first entry.
    ASSERT_EQ(1u, extra.size());
    EXPECT_EQ("Ctrl+Shift+Z", Utf8(extra[0].ToRawString()));
    EXPECT_TRUE(bar->FindItem(ID_TRANSFER_RUN)->GetBitmap().IsOk());
    EXPECT_TRUE(bar->FindItem(ID_STOP)->GetBitmap().IsOk());
}

TEST_F(MainWindowTest, ToolBarHoldsToolsInOrderWithTheirHelp)
{
    struct ToolCase
    {
        int id;
        const char* shortHelp;
        const char* longHelp;
    };
    // The expected tools from left to right. Unlike the menu table, this one is compared by
    // position and by count, so a tool added, removed or moved must be changed here as well.
    const ToolCase tools[] = {
        {wxID_NEW, "New file...", ""},
        {wxID_OPEN, "Open file...", ""},
        {wxID_SAVE, "Save current file", ""},
        {wxID_SEPARATOR, "", ""},
        {wxID_UNDO, "Undo recent change", ""},
        {wxID_REDO, "Redo the change undone last", ""},
        {wxID_SEPARATOR, "", ""},
        {ID_TRANSFER_RUN, "Transfer the scene(s)",
         "Run the scenario, take \"hold\" times into account"},
        {ID_STOP, "Stop the scenario", "Stop running the scenario"},
        {ID_AUTO_TRANSFER, "Automatically transfer changes",
         "Transfer the current scene after every change, but ignore \"hold\" times (i.e. do not "
         "switch scenes)"},
    };
    wxToolBar* toolBar = frame->GetToolBar();
    ASSERT_NE(nullptr, toolBar);
    // The same count on both sides keeps each position of the loop valid in the table and in the
    // tool bar.
    ASSERT_EQ(std::size(tools), toolBar->GetToolsCount());
    for (size_t position = 0; position < std::size(tools); ++position) {
        const wxToolBarToolBase* tool = toolBar->GetToolByPos(static_cast<int>(position));
        SCOPED_TRACE(position);
        // A separator is told by its kind alone; it has no help or picture to compare, and its id
        // is not looked at.
        if (tools[position].id == wxID_SEPARATOR) {
            EXPECT_TRUE(tool->IsSeparator());
            continue;
        }
        EXPECT_EQ(tools[position].id, tool->GetId());
        EXPECT_EQ(tools[position].shortHelp, Utf8(tool->GetShortHelp()));
        EXPECT_EQ(tools[position].longHelp, Utf8(tool->GetLongHelp()));
        EXPECT_EQ(wxSize(16, 16), tool->GetNormalBitmap().GetSize());
    }
    const wxToolBarToolBase* autoTransfer = toolBar->FindById(ID_AUTO_TRANSFER);
    EXPECT_TRUE(autoTransfer->CanBeToggled());
    EXPECT_EQ("Auto transfer", Utf8(autoTransfer->GetLabel()));
    EXPECT_FALSE(toolBar->GetToolEnabled(wxID_UNDO));
    EXPECT_FALSE(toolBar->GetToolEnabled(wxID_REDO));
}

TEST_F(MainWindowTest, AutoTransferToolFollowsTheSetting)
{
    EXPECT_FALSE(frame->IsAutoTransferOn());
    // The setting is changed before the second window is built, which must then show the tool
    // pressed from the start, without a click.
    App().autorun = true;
    CreateFrame();
    EXPECT_TRUE(frame->IsAutoTransferOn());
}

TEST_F(MainWindowTest, StatusFieldsShowTheirLongestTextsWhole)
{
    wxStatusBar* bar = frame->GetStatusBar();
    ASSERT_EQ(3, bar->GetFieldsCount());
    // A negative width makes a field share the room left over, so the first field grows with the
    // window. The texts below go to the other two.
    EXPECT_EQ(-1, bar->GetStatusWidth(0));
    const struct
    {
        int field;
        const char* text;
    } texts[] = {{1, "Modified"}, {1, "Running"}, {2, "120.0"}};
    for (const auto& shown : texts) {
        SCOPED_TRACE(shown.text);
        frame->SetStatusText(shown.text, shown.field);
        // The bar cuts a text that does not fit when it draws it.
        bar->Refresh();
        // Refresh only marks the bar as due for drawing. Update and wxYield get it drawn, and not
        // until then does IsEllipsized speak of the text just set.
        bar->Update();
        wxYield();
        EXPECT_FALSE(bar->GetField(shown.field).IsEllipsized());
    }
}

TEST_F(MainWindowTest, TimeFieldsHoldTheirLongestValuesAndKeepApart)
{
    const struct
    {
        wxTextCtrl* field;
        const char* longest;
    } fields[] = {{frame->FadeField(), "216"}, {frame->HoldField(), "120.0"}};
    for (const auto& entry : fields) {
        SCOPED_TRACE(entry.longest);
        // What the toolkit says a new field of the same kind needs for the
        // text, its padding and border included.
        auto* probe =
            new wxTextCtrl(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_RIGHT);
        // GetTextExtent measures the bare text and GetSizeFromTextSize adds what the control needs
        // around it. Asking the toolkit keeps the test independent of font and theme, where a
        // fixed number of pixels would not.
        const int needed = probe->GetSizeFromTextSize(probe->GetTextExtent(entry.longest).x).x;
        // The probe is a child of the real window, so it is removed as soon as it has been
        // measured.
        probe->Destroy();
        EXPECT_GE(entry.field->GetSize().x, needed);
    }
    // Label, field and button of each pair, left to right, with room between.
    wxWindowList& children = frame->GetChildren();
    std::vector<wxWindow*> row;
    for (wxWindow* child : children) {
        // The labels are found by their type, the fields and buttons by their pointers. A further
        // static text placed directly on the frame would be taken for part of the row and upset
        // the count below.
        if (dynamic_cast<wxStaticText*>(child) || child == frame->FadeField() ||
            child == frame->HoldField() || child == frame->SetAllFadeButton() ||
            child == frame->SetAllHoldButton())
            row.push_back(child);
    }
    // Two pairs of three controls each.
    ASSERT_EQ(6u, row.size());
    // Children are listed in the order they were added, which need not be their order on screen,
    // so they are sorted by their left edge before neighbours are compared.
    std::sort(row.begin(), row.end(),
              [](wxWindow* a, wxWindow* b) { return a->GetPosition().x < b->GetPosition().x; });
    // GetRight is the last pixel that belongs to the control. One at 10 that is 20 wide ends at
    // 29, and a neighbour touching it would start at 30; the test asks for more than 30, so at
    // least one pixel stays free.
    for (size_t i = 1; i < row.size(); ++i)
        EXPECT_GT(row[i]->GetRect().GetLeft(), row[i - 1]->GetRect().GetRight() + 1) << i;
}

TEST_F(MainWindowTest, ExtraHeightGoesToTheNotebookAndTheTimeRowStaysLeft)
{
    frame->SetSize(480, 320);
    // Layout is called outright so that the sizes read next are those of the new window size,
    // whether or not a size event has been handled yet.
    frame->Layout();
    const int notebookHeight = frame->Notebook()->GetSize().GetHeight();
    const int fieldHeight = frame->FadeField()->GetSize().GetHeight();
    const int fadeX = frame->FadeField()->GetPosition().x;

    frame->SetSize(800, 600);
    frame->Layout();
    // The window grows from 320 to 600, and all of these 280 pixels must reach the notebook; the
    // two checks below hold the time row to its old height and place.
    EXPECT_EQ(notebookHeight + 280, frame->Notebook()->GetSize().GetHeight());
    EXPECT_EQ(fieldHeight, frame->FadeField()->GetSize().GetHeight());
    EXPECT_EQ(fadeX, frame->FadeField()->GetPosition().x);
    // Half of the 800 pixels: the row does not spread out as the window widens.
    EXPECT_LT(frame->HoldField()->GetPosition().x, 400);
}

TEST_F(MainWindowTest, TimerRunsEveryTenthOfASecond)
{
    // The fixture stops it for the tests; as built it is running.
    auto* built = new LumidropFrame("Lumidrop configuration", wxSize(480, 320), App().ForWindow());
    EXPECT_TRUE(built->Timer().IsRunning());
    // In milliseconds.
    EXPECT_EQ(100, built->Timer().GetInterval());
    // Set anew before each tick to the next deadline of its grid.
    EXPECT_TRUE(built->Timer().IsOneShot());
    EXPECT_EQ(ID_TIMER, built->Timer().GetId());
    // Stopped before the window goes, so that no tick is due for a window being destroyed.
    built->Timer().Stop();
    built->Destroy();
    // Destroy only queues a top-level window; the idle processing deletes it, here rather than in
    // the middle of a later test.
    wxTheApp->ProcessIdle();
}

TEST_F(MainWindowTest, SceneGridIsSetUpAsAScene)
{
    wxGrid* grid = Grid();
    const char* labels[] = {"From", "To", "Colour", "Blink", "Description"};
    const int widths[] = {40, 40, 42, 40, 300};
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(labels[column], Utf8(grid->GetColLabelValue(column)));
        EXPECT_EQ(widths[column], grid->GetColSize(column));
    }
    // Zero hides the row labels altogether.
    EXPECT_EQ(0, grid->GetRowLabelSize());
    EXPECT_EQ(20, grid->GetColLabelSize());
    // With no lower limit a column can be narrowed down to nothing; the toolkit's default would
    // keep some width.
    EXPECT_EQ(0, grid->GetColMinimalAcceptableWidth());
    EXPECT_TRUE(grid->IsEditable());
    EXPECT_FALSE(grid->CanDragColMove());
    EXPECT_TRUE(grid->CanDragColSize(0));
    EXPECT_EQ("grid", Utf8(grid->GetName()));
    // The Colour cell is framed, so a white row is told from one without a
    // colour.
    wxGridCellRenderer* renderer = grid->GetCellRenderer(0, COLUMN_COLOUR);
    EXPECT_NE(nullptr, dynamic_cast<ColourCellRenderer*>(renderer));
    // GetCellRenderer and GetCellEditor add a reference that the caller has to give back, after
    // the last use of the pointer.
    renderer->DecRef();
    // From, To and Blink, the columns that take numbers.
    for (int column : {0, 1, 3}) {
        wxGridCellEditor* editor = grid->GetCellEditor(0, column);
        EXPECT_NE(nullptr, dynamic_cast<wxGridCellNumberEditor*>(editor)) << column;
        editor->DecRef();
    }
}

TEST_F(MainWindowTest, ConfirmSceneNameAsksOnlyForAnExistingNameIgnoringCase)
{
    // A name not in use is accepted at once; no dialog is expected here, so none is provided for.
    EXPECT_TRUE(frame->ConfirmSceneName("Finale"));
    // Starts as the opposite of the answer expected first, so that false can only come from the
    // call. The second call in turn starts from false and must give true.
    bool answer = true;
    const char* question =
        "A scene with this name already exists.\nDo you wish to use this name anyway?";
    wxTEST_DIALOG(answer = frame->ConfirmSceneName("scene 1"),
                  ExpectMessage(question, wxNO, "Duplicate scene name"));
    EXPECT_FALSE(answer);
    wxTEST_DIALOG(answer = frame->ConfirmSceneName("SCENE 1"), ExpectMessage(question, wxYES));
    EXPECT_TRUE(answer);
}

TEST_F(MainWindowTest, LongSceneNamesShowShortenedOnTheirTabOnly)
{
    // Two different letters show where the name is cut: all 30 N stay, and the x part is what gets
    // shortened.
    const wxString sixty = wxString('N', 30) + wxString('x', 30);
    frame->CreateSceneGrid(1, sixty, false);
    const wxString label = frame->Notebook()->GetPageText(1);
    // Characters, not bytes: 30 N, 9 x and the ellipsis make 40, though the ellipsis alone takes
    // three bytes in UTF-8.
    EXPECT_EQ(40u, label.length());
    EXPECT_EQ(Utf8(wxString('N', 30) + wxString('x', 9) + wxString::FromUTF8("\u2026")),
              Utf8(label));
    // The scene keeps all 60 characters; only the tab has the short form.
    EXPECT_EQ(Utf8(sixty), Utf8(frame->SceneAt(1).name));

    // The longest name that still fits: 40 characters are shown whole, without an ellipsis.
    const wxString forty = wxString('F', 40);
    frame->CreateSceneGrid(2, forty, false);
    EXPECT_EQ(Utf8(forty), Utf8(frame->Notebook()->GetPageText(2)));

    // The duplicate-name question compares full names, not tab labels.
    EXPECT_TRUE(frame->ConfirmSceneName(label));
    wxTEST_DIALOG(frame->ConfirmSceneName(sixty.Upper()),
                  ExpectMessage("A scene with this name already exists.\nDo you wish to use "
                                "this name anyway?",
                                wxNO));
}

TEST_F(MainWindowTest, ClearScenarioResetsScenesAndInputsButKeepsCustomColours)
{
    frame->CreateSceneGrid(1, "Second", false);
    // Each entry differs from the 0, 1, 2, 3 expected after clearing, so an entry left alone would
    // show.
    frame->Session().Show().scenario.inputFunction = {-1, -2, -3, 5};
    frame->Session().Show().scenario.customColours[3] = Rgb{255, 40, 40};
    frame->SceneAt(0).fade = 7;
    // Set beforehand, so the check at the end shows that clearing leaves the flag standing.
    frame->Session().Show().SetModified(true);

    frame->ClearScenario();

    // One empty scene is left, "Scene 1", as the show always has one.
    ASSERT_EQ(1u, frame->Notebook()->GetPageCount());
    EXPECT_EQ(1, frame->SceneCount());
    EXPECT_EQ("Scene 1", Utf8(frame->Notebook()->GetPageText(0)));
    EXPECT_EQ(0, frame->SceneAt(0).fade);
    EXPECT_EQ(1, Grid()->GetNumberRows());
    EXPECT_EQ(nullptr, frame->Grids()[1]);
    EXPECT_EQ((std::array<int, 4>{0, 1, 2, 3}), frame->Session().Show().scenario.inputFunction);
    // The colour is optional; it must be there before the next line reads it.
    ASSERT_TRUE(frame->Session().Show().scenario.customColours[3].has_value());
    EXPECT_EQ((Rgb{255, 40, 40}), *frame->Session().Show().scenario.customColours[3]);
    EXPECT_TRUE(frame->Session().Show().IsModified());
    // The old scenario cannot be brought back with Undo.
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(wxID_UNDO));
}
