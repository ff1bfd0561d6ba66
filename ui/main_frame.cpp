#include "ui/main_frame.h"

#include "res/images.h"
#include "scenario/scenario_reader.h"
#include "ui/board_preview_pane.h"
#include "ui/command_ids.h"
#include "ui/modal_dialogs.h"
#include "ui/report_printing.h"

#include "scenario/file_name.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

#include <wx/accel.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/stockitem.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace {

// GTK gives a menu item whose identifier is a stock one, and which has no
// accelerator of its own, the stock accelerator of its kind (Ctrl+Q for
// Quit, Ctrl+Shift+S for Save As, F1 for Help). These items have none: each
// is made under a neutral identifier, so that the native item gets no
// accelerator, and then takes its stock identifier, which its command
// carries.
void AppendWithoutAccelerator(wxMenu* menu, int id, const wxString& label, const wxString& help)
{
    wxMenuItem* item = menu->Append(wxID_ANY, label, help);
    item->SetId(id);
}

void AppendWithoutAccelerator(wxMenu* menu, int id)
{
    AppendWithoutAccelerator(menu, id, wxGetStockLabel(id, wxSTOCK_WITH_MNEMONIC),
                             wxGetStockHelpString(id));
}

// Room around a status text: the toolkit's margin on each side of the text
// and a pixel to spare.
constexpr int STATUS_TEXT_MARGIN = 3;
// Room between a label, its field and its button.
constexpr int FIELD_GAP = 4;

int WidestText(const wxWindow* window, std::initializer_list<const char*> texts)
{
    int widest = 0;
    for (const char* text : texts)
        widest = std::max(widest, window->GetTextExtent(text).x);
    return widest;
}

// Field 0 takes the rest; fields 1 and 2 fit the longest texts they show, in
// the status bar's own font, whatever font size the desktop uses. The last
// field also leaves room for the size grip, which is as wide as the bar is
// high.
std::array<int, 3> StatusFieldWidths(const wxStatusBar* bar)
{
    const int margins = 2 * (bar->GetBorderX() + STATUS_TEXT_MARGIN);
    return {-1, WidestText(bar, {"Modified", "Running"}) + margins,
            WidestText(bar, {"120.0"}) + margins + bar->GetClientSize().y};
}

// The fourth field, there while remote control is on, begins so.
const char* const REMOTE_SIGN = "Remote: ";

// A time field as wide as the longest value it is meant to hold.
wxTextCtrl* TimeField(wxWindow* parent, const char* longestValue)
{
    auto* field =
        new wxTextCtrl(parent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_RIGHT);
    field->SetInitialSize(field->GetSizeFromTextSize(field->GetTextExtent(longestValue).x));
    return field;
}

wxMenuItem* ItemWithImage(wxMenu* menu, int id, const wxString& label, const wxString& help,
                          const wxBitmap& image)
{
    auto* item = new wxMenuItem(menu, id, label, help);
    item->SetBitmap(image);
    return item;
}

} // namespace

