#pragma once

#include "board/live_boards.h"
#include "remote/mqtt_player.h"
#include "remote/remote_control.h"
#include "scenario/scenario_model.h"
#include "scenario/show.h"
#include "scenario/show_recovery.h"
#include "session/show_session.h"
#include "ui/greeting_close_requests.h"
#include "ui/tick_timer.h"
#include "ui/window_reporter.h"
#include "ui/window_start.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/frame.h>
#include <wx/timer.h>

class wxButton;
class wxGrid;
class wxGridEvent;
class wxGridSizeEvent;
class BoardPreviewPane;
class wxBookCtrlEvent;
class wxContextMenuEvent;
class wxHtmlEasyPrinting;
class wxKeyEvent;
class wxPaintEvent;
class wxShowEvent;
class wxMenu;
class wxNotebook;
class wxTextCtrl;
class wxToolBar;
enum class ScenarioRead;

// A copy of one grid row: its five texts and its Colour cell's colour.
using RowRecord = SceneRow;

// The program's only top-level window: the view of one show session. It
// shows each scene as a notebook page holding the scene's grid, draws the
// session's state, turns clicks and keys into the session's commands and
// applies edits through the show.
class LumidropFrame : public wxFrame,
                      public ShowView,
                      private SessionObserver,
                      private SessionFrontEnd
{
public:
    LumidropFrame(const wxString& title, const wxSize& size, const WindowStart& start);
    ~LumidropFrame() override;

    // The show, its run and what belongs to them.
    ShowSession& Session() { return session; }
    const ShowSession& Session() const { return session; }
    // Remote control of the session: OSC.
    RemoteControl& Remote() { return remote; }
    // A player on an MQTT broker, when the settings name one.
    MqttPlayer& Mqtt() { return mqtt; }

    // --- Windows ------------------------------------------------------------
    wxNotebook* Notebook() const { return notebook; }
    wxTextCtrl* FadeField() const { return fadeField; }
    wxTextCtrl* HoldField() const { return holdField; }
    wxButton* SetAllFadeButton() const { return setAllFadeButton; }
    wxButton* SetAllHoldButton() const { return setAllHoldButton; }
    // The boards as the shown scene leaves them; hidden unless asked for.
    BoardPreviewPane* Preview() const { return preview; }
    TickTimer& Timer() { return timer; }
    wxHtmlEasyPrinting* Printing() const { return printing; }
    // Runs the action of WhenOnScreen for a window too small to draw its
    // status bar.
    wxTimer& OnScreenFallback() { return onScreenFallback; }
    // The grids of the pages that were shown, by scene position.
    const std::array<wxGrid*, MAX_SCENES>& Grids() const { return grids; }
    // The scene whose fade and hold the fields show.
    int CurrentScene() const { return currentScene; }
    // The row commands act on `row` of `grid`, as after a right click there.
    void TargetRowMenu(wxGrid* grid, int row);

    int SceneCount() const { return static_cast<int>(session.Scenes().scenes.size()); }
    Scene& SceneAt(int position) { return scenario.scenes.at(position); }

    // --- Scenario model -----------------------------------------------------
    void ClearScenario();
    bool ConfirmSceneName(const wxString& name);

    // --- Scene grid ---------------------------------------------------------
    void CreateSceneGrid(int slot, const wxString& name, bool hideTo);
    // Makes the pages of the scenes that have none yet (see StartPages).
    void CompletePages();
    // The notebook page of the model's scene at position. Its grid is made
    // when the page is first shown, until then `grids` holds none for it.
    void CreateScenePage(int position);
    // The grid of the scene at position, made from the model now if its
    // page has none yet; none for a position without a scene.
    wxGrid* SceneGrid(int position);
    // The grid of the selected page, made if need be.
    wxGrid* SelectedGrid();
    void SetRowEditors(wxGrid* grid, int row);
    int FindCurrentScene();
    bool ChooseRowColour(wxGrid* grid, int row);
    void ApplyTimeFields();
    // Stores a value being typed in the selected page's grid and closes its
    // editor, so that the model holds it.
    void TakeOverCellEditor();
    void ShowSceneFields(int position);
    void SelectPageQuietly(int position);

    // --- Scene and row commands ---------------------------------------------
    // Asks for a scene name until the answer is empty or may be used; empty
    // when the user gave none.
    wxString AskSceneName(const wxString& caption, const wxString& prompt, const wxString& first);
    // The context menu of menuGrid at menuRow, its items enabled by
    // position.
    std::unique_ptr<wxMenu> CreateRowMenu();
    RowRecord ReadRow(wxGrid* grid, int row);
    void WriteRow(wxGrid* grid, int row, const RowRecord& record);
    void SwapRows(wxGrid* grid, int first, int second);
    void SwapScenes(int first, int second);
    // The position of a grid's scene; -1 for a grid that shows none.
    int PositionOf(const wxGrid* grid) const;
    // The notebook follows the show's scenes.
    void ScenesChanged(const SceneChange& change) override;
    // The selected page changed without a page-change event of its own:
    // its scene is shown and sent, as after one.
    void ShowSelectedScene();

    // --- Undo and change tracking -------------------------------------------
    void SetModified(bool flag);
    // The view's part of a change of the show: the run stops, status field
    // 1 shows the mark, and Undo and Redo name what they would do.
    void ShowChanged() override;
    // Every change of the scenario the window makes: applied by the show,
    // whose notices redraw what changed, and which ends a run. False when it
    // changed nothing.
    bool ApplyEdit(const Edit& edit);
    // After an edit of the shown scene: sent when automatic transfer is on.
    void SceneEdited();
    // Undo and Redo in the menu and on the toolbar: enabled when there is
    // something to undo (redo), and named after it ("Undo Delete scene").
    void ShowUndoState();
    // For a scenario that replaced the one the history was made in.
    void ClearUndoHistory();
    // Undo or redo of the newest change, shown where it happened.
    void RevertChange(bool undo);

    // --- Rows and scenes on the clipboard -----------------------------------
    // The rows the row commands and the clipboard act on: the selected whole
    // rows of the grid, else the row of its cursor.
    std::vector<int> SelectedRows(wxGrid* grid);
    void CopyRows(wxGrid* grid, bool cut);
    // Pastes text as rows above the selected row of the grid; refused as a
    // whole, with a message, unless every line is a row.
    bool PasteRows(wxGrid* grid, const wxString& text);
    // Adds the scene after the selected one.
    bool PasteScene(const Scene& scene);
    // The context menu of a scene's tab (the scene in menuScene).
    std::unique_ptr<wxMenu> CreateSceneMenu();

    // --- Run state ----------------------------------------------------------
    void StopRun();
    // The Auto transfer toggle as the toolbar shows it.
    bool IsAutoTransferOn() const;
    // Sets the toggle without sending anything.
    void SetAutoTransfer(bool on);

    // --- Scenario files -----------------------------------------------------
    // False when the file is missing, cannot be read or is no scenario;
    // outcome (when given) tells which.
    // The show's own file, or path (which becomes its file once read).
    bool LoadScenario(ScenarioReadResult* result = nullptr);
    bool LoadScenario(const wxString& path, ScenarioReadResult* result = nullptr,
                      bool keepOnEmpty = false);
    // The show's own file, or path as a copy.
    bool WriteScenario();
    bool WriteScenario(const wxString& path);
    bool SaveScenario(bool force, bool askName, bool asCopy);
    void UpdateTitle();
    // At start: offers the recovery copies a crash left behind, one
    // question each, until one is taken.
    void OfferRecovery();
    // Makes the copy the show, under the name of the show it was made of.
    bool RecoverShow(const RecoveryCopy& copy);
    // The program is asked to end without the window closing (logout,
    // shutdown, kill): a modified show's copy is written for the next start.
    void KeepRecoveryCopy();
    // The error about a file that holds no scenario, and what follows.
    void ShowNotScenario(const wxString& file, const wxString& consequence);
    // Why a file could not be read (missing, unreadable, not a regular
    // file, no scenario) and what follows, in an error box.
    void ShowLoadFailure(const wxString& file, const ScenarioReadResult& read,
                         const wxString& consequence);

    // --- Board protocol and playback ----------------------------------------
    bool OpenBoardLink(const wxString& statusText);
    bool TransmitScene(int scene, bool quiet);
    // False when the port did not take the erase message.
    bool EraseBoardRom();
    bool AutoTransmit(int scene);
    // Runs a board command's sequence with the window alive meanwhile: it
    // repaints and handles posted events between the steps, shows the busy
    // cursor and takes no input, and the session holds the line for it
    // (`what` says why a command from elsewhere must wait). `beforeStep`
    // (when given) comes before each step.
    void RunBoardSequence(BoardSequence& sequence, const std::function<void()>& beforeStep,
                          const wxString& what);
    // One timer tick of the session: the keep-alive byte, the check for a
    // change of the file by another program, and the run's step. The
    // wxTimer only calls this.
    void TimerTick();
    static constexpr int TIMER_PERIOD_MS = 100;

    // --- Board preview ------------------------------------------------------
    // Shows or hides the pane and ticks its menu item; once shown, the
    // setting is kept.
    void ShowBoardPreview(bool show);
    // A window too small for the scenes and the pane grows to fit both,
    // within the screen.
    void MakeRoomForBoardPreview();
    // The shown scene, or what it holds, may have changed.
    void PreviewMayHaveChanged();
    // The scene the pane shows: the active one during a run, else the
    // selected page's.
    int PreviewedScene() const;

    // --- Remote control -----------------------------------------------------
    // Switches remote control as the settings ask; why it cannot is said in
    // a box (once the window is on the screen).
    void StartRemoteControl();
    // Joins the broker the settings name; what it has to say (the broker
    // away, back) shows once in the status bar.
    void StartMqtt();
    void ShowMqttNotices();
    // The status bar shows a field of its own while remote control is on.
    void ShowRemoteSign();

    // --- Help and tips ------------------------------------------------------
    // The tip of the day, from the next tip on; updates the next tip.
    void ShowTips();

    // --- Messages -----------------------------------------------------------
    // A modal message box with an OK button, owned by the window. While the
    // window is still being built the box waits for ShowDeferredMessages,
    // which the start-up calls once the window is on the screen.
    void ShowMessage(const wxString& message, const wxString& caption, long icon);
    void ShowDeferredMessages();
    // Runs `action` once, from the event loop, when the window is on the
    // screen: mapped, placed by the window manager and drawn. A dialog shown
    // before that may end up under the window or centred on where the
    // window is not. Once the window is closing, nothing runs.
    void WhenOnScreen(std::function<void()> action);

    // The start-up greeting's dialogs run between these. A close request
    // for the window that comes meanwhile, when a dialog would make the
    // toolkit drop it, is carried out at EndGreeting: the tip of the day
    // (only a greeting) is closed at once; a question is answered first.
    void BeginGreeting();
    // A close was requested during the greeting: the rest of it is left out.
    bool CloseRequestedDuringGreeting() const { return closeAfterGreeting; }
    // The tip of the day of the greeting is shown (or no longer).
    void ShowingGreetingTip(bool showing) { greetingTip = showing; }
    void EndGreeting();

    // --- Handlers -----------------------------------------------------------
    void OnNew(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnSaveCopy(wxCommandEvent& event);
    void OnRevert(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnPreview(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    void OnAddScene(wxCommandEvent& event);
    void OnDeleteScene(wxCommandEvent& event);
    void OnRenameScene(wxCommandEvent& event);
    void OnDuplicateScene(wxCommandEvent& event);
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    void OnCut(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnPaste(wxCommandEvent& event);
    void OnCopyScene(wxCommandEvent& event);
    void OnPasteScene(wxCommandEvent& event);
    void OnSceneContextMenu(wxContextMenuEvent& event);
    void OnHideToColumn(wxCommandEvent& event);
    void OnInputConfiguration(wxCommandEvent& event);

    void OnTransferRun(wxCommandEvent& event);
    void OnStop(wxCommandEvent& event);
    void OnAutoTransfer(wxCommandEvent& event);
    void OnPreviousScene(wxCommandEvent& event);
    void OnNextScene(wxCommandEvent& event);
    void OnResetBoards(wxCommandEvent& event);
    void OnProgramBoards(wxCommandEvent& event);
    void OnEraseBoards(wxCommandEvent& event);
    void OnSettings(wxCommandEvent& event);
    void OnRemoteControl(wxCommandEvent& event);
    void OnBoardPreview(wxCommandEvent& event);
    void OnSchedule(wxCommandEvent& event);
    // Loads a show from the schedule (after the save step, as Open) and runs
    // it from `scene` (from 1), the window in front; false when it did not
    // start.
    bool StartScheduledShow(const wxString& path, int scene);

    void OnUserGuide(wxCommandEvent& event);
    void OnTips(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);

    void OnSetAllFade(wxCommandEvent& event);
    void OnSetAllHold(wxCommandEvent& event);
    void OnColourRequest(wxCommandEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnCharHook(wxKeyEvent& event);

    void OnCellLeftClick(wxGridEvent& event);
    void OnCellRightClick(wxGridEvent& event);
    void OnInsertRow(wxCommandEvent& event);
    void OnDeleteRow(wxCommandEvent& event);
    void OnMoveRowUp(wxCommandEvent& event);
    void OnMoveRowDown(wxCommandEvent& event);
    void OnMoveSceneLeft(wxCommandEvent& event);
    void OnMoveSceneRight(wxCommandEvent& event);
    void OnEditorShown(wxGridEvent& event);
    void OnCellChange(wxGridEvent& event);
    void OnColumnResized(wxGridSizeEvent& event);

protected:
    // Makes the pages that wait for the first paint before an event that
    // may need them is handled.
    bool TryBefore(wxEvent& event) override;

private:
    // SessionObserver: draws the session's state.
    void SessionChanged(const SessionState& state) override;
    // SessionFrontEnd: the questions and messages about the show's file.
    bool TakeOutsideChange() override;
    void Reloaded(const ScenarioReadResult& read, const ScenarioFindings& findings) override;
    void ReloadRefused(const wxString& file, const ScenarioReadResult& read) override;
    void ActiveSceneGone(int) override { }
    bool WaitingForAnswer() const override;
    // The show's file was read into the show: the pages are made anew.
    void ScenarioReplaced();
    // New and Revert of an untitled scenario: one empty scene "Scene 1".
    void StartEmptyScenario();
    // Says that the file just read holds scenes past the last.
    void WarnOfScenesPastLast(const ScenarioReadResult& read);
    // Sets a status field unless it shows the text already.
    void ShowStatus(const wxString& text, int field);

    // The rows of a scene whose grid exists changed.
    void RowsChanged(const SceneChange& change);
    // Drops what is being typed into a cell or the fade and hold fields;
    // true when there was something.
    bool DropTyping();
    // The fields hold a value that ApplyTimeFields would take over.
    bool FieldsHoldChange() const;
    // The text field with the keyboard focus (a field or a cell's editor),
    // where the clipboard commands act on its text.
    wxTextCtrl* FocusedTextField() const;
    void BuildMenus();
    void BuildToolBar();
    void BuildClientArea();
    void BindCommands();

    WindowStart start;
    // What the core reports, shown in this window.
    WindowReporter reporter{*this};
    ShowSession session;
    // The show and its scenario under the names the window code has always
    // used.
    ::Show& show;
    Scenario& scenario;
    // What the boards show now, fed by the link's tap while this window
    // lives.
    LiveBoards live;
    // After the session, so that it goes first.
    RemoteControl remote{session};
    MqttPlayer mqtt{session};

    std::array<wxGrid*, MAX_SCENES> grids{};
    int currentScene = -1;
    bool pageChangeStopsRun = true;
    // The grid and row of a posted colour request.
    wxGrid* colourGrid = nullptr;
    int colourRow = 0;
    // The grid and row of the last right click, which the row commands
    // act on.
    wxGrid* menuGrid = nullptr;
    int menuRow = 0;
    // The scene whose tab was right-clicked last.
    int menuScene = -1;

    wxNotebook* notebook = nullptr;
    wxMenu* editMenu = nullptr;
    wxTextCtrl* fadeField = nullptr;
    wxTextCtrl* holdField = nullptr;
    wxButton* setAllFadeButton = nullptr;
    wxButton* setAllHoldButton = nullptr;
    BoardPreviewPane* preview = nullptr;
    TickTimer timer{TIMER_PERIOD_MS};
    wxTimer onScreenFallback;
    wxHtmlEasyPrinting* printing = nullptr;

    // What was last drawn of the session's state.
    int drawnSelected = -1;
    int drawnActive = -1;
    bool drawnRunning = false;

    // The pages of a read scenario are being made.
    bool fillingPages = false;
    StartPages startPages = StartPages::All;
    // Scenes past the pages wait for CompletePages.
    bool pagesPending = false;
    // The Exit command has already run the save step and asked.
    bool closeRequestedByExit = false;

    struct DeferredMessage
    {
        wxString message;
        wxString caption;
        long icon;
    };
    bool built = false;
    std::vector<DeferredMessage> deferredMessages;

    void OnFirstPaint(wxPaintEvent& event);
    void OnShownForScreen(wxShowEvent& event);
    void RunOnScreen();
    std::function<void()> onScreen;

    void CloseRequestDuringGreeting();
    std::unique_ptr<GreetingCloseRequests> greetingCloses;
    bool closeAfterGreeting = false;
    bool greetingTip = false;
};
