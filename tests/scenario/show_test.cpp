// The show without a window: its modified mark with the undo rule, loading,
// saving and the questions before a save replaces its own file.
#include "scenario/colour_cube.h"
#include "scenario/custom_colours.h"
#include "scenario/edit.h"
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
        // The call is recorded before the hook runs, so a hook already finds the new state at the
        // end of busyCalls.
        busyCalls.push_back(busy);
        // An empty std::function throws when called, and most tests set no hook.
        if (onBusy)
            onBusy(busy);
    }
    void Message(const wxString& message, const wxString& caption, Severity severity) override
    {
        // A message box is no longer part of the long operation.
        EXPECT_TRUE(busyCalls.empty() || !busyCalls.back()) << message;
        // Text and caption are joined with "|", so that one comparison covers both, as in "...not
        // a regular file.|Error".
        messages.push_back(message + "|" + caption);
        severities.push_back(severity);
    }
    bool Ask(const wxString& question, const wxString& caption) override
    {
        questions.push_back(question + "|" + caption);
        // A question without a scripted answer fails the test but does not stop it. Returning here
        // matters because front() on an empty deque is undefined.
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
    // Answers are used up from the front, one for each question, so a test has to list them in the
    // order the questions come.
    std::deque<bool> answers;
    std::vector<bool> busyCalls;
    std::function<void(bool)> onBusy;
};

// Notes the modified mark at the moment of each notification. The length of marks thus gives the
// number of notifications, and its values show what a view would have seen.
class CountingView : public ShowView
{
public:
    explicit CountingView(const Show& watched) : show(watched) { }
    void ShowChanged() override { marks.push_back(show.IsModified()); }

    const Show& show;
    std::vector<bool> marks;
};

// Turns a text into a std::string, so that it can be compared with literals and file contents.
std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

class ShowTest : public ::testing::Test
{
protected:
    // The view is registered before each test body runs, so marks also holds what the preparing
    // steps caused. Tests that count notifications from a later point clear it first.
    void SetUp() override { show.AddView(view); }

    wxString PathOf(const std::string& name) const
    {
        return wxString::FromUTF8(directory.File(name));
    }

    // A show holding one scene with one row, as after typing into it.
    void OneScene(const wxString& name)
    {
        // The scene is put into the scenario directly and not through Apply. That leaves no undo
        // step, sets no mark and tells no view, so a test starts from a clear mark and an empty
        // history.
        Scene scene;
        scene.name = name;
        // Inserting at the front makes rows[0] the typed row, whatever rows a new Scene begins
        // with.
        scene.rows.insert(scene.rows.begin(), SceneRow{});
        // The pair 5 and 9 appears in a saved file as "range1=5:9;", which the save test looks
        // for.
        scene.rows[0].cells[COLUMN_FROM] = "5";
        scene.rows[0].cells[COLUMN_TO] = "9";
        show.scenario.scenes = {scene};
    }

    TempDirectory directory;
    Show show;
    // The view keeps a reference to the show, so it has to be declared after it: members are built
    // in this order and destroyed in reverse.
    CountingView view{show};
    RecordingReporter reporter;
};

// --- The modified mark ------------------------------------------------------

TEST_F(ShowTest, EveryChangeOfTheMarkTellsTheViews)
{
    OneScene("First");
    show.SetModified(true);
    // The mark is set already, yet the views are told again, because the content changed. Three
    // calls therefore give three entries.
    show.Apply(Edit::CellValue(0, 0, COLUMN_TO, "8"));
    show.SetModified(false);
    EXPECT_EQ((std::vector<bool>{true, true, false}), view.marks);
    EXPECT_FALSE(show.IsModified());
}