LumidropFrame::LumidropFrame(const wxString& title, const wxSize& size,
                             const WindowStart& windowStart)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, size, wxDEFAULT_FRAME_STYLE, "frame"),
      start(windowStart), session(reporter, *this, start.settings), show(session.Show()),
      scenario(show.scenario), startPages(windowStart.pages)
{
    // The scenario and run state start as declared: no scenes, fade and hold
    // 0, inputs 0 to 3, no custom colours, nothing active.
    // The show's file is read on a thread of its own while the window builds
    // itself.
    const wxString& commandLine = start.commandLineScenario;
    const bool fromCommandLine = !commandLine.empty();
    const wxString file = fromCommandLine ? commandLine : start.settings.file;
    show.ReadAhead(file);
    session.KeepRecoveryCopies(RecoveryStore(FileNameBytes(start.recoveryDirectory)));
    SetIcon(WindowIcon());
    live.changed = [this] { PreviewMayHaveChanged(); };
    link_set_tap(&live);
    session.SetLiveBoards(&live);

    CreateStatusBar(3);
    SetStatusWidths(3, StatusFieldWidths(GetStatusBar()).data());

    Bind(wxEVT_CLOSE_WINDOW, &LumidropFrame::OnCloseWindow, this);
    Bind(wxEVT_CHAR_HOOK, &LumidropFrame::OnCharHook, this);

    BuildMenus();
    BuildToolBar();
    ShowUndoState();
    Bind(wxEVT_BUTTON, &LumidropFrame::OnColourRequest, this, ID_COLOUR_REQUEST);

    BuildClientArea();

    // The first scene, "Scene 1", until a file is read.
    show.MakeEmpty();
    ScenarioReplaced();
    // The fields stay empty until a scene's values are shown.
    fadeField->ChangeValue(wxString());
    holdField->ChangeValue(wxString());
    notebook->Bind(wxEVT_CONTEXT_MENU, &LumidropFrame::OnSceneContextMenu, this);
    Settings& settings = session.ProgramSettings();
    if (settings.preview)
        ShowBoardPreview(true);
    Layout();

    notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &LumidropFrame::OnPageChanged, this);

    show.AddView(*this);
    session.AddObserver(*this);
    SessionChanged(session.State());
    // Commands from other threads run in this window's event loop.
    session.SetWaker([this] { CallAfter([this] { session.ServePosted(); }); });
    // The show holds the file's name from here on; the setting takes it
    // back at exit.
    bool loaded = false;
    if (!file.empty()) {
        ScenarioReadResult read;
        loaded = LoadScenario(file, &read);
        if (loaded)
            SetStatusText("Loaded recent scenario", 0);
        else
            SetStatusText("Failed to load recent scenario", 0);
        // The show asked for by name was not there to run: said in a box,
        // since the status line alone goes unseen.
        if (!loaded && fromCommandLine)
            ShowLoadFailure(file, read, "It was not run.");
    }

    UpdateTitle();
    FindCurrentScene();
    SelectedGrid();
    show.SetModified(false);

    printing = new ReportPrinting("Lumidrop scenario", this);

    timer.SetOwner(this, ID_TIMER);
    Bind(wxEVT_TIMER, &LumidropFrame::OnTimer, this, ID_TIMER);
    timer.StartTicks();

    if (fromCommandLine) {
        // A show that could not be read is not run: the empty scene in its
        // place would black out every board and say "Running".
        if (loaded) {
            wxCommandEvent run(wxEVT_MENU, ID_TRANSFER_RUN);
            OnTransferRun(run);
        }
    } else {
        // The start's own send is no edit: a missing port is told after
        // the first edit, where the status has nothing else to say.
        session.Board().missingPortTold = true;
        AutoTransmit(-1);
        session.Board().missingPortTold = false;
    }

    StartRemoteControl();
    StartMqtt();

    // Boxes raised while the window was built wait until it is on the
    // screen, where the start-up shows them after the recovery questions.
    built = true;
}

LumidropFrame::~LumidropFrame()
{
    // No command comes in from the network while the window goes.
    remote.StopOsc();
    remote.Http().Stop();
    mqtt.Stop();
    timer.Stop();
    session.SetWaker(nullptr);
    session.RemoveObserver(*this);
    session.SetLiveBoards(nullptr);
    if (link_tap() == &live)
        link_set_tap(nullptr);
    delete printing;
}

