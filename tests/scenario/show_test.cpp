// The show without a window: its modified mark with the undo rule, loading,
// saving and the questions before a save replaces its own file.
#include "scenario/colour_cube.h"
#include "scenario/custom_colours.h"
#include "scenario/file_bytes.h"
#include "scenario/file_time.h"
#include "scenario/reporter.h"
#include "scenario/scenario_writer.h"
#include "scenario/show.h"
#include "tests/scenario/example_scenario.h"
#include "tests/scenario/ini_test_files.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Records what the show reports and answers its questions from a script.
class RecordingReporter : public Reporter
{
public:
    void Status(const wxString& text) override { statuses.push_back(text); }
    void Busy(bool busy) override
    {
        // Recorded before the hook runs, so a hook that looks at busyCalls finds the current call
        // already in it.
        busyCalls.push_back(busy);
        if (onBusy)
            onBusy(busy);
    }
    void Message(const wxString& message, const wxString& caption, Severity severity) override
    {
        // A message box is no longer part of the long operation.
        EXPECT_TRUE(busyCalls.empty() || !busyCalls.back()) << message;
        // Text and caption are joined with a bar so that one comparison covers both.
        messages.push_back(message + "|" + caption);
        severities.push_back(severity);
    }
    bool Ask(const wxString& question, const wxString& caption) override
    {
        questions.push_back(question + "|" + caption);
        // A question without a prepared answer is a test failure, and false then stands for
        // refusing. Answers are used up from the front, one for each question.
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << question;
            return false;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<wxString> statuses;
    std::vector<wxString> messages;
    std::vector<Severity> severities;
    std::vector<wxString> questions;
    std::deque<bool> answers;
    std::vector<bool> busyCalls;
    // Lets a test look at the state of things at the very moment the busy state begins or ends.
    // Left empty, it is skipped.
    std::function<void(bool)> onBusy;
};

// Stores the mark as it is at each notice, so the length of marks also tells how often the view
// was called.
class CountingView : public ShowView
{
public:
    explicit CountingView(const Show& watched) : show(watched) { }
    void ShowChanged() override { marks.push_back(show.IsModified()); }

    const Show& show;
    std::vector<bool> marks;
};

std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

class ShowTest : public ::testing::Test
{
protected:
    void SetUp() override { show.AddView(view); }

    wxString PathOf(const std::string& name) const
    {
        return wxString::FromUTF8(directory.File(name));
    }

    // A show holding one scene with one row, as after typing into it.
    void OneScene(const wxString& name)
    {
        Scene scene;
        scene.name = name;
        // The filled row is put in front of the rows a new Scene already has, so row 0 holds 5 to
        // 9 in every test that uses this.
        scene.rows.insert(scene.rows.begin(), SceneRow{});
        scene.rows[0].cells[COLUMN_FROM] = "5";
        scene.rows[0].cells[COLUMN_TO] = "9";
        // Set directly on the model, which neither marks the show nor tells the views. Tests that
        // need the mark set it themselves.
        show.scenario.scenes = {scene};
    }