TEST_F(ShowTest, ChangesOfTheEditorChangeTheModelMarkTheShowAndTellTheViews)
{
    OneScene("First");
    // A second, equal scene lets the cases tell an edit of one scene from an edit of all.
    show.scenario.scenes.push_back(show.scenario.scenes[0]);
    CustomColours palette;
    palette[2] = Rgb{40, 83, 255};
    // The cases build on each other, as each ends with its edit redone. "times of one scene" has
    // to come before "fade of all scenes", because it expects the fade of scene 0 to be still 0.
    const struct
    {
        const char* name;
        Edit edit;
        std::function<bool()> changed;
    } cases[] = {
        {"times of one scene", Edit::Times(1, 12, 2.5),
         [&] {
             return show.scenario.scenes[1].fade == 12 && show.scenario.scenes[1].hold == 2.5 &&
                    show.scenario.scenes[0].fade == 0;
         }},
        {"fade of all scenes", Edit::FadeOfAll(7),
         [&] { return show.scenario.scenes[0].fade == 7 && show.scenario.scenes[1].fade == 7; }},
        {"hold of all scenes", Edit::HoldOfAll(3.0),
         [&] {
             return show.scenario.scenes[0].hold == 3.0 && show.scenario.scenes[1].hold == 3.0;
         }},
        {"custom colours", Edit::CustomColoursOf(palette),
         [&] { return show.scenario.customColours == palette; }},
        {"input functions", Edit::Inputs({INPUT_PAUSE, 1, INPUT_NEXT, 0}),
         [&] {
             return show.scenario.inputFunction ==
                    std::array<int, INPUT_COUNT>{INPUT_PAUSE, 1, INPUT_NEXT, 0};
         }},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Makes the present state the saved one, so that the single undo below has to clear the
        // mark again.
        show.SetModified(false);
        // Cleared only after SetModified, which tells the views itself and would add an entry of
        // its own.
        view.marks.clear();
        EXPECT_FALSE(show.Apply(entry.edit).IsNone());
        EXPECT_TRUE(entry.changed());
        // One edit gives exactly one notification, and the mark is set by the time it arrives.
        EXPECT_EQ(std::vector<bool>{true}, view.marks);
        // What the show held is back with the undo, and so is the mark.
        show.Undo();
        EXPECT_FALSE(show.IsModified());
        show.Redo();
        EXPECT_TRUE(entry.changed());
        EXPECT_TRUE(show.IsModified());
    }

    // What the show holds already changes nothing, marks nothing and tells
    // nobody.
    for (const Edit& same :
         {Edit::CustomColoursOf(show.scenario.customColours),
          Edit::Inputs(show.scenario.inputFunction),
          Edit::Times(1, show.scenario.scenes[1].fade, show.scenario.scenes[1].hold)}) {
        // The edits in this list were built from the values the cases above left behind, for scene
        // 1 a fade of 7 and a hold of 3.0.
        show.SetModified(false);
        view.marks.clear();
        EXPECT_TRUE(show.Apply(same).IsNone());
        EXPECT_FALSE(show.IsModified());
        EXPECT_TRUE(view.marks.empty());
    }
}