void LumidropFrame::BuildMenus()
{
    auto* fileMenu = new wxMenu;
    fileMenu->Append(wxID_NEW, "", "");
    fileMenu->Append(wxID_OPEN, "", "");
    fileMenu->Append(wxID_SAVE, "", "");
    AppendWithoutAccelerator(fileMenu, wxID_SAVEAS);
    fileMenu->Append(ID_SAVE_COPY, "Save &Copy as...", "Save a copy of this scenario");
    fileMenu->AppendSeparator();
    AppendWithoutAccelerator(fileMenu, wxID_REVERT_TO_SAVED);
    fileMenu->AppendSeparator();
    AppendWithoutAccelerator(fileMenu, wxID_PRINT);
    AppendWithoutAccelerator(fileMenu, wxID_PREVIEW);
    fileMenu->AppendSeparator();
    AppendWithoutAccelerator(fileMenu, wxID_EXIT);

    editMenu = new wxMenu;
    editMenu->Append(wxID_ADD, "&Add scene", "Add another scene to this scenario");
    editMenu->Append(wxID_DELETE, "&Delete scene", "Delete this scene");
    editMenu->Append(wxID_EDIT, "&Rename scene", "Rename this scene");
    editMenu->Append(wxID_DUPLICATE, "D&uplicate scene", "Duplicate this scene");
    editMenu->AppendSeparator();
    editMenu->Append(wxID_UNDO, "Undo\tCtrl-Z", "Undo the recent changes");
    wxMenuItem* redo = editMenu->Append(wxID_REDO, "Redo\tCtrl-Y", "Redo the change undone last");
    // Ctrl+Shift+Z as well, as most programs on the desktop have it.
    redo->AddExtraAccel(wxAcceleratorEntry(wxACCEL_CTRL | wxACCEL_SHIFT, 'Z', wxID_REDO));
    editMenu->AppendSeparator();
    // The clipboard's keys reach these only when no text field has the
    // focus: the focused widget gets a key before the menu's accelerators.
    editMenu->Append(wxID_CUT, "Cu&t\tCtrl-X", "Cut the selected rows");
    editMenu->Append(wxID_COPY, "&Copy\tCtrl-C", "Copy the selected rows");
    editMenu->Append(wxID_PASTE, "&Paste\tCtrl-V",
                     "Paste rows above the selected row, or a copied scene after this one");
    editMenu->AppendSeparator();
    editMenu->AppendCheckItem(ID_HIDE_TO_COLUMN, "&Hide \"To\" column",
                              "Hide (or show) the \"To\" column in the grid");
    editMenu->Append(ID_INPUT_CONFIGURATION, "&Input configuration",
                     "Configure the functions of the auxiliary inputs");

    auto* controlMenu = new wxMenu;
    controlMenu->Append(ItemWithImage(controlMenu, ID_TRANSFER_RUN, "&Transfer / run\tF5",
                                      "Run the scenario, take \"hold\" times into account",
                                      ToolImageRun()));
    controlMenu->Append(ItemWithImage(controlMenu, ID_STOP, "&Stop\tShift+F5", "Stop the scenario",
                                      ToolImageStop()));
    controlMenu->Append(wxID_BACKWARD, "Pre&vious scene\tPgUp", "Move to the previous scene");
    controlMenu->Append(wxID_FORWARD, "&Next scene\tPgDn", "Move to the next scene");
    controlMenu->Append(ID_SCHEDULE, "Sc&hedule...",
                        "Show the next seven days of a schedule and start its shows");
    controlMenu->AppendSeparator();
    controlMenu->Append(ID_RESET_BOARDS, "&Reset Lumidrops",
                        "Reset the Lumidrops and the serial port");
    controlMenu->Append(ID_PROGRAM_BOARDS, "&Program Lumidrops",
                        "Store the scenario in the Lumidrops' ROM");
    controlMenu->Append(ID_ERASE_BOARDS, "&Clear (erase) Lumidrops' program",
                        "Erase the Lumidrop's ROM (containing the scenario and settings)");
    controlMenu->AppendSeparator();
    controlMenu->Append(ID_REMOTE_CONTROL, "Re&mote control...",
                        "Let show controllers on this computer or the network drive the run");
    controlMenu->Append(wxID_PROPERTIES, "S&ettings\tF2", "Set program configuration and options");
    controlMenu->AppendSeparator();
    controlMenu->AppendCheckItem(ID_BOARD_PREVIEW, "&Board preview",
                                 "Show the boards as the selected scene leaves them");

    auto* helpMenu = new wxMenu;
    AppendWithoutAccelerator(helpMenu, wxID_HELP, "&User Guide", "Display the User Guide");
    helpMenu->Append(wxID_HELP_PROCEDURES, "&Tips", "Display the usage tips (\"tip of the day\")");
    helpMenu->AppendSeparator();
    helpMenu->Append(wxID_ABOUT, "", "");

    auto* menuBar = new wxMenuBar;
    menuBar->Append(fileMenu, "&File");
    menuBar->Append(editMenu, "&Edit");
    menuBar->Append(controlMenu, "&Control");
    menuBar->Append(helpMenu, "&Help");
    SetMenuBar(menuBar);

    BindCommands();
}

