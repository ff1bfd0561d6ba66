// Recovery copies of unsaved shows: where they are kept, which are offered,
// and when the show's copy is written and removed.
#include "scenario/reporter.h"
#include "scenario/scenario_writer.h"
#include "scenario/show_recovery.h"
#include "tests/scenario/ini_test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Keeps status texts in order and turns a message box or a question into a test failure, because
// recovery is expected to speak through Status alone. Ask returns false after the failure so that
// the caller can carry on.
class StatusReporter : public Reporter
{
public:
    void Status(const wxString& text) override { statuses.push_back(text.utf8_string()); }
    void Busy(bool) override { }
    void Message(const wxString& message, const wxString&, Severity) override
    {
        ADD_FAILURE() << "unexpected message: " << message.utf8_string();
    }
    bool Ask(const wxString& question, const wxString&) override
    {
        ADD_FAILURE() << "unexpected question: " << question.utf8_string();
        return false;
    }

    std::vector<std::string> statuses;
};

bool Exists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

// Sets a file's modification time to a whole second.
void SetFileTime(const std::string& path, time_t seconds)
{
    // The first entry is the access time and the second the modification time. The nanoseconds are
    // zero, so times set here compare by whole seconds. A failed assertion leaves this helper
    // only; the calling test goes on.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, 0)) << path;
}

Scenario OneSceneScenario(const char* name)
{
    Scenario scenario;
    Scene scene;
    scene.name = name;
    // The filled row goes in front of whatever rows a new Scene starts with, so index 0 is the
    // filled one.
    scene.rows.insert(scene.rows.begin(), SceneRow{});
    scene.rows[0].cells[COLUMN_FROM] = "3";
    scenario.scenes = {scene};
    return scenario;
}

// Each look through OfferedAtNextStart builds a store with an owner of its own and drops it at
// once, so the look leaves no living window behind. Tests end a window by closing the block its
// store lives in.
class RecoveryStoreTest : public ::testing::Test
{
protected:
    // What the next start is offered, once every window that wrote is gone.
    std::vector<RecoveryCopy> OfferedAtNextStart() { return RecoveryStore(folder).Offered(); }
    // A directory iterator gives entries in no fixed order, so the names are sorted. It throws
    // when the folder does not exist, so call this only once a store has made the folder.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Must stay above folder, which is initialised from it; members are built in the order they
    // are declared.
    TempDirectory home;
    std::string folder = home.File("state/lumidrop");
};

TEST_F(RecoveryStoreTest, CopiesAreNamedAfterTheWholePathOfTheirShowAndTheirWindow)
{
    // An owner given by hand makes the file names predictable. With the one-argument constructor
    // the store gets an owner of its own, different for each store.
    RecoveryStore store(folder, "41-1765832640-0");
    EXPECT_EQ(folder + "/untitled-41-1765832640-0.cfg", store.CopyPathFor(""));
    const std::string first = store.CopyPathFor("/shows/a/show.cfg");
    const std::string second = store.CopyPathFor("/shows/b/show.cfg");
    // Both shows are called show.cfg and differ only in their directory, so a name made from the
    // file name alone would let one copy overwrite the other.
    EXPECT_NE(first, second);
    for (const std::string& copy : {first, second}) {
        const std::string name = copy.substr(folder.size() + 1);
        EXPECT_EQ(0u, name.find("show-")) << name;
        EXPECT_EQ(std::string::npos, name.find('/')) << name;
        // The ending is 20 characters long: "-41-" is 4, "1765832640" is 10, "-0" is 2 and ".cfg"
        // is 4. A longer or shorter owner needs another number here.
        EXPECT_EQ("-41-1765832640-0.cfg", name.substr(name.size() - 20)) << name;
    }
    // The same window always finds its own copy again; another window of
    // the same process never shares it.
    EXPECT_EQ(first, RecoveryStore(folder, store.Owner()).CopyPathFor("/shows/a/show.cfg"));
    EXPECT_NE(RecoveryStore::NewOwner(), RecoveryStore::NewOwner());
    EXPECT_NE(RecoveryStore(folder).CopyPathFor(""), RecoveryStore(folder).CopyPathFor(""));
}