TEST_F(ShowTest, TheMarkIsClearExactlyAtTheSavedState)
{
    // The steps, and the mark after each.
    enum Step
    {
        EDIT,
        // Stands for SetModified(false) alone, the part of a save that concerns the mark. No file
        // is written.
        SAVE,
        UNDO,
        REDO,
        // Stands for SetModified(true), a change that the history knows nothing of.
        MARK,
    };
    // In "undo past the save" the first undo reaches the saved state and clears the mark, the
    // second goes behind it and sets it, and the redo clears it again. In "a new change after
    // undoing past the save" the new edit drops the redo step that led to the saved state, so no
    // undo can clear the mark any more.
    const struct
    {
        const char* name;
        std::vector<Step> steps;
        std::vector<bool> marks;
    } cases[] = {
        {"edits undone to the start", {EDIT, EDIT, UNDO, UNDO}, {true, true, true, false}},
        {"undo past the save",
         {EDIT, SAVE, EDIT, UNDO, UNDO, REDO},
         {true, false, true, false, true, false}},
        {"a new change after undoing past the save",
         {EDIT, SAVE, UNDO, EDIT, UNDO},
         {true, false, true, true, true}},
        {"redo up to the save",
         {EDIT, EDIT, SAVE, UNDO, UNDO, REDO, REDO},
         {true, true, false, true, true, true, false}},
        {"a change no undo takes back", {EDIT, MARK, UNDO}, {true, true, true}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Each case gets its own show, so that neither history nor saved state carries over.
        Show tested;
        tested.scenario.scenes = {Scene()};
        // Counting up gives each edit a new value. Typing the same value twice would be no change
        // and would leave no undo step.
        int typed = 0;
        std::vector<bool> marks;
        for (Step step : entry.steps) {
            if (step == EDIT)
                tested.Apply(Edit::CellValue(0, 0, COLUMN_FROM, wxString::Format("%d", ++typed)));
            else if (step == SAVE)
                tested.SetModified(false);
            else if (step == UNDO)
                tested.Undo();
            else if (step == REDO)
                tested.Redo();
            else
                tested.SetModified(true);
            // Taken after each step, so the comparison below shows at which step the mark went
            // wrong.
            marks.push_back(tested.IsModified());
        }
        EXPECT_EQ(entry.marks, marks);
    }
}

TEST_F(ShowTest, RepeatedEditsOfACellComeBackOneByOne)
{
    OneScene("First");
    // Emptied directly, without an undo step, so the cell runs through "", "5", "6", "7" and three
    // undos lead back to "".
    show.scenario.scenes[0].rows[0].cells[COLUMN_FROM] = "";
    for (const char* typed : {"5", "6", "7"})
        show.Apply(Edit::CellValue(0, 0, COLUMN_FROM, typed));
    // The same value again is no change: nothing to undo for it.
    EXPECT_TRUE(show.Apply(Edit::CellValue(0, 0, COLUMN_FROM, "7")).IsNone());
    // Three edits of one cell need three undos; they are not merged into one step.
    for (const char* expected : {"6", "5", ""}) {
        // The label is read before the undo, as it names the step that would be taken back next.
        // It holds no "Undo " of its own; the test puts that in front.
        EXPECT_EQ("Undo Edit From", "Undo " + Utf8(show.History().UndoLabel()));
        // The result names the cell that was put back: scene, row and column.
        const Show::Reverted undone = show.Undo();
        EXPECT_TRUE(undone.done);
        EXPECT_EQ(0, undone.scene);
        EXPECT_EQ(0, undone.row);
        EXPECT_EQ(COLUMN_FROM, undone.column);
        EXPECT_EQ(expected, Utf8(show.scenario.scenes[0].rows[0].cells[COLUMN_FROM]));
    }
    EXPECT_FALSE(show.History().CanUndo());
    // An undo with nothing left reports done as false and leaves the redo steps alone, as the
    // label below shows.
    EXPECT_FALSE(show.Undo().done);
    EXPECT_EQ("Edit From", Utf8(show.History().RedoLabel()));
}

TEST_F(ShowTest, UndoAndRedoTellTheViewsAsAnEditDoes)
{
    OneScene("First");
    // The cell goes from 9 to 8 to 7. The first undo gives 8 with the mark still set, the second
    // gives 9 and clears it, because the show began unmarked there.
    show.Apply(Edit::CellValue(0, 0, COLUMN_TO, "8"));
    show.Apply(Edit::CellValue(0, 0, COLUMN_TO, "7"));
    view.marks.clear();

    show.Undo();
    EXPECT_EQ((std::vector<bool>{true}), view.marks);
    show.Undo();
    EXPECT_EQ((std::vector<bool>{true, false}), view.marks);
    EXPECT_EQ("9", Utf8(show.scenario.scenes[0].rows[0].cells[COLUMN_TO]));
    show.Redo();
    EXPECT_EQ((std::vector<bool>{true, false, true}), view.marks);
    EXPECT_EQ("8", Utf8(show.scenario.scenes[0].rows[0].cells[COLUMN_TO]));
}

TEST_F(ShowTest, UntitledShowHasNoFileWatchHistoryOrMark)
{
    OneScene("First");
    // Gives the show a name and a watched file; the next two steps add the mark and an undo step.
    // Everything the test expects to be gone was really there.
    ASSERT_TRUE(show.Save(PathOf("show.cfg"), false, reporter));
    show.SetModified(true);
    show.Apply(Edit::CellValue(0, 0, COLUMN_TO, "8"));
    view.marks.clear();

    show.StartUntitled();

    EXPECT_EQ("", Utf8(show.File()));
    // A known time of -1 means that no file time is held.
    EXPECT_EQ(-1, show.monitor.KnownTime());
    EXPECT_FALSE(show.History().CanUndo());
    EXPECT_FALSE(show.IsModified());
    // Dropping name, watch, history and mark together tells the views once, with the mark already
    // clear.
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
    // Index 5 is written as "colour6" in the file text, so the number in a file is the index plus
    // one.
    show.scenario.customColours[5] = Rgb{1, 2, 3};
    show.scenario.defaultBackground = Rgb{9, 9, 9};

    // Starts without the show's colours. That it holds them afterwards shows that Read fills them
    // in from the show's own scenario.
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
    // SetFile gives the show a name but starts no watch, so the known time is -1 before the reads
    // as well as after them.
    show.SetFile(PathOf("own.cfg"));
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        Scenario loaded;
        // An empty name has to become an empty path. PathOf would put the directory in front of it
        // and test something else.
        const wxString path = *entry.name ? PathOf(entry.name) : wxString();
        EXPECT_EQ(entry.outcome, show.Read(path, loaded).outcome);
        EXPECT_EQ(Utf8(PathOf("own.cfg")), Utf8(show.File()));
        EXPECT_EQ(-1, show.monitor.KnownTime());
    }
}