    TempDirectory directory;
    // Has to be declared before view, which takes a reference to it.
    Show show;
    CountingView view{show};
    RecordingReporter reporter;
};

// --- The modified mark ------------------------------------------------------

TEST_F(ShowTest, EveryChangeOfTheMarkTellsTheViews)
{
    show.SetModified(true);
    show.SetModifiedByCellEdit(true);
    show.SetModified(false);
    // Three calls give three notices. The second one finds the mark already set and tells the
    // views all the same.
    EXPECT_EQ((std::vector<bool>{true, true, false}), view.marks);
    EXPECT_FALSE(show.IsModified());
}

TEST_F(ShowTest, ChangesOfTheEditorChangeTheModelMarkTheShowAndTellTheViews)
{
    OneScene("First");
    // A second scene is needed to tell a change of one scene from a change of all. At this point
    // both have the same content.
    show.scenario.scenes.push_back(show.scenario.scenes[0]);
    CustomColours palette;
    palette[2] = Rgb{40, 83, 255};
    // The cases share one show and depend on their order: the first expects scene 0 to have a fade
    // of 0 still, which the second then sets to 7.
    const struct
    {
        const char* name;
        std::function<void()> change;
        std::function<bool()> changed;
    } cases[] = {
        {"times of one scene", [&] { show.SetTimes(1, 12, 2.5); },
         [&] {
             return show.scenario.scenes[1].fade == 12 && show.scenario.scenes[1].hold == 2.5 &&
                    show.scenario.scenes[0].fade == 0;
         }},
        {"fade of all scenes", [&] { show.SetFadeOfAll(7); },
         [&] { return show.scenario.scenes[0].fade == 7 && show.scenario.scenes[1].fade == 7; }},
        {"hold of all scenes", [&] { show.SetHoldOfAll(3.0); },
         [&] {
             return show.scenario.scenes[0].hold == 3.0 && show.scenario.scenes[1].hold == 3.0;
         }},
        {"custom colours", [&] { show.SetCustomColours(palette); },
         [&] { return show.scenario.customColours == palette; }},
        {"input functions",
         [&] {
             show.SetInputFunctions({INPUT_PAUSE, 1, INPUT_NEXT, 0});
         },
         [&] {
             return show.scenario.inputFunction ==
                    std::array<int, INPUT_COUNT>{INPUT_PAUSE, 1, INPUT_NEXT, 0};
         }},
        // The same values mark the show all the same: the command always did.
        {"the same input functions", [&] { show.SetInputFunctions(show.scenario.inputFunction); },
         [&] { return true; }},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        show.SetModified(false);
        view.marks.clear();
        entry.change();
        EXPECT_TRUE(entry.changed());
        EXPECT_EQ(std::vector<bool>{true}, view.marks);
        // Undo cannot take these back: an emptied history keeps the mark.
        show.UndoneToFile();
        EXPECT_TRUE(show.IsModified());
    }

    // The palette it already has changes nothing.
    show.SetModified(false);
    view.marks.clear();
    // Unlike the input functions, which mark the show even with the same values, an equal palette
    // is ignored: no mark and no notice.
    show.SetCustomColours(palette);
    EXPECT_FALSE(show.IsModified());
    EXPECT_TRUE(view.marks.empty());
}

TEST_F(ShowTest, UndoThatEmptiesTheHistoryClearsTheMarkOnlyWithoutChangesBeyondUndo)
{
    enum Step
    {
        UNDOABLE_EDIT,
        EDIT_BEYOND_UNDO,
        OTHER_CHANGE,
        SAVED,
    };
    // One step beyond undo, before or after the undoable edits, is enough to keep the mark. In the
    // last case the save makes the current state that of the file, so the earlier change no longer
    // counts and one undoable edit can be taken back completely.
    const struct
    {
        const char* name;
        std::vector<Step> steps;
        bool modifiedAfterUndo;
    } cases[] = {
        {"undoable edits only", {UNDOABLE_EDIT, UNDOABLE_EDIT}, false},
        {"an edit undo cannot take back", {UNDOABLE_EDIT, EDIT_BEYOND_UNDO}, true},
        {"the edit beyond undo came first", {EDIT_BEYOND_UNDO, UNDOABLE_EDIT}, true},
        {"another change before the edit", {OTHER_CHANGE, UNDOABLE_EDIT}, true},
        {"saved, then an undoable edit", {OTHER_CHANGE, SAVED, UNDOABLE_EDIT}, false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // A new show for each case, as the memory of changes beyond undo would otherwise reach
        // into the next one.
        Show tested;
        for (Step step : entry.steps) {
            if (step == UNDOABLE_EDIT)
                tested.SetModifiedByCellEdit(true);
            else if (step == EDIT_BEYOND_UNDO)
                tested.SetModifiedByCellEdit(false);
            else if (step == OTHER_CHANGE)
                tested.SetModified(true);
            else
                tested.SetModified(false);
        }
        EXPECT_TRUE(tested.IsModified());
        tested.UndoneToFile();
        EXPECT_EQ(entry.modifiedAfterUndo, tested.IsModified());
    }
}

TEST_F(ShowTest, UndoRestoresTheNewestCellInTheModel)
{
    OneScene("First");
    // Gives the colour case something to replace: the row starts at index 100 and must be at 42
    // after the undo.
    show.scenario.scenes[0].rows[0].background = CubeColour(100);
    const struct
    {
        const char* name;
        UndoEntry entry;
        bool restored;
    } cases[] = {
        {"text cell", {0, 0, COLUMN_TO, "7"}, true},
        {"colour cell", {0, 0, COLUMN_COLOUR, "42"}, true},
        {"scene that is gone", {3, 0, COLUMN_TO, "1"}, false},
        {"row that is gone", {0, 5, COLUMN_TO, "1"}, false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const Scenario before = show.scenario;
        show.undoList.SetPending(entry.entry);
        UndoEntry edited = entry.entry;
        // The committed text has to differ from the pending one, so "7" becomes "70". The model is
        // not touched here; its cell still has the old text until Undo writes the "7".
        edited.text += "0";
        ASSERT_TRUE(show.undoList.Commit(edited));

        const Show::Undone undone = show.Undo();

        // An entry whose scene or row is gone is taken from the history like the others; restored
        // then tells that no cell was written. If it stayed, it would block the entries below it.
        EXPECT_TRUE(undone.taken);
        EXPECT_EQ(entry.restored, undone.restored);
        EXPECT_EQ(entry.entry.scene, undone.entry.scene);
        EXPECT_EQ(Utf8(entry.entry.text), Utf8(undone.entry.text));
        EXPECT_TRUE(show.undoList.IsEmpty());
        const SceneRow& row = show.scenario.scenes[0].rows[0];
        if (!entry.restored)
            EXPECT_EQ(ScenarioText(before), ScenarioText(show.scenario));
        else if (entry.entry.column == COLUMN_COLOUR)
            EXPECT_EQ(42, show.scenario.ColourIndex(row));
        else
            EXPECT_EQ("7", Utf8(row.cells[COLUMN_TO]));
    }
    // With an empty history Undo reports that nothing was taken.
    EXPECT_FALSE(show.Undo().taken);
}

TEST_F(ShowTest, UndoThatEmptiesTheHistoryTellsTheViews)
{
    OneScene("First");
    show.SetModifiedByCellEdit(true);
    // Two entries for one cell, from 9 to 8 and from 8 to 7. The first undo puts back 8 and leaves
    // an entry, so the mark stays and no view is told. The second puts back 9, empties the history
    // and clears the mark with one notice.
    show.undoList.SetPending({0, 0, COLUMN_TO, "9"});
    ASSERT_TRUE(show.undoList.Commit({0, 0, COLUMN_TO, "8"}));
    show.undoList.SetPending({0, 0, COLUMN_TO, "8"});
    ASSERT_TRUE(show.undoList.Commit({0, 0, COLUMN_TO, "7"}));
    view.marks.clear();

    show.Undo();
    EXPECT_TRUE(show.IsModified());
    EXPECT_TRUE(view.marks.empty());
    show.Undo();
    EXPECT_FALSE(show.IsModified());
    EXPECT_EQ((std::vector<bool>{false}), view.marks);
    EXPECT_EQ("9", Utf8(show.scenario.scenes[0].rows[0].cells[COLUMN_TO]));
}

TEST_F(ShowTest, UntitledShowHasNoFileWatchHistoryOrMark)
{
    OneScene("First");
    // A real save gives the show a name and a watched file, so that there is something for
    // StartUntitled to drop.
    ASSERT_TRUE(show.Save(PathOf("show.cfg"), false, reporter));
    show.SetModified(true);
    show.undoList.SetPending({0, 0, COLUMN_TO, "9"});
    ASSERT_TRUE(show.undoList.Commit({0, 0, COLUMN_TO, "8"}));
    view.marks.clear();

    show.StartUntitled();

    EXPECT_EQ("", Utf8(show.File()));
    // A known time of -1 means that no file is being watched.
    EXPECT_EQ(-1, show.monitor.KnownTime());
    EXPECT_TRUE(show.undoList.IsEmpty());
    EXPECT_FALSE(show.IsModified());
    // Dropping the file, the watch, the history and the mark together must reach the views as a
    // single notice.
    EXPECT_EQ((std::vector<bool>{false}), view.marks);
    // The old file is not ours any more: a change to it is none of ours.
    WriteTextFile(directory.File("show.cfg"), "[Scene1]\nname=Other\n");
    EXPECT_FALSE(show.monitor.Changed());
}

// --- Loading ----------------------------------------------------------------

TEST_F(ShowTest, ReadMakesTheFileTheShowsAndWatchesIt)
{
    const std::string path = directory.File("show.cfg");
    WriteTextFile(path, EXAMPLE_SCENARIO_TEXT);
    // The read starts from colours the show already has. Index 5 is not in the file and must be
    // carried over into the loaded scenario; index 2 is in the file and must come from there.
    show.scenario.customColours[5] = Rgb{1, 2, 3};
    show.scenario.defaultBackground = Rgb{9, 9, 9};

    Scenario loaded;
    const ScenarioReadResult read = show.Read(PathOf("show.cfg"), loaded);

    EXPECT_EQ(ScenarioRead::Read, read.outcome);
    EXPECT_FALSE(read.scenesPastLast);
    EXPECT_EQ(path, Utf8(show.File()));
    EXPECT_EQ(FileModificationTime(PathOf("show.cfg")), show.monitor.KnownTime());
    // The custom colour the file does not give is saved along.
    EXPECT_EQ(EXAMPLE_SCENARIO_TEXT + "colour6=1 2 3\n", ScenarioText(loaded));
    // Colours the file does not give stay as they were.
    EXPECT_EQ((Rgb{1, 2, 3}), loaded.customColours[5]);
    EXPECT_EQ((Rgb{40, 83, 255}), loaded.customColours[2]);
    EXPECT_EQ((Rgb{9, 9, 9}), loaded.defaultBackground);
    // The caller makes it the scenario; the show's scenario is untouched.
    EXPECT_TRUE(show.scenario.scenes.empty());
}

TEST_F(ShowTest, FileThatIsNotReadLeavesTheShowAsItIs)
{
    WriteTextFile(directory.File("junk.cfg"), "just some text\n");
    const struct
    {
        const char* name;
        ScenarioRead outcome;
    } cases[] = {
        {"missing.cfg", ScenarioRead::Unreadable},
        {"", ScenarioRead::Unreadable},
        {"junk.cfg", ScenarioRead::NotScenario},
    };
    // Naming a file does not start a watch, which is why the known time is expected to be -1 after
    // each failed read.
    show.SetFile(PathOf("own.cfg"));
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        Scenario loaded;
        // The empty name stands for an empty path. Passing it through PathOf would give a path
        // inside the test directory instead.
        const wxString path = *entry.name ? PathOf(entry.name) : wxString();
        EXPECT_EQ(entry.outcome, show.Read(path, loaded).outcome);
        EXPECT_EQ(Utf8(PathOf("own.cfg")), Utf8(show.File()));
        EXPECT_EQ(-1, show.monitor.KnownTime());
    }
}

TEST_F(ShowTest, ScenesPastTheLastAreReported)
{
    std::string text;
    // Writes one section more than a show can hold. The read still succeeds with the first
    // MAX_SCENES scenes and sets a flag for the rest, which a later save over the same file would
    // lose.
    for (int number = 1; number <= MAX_SCENES + 1; ++number)
        text += "[Scene" + std::to_string(number) + "]\nname=S" + std::to_string(number) + "\n";
    WriteTextFile(directory.File("big.cfg"), text);
    Scenario loaded;
    const ScenarioReadResult read = show.Read(PathOf("big.cfg"), loaded);
    EXPECT_EQ(ScenarioRead::Read, read.outcome);
    EXPECT_TRUE(read.scenesPastLast);
    EXPECT_EQ(static_cast<size_t>(MAX_SCENES), loaded.scenes.size());
}

TEST_F(ShowTest, UndoEntriesKeptOverAReadCannotLeadBackToTheFile)
{
    WriteTextFile(directory.File("show.cfg"), EXAMPLE_SCENARIO_TEXT);
    // An undoable edit alone, so without the read the emptied history would clear the mark. After
    // it the old entries belong to another state, and undoing them must not make the show count as
    // equal to its file.
    show.SetModifiedByCellEdit(true);
    show.undoList.SetPending({0, 0, COLUMN_FROM, "1"});
    ASSERT_TRUE(show.undoList.Commit({0, 0, COLUMN_FROM, "2"}));
    Scenario loaded;
    ASSERT_TRUE(show.Read(PathOf("show.cfg"), loaded));
    show.UndoneToFile();
    EXPECT_TRUE(show.IsModified());
}

// --- Saving -----------------------------------------------------------------

TEST_F(ShowTest, SaveWritesTheFileClearsMarkAndHistoryAndWatchesIt)
{
    OneScene("First");
    show.SetModified(true);
    show.undoList.SetPending({0, 0, COLUMN_FROM, "1"});
    ASSERT_TRUE(show.undoList.Commit({0, 0, COLUMN_FROM, "5"}));

    // The second argument tells whether this is only a copy. With false the show takes over the
    // path, loses its mark and history and watches the new file.
    ASSERT_TRUE(show.Save(PathOf("show.cfg"), false, reporter));

    EXPECT_EQ(ScenarioText(show.scenario), ReadTextFile(directory.File("show.cfg")));
    // The row's cells 5 and 9 are stored as one range, which shows that the content came from the
    // model.
    EXPECT_NE(std::string::npos, ReadTextFile(directory.File("show.cfg")).find("range1=5:9;"));
    EXPECT_EQ(directory.File("show.cfg"), Utf8(show.File()));
    EXPECT_FALSE(show.IsModified());
    EXPECT_TRUE(show.undoList.IsEmpty());
    // The known time is read anew after the write, so the show's own save is not taken for a
    // change from outside.
    EXPECT_EQ(FileModificationTime(PathOf("show.cfg")), show.monitor.KnownTime());
    EXPECT_FALSE(show.monitor.Changed());
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(ShowTest, SaveCopyLeavesNameMarkAndWatchAsTheyAre)
{
    OneScene("First");
    ASSERT_TRUE(show.Save(PathOf("show.cfg"), false, reporter));
    const std::string savedText = ReadTextFile(directory.File("show.cfg"));
    const int64_t savedTime = show.monitor.KnownTime();
    // Makes the model differ from the saved file, so that the two files can be told apart after
    // the copy is written.
    show.scenario.scenes[0].rows[0].cells[COLUMN_TO] = "8";
    show.SetModifiedByCellEdit(true);
    show.undoList.SetPending({0, 0, COLUMN_TO, "9"});
    ASSERT_TRUE(show.undoList.Commit({0, 0, COLUMN_TO, "8"}));

    ASSERT_TRUE(show.Save(PathOf("backup.cfg"), true, reporter));

    EXPECT_EQ(ScenarioText(show.scenario), ReadTextFile(directory.File("backup.cfg")));
    EXPECT_EQ(savedText, ReadTextFile(directory.File("show.cfg")));
    EXPECT_EQ(directory.File("show.cfg"), Utf8(show.File()));
    EXPECT_EQ(savedTime, show.monitor.KnownTime());
    EXPECT_TRUE(show.IsModified());
    // The copy keeps the name, the mark and the watch but does empty the history. The mark can
    // then no longer be cleared by undoing.
    EXPECT_TRUE(show.undoList.IsEmpty());
}

TEST_F(ShowTest, CopySavedOverTheOwnFileIsNoOutsideChange)
{
    OneScene("First");
    ASSERT_TRUE(show.Save(PathOf("show.cfg"), false, reporter));
    show.scenario.scenes[0].rows[0].cells[COLUMN_TO] = "8";
    show.SetModified(true);
    // An old time on the file, so that the write surely gives another.
    const timespec earlier[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, directory.File("show.cfg").c_str(), earlier, 0));
    // The file's time was just changed by hand. Without watching it anew the monitor would report
    // that change, and the check after the save would mean nothing.
    show.monitor.Watch(show.File());

    ASSERT_TRUE(show.Save(PathOf("show.cfg"), true, reporter));

    EXPECT_EQ(ScenarioText(show.scenario), ReadTextFile(directory.File("show.cfg")));
    // The copy went over the show's own file, so the known time has to follow the write even
    // though it was not an ordinary save. The mark stays, as with any other copy.
    EXPECT_FALSE(show.monitor.Changed());
    EXPECT_TRUE(show.IsModified());
}

TEST_F(ShowTest, FailedWriteReportsWhyAndChangesNothingElse)
{
    OneScene("First");
    show.SetModifiedByCellEdit(true);
    show.undoList.SetPending({0, 0, COLUMN_FROM, "1"});
    ASSERT_TRUE(show.undoList.Commit({0, 0, COLUMN_FROM, "5"}));
    // The directory does not exist and a save does not make it, which gives the reason "No such
    // file or directory" in the message.
    const wxString path = PathOf("missing/show.cfg");

    EXPECT_FALSE(show.Save(path, false, reporter));

    ASSERT_EQ(1u, reporter.messages.size());
    EXPECT_EQ("The scenario could not be saved to the file\n" + Utf8(path) +
                  "\n\nNo such file or directory|Error",
              Utf8(reporter.messages[0]));
    EXPECT_EQ(Reporter::Severity::ERROR, reporter.severities[0]);
    EXPECT_TRUE(show.IsModified());
    EXPECT_FALSE(show.undoList.IsEmpty());
    EXPECT_EQ(-1, show.monitor.KnownTime());
    // The name chosen for the save is the scenario's all the same.
    EXPECT_EQ(Utf8(path), Utf8(show.File()));
}

TEST_F(ShowTest, SaveOverTheOwnFileAsksWhenItWouldDestroyWhatWasNotRead)
{
    std::string bigText;
    for (int number = 1; number <= MAX_SCENES + 1; ++number)
        bigText += "[Scene" + std::to_string(number) + "]\n";
    const std::string scenesPast =
        "Saving will remove the scenes past the 64th from the file. Save anyway?|Confirm";
    const std::string notScenario = "The file\n" + directory.File("show.cfg") +
                                    "\nis not a Lumidrop scenario. Replace it with this "
                                    "scenario?|Confirm";
    // An empty onDisk means that no file is made, and an empty question that none may be asked.
    // The byte \x7f stands in a literal of its own because the E after it is a hex digit and would
    // become part of the escape.
    const struct
    {
        const char* name;
        std::string onDisk;
        const char* target;
        std::string question;
    } cases[] = {
        {"own scenario", EXAMPLE_SCENARIO_TEXT, "show.cfg", ""},
        {"own file, scenes past the last", bigText, "show.cfg", scenesPast},
        {"own file, no scenario",
         "\x7f"
         "ELF binary\n",
         "show.cfg", notScenario},
        {"own file missing", "", "show.cfg", ""},
        {"another file, no scenario",
         "\x7f"
         "ELF binary\n",
         "other.cfg", ""},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        for (const bool answer : {false, true}) {
            // Both files are removed for each round, so nothing from the round before is on disk.
            // A file that is already missing does no harm, as the result is not looked at.
            std::remove(directory.File("show.cfg").c_str());
            std::remove(directory.File("other.cfg").c_str());
            if (!entry.onDisk.empty())
                WriteTextFile(directory.File(entry.target), entry.onDisk);
            RecordingReporter asked;
            // Each case runs with both answers. Where a question is asked the result must equal
            // the answer; where none is asked the answer stays unused and the result must be true.
            asked.answers = {answer};
            show.SetFile(PathOf("show.cfg"));
            const bool mayWrite = show.MayWriteOver(PathOf(entry.target), asked);
            if (entry.question.empty()) {
                EXPECT_TRUE(mayWrite);
                EXPECT_TRUE(asked.questions.empty());
            } else {
                EXPECT_EQ(answer, mayWrite);
                ASSERT_EQ(1u, asked.questions.size());
                EXPECT_EQ(entry.question, Utf8(asked.questions[0]));
            }
        }
    }
    // A show without a file of its own asks nothing.
    show.SetFile(wxString());
    // The reporter of the fixture has no answers prepared, so any question here would fail the
    // test by itself.
    EXPECT_TRUE(show.MayWriteOver(PathOf("show.cfg"), reporter));
}

} // namespace

// --- Special files ------------------------------------------------------------

namespace {

bool IsFifo(const std::string& path)
{
    struct stat status;
    // lstat looks at the path itself and does not follow a link, so a link to a FIFO is not taken
    // for the FIFO. A missing path counts as no FIFO.
    return lstat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

bool IsLink(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

} // namespace

TEST_F(ShowTest, SaveOverAFifoOrALinkToOneIsRefusedAndTouchesNothing)
{
    OneScene("First");
    show.SetFile(PathOf("own.cfg"));
    show.SetModified(true);
    const std::string fifo = directory.File("pipe.cfg");
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    const std::string link = directory.File("link.cfg");
    ASSERT_EQ(0, symlink(fifo.c_str(), link.c_str()));

    for (const std::string& target : {fifo, link}) {
        for (const bool asCopy : {false, true}) {
            // Opening a FIFO can block until another process opens its other end, so the attempt
            // runs in a child. A refusal may come from MayWriteOver or from Save. Save must then
            // give one message and leave name and mark alone, unlike a write that fails, which
            // does change the name.
            EXPECT_EQ(ChildOutcome::Passed, RunInChild([&] {
                          const wxString path = wxString::FromUTF8(target);
                          return !show.MayWriteOver(path, reporter) ||
                                 (!show.Save(path, asCopy, reporter) &&
                                  reporter.messages.size() == 1 &&
                                  reporter.messages[0] ==
                                      "The file\n" + path + "\nis not a regular file.|Error" &&
                                  show.File() == PathOf("own.cfg") && show.IsModified());
                      }))
                << target << " as copy " << asCopy;
            // Writing a new file and moving it over the path would have left a regular file here.
            EXPECT_TRUE(IsFifo(fifo));
        }
    }
    EXPECT_TRUE(IsLink(link));
    // Nor does the file writer replace one.
    std::string error;
    // The link must not be followed or replaced either. This checks the writer alone, without the
    // questions and messages of the show.
    EXPECT_FALSE(ReplaceFileWithBytes(link, "x", &error));
    EXPECT_EQ("not a regular file", error);
    EXPECT_TRUE(IsFifo(fifo));
    EXPECT_TRUE(IsLink(link));
}

TEST_F(ShowTest, SaveOverItsOwnFileTurnedIntoAFifoIsRefusedWithoutBlocking)
{
    OneScene("First");
    const std::string fifo = directory.File("own.cfg");
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    show.SetFile(PathOf("own.cfg"));
    show.SetModified(true);
    EXPECT_EQ(ChildOutcome::Passed, RunInChild([&] {
                  // MayWriteOver looks at what the show's own file holds, so it must get past the
                  // FIFO without waiting and without a question. The refusal is left to Save and
                  // its one message.
                  return show.MayWriteOver(show.File(), reporter) &&
                         !show.Save(show.File(), false, reporter) && reporter.messages.size() == 1;
              }));
    EXPECT_TRUE(IsFifo(fifo));
}

// --- Rows a save leaves out ---------------------------------------------------

TEST_F(ShowTest, ASaveThatLeavesOutRowsAsksOnceNamingEachScene)
{
    OneScene("Fine");
    Scene big;
    big.name = "Big";
    // Three rows more than can be saved, and one empty row at the end. The loop fills all but the
    // last, so the question must name 3 rows; the empty one does not count.
    big.rows.resize(MAX_SAVED_ROWS + 3 + 1);
    for (int r = 0; r < MAX_SAVED_ROWS + 3; ++r)
        big.rows[r].cells[COLUMN_FROM] = "7";
    Scene reversed;
    reversed.name = "Reversed";
    reversed.rows.resize(3);
    // The range runs from 9 down to 3 and cannot be stored. The next row has a start without an
    // end, which is fine, and the third is empty, so only one row is named.
    reversed.rows[0].cells[COLUMN_FROM] = "9";
    reversed.rows[0].cells[COLUMN_TO] = "3";
    reversed.rows[1].cells[COLUMN_FROM] = "4";
    show.scenario.scenes.push_back(big);
    show.scenario.scenes.push_back(reversed);
    const wxString path = PathOf("show.cfg");
    const wxString question =
        "Saving will leave out rows that cannot be stored: Big (3 rows), "
        "Reversed (1 row). Save anyway?|Confirm";

    // A refusal is not remembered: the second call asks the same question again and this time gets
    // a yes.
    reporter.answers = {false};
    EXPECT_FALSE(show.MayWriteOver(path, reporter));
    reporter.answers = {true};
    EXPECT_TRUE(show.MayWriteOver(path, reporter));
    EXPECT_EQ((std::vector<wxString>{question, question}), reporter.questions);

    // Nothing to leave out: no question.
    show.scenario.scenes.resize(1);
    EXPECT_TRUE(show.MayWriteOver(path, reporter));
    EXPECT_EQ(2u, reporter.questions.size());
}

TEST_F(ShowTest, ASaveShowsBusyWhileItWrites)
{
    OneScene("First");
    const std::string path = directory.File("show.cfg");
    std::vector<bool> writtenAtBusy;
    // Notes at each busy call whether the file has content yet. A file that is not there reads as
    // empty text, so the call before the write gives false and the one after it true.
    reporter.onBusy = [&](bool) { writtenAtBusy.push_back(ReadTextFile(path).empty() == false); };

    EXPECT_TRUE(show.Save(PathOf("show.cfg"), false, reporter));
    EXPECT_EQ((std::vector<bool>{true, false}), reporter.busyCalls);
    // Busy before the write began, and until it was done.
    EXPECT_EQ((std::vector<bool>{false, true}), writtenAtBusy);

    // A failed save ends the busy state before its message.
    reporter.busyCalls.clear();
    // The reporter also checks in Message that the last busy call was false, so a message shown
    // while still busy would fail there.
    EXPECT_FALSE(show.Save(PathOf("missing/show.cfg"), false, reporter));
    EXPECT_EQ((std::vector<bool>{true, false}), reporter.busyCalls);
}