TEST_F(RecoveryStoreTest, ACopyIsTheScenarioFileWithARecordOfItsShowAndTime)
{
    const Scenario scenario = OneSceneScenario("Intro");
    const std::string show = home.File("show.cfg");
    std::string copy;
    {
        // The block is the life of the window. While the store exists its copy is held back from
        // others; the checks after the block see what a window leaves when it goes without
        // removing its copy.
        RecoveryStore window(folder, "7-100-0");
        // The folder does not exist yet: the first copy makes it.
        ASSERT_TRUE(window.Write(show, scenario, 1765832640));
        copy = window.CopyPathFor(show);
        // Not offered while its window lives.
        EXPECT_TRUE(OfferedAtNextStart().empty());
    }
    EXPECT_EQ(ScenarioText(scenario), ReadTextFile(copy));
    // Cutting 4 characters takes off ".cfg"; the record has the same name with ".info" in its
    // place. The pair belongs together, and Remove below has to delete both.
    const std::string record = copy.substr(0, copy.size() - 4) + ".info";
    EXPECT_EQ("path=" + show + "\ntime=1765832640\n", ReadTextFile(record));

    // Kept in a variable, unlike the looks through OfferedAtNextStart, because the same store must
    // also remove what it was offered.
    RecoveryStore next(folder);
    const std::vector<RecoveryCopy> offered = next.Offered();
    ASSERT_EQ(1u, offered.size());
    EXPECT_EQ(copy, offered[0].copyPath);
    EXPECT_EQ(show, offered[0].showPath);
    EXPECT_EQ(1765832640, offered[0].time);
    EXPECT_EQ("7-100-0", offered[0].owner);

    next.Remove(offered[0]);
    EXPECT_FALSE(Exists(copy));
    EXPECT_FALSE(Exists(record));
    EXPECT_TRUE(OfferedAtNextStart().empty());
    // The gone window's lock file went with the next look.
    EXPECT_TRUE(Names().empty());
}

TEST_F(RecoveryStoreTest, TwoProcessesKeepCopiesSideBySideBothOfferedWhenBothAreGone)
{
    // Two windows with an untitled show each, and two with the same show.
    const std::string show = home.File("show.cfg");
    // The times rise from 10 to 40 in the order of the table, so an offer with the newest first
    // has to come out as fourth, third, second, first.
    const struct
    {
        std::string showPath;
        const char* name;
        std::time_t time;
    } windows[] = {
        {"", "first", 10}, {"", "second", 20}, {show, "third", 30}, {show, "fourth", 40}};
    std::vector<pid_t> children;
    // The children report through this pipe. A failed expectation inside a forked child would be
    // recorded in the child's memory only, so the parent has to be told by a byte.
    int ready[2];
    ASSERT_EQ(0, ::pipe(ready));
    for (const auto& window : windows) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The store is made after the fork, so each child is a window of its own with its own
            // lock. One made before the loop would be shared by the parent and all four children.
            RecoveryStore store(folder);
            const bool written =
                store.Write(window.showPath, OneSceneScenario(window.name), window.time);
            const char byte = written ? 'w' : 'x';
            (void)!::write(ready[1], &byte, 1);
            ::pause(); // lives until killed, holding its lock
            ::_exit(0);
        }
        children.push_back(child);
    }
    // Each read blocks until some child has written, so after four bytes all four copies are on
    // disk. The bytes may come in any order, which does not matter as each must be 'w'.
    for (std::size_t i = 0; i < children.size(); ++i) {
        char byte = 0;
        ASSERT_EQ(1, ::read(ready[0], &byte, 1));
        ASSERT_EQ('w', byte);
    }
    ::close(ready[0]);
    ::close(ready[1]);

    EXPECT_TRUE(OfferedAtNextStart().empty()) << "the windows still live";
    // SIGKILL cannot be caught, so no destructor runs in the child and its files stay as after a
    // crash. Waiting for each child makes sure that it has ended before the next look.
    for (const pid_t child : children) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }

    // Each entry joins the show's path and the start of the copy's text, so one comparison checks
    // the order and that each record still belongs to its copy. The untitled shows have nothing
    // before the colon.
    std::vector<std::string> offered;
    for (const RecoveryCopy& copy : OfferedAtNextStart())
        offered.push_back(copy.showPath + ":" + ReadTextFile(copy.copyPath).substr(0, 20));
    EXPECT_EQ((std::vector<std::string>{
                  show + ":" + ScenarioText(OneSceneScenario("fourth")).substr(0, 20),
                  show + ":" + ScenarioText(OneSceneScenario("third")).substr(0, 20),
                  ":" + ScenarioText(OneSceneScenario("second")).substr(0, 20),
                  ":" + ScenarioText(OneSceneScenario("first")).substr(0, 20)}),
              offered);
}