TEST_F(ShowTest, ScenesPastTheLastAreReported)
{
    std::string text;
    // Goes one scene past the limit, the smallest file that sets scenesPastLast. It still counts
    // as read, with the scenes up to the limit kept.
    for (int number = 1; number <= MAX_SCENES + 1; ++number)
        text += "[Scene" + std::to_string(number) + "]\nname=S" + std::to_string(number) + "\n";
    WriteTextFile(directory.File("big.cfg"), text);
    Scenario loaded;
    const ScenarioReadResult read = show.Read(PathOf("big.cfg"), loaded);
    EXPECT_EQ(ScenarioRead::Read, read.outcome);
    EXPECT_TRUE(read.scenesPastLast);
    EXPECT_EQ(static_cast<size_t>(MAX_SCENES), loaded.scenes.size());
}

TEST_F(ShowTest, ALoadForgetsTheHistoryOfTheScenarioItReplaced)
{
    WriteTextFile(directory.File("show.cfg"), EXAMPLE_SCENARIO_TEXT);
    OneScene("First");
    show.Apply(Edit::CellValue(0, 0, COLUMN_FROM, "2"));
    // Unlike Read, Load puts the result into show.scenario itself, so the old undo steps would act
    // on rows they were not made for.
    ASSERT_TRUE(show.Load(PathOf("show.cfg")));
    // Its edits named rows of a scenario that is gone.
    EXPECT_FALSE(show.History().CanUndo());
    EXPECT_FALSE(show.Undo().done);
    EXPECT_EQ(EXAMPLE_SCENARIO_TEXT, ScenarioText(show.scenario));
    // The mark stays as it was; the caller clears it when it should.
    EXPECT_TRUE(show.IsModified());
}

// --- Saving -----------------------------------------------------------------

TEST_F(ShowTest, SaveWritesTheFileClearsTheMarkAndWatchesIt)
{
    OneScene("First");
    // Sets the mark apart from the history, so the save has to clear more than what an undo could.
    show.SetModified(true);
    // From goes to 1 and back to 5. The file text is the same as without the edits, but there are
    // two undo steps to survive the save.
    show.Apply(Edit::CellValue(0, 0, COLUMN_FROM, "1"));
    show.Apply(Edit::CellValue(0, 0, COLUMN_FROM, "5"));

    ASSERT_TRUE(show.Save(PathOf("show.cfg"), false, reporter));

    EXPECT_EQ(ScenarioText(show.scenario), ReadTextFile(directory.File("show.cfg")));
    EXPECT_NE(std::string::npos, ReadTextFile(directory.File("show.cfg")).find("range1=5:9;"));
    EXPECT_EQ(directory.File("show.cfg"), Utf8(show.File()));
    EXPECT_FALSE(show.IsModified());
    EXPECT_EQ(FileModificationTime(PathOf("show.cfg")), show.monitor.KnownTime());
    EXPECT_FALSE(show.monitor.Changed());
    EXPECT_TRUE(reporter.messages.empty());
    // The history survives the save: an undo leads away from the file.
    EXPECT_EQ("Edit From", Utf8(show.History().UndoLabel()));
    // The saved state is a place within the history: one undo leaves it and sets the mark, one
    // redo returns to it and clears the mark.
    show.Undo();
    EXPECT_TRUE(show.IsModified());
    show.Redo();
    EXPECT_FALSE(show.IsModified());
}

