// Recovery copies of unsaved shows: where they are kept, which are offered,
// and when the show's copy is written and removed.
#include "scenario/reporter.h"
#include "scenario/scenario_writer.h"
#include "scenario/show_recovery.h"
#include "tests/scenario/ini_test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, 0)) << path;
}

Scenario OneSceneScenario(const char* name)
{
    Scenario scenario;
    Scene scene;
    scene.name = name;
    scene.rows.insert(scene.rows.begin(), SceneRow{});
    scene.rows[0].cells[COLUMN_FROM] = "3";
    scenario.scenes = {scene};
    return scenario;
}

class RecoveryStoreTest : public ::testing::Test
{
protected:
    TempDirectory home;
    std::string folder = home.File("state/lumidrop");
    RecoveryStore store{folder};
};

TEST_F(RecoveryStoreTest, CopiesAreNamedAfterTheWholePathOfTheirShow)
{
    EXPECT_EQ(folder + "/untitled.cfg", store.CopyPathFor(""));
    const std::string first = store.CopyPathFor("/shows/a/show.cfg");
    const std::string second = store.CopyPathFor("/shows/b/show.cfg");
    EXPECT_NE(first, second);
    for (const std::string& copy : {first, second}) {
        const std::string name = copy.substr(folder.size() + 1);
        EXPECT_EQ(0u, name.find("show-")) << name;
        EXPECT_EQ(std::string::npos, name.find('/')) << name;
        EXPECT_EQ(".cfg", name.substr(name.size() - 4)) << name;
    }
    // The same show always finds its own copy again.
    EXPECT_EQ(first, RecoveryStore(folder).CopyPathFor("/shows/a/show.cfg"));
}

TEST_F(RecoveryStoreTest, ACopyIsTheScenarioFileWithARecordOfItsShowAndTime)
{
    const Scenario scenario = OneSceneScenario("Intro");
    const std::string show = home.File("show.cfg");
    // The folder does not exist yet: the first copy makes it.
    ASSERT_TRUE(store.Write(show, scenario, 1765832640));

    EXPECT_EQ(ScenarioText(scenario), ReadTextFile(store.CopyPathFor(show)));
    const std::string copy = store.CopyPathFor(show);
    const std::string record = copy.substr(0, copy.size() - 4) + ".info";
    EXPECT_EQ("path=" + show + "\ntime=1765832640\n", ReadTextFile(record));

    const std::vector<RecoveryCopy> offered = store.Offered();
    ASSERT_EQ(1u, offered.size());
    EXPECT_EQ(copy, offered[0].copyPath);
    EXPECT_EQ(show, offered[0].showPath);
    EXPECT_EQ(1765832640, offered[0].time);

    store.Remove(show);
    EXPECT_FALSE(Exists(copy));
    EXPECT_FALSE(Exists(record));
    EXPECT_TRUE(store.Offered().empty());
}

TEST_F(RecoveryStoreTest, OffersCopiesNewerThanTheirShowNewestFirstAndDropsOutdatedOnes)
{
    const std::string older = home.File("older.cfg"); // saved before its copy
    const std::string newer = home.File("newer.cfg"); // saved after its copy
    const std::string gone = home.File("gone.cfg");   // never saved, or deleted
    WriteTextFile(older, "[Scene1]\n");
    WriteTextFile(newer, "[Scene1]\n");
    const Scenario scenario = OneSceneScenario("Intro");
    ASSERT_TRUE(store.Write(older, scenario, 1000));
    ASSERT_TRUE(store.Write(newer, scenario, 1001));
    ASSERT_TRUE(store.Write(gone, scenario, 1003));
    ASSERT_TRUE(store.Write("", scenario, 1002));
    SetFileTime(older, 100);
    SetFileTime(store.CopyPathFor(older), 200);
    SetFileTime(store.CopyPathFor(newer), 200);
    SetFileTime(newer, 300);

    std::vector<std::string> shows;
    for (const RecoveryCopy& copy : store.Offered())
        shows.push_back(copy.showPath);
    EXPECT_EQ((std::vector<std::string>{gone, "", older}), shows);
    EXPECT_FALSE(Exists(store.CopyPathFor(newer)));
    EXPECT_TRUE(Exists(newer));
}