TEST_F(RecoveryStoreTest, OffersCopiesNewerThanTheirShowNewestFirstAndDropsOutdatedOnes)
{
    const std::string older = home.File("older.cfg"); // saved before its copy
    const std::string newer = home.File("newer.cfg"); // saved after its copy
    const std::string gone = home.File("gone.cfg");   // never saved, or deleted
    WriteTextFile(older, "[Scene1]\n");
    WriteTextFile(newer, "[Scene1]\n");
    const Scenario scenario = OneSceneScenario("Intro");
    std::string newerCopy;
    {
        RecoveryStore store(folder);
        // The record times give the order of the offer: gone at 1003, untitled at 1002, older at
        // 1000. The copy written at 1001 would stand between the last two if it were not dropped.
        ASSERT_TRUE(store.Write(older, scenario, 1000));
        ASSERT_TRUE(store.Write(newer, scenario, 1001));
        ASSERT_TRUE(store.Write(gone, scenario, 1003));
        ASSERT_TRUE(store.Write("", scenario, 1002));
        // File times decide whether a copy is outdated: the older show has 100 against 200 for its
        // copy and is offered, the newer has 300 against 200 and is not. Held against the recorded
        // 1001, the 300 would look old and the copy would stay. They are set after the writes,
        // which would change them again.
        SetFileTime(older, 100);
        SetFileTime(store.CopyPathFor(older), 200);
        SetFileTime(store.CopyPathFor(newer), 200);
        SetFileTime(newer, 300);
        // Taken while the store lives, because the path contains its owner and a later store would
        // give another.
        newerCopy = store.CopyPathFor(newer);
    }

    std::vector<std::string> shows;
    for (const RecoveryCopy& copy : OfferedAtNextStart())
        shows.push_back(copy.showPath);
    // The untitled show and the deleted one have no file to compare with, so their copies stay on
    // offer.
    EXPECT_EQ((std::vector<std::string>{gone, "", older}), shows);
    // The look itself deletes the outdated copy. The show's own file must survive, as it holds the
    // newer state.
    EXPECT_FALSE(Exists(newerCopy));
    EXPECT_TRUE(Exists(newer));
}

TEST_F(RecoveryStoreTest, BrokenRecordsAndCopiesSetAsideAreNotOfferedOlderCopiesAre)
{
    // The folder has not been made yet; looking into a missing folder must give an empty list and
    // not an error.
    EXPECT_TRUE(OfferedAtNextStart().empty());
    {
        RecoveryStore store(folder);
        ASSERT_TRUE(store.Write(home.File("kept.cfg"), OneSceneScenario("Intro"), 5));
        ASSERT_TRUE(store.Write(home.File("broken.cfg"), OneSceneScenario("Intro"), 6));
    }
    // Neither record may become an offer: the first has no path or time to read, the second is
    // well formed but has no other.cfg beside it.
    WriteTextFile(folder + "/stray.info", "not a record");
    WriteTextFile(folder + "/other.info", "path=/x/other.cfg\ntime=9\n"); // no copy of its own
    // A copy of an older version, named after its show alone.
    WriteTextFile(folder + "/untitled.cfg", ScenarioText(OneSceneScenario("Old")));
    WriteTextFile(folder + "/untitled.info", "path=\ntime=4\n");

    RecoveryStore next(folder);
    std::vector<RecoveryCopy> offered = next.Offered();
    // In order of their times these are broken.cfg with 6, kept.cfg with 5 and the untitled show
    // with 4. The assertion guards the indexes used below.
    ASSERT_EQ(3u, offered.size());
    EXPECT_EQ(home.File("broken.cfg"), offered[0].showPath);
    // Setting a copy aside keeps its content under a name ending in ".broken", where later looks
    // pass over it. Remove, used for the third copy, deletes it.
    next.SetAside(offered[0]);
    EXPECT_TRUE(Exists(offered[0].copyPath + ".broken"));
    EXPECT_EQ(home.File("kept.cfg"), offered[1].showPath);
    EXPECT_EQ("", offered[2].showPath);
    EXPECT_EQ(folder + "/untitled.cfg", offered[2].copyPath);
    next.Remove(offered[2]);

    // The store next still lives here, yet kept.cfg is offered again: being offered a copy does
    // not claim it, only adopting it does.
    offered = OfferedAtNextStart();
    ASSERT_EQ(1u, offered.size());
    EXPECT_EQ(home.File("kept.cfg"), offered[0].showPath);
}