TEST_F(ShowTest, SaveCopyLeavesNameMarkAndWatchAsTheyAre)
{
    OneScene("First");
    ASSERT_TRUE(show.Save(PathOf("show.cfg"), false, reporter));
    const std::string savedText = ReadTextFile(directory.File("show.cfg"));
    const int64_t savedTime = show.monitor.KnownTime();
    // Changed after the save, so that the copy and the show's own file must differ in content.
    show.Apply(Edit::CellValue(0, 0, COLUMN_TO, "8"));

    ASSERT_TRUE(show.Save(PathOf("backup.cfg"), true, reporter));

    EXPECT_EQ(ScenarioText(show.scenario), ReadTextFile(directory.File("backup.cfg")));
    EXPECT_EQ(savedText, ReadTextFile(directory.File("show.cfg")));
    EXPECT_EQ(directory.File("show.cfg"), Utf8(show.File()));
    EXPECT_EQ(savedTime, show.monitor.KnownTime());
    EXPECT_TRUE(show.IsModified());
    // An undo still takes the change back, to the state saved as the file.
    EXPECT_TRUE(show.Undo().done);
    EXPECT_FALSE(show.IsModified());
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
    // Watches again to make the old time the known one. Changed() can then be false below only if
    // the copy's write renewed the watch.
    show.monitor.Watch(show.File());

    ASSERT_TRUE(show.Save(PathOf("show.cfg"), true, reporter));

    EXPECT_EQ(ScenarioText(show.scenario), ReadTextFile(directory.File("show.cfg")));
    EXPECT_FALSE(show.monitor.Changed());
    // Even over the own file, a copy does not count as a save for the mark.
    EXPECT_TRUE(show.IsModified());
}

TEST_F(ShowTest, FailedWriteReportsWhyAndChangesNothingElse)
{
    OneScene("First");
    show.Apply(Edit::CellValue(0, 0, COLUMN_FROM, "1"));
    // The directory "missing" does not exist, so the write has to fail.
    const wxString path = PathOf("missing/show.cfg");

    EXPECT_FALSE(show.Save(path, false, reporter));

    // An ASSERT, because the lines below read the first message and must not run without one.
    ASSERT_EQ(1u, reporter.messages.size());
    EXPECT_EQ("The scenario could not be saved to the file\n" + Utf8(path) +
                  "\n\nNo such file or directory|Error",
              Utf8(reporter.messages[0]));
    EXPECT_EQ(Reporter::Severity::ERROR, reporter.severities[0]);
    EXPECT_TRUE(show.IsModified());
    EXPECT_TRUE(show.History().CanUndo());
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
    const struct
    {
        const char* name;
        // Empty means that no file is put on disk. The "\x7f" in the cases stands in a literal of
        // its own because the E after it is a hex digit and would become part of the escape.
        std::string onDisk;
        const char* target;
        // Empty means that no question may be asked. That holds for another file even if it is no
        // scenario: only the show's own file is looked at here.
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
            // Each round starts without either file, or "own file missing" would find what the
            // case before it wrote. A failing remove is no error, as the file may not exist.
            std::remove(directory.File("show.cfg").c_str());
            std::remove(directory.File("other.cfg").c_str());
            if (!entry.onDisk.empty())
                WriteTextFile(directory.File(entry.target), entry.onDisk);
            // A new reporter for each round keeps the count of questions at one at most. An answer
            // that is not needed just stays in its list.
            RecordingReporter asked;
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
    // The reporter has no scripted answer here, so a question would fail the test by itself.
    EXPECT_TRUE(show.MayWriteOver(PathOf("show.cfg"), reporter));
}

} // namespace