void LumidropFrame::BindCommands()
{
    using Handler = void (LumidropFrame::*)(wxCommandEvent&);
    const struct
    {
        int id;
        Handler handler;
    } commands[] = {
        {wxID_NEW, &LumidropFrame::OnNew},
        {wxID_OPEN, &LumidropFrame::OnOpen},
        {wxID_SAVE, &LumidropFrame::OnSave},
        {wxID_SAVEAS, &LumidropFrame::OnSaveAs},
        {ID_SAVE_COPY, &LumidropFrame::OnSaveCopy},
        {wxID_REVERT_TO_SAVED, &LumidropFrame::OnRevert},
        {wxID_PRINT, &LumidropFrame::OnPrint},
        {wxID_PREVIEW, &LumidropFrame::OnPreview},
        {wxID_EXIT, &LumidropFrame::OnExit},
        {wxID_ADD, &LumidropFrame::OnAddScene},
        {wxID_DELETE, &LumidropFrame::OnDeleteScene},
        {wxID_EDIT, &LumidropFrame::OnRenameScene},
        {wxID_DUPLICATE, &LumidropFrame::OnDuplicateScene},
        {wxID_UNDO, &LumidropFrame::OnUndo},
        {wxID_REDO, &LumidropFrame::OnRedo},
        {wxID_CUT, &LumidropFrame::OnCut},
        {wxID_COPY, &LumidropFrame::OnCopy},
        {wxID_PASTE, &LumidropFrame::OnPaste},
        {ID_COPY_SCENE, &LumidropFrame::OnCopyScene},
        {ID_PASTE_SCENE, &LumidropFrame::OnPasteScene},
        {ID_HIDE_TO_COLUMN, &LumidropFrame::OnHideToColumn},
        {ID_INPUT_CONFIGURATION, &LumidropFrame::OnInputConfiguration},
        {ID_TRANSFER_RUN, &LumidropFrame::OnTransferRun},
        {ID_STOP, &LumidropFrame::OnStop},
        {wxID_BACKWARD, &LumidropFrame::OnPreviousScene},
        {wxID_FORWARD, &LumidropFrame::OnNextScene},
        {ID_RESET_BOARDS, &LumidropFrame::OnResetBoards},
        {ID_PROGRAM_BOARDS, &LumidropFrame::OnProgramBoards},
        {ID_ERASE_BOARDS, &LumidropFrame::OnEraseBoards},
        {wxID_PROPERTIES, &LumidropFrame::OnSettings},
        {ID_REMOTE_CONTROL, &LumidropFrame::OnRemoteControl},
        {ID_BOARD_PREVIEW, &LumidropFrame::OnBoardPreview},
        {ID_SCHEDULE, &LumidropFrame::OnSchedule},
        {wxID_HELP, &LumidropFrame::OnUserGuide},
        {wxID_HELP_PROCEDURES, &LumidropFrame::OnTips},
        {wxID_ABOUT, &LumidropFrame::OnAbout},
        {ID_AUTO_TRANSFER, &LumidropFrame::OnAutoTransfer},
        {ID_INSERT_ROW, &LumidropFrame::OnInsertRow},
        {ID_DELETE_ROW, &LumidropFrame::OnDeleteRow},
        {ID_MOVE_ROW_UP, &LumidropFrame::OnMoveRowUp},
        {ID_MOVE_ROW_DOWN, &LumidropFrame::OnMoveRowDown},
        {ID_MOVE_SCENE_LEFT, &LumidropFrame::OnMoveSceneLeft},
        {ID_MOVE_SCENE_RIGHT, &LumidropFrame::OnMoveSceneRight},
    };
    // Menu items and tools send the same command event, so one binding per
    // identifier serves both; a grid's context menu is shown by the frame,
    // which gets its commands too.
    for (const auto& command : commands)
        Bind(wxEVT_MENU, command.handler, this, command.id);
}