TEST_F(RecoveryStoreTest, AnAdoptedCopyBecomesThisWindowsOwn)
{
    const std::string show = home.File("show.cfg");
    {
        RecoveryStore gone(folder);
        ASSERT_TRUE(gone.Write(show, OneSceneScenario("Intro"), 5));
    }
    RecoveryStore store(folder);
    const std::vector<RecoveryCopy> offered = store.Offered();
    ASSERT_EQ(1u, offered.size());
    // Adopting moves the copy from the gone window's name to the name this store gives the same
    // show. The old path must be gone, or the next start would offer the same changes twice.
    ASSERT_TRUE(store.Adopt(offered[0]));
    EXPECT_FALSE(Exists(offered[0].copyPath));
    EXPECT_EQ(ScenarioText(OneSceneScenario("Intro")), ReadTextFile(store.CopyPathFor(show)));
    // This window lives: its copy is not offered to another.
    EXPECT_TRUE(OfferedAtNextStart().empty());
    // This overload takes the path of the show and removes this window's own copy, while the one
    // taking a RecoveryCopy removes a copy that was offered.
    store.Remove(show);
    EXPECT_FALSE(Exists(store.CopyPathFor(show)));
}

// --- The show's copy ----------------------------------------------------------

class ShowRecoveryTest : public ::testing::Test
{
protected:
    void SetUp() override { show.scenario = OneSceneScenario("Intro"); }

    // Asks the store inside recovery, because the name of a copy contains the owner of its window;
    // a second store on the same folder would give another path.
    std::string CopyOf(const std::string& showPath)
    {
        return recovery.Store().CopyPathFor(showPath);
    }
    // Stands in for the timer, so that the tests count ticks and need no real time to pass.
    void Ticks(int count)
    {
        for (int tick = 0; tick < count; ++tick)
            recovery.Tick(reporter);
    }

    TempDirectory home;
    Show show;
    // Built from home and show, so it has to be declared after both. Members are destroyed in
    // reverse order, so it also goes before the show it works on.
    ShowRecovery recovery{show, RecoveryStore(home.File("state"))};
    StatusReporter reporter;
    std::string showPath = home.File("show.cfg");
};

TEST_F(ShowRecoveryTest, AChangeIsCopiedTwoSecondsAfterTheLastOneAndEveryMinute)
{
    show.SetFile(wxString::FromUTF8(showPath));
    Ticks(2 * ShowRecovery::COPY_INTERVAL_TICKS);
    recovery.SceneTurned(reporter);
    EXPECT_FALSE(Exists(CopyOf(showPath))) << "an unmodified show is never copied";

    // Changes in quick succession: the copy waits for the last of them.
    show.SetModified(true);
    Ticks(ShowRecovery::COPY_DELAY_TICKS - 1);
    show.Apply(Edit::Times(0, 42, 1.5));
    Ticks(ShowRecovery::COPY_DELAY_TICKS - 1);
    EXPECT_FALSE(Exists(CopyOf(showPath)));
    Ticks(1);
    EXPECT_EQ(ScenarioText(show.scenario), ReadTextFile(CopyOf(showPath)));

    // A change the show was not told of (a value still in its field) is
    // taken over by the minute's copy.
    show.scenario.scenes[0].name = "Later";
    ::unlink(CopyOf(showPath).c_str());
    Ticks(ShowRecovery::COPY_INTERVAL_TICKS - 2 * ShowRecovery::COPY_DELAY_TICKS);
    EXPECT_FALSE(Exists(CopyOf(showPath)));
    Ticks(1);
    EXPECT_EQ(ScenarioText(show.scenario), ReadTextFile(CopyOf(showPath)));
    EXPECT_TRUE(reporter.statuses.empty());
}

TEST_F(ShowRecoveryTest, TurningToAnotherSceneCopiesAChangeMadeSinceTheLastCopy)
{
    show.Apply(Edit::Times(0, 3, 1.0));
    recovery.SceneTurned(reporter);
    EXPECT_EQ(ScenarioText(show.scenario), ReadTextFile(CopyOf("")));

    // Nothing changed since: the copy is not written again.
    ::unlink(CopyOf("").c_str());
    recovery.SceneTurned(reporter);
    EXPECT_FALSE(Exists(CopyOf("")));

    show.Apply(Edit::Times(0, 7, 2.0));
    recovery.SceneTurned(reporter);
    EXPECT_EQ(ScenarioText(show.scenario), ReadTextFile(CopyOf("")));
}