TEST_F(RecoveryStoreTest, NothingIsOfferedFromAMissingFolderOrABrokenRecord)
{
    EXPECT_TRUE(store.Offered().empty());
    ASSERT_TRUE(store.Write("", OneSceneScenario("Intro"), 5));
    WriteTextFile(folder + "/stray.info", "not a record");
    WriteTextFile(folder + "/other.info", "path=/x/other.cfg\ntime=9\n"); // no copy of its own
    const std::vector<RecoveryCopy> offered = store.Offered();
    ASSERT_EQ(1u, offered.size());
    EXPECT_EQ("", offered[0].showPath);
}

// --- The show's copy ----------------------------------------------------------

class ShowRecoveryTest : public ::testing::Test
{
protected:
    void SetUp() override { show.scenario = OneSceneScenario("Intro"); }

    std::string CopyOf(const std::string& showPath)
    {
        return recovery.Store().CopyPathFor(showPath);
    }
    void Ticks(int count)
    {
        for (int tick = 0; tick < count; ++tick)
            recovery.Tick(reporter);
    }

    TempDirectory home;
    Show show;
    ShowRecovery recovery{show, RecoveryStore(home.File("state"))};
    StatusReporter reporter;
    std::string showPath = home.File("show.cfg");
};

TEST_F(ShowRecoveryTest, AModifiedShowIsCopiedEveryMinuteAnUnmodifiedOneNever)
{
    show.SetFile(wxString::FromUTF8(showPath));
    Ticks(2 * ShowRecovery::COPY_INTERVAL_TICKS);
    recovery.SceneTurned(reporter);
    EXPECT_FALSE(Exists(CopyOf(showPath)));

    show.SetModified(true);
    Ticks(ShowRecovery::COPY_INTERVAL_TICKS - 1);
    EXPECT_FALSE(Exists(CopyOf(showPath)));
    Ticks(1);
    EXPECT_EQ(ScenarioText(show.scenario), ReadTextFile(CopyOf(showPath)));

    // Each further minute brings the copy up to date.
    show.SetTimes(0, 42, 1.5);
    Ticks(ShowRecovery::COPY_INTERVAL_TICKS);
    EXPECT_EQ(ScenarioText(show.scenario), ReadTextFile(CopyOf(showPath)));
    EXPECT_TRUE(reporter.statuses.empty());
}

TEST_F(ShowRecoveryTest, TurningToAnotherSceneCopiesAChangeMadeSinceTheLastCopy)
{
    show.SetModifiedByCellEdit(true);
    recovery.SceneTurned(reporter);
    EXPECT_EQ(ScenarioText(show.scenario), ReadTextFile(CopyOf("")));

    // Nothing changed since: the copy is not written again.
    ::unlink(CopyOf("").c_str());
    recovery.SceneTurned(reporter);
    EXPECT_FALSE(Exists(CopyOf("")));

    show.SetTimes(0, 7, 2.0);
    recovery.SceneTurned(reporter);
    EXPECT_EQ(ScenarioText(show.scenario), ReadTextFile(CopyOf("")));
}

TEST_F(ShowRecoveryTest, TheCopyGoesWhenTheShowIsAsItsFileOrTheChangesAreLetGo)
{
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
    recovery.Keep(reporter);
    EXPECT_FALSE(Exists(CopyOf("")));
    EXPECT_TRUE(Exists(CopyOf(showPath)));
}

TEST_F(ShowRecoveryTest, ACopyThatCannotBeWrittenIsReportedOnceAndChangesNothingElse)
{
    WriteTextFile(home.File("blocked"), "a file where the folder should be");
    ShowRecovery blocked(show, RecoveryStore(home.File("blocked/lumidrop")));
    show.SetModified(true);
    for (int attempt = 0; attempt < 3; ++attempt) {
        blocked.Keep(reporter);
        blocked.SceneTurned(reporter);
    }
    EXPECT_EQ((std::vector<std::string>{"Could not write the recovery copy"}), reporter.statuses);
    EXPECT_TRUE(show.IsModified());
}

TEST_F(ShowRecoveryTest, AnAdoptedCopyIsRemovedLikeOneOfThisRun)
{
    RecoveryStore& store = recovery.Store();
    ASSERT_TRUE(store.Write(showPath, show.scenario, 77));
    recovery.Adopt(showPath);
    show.SetFile(wxString::FromUTF8(showPath));
    show.SetModified(true);
    show.SetModified(false);
    EXPECT_FALSE(Exists(CopyOf(showPath)));
}

} // namespace