void LumidropFrame::BuildToolBar()
{
    wxToolBar* toolBar = CreateToolBar();
    toolBar->AddTool(wxID_NEW, "", ToolImageNew(), "New file...");
    toolBar->AddTool(wxID_OPEN, "", ToolImageOpen(), "Open file...");
    toolBar->AddTool(wxID_SAVE, "", ToolImageSave(), "Save current file");
    toolBar->AddSeparator();
    toolBar->AddTool(wxID_UNDO, "", ToolImageUndo(), "Undo recent change");
    toolBar->AddTool(wxID_REDO, "", ToolImageRedo(), "Redo the change undone last");
    toolBar->AddSeparator();
    toolBar->AddTool(ID_TRANSFER_RUN, "", ToolImageRun(), wxNullBitmap, wxITEM_NORMAL,
                     "Transfer the scene(s)", "Run the scenario, take \"hold\" times into account");
    toolBar->AddTool(ID_STOP, "", ToolImageStop(), wxNullBitmap, wxITEM_NORMAL, "Stop the scenario",
                     "Stop running the scenario");
    toolBar->AddCheckTool(ID_AUTO_TRANSFER, "Auto transfer", ToolImageAutoTransfer(), wxNullBitmap,
                          "Automatically transfer changes",
                          "Transfer the current scene after every change, but "
                          "ignore \"hold\" times (i.e. do not switch scenes)");
    toolBar->ToggleTool(ID_AUTO_TRANSFER, session.ProgramSettings().autorun);
    toolBar->Realize();
    session.SetAutoTransfer(session.ProgramSettings().autorun);
}