TEST_F(ShowRecoveryTest, TheCopyGoesWhenTheShowIsAsItsFileOrTheChangesAreLetGo)
{
    // In the first case clearing the mark is enough, with no call to recovery at all. In the
    // second the show stays modified and only Discard removes the copy.
    const struct
    {
        const char* name;
        std::function<void(Show&, ShowRecovery&)> end;
    } cases[] = {
        {"saved, reverted or undone to the file",
         [](Show& show, ShowRecovery&) { show.SetModified(false); }},
        {"changes let go at exit", [](Show&, ShowRecovery& recovery) { recovery.Discard(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show.SetFile(wxString::FromUTF8(showPath));
        show.SetModified(true);
        // Writes at once, without ticks, so that there is a copy whose removal can be seen.
        recovery.Keep(reporter);
        ASSERT_TRUE(Exists(CopyOf(showPath)));
        c.end(show, recovery);
        EXPECT_FALSE(Exists(CopyOf(showPath)));
    }
}

TEST_F(ShowRecoveryTest, AShowThatGetsANameTakesItsCopyAlong)
{
    show.SetModified(true);
    recovery.Keep(reporter);
    ASSERT_TRUE(Exists(CopyOf("")));
    // Save As failed to write: the show has its new name and is still
    // modified.
    show.SetFile(wxString::FromUTF8(showPath));
    // The untitled copy and the named one have different paths. Keep writes under the new name and
    // takes the old file away, or the next start would offer the same show twice.
    recovery.Keep(reporter);
    EXPECT_FALSE(Exists(CopyOf("")));
    EXPECT_TRUE(Exists(CopyOf(showPath)));
}

TEST_F(ShowRecoveryTest, ACopyThatCannotBeWrittenIsReportedWithItsReasonOncePerFailure)
{
    const std::string parent = home.File("blocked");
    // A plain file stands where a directory is needed, so the folder below it cannot be made and
    // the system's reason is "Not a directory".
    WriteTextFile(parent, "a file where the folder should be");
    ShowRecovery blocked(show, RecoveryStore(parent + "/lumidrop"));
    show.SetModified(true);
    // Three rounds of two calls make six failed attempts, but only the first may be reported.
    // Otherwise a lasting failure would repeat its status with every try.
    for (int attempt = 0; attempt < 3; ++attempt) {
        blocked.Keep(reporter);
        blocked.SceneTurned(reporter);
    }
    const std::string failure =
        "Could not write the recovery copy in " + parent + "/lumidrop: Not a directory";
    EXPECT_EQ((std::vector<std::string>{failure}), reporter.statuses);
    EXPECT_TRUE(show.IsModified());

    // It works again, then fails again: said again.
    ::unlink(parent.c_str());
    // The successful write ends the failure, so the same text may be reported once more when
    // writing fails again. Without it the second status would count as a repeat.
    blocked.Keep(reporter);
    ASSERT_TRUE(Exists(blocked.Store().CopyPathFor("")));
    // The parent is a directory with files in it by now, so unlink would not do. It has to go
    // before a plain file can take its name.
    std::filesystem::remove_all(parent);
    WriteTextFile(parent, "in the way again");
    blocked.Keep(reporter);
    EXPECT_EQ((std::vector<std::string>{failure, failure}), reporter.statuses);
}

TEST_F(ShowRecoveryTest, AnAdoptedCopyIsRemovedLikeOneOfThisRun)
{
    {
        // Shares the folder with recovery but has another owner, and is gone at the end of the
        // block, so its copy can be offered to recovery.
        RecoveryStore crashed(recovery.Store().Directory());
        ASSERT_TRUE(crashed.Write(showPath, show.scenario, 77));
    }
    const std::vector<RecoveryCopy> offered = recovery.Store().Offered();
    ASSERT_EQ(1u, offered.size());
    show.SetFile(wxString::FromUTF8(showPath));
    show.SetModified(true);
    recovery.Adopt(offered[0]);
    EXPECT_TRUE(Exists(CopyOf(showPath)));
    // Clearing the mark must find the adopted copy under this window's name. The two checks that
    // follow cover both names, so nothing is left to be offered later.
    show.SetModified(false);
    EXPECT_FALSE(Exists(CopyOf(showPath)));
    EXPECT_FALSE(Exists(offered[0].copyPath));
}

} // namespace