// --- Special files ------------------------------------------------------------

namespace {

// lstat does not follow links, so a link to a FIFO does not count as one. A path that does not
// exist gives false, and status is read only after lstat has filled it.
bool IsFifo(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// Needs lstat: stat would describe the target and could not report a link.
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
            // Opening a FIFO for writing can block until a reader comes, so the attempt runs in a
            // child. What the child records does not reach this process: each of the four runs
            // expects exactly one message from the same reporter.
            EXPECT_EQ(ChildOutcome::Passed, RunInChild([&] {
                          const wxString path = wxString::FromUTF8(target);
                          // Either step may refuse. If MayWriteOver lets the save through, Save
                          // has to fail with one message and keep the name own.cfg, unlike a write
                          // that fails in a missing directory, which takes the new name.
                          return !show.MayWriteOver(path, reporter) ||
                                 (!show.Save(path, asCopy, reporter) &&
                                  reporter.messages.size() == 1 &&
                                  reporter.messages[0] ==
                                      "The file\n" + path + "\nis not a regular file.|Error" &&
                                  show.File() == PathOf("own.cfg") && show.IsModified());
                      }))
                << target << " as copy " << asCopy;
            // Checked on disk after each run, as a write by renaming would have put a regular file
            // in place of the FIFO.
            EXPECT_TRUE(IsFifo(fifo));
        }
    }
    EXPECT_TRUE(IsLink(link));
    // Nor does the file writer replace one.
    std::string error;
    // Called with the link, so both ways to go wrong are covered: replacing the link itself and
    // replacing the FIFO behind it.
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
                  // The own file is the one MayWriteOver looks into, and a FIFO without a writer
                  // could block that. It has to agree without a question, as none is scripted, and
                  // leave the refusal with its single message to Save.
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
    // The last row stays empty and is not counted: MAX_SAVED_ROWS + 3 rows are filled, so the
    // question speaks of 3 rows.
    big.rows.resize(MAX_SAVED_ROWS + 3 + 1);
    for (int r = 0; r < MAX_SAVED_ROWS + 3; ++r)
        big.rows[r].cells[COLUMN_FROM] = "7";
    Scene reversed;
    reversed.name = "Reversed";
    reversed.rows.resize(3);
    // From 9 to 3 runs backwards and cannot be stored. Row 1 with only a From value can, and row 2
    // is empty, which makes "1 row" for this scene.
    reversed.rows[0].cells[COLUMN_FROM] = "9";
    reversed.rows[0].cells[COLUMN_TO] = "3";
    reversed.rows[1].cells[COLUMN_FROM] = "4";
    show.scenario.scenes.push_back(big);
    show.scenario.scenes.push_back(reversed);
    const wxString path = PathOf("show.cfg");
    const wxString question =
        "Saving will leave out rows that cannot be stored: Big (3 rows), "
        "Reversed (1 row). Save anyway?|Confirm";

    // The show has no file of its own here, so the question about the rows is the only one to
    // expect. It is asked anew on each call, whatever the answer was before.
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
    // Notes at each busy call whether the file has content yet. A file that does not exist reads
    // as empty here.
    reporter.onBusy = [&](bool) { writtenAtBusy.push_back(ReadTextFile(path).empty() == false); };

    EXPECT_TRUE(show.Save(PathOf("show.cfg"), false, reporter));
    EXPECT_EQ((std::vector<bool>{true, false}), reporter.busyCalls);
    // Busy before the write began, and until it was done.
    EXPECT_EQ((std::vector<bool>{false, true}), writtenAtBusy);

    // A failed save ends the busy state before its message.
    reporter.busyCalls.clear();
    EXPECT_FALSE(show.Save(PathOf("missing/show.cfg"), false, reporter));
    EXPECT_EQ((std::vector<bool>{true, false}), reporter.busyCalls);
}