void LumidropFrame::BuildClientArea()
{
    notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNB_TOP);
    // The notebook takes what the other rows leave: its best size, which
    // asks every page (a grid of hundreds of rows) and measures every tab,
    // would only be thrown away.
    notebook->SetMinSize(wxSize(0, 0));

    auto* timeRow = new wxBoxSizer(wxHORIZONTAL);
    timeRow->Add(new wxStaticText(this, wxID_ANY, "Fade time"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT,
                 8);
    fadeField = TimeField(this, "216");
    timeRow->Add(fadeField, 0, wxEXPAND | wxLEFT, FIELD_GAP);
    setAllFadeButton = new wxButton(this, ID_SET_ALL_FADE, "Set All", wxDefaultPosition,
                                    wxDefaultSize, wxBU_EXACTFIT);
    timeRow->Add(setAllFadeButton, 0, wxLEFT, FIELD_GAP);
    timeRow->Add(new wxStaticText(this, wxID_ANY, "Hold time"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT,
                 16);
    holdField = TimeField(this, "120.0");
    timeRow->Add(holdField, 0, wxEXPAND | wxLEFT, FIELD_GAP);
    setAllHoldButton = new wxButton(this, ID_SET_ALL_HOLD, "Set All", wxDefaultPosition,
                                    wxDefaultSize, wxBU_EXACTFIT);
    timeRow->Add(setAllHoldButton, 0, wxLEFT, FIELD_GAP);
    timeRow->AddStretchSpacer(1);

    preview = new BoardPreviewPane(
        this, [this] { return PreviewScene(scenario, PreviewedScene()); },
        [this] { return live.Picture(); });
    preview->Hide();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(notebook, 1, wxEXPAND);
    column->Add(preview, 0, wxEXPAND);
    column->Add(timeRow, 0, wxEXPAND);
    SetSizer(column);

    setAllFadeButton->Bind(wxEVT_BUTTON, &LumidropFrame::OnSetAllFade, this);
    setAllHoldButton->Bind(wxEVT_BUTTON, &LumidropFrame::OnSetAllHold, this);
}

void LumidropFrame::ShowRemoteSign()
{
    wxStatusBar* bar = GetStatusBar();
    if (!bar)
        return;
    // One field names every remote control that is on: "Remote: OSC",
    // "Remote: OSC, HTTP, MQTT".
    wxString on;
    for (const auto& [name, isOn] : {std::pair<const char*, bool>{"OSC", remote.OscOn()},
                                     {"HTTP", remote.Http().On()},
                                     {"MQTT", mqtt.On()}}) {
        if (isOn)
            on += (on.empty() ? "" : ", ") + wxString(name);
    }
    const int fields = on.empty() ? 3 : 4;
    if (bar->GetFieldsCount() != fields) {
        const std::array<int, 3> three = StatusFieldWidths(bar);
        std::vector<int> widths(three.begin(), three.end());
        if (fields == 4) {
            // The size grip moves to the new last field.
            const int margins = 2 * (bar->GetBorderX() + STATUS_TEXT_MARGIN);
            widths[2] -= bar->GetClientSize().y;
            widths.push_back(bar->GetTextExtent(wxString(REMOTE_SIGN) + "OSC, HTTP, MQTT").x +
                             margins + bar->GetClientSize().y);
        }
        bar->SetFieldsCount(fields, widths.data());
    }
    if (fields == 4)
        ShowStatus(REMOTE_SIGN + on, 3);
}

bool LumidropFrame::IsAutoTransferOn() const
{
    return GetToolBar() && GetToolBar()->GetToolState(ID_AUTO_TRANSFER);
}

void LumidropFrame::SetAutoTransfer(bool on)
{
    session.SetAutoTransfer(on);
}

void LumidropFrame::TargetRowMenu(wxGrid* grid, int row)
{
    menuGrid = grid;
    menuRow = row;
}

void LumidropFrame::ShowMessage(const wxString& message, const wxString& caption, long icon)
{
    if (!built) {
        deferredMessages.push_back({message, caption, icon});
        return;
    }
    wxMessageBox(message, caption, wxOK | icon, this);
}

void LumidropFrame::ShowDeferredMessages()
{
    std::vector<DeferredMessage> messages;
    messages.swap(deferredMessages);
    for (const DeferredMessage& deferred : messages) {
        // The window is to close: its remaining messages go with it.
        if (CloseRequestedDuringGreeting())
            return;
        ShowMessage(deferred.message, deferred.caption, deferred.icon);
    }
}

void LumidropFrame::WhenOnScreen(std::function<void()> action)
{
    onScreen = std::move(action);
    // The status bar draws itself: its first paint comes once the window is
    // mapped, after the window manager placed it.
    GetStatusBar()->Bind(wxEVT_PAINT, &LumidropFrame::OnFirstPaint, this);
    // A window stored smaller than its menus and tools shows no status bar
    // and draws nothing of its own: a while after the toolkit asked for it
    // to be mapped, the action runs anyway.
    Bind(wxEVT_SHOW, &LumidropFrame::OnShownForScreen, this);
    onScreenFallback.SetOwner(this);
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { RunOnScreen(); }, onScreenFallback.GetId());
}

void LumidropFrame::OnShownForScreen(wxShowEvent& event)
{
    event.Skip();
    if (!event.IsShown())
        return;
    Unbind(wxEVT_SHOW, &LumidropFrame::OnShownForScreen, this);
    constexpr int ON_SCREEN_FALLBACK_MS = 2000;
    if (onScreen)
        onScreenFallback.StartOnce(ON_SCREEN_FALLBACK_MS);
}

void LumidropFrame::OnFirstPaint(wxPaintEvent& event)
{
    event.Skip();
    GetStatusBar()->Unbind(wxEVT_PAINT, &LumidropFrame::OnFirstPaint, this);
    // Not from within the paint: the action may show modal dialogs.
    CallAfter(&LumidropFrame::RunOnScreen);
}

void LumidropFrame::RunOnScreen()
{
    onScreenFallback.Stop();
    std::function<void()> action;
    action.swap(onScreen);
    // A close settled before the window was drawn (its paint, or the
    // fallback, still came) leaves nothing to greet: a dialog now would
    // stand over no window and hold the program until answered.
    if (IsBeingDeleted() || wxTheApp->IsScheduledForDestruction(this))
        return;
    CompletePages();
    if (action)
        action();
}

bool LumidropFrame::TryBefore(wxEvent& event)
{
    // What draws and lays out the window does not need the pages; whatever
    // the person or the timer asks for may: commands, keys, ticks, closing.
    if (pagesPending) {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_MENU || type == wxEVT_BUTTON || type == wxEVT_CHAR_HOOK ||
            type == wxEVT_TIMER || type == wxEVT_CLOSE_WINDOW)
            CompletePages();
    }
    return wxFrame::TryBefore(event);
}

void LumidropFrame::BeginGreeting()
{
    closeAfterGreeting = false;
    greetingCloses =
        std::make_unique<GreetingCloseRequests>(*this, [this] { CloseRequestDuringGreeting(); });
}

void LumidropFrame::CloseRequestDuringGreeting()
{
    closeAfterGreeting = true;
    // The tip goes with the window; a question stays until it is answered,
    // never answered for the user.
    if (greetingTip) {
        if (wxDialog* tip = InnermostModalDialog())
            tip->EndModal(wxID_CANCEL);
    }
}

void LumidropFrame::EndGreeting()
{
    greetingCloses.reset();
    greetingTip = false;
    if (!closeAfterGreeting)
        return;
    closeAfterGreeting = false;
    Close();
}

void LumidropFrame::OnCharHook(wxKeyEvent& event)
{
    // The grid, which has the focus from the start, takes PgUp and PgDn to
    // move its cursor and F2 to open its cell editor before the menu's
    // accelerators see them, so the menu's keys for the scenes and for the
    // settings would never arrive.
    const int key = event.GetKeyCode();
    // The grid would copy its cells' texts itself on Ctrl+C (a space for a
    // colour): the rows go to the clipboard as rows. A text field keeps
    // the keys for its text.
    if (event.GetModifiers() == wxMOD_CONTROL && (key == 'C' || key == 'X' || key == 'V') &&
        !FocusedTextField()) {
        wxCommandEvent command(wxEVT_MENU);
        if (key == 'C')
            OnCopy(command);
        else if (key == 'X')
            OnCut(command);
        else
            OnPaste(command);
        return;
    }
    const bool previous = key == WXK_PAGEUP || key == WXK_NUMPAD_PAGEUP;
    const bool next = key == WXK_PAGEDOWN || key == WXK_NUMPAD_PAGEDOWN;
    const bool settings = key == WXK_F2;
    if (!(previous || next || settings) || event.GetModifiers() != wxMOD_NONE) {
        event.Skip();
        return;
    }
    // Inside an open cell editor the keys change nothing: a one-line editor
    // has no use for them, and passed on they would reach the menu and
    // change the scene, or open the settings, under the value being typed.
    auto* grid = dynamic_cast<wxGrid*>(notebook->GetCurrentPage());
    if (grid && grid->IsCellEditControlShown())
        return;
    wxCommandEvent command(wxEVT_MENU);
    if (previous)
        OnPreviousScene(command);
    else if (next)
        OnNextScene(command);
    else
        OnSettings(command);
}

void LumidropFrame::OnTimer(wxTimerEvent&)
{
    TimerTick();
}
