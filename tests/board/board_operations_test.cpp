// The board commands without a window, talking to a pseudo-terminal that
// stands in for the serial port: what reaches the line, in which order, with
// which pauses, status texts and messages, and what the view is told.
#include "board/board_operations.h"

#include "board/board_messages.h"
#include "board/board_recorders.h"
#include "board/fake_adapter.h"
#include "board/line_timeline.h"
#include "link/link.h"
#include "link/output_queue.h"
#include "link/port_scan.h"
#include "link/pseudo_terminal.h"

#include "link/wait_recorder.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Built once from the errno text, so the expected line reads as strerror(ENOENT) words it, with
// the missing path in front and a newline before it.
const std::string MISSING_PORT_LINE = PortLine(MISSING_PORT, ENOENT);

class BoardOperationsTest : public ::testing::Test, protected RecordedBoard
{
protected:
    // A failed assertion here makes GoogleTest skip the test body, so no test talks to a port that
    // does not exist. TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(pty.Ok());
        setting.name = wxString::FromUTF8(pty.SlaveName());
        Record(line);
    }

    void TearDown() override
    {
        // The next test starts with the link closed.
        link_close();
    }

    // Status texts, busy state and messages go to `timeline` from now on.
    void Record(LineTimeline& timeline)
    {
        // The lambdas read the reporter when the timeline asks, not when Record is called, so
        // later status changes are seen. Busy scopes may nest, which is why any depth above 0
        // counts as busy.
        timeline.Watch([this] { return reporter.status; },
                       [this] { return reporter.busyDepth > 0; });
        // The reporter has one line at a time: recording on a second timeline takes the message
        // boxes away from the first.
        reporter.line = &timeline;
    }

    // Brings a test to an open, idle link. The assertion leaves this helper and not the calling
    // test, so a failed opening is reported but the test goes on.
    void OpenLinkAndForget()
    {
        board.Reset();
        ASSERT_TRUE(link_isopen());
        // Taking the recording empties it, so the next Take shows just what the test itself
        // causes. The status text is not cleared and still reads RESETTING.
        line.Take();
        reporter.messages.clear();
    }

    PseudoTerminal pty;
    // Declared after pty because it is built from it. Members are destroyed in reverse order, so
    // the recording also ends before its terminal does.
    LineTimeline line{pty};
};

// --- Opening and sending ---------------------------------------------------------

class OpeningSequenceTest : public BoardOperationsTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(OpeningSequenceTest, ResetSendsTheWholeOpeningSequenceEachTime)
{
    // Set before the first command, since the speed is chosen during the opening sequence and not
    // on a link that is already open.
    setting.highSpeed = GetParam();

    for (int time = 1; time <= 2; ++time) {
        board.Reset();
        // The second reset closes the open link first, or nothing would go out.
        EXPECT_EQ(Opening(RESETTING, setting.highSpeed), line.Take()) << "reset " << time;
        EXPECT_TRUE(link_isopen());
        // Read from the terminal's slave side, so this is the speed the port was really left at:
        // at high speed the sequence starts at 9600 and ends at 115200.
        EXPECT_EQ(setting.highSpeed ? "115200" : "9600", LineSpeed(pty.SlaveFd()));
        EXPECT_EQ(RESETTING, reporter.status);
        EXPECT_EQ(0, reporter.busyDepth);
    }
    EXPECT_TRUE(reporter.messages.empty());
}

// The worked example: fade 10, boards 1 to 20 in colour 215, board 300 in
// colour 0 blinking at speed 3.
const char* const EXAMPLE_BYTES =
    "F5 00 00 7F 7E F2 0A F5 00 00 14 00 F1 D7 F3 00 F5 2B 02 01 00 F1 00 F3 03";

TEST_P(OpeningSequenceTest, FirstTransmissionOpensTheLinkThenReusesIt)
{
    setting.highSpeed = GetParam();
    scenario.scenes = {MakeScene({Row("1", "20", 215, "0"), Row("300", "", 0, "3")}, 10, 0.0)};

    EXPECT_EQ(SendResult::SENT, board.SendScene(scenario, 0, true));
    EXPECT_EQ(Opening(OPENING, setting.highSpeed) + " | " + EXAMPLE_BYTES, line.Take());
    EXPECT_EQ(OPENING, reporter.status);

    // On the open link: no keep-alive, no break, no pause, status untouched.
    reporter.status = "Edited";
    EXPECT_EQ(SendResult::SENT, board.SendScene(scenario, 0, false));
    EXPECT_EQ(EXAMPLE_BYTES, line.Take());
    EXPECT_EQ("Edited", reporter.status);
    EXPECT_EQ(0, reporter.busyDepth);
    EXPECT_TRUE(reporter.messages.empty());
}

// Both tests of the suite run at both speeds: false stays at 9600 baud, true adds the change to
// 115200.
INSTANTIATE_TEST_SUITE_P(BaudSettings, OpeningSequenceTest, ::testing::Values(false, true));

TEST_F(BoardOperationsTest, SendsTheSceneAskedFor)
{
    scenario.scenes = {
        MakeScene({Row("4", "", 9, "1")}, 0, 0.0),
        MakeScene({Row("2", "6", 17, ""), SceneRow(), Row("8", "", 30, "7")}, 5, 0.0),
    };
    OpenLinkAndForget();

    const char* const scene0 = "F5 00 00 7F 7E F2 00 F5 03 00 01 00 F1 09 F3 01";
    const char* const scene1 =
        "F5 00 00 7F 7E F2 05 F5 01 00 05 00 F1 11 F3 00 F5 07 00 01 00 F1 1E F3 07";
    // The selected scene (-1) is the session's to resolve (show_session_test).
    const struct
    {
        int scene;
        SendResult sent;
        const char* bytes;
    } cases[] = {
        {0, SendResult::SENT, scene0},
        {1, SendResult::SENT, scene1},
        {2, SendResult::NOTHING_SENT, ""}, // no such scene
        {-1, SendResult::NOTHING_SENT, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.sent, board.SendScene(scenario, c.scene, true)) << c.scene;
        EXPECT_EQ(c.bytes, line.Take()) << c.scene;
    }
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(BoardOperationsTest, KeepAliveGoesOutOnlyOnAnOpenLink)
{
    // The link is still closed at this point. A keep-alive must not open it, or an idle window
    // would seize the port.
    board.KeepAlive(false);
    EXPECT_EQ("", line.Take());
    OpenLinkAndForget();
    board.KeepAlive(true);
    board.KeepAlive(false);
    // Two bytes with nothing between them: a keep-alive on an open link adds no pause, status text
    // or message, whether a run is on or not.
    EXPECT_EQ("F8 F8", line.Take());
    EXPECT_TRUE(link_isopen());
    EXPECT_EQ(0, view.runsEnded);
}

// --- Pauses on a real line -----------------------------------------------------------

// A real port's write returns once the system has the bytes, while at 9600
// baud a scene is still going out for seconds; a pseudo-terminal's queue
// always reads empty. This line's queue stays full for 300 ms after each
// scene, and it notes when each scene was written and each pause began.
class SlowQueueTest : public BoardOperationsTest, public LinkTap
{
protected:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds SCENE_ON_THE_LINE{300};
    // No message but a scene is longer (Erase and Store have three bytes).
    static constexpr unsigned LONGEST_OTHER_WRITE = 3;

    struct Event
    {
        std::string what;
        Clock::time_point at;
    };

    void SetUp() override
    {
        BoardOperationsTest::SetUp();
        previousTap = link_set_tap(this);
        previousQuery = SetOutputQueueQuery([this](int) { return Queued(); });
        timelineWait = SetWaitFunction([this](int milliseconds) {
            events.push_back({"wait " + std::to_string(milliseconds), Clock::now()});
            timelineWait(milliseconds);
        });
        scenario.scenes = {MakeScene({Row("1", "", 5, "2")}, 0, 2.5)};
    }

    void TearDown() override
    {
        SetWaitFunction(timelineWait);
        SetOutputQueueQuery(previousQuery);
        link_set_tap(previousTap);
        BoardOperationsTest::TearDown();
    }

    void Written(const unsigned char*, unsigned count) override
    {
        if (count <= LONGEST_OTHER_WRITE)
            return;
        events.push_back({"scene", Clock::now()});
        emptyAt = stuckAfterScene ? Clock::time_point::max() : events.back().at + SCENE_ON_THE_LINE;
    }
    void LineBreak() override { }

    int Queued() const { return Clock::now() < emptyAt ? 4600 : 0; }

    bool stuckAfterScene = false;
    Clock::time_point emptyAt;
    std::vector<Event> events;

private:
    LinkTap* previousTap = nullptr;
    OutputQueueQuery previousQuery;
    WaitFunction timelineWait;
};

TEST_F(SlowQueueTest, EachPauseAfterASceneStartsOnceTheQueueIsEmpty)
{
    EXPECT_TRUE(board.Program(scenario));

    // The line carries the same bytes with the same pauses.
    EXPECT_EQ(ProgramCases()[0].expected, line.Take());
    // The scene, and the scene again with its Store after the erase.
    std::size_t scenes = 0;
    for (std::size_t at = 0; at < events.size(); ++at) {
        if (events[at].what != "scene")
            continue;
        ++scenes;
        ASSERT_LT(at + 1, events.size());
        EXPECT_EQ("wait 100", events[at + 1].what);
        EXPECT_GE(events[at + 1].at - events[at].at, SCENE_ON_THE_LINE)
            << "the pause after scene write " << scenes << " began while the line was busy";
    }
    EXPECT_EQ(2u, scenes);
}

TEST_F(SlowQueueTest, AQueueThatNeverEmptiesIsAStalledLineAtTheWriteDeadline)
{
    stuckAfterScene = true;
    FixedWriteDeadline deadline(100);
    EXPECT_FALSE(board.Program(scenario));
    const Clock::time_point failed = Clock::now();

    // Found within the deadline of the scene's write, before anything was
    // erased: the boards keep what they held.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ("scene", events.back().what);
    EXPECT_GE(failed - events.back().at, std::chrono::milliseconds(100));
    EXPECT_LT(failed - events.back().at, std::chrono::seconds(5));
    EXPECT_EQ(
        std::vector<std::string>({Error(PORT_FAILED + std::string("\nPort: ") + pty.SlaveName() +
                                        " (The port took no bytes in time)"),
                                  Error(SCENE_FAILED)}),
        reporter.messages);
    EXPECT_EQ(LINK_LOST, reporter.status);
    EXPECT_FALSE(link_isopen());
    const std::string bytes = line.Take();
    EXPECT_EQ(std::string::npos, bytes.find("F7")) << bytes;
}

// --- Program and Erase ---------------------------------------------------------------

class ProgramTest : public BoardOperationsTest, public ::testing::WithParamInterface<ProgramCase>
{
};

TEST_P(ProgramTest, StoresEverySceneAfterOneErase)
{
    const ProgramCase& c = GetParam();
    // The hold is stored in half seconds, followed by the scene number counted from 1. This 2.5 s
    // gives F7 05 01, and the 120 s of the second scene gives F7 F0 02, as F0 is 240.
    scenario.scenes = {MakeScene({Row("1", "", 5, "2")}, 0, 2.5)};
    if (c.scenes == 2)
        scenario.scenes.push_back(MakeScene({Row("2", "3", 7, "")}, 4, 120.0));
    // Program closes an open link so that the boards are reset first.
    OpenLinkAndForget();

    EXPECT_TRUE(board.Program(scenario));

    // The expected line begins with the full opening sequence although the link was open, which
    // shows that it was closed first. It ends with the break after the message box.
    EXPECT_EQ(c.expected, line.Take());
    EXPECT_TRUE(link_isopen());
    EXPECT_EQ("Completed programming Lumidrops", reporter.status);
    EXPECT_EQ(
        std::vector<std::string>{Shown("Lumidrop", Reporter::Severity::INFORMATION, COMPLETED)},
        reporter.messages);
    // The view is told scene indexes from 0, while the boards and the status texts count from 1.
    // The outer parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ((c.scenes == 2 ? std::vector<int>{0, 1} : std::vector<int>{0}), view.programmed);
    EXPECT_EQ(0, reporter.busyDepth);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ProgramTest, ::testing::ValuesIn(ProgramCases()),
                         [](const ::testing::TestParamInfo<ProgramCase>& info) {
                             // Becomes the end of the test's name, so the case names must be
                             // unique and hold just letters, digits or underscores.
                             return std::string(info.param.name);
                         });

TEST_F(BoardOperationsTest, EraseResetsTheBoardsAndErasesTheirRom)
{
    // At high speed the erase wait is recorded at 115200, which shows that the erase message
    // follows the speed change and is not sent at the opening speed.
    setting.highSpeed = true;
    OpenLinkAndForget();

    board.Erase();

    EXPECT_EQ(Opening(RESETTING, true) +
                  " | F7 00 DF | status \"Erasing Lumidrop ROM\" | wait 2000 @115200",
              line.Take());
    EXPECT_TRUE(link_isopen());
    EXPECT_TRUE(reporter.messages.empty());
    EXPECT_EQ(0, reporter.busyDepth);
}

// Program stopped at a pause of three scenes from a closed link: 1 to 3 the
// opening, 4 after scene 1, 5 the erase, 6 after Store 1, 7 after scene 2,
// 8 after Store 2.
struct ProgramStopCase
{
    const char* name;
    // Counted from 1. The break of the opening counts as a pause of its own, so 1 to 3 are the
    // wait, the break and the second wait at 9600 baud.
    int pause;
    // How many scenes the boards' ROM holds once the run has stopped, which is also the number the
    // closing message must name.
    int stored;
};

// GoogleTest finds this by the argument's type and prints the name for a failing case instead of
// the raw bytes of the struct.
void PrintTo(const ProgramStopCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProgramStopTest : public BoardOperationsTest,
                        public ::testing::WithParamInterface<ProgramStopCase>
{
};

TEST_P(ProgramStopTest, StopsAfterAWholeMessageAndSaysWhatTheBoardsHold)
{
    const ProgramStopCase& c = GetParam();
    // Scene n lights board n and holds n seconds, so that its Store message can be worked out from
    // n: scene 2 gives F7 04 02. The single hex digits used below are enough up to scene 4.
    for (int scene = 1; scene <= 3; ++scene)
        scenario.scenes.push_back(
            MakeScene({Row(std::to_string(scene).c_str(), "", 0, "")}, 0, scene));
    // The sequence is taken as an object and run by the test, because Stop has to be called on it
    // from inside one of its pauses. Program itself would give no handle to it.
    BoardSequence program = board.ProgramSequence(scenario);
    int pauses = 0;
    WaitFunction recorder;
    // SetWaitFunction returns the function it replaces. The lambda passes each pause on to that
    // one, so pauses are still recorded. It holds recorder, pauses and program by reference, and
    // must be taken out before they go.
    recorder = SetWaitFunction([&](int milliseconds) {
        recorder(milliseconds);
        // The comparison is for equality, so Stop is called once, while the sequence is waiting
        // and not between two bytes of a message.
        if (++pauses == c.pause)
            program.Stop();
    });
    {
        BusyScope busy(reporter);
        RunWaiting(program);
    }
    // Puts the recording function back before the locals that the lambda refers to are destroyed.
    SetWaitFunction(recorder);

    const std::string recorded = line.Take();
    std::string stores;
    // Collects the messages that change the ROM, the erase and the Stores. Each is eight
    // characters of text, such as F7 00 DF; stepping on by three moves past the marker just found.
    for (std::string::size_type at = 0; (at = recorded.find("F7 ", at)) != std::string::npos;
         at += 3)
        stores += recorded.substr(at, 8) + ";";
    // Pause 5 belongs to the erase, whose message is already out by then. A stop at 7, for
    // example, expects F7 00 DF;F7 02 01; because scene 2 was sent but not stored.
    std::string expectedStores = c.pause >= 5 ? "F7 00 DF;" : "";
    for (int scene = 1; scene <= c.stored; ++scene)
        expectedStores += "F7 0" + std::to_string(2 * scene) + " 0" + std::to_string(scene) + ";";
    EXPECT_EQ(expectedStores, stores);
    const std::string message =
        c.stored == 0 ? "Programming stopped before the boards' ROM was erased. The boards hold "
                        "the scenario they held before."
                      : "Programming stopped after scene " + std::to_string(c.stored) +
                            " of 3. The boards hold scenes 1 to " + std::to_string(c.stored) +
                            "; program again to store the whole scenario.";
    EXPECT_EQ(std::vector<std::string>{Shown("Lumidrop", Reporter::Severity::WARNING, message)},
              reporter.messages);
    // The ending of a completed Program: the break that restarts the boards.
    const std::string ending =
        " | status \"Programming stopped\" | box Lumidrop | break @9600 | "
        "wait 500 @9600";
    // Without this check a recording shorter than the ending would make the unsigned subtraction
    // below wrap, and substr would throw instead of reporting a failure.
    ASSERT_GE(recorded.size(), ending.size());
    EXPECT_EQ(ending, recorded.substr(recorded.size() - ending.size()));
    EXPECT_TRUE(program.Stopped());
}

// The cases sit on both sides of each change of the outcome. A stop at 4 leaves the old ROM alone.
// A stop at 5 comes too late for that, so scene 1 is still stored rather than leaving the boards
// empty. Pauses 7 and 8 lie before and after the second Store.
INSTANTIATE_TEST_SUITE_P(Pauses, ProgramStopTest,
                         ::testing::Values(ProgramStopCase{"InTheOpening", 1, 0},
                                           ProgramStopCase{"BeforeTheErase", 4, 0},
                                           // The erased ROM gets its first scene.
                                           ProgramStopCase{"DuringTheErase", 5, 1},
                                           ProgramStopCase{"BeforeTheSecondStore", 7, 1},
                                           ProgramStopCase{"AfterTheSecondStore", 8, 2}),
                         [](const ::testing::TestParamInfo<ProgramStopCase>& info) {
                             return std::string(info.param.name);
                         });

// --- A port that cannot be opened ------------------------------------------------------

TEST_F(BoardOperationsTest, PortThatCannotBeOpenedStopsTheTransmission)
{
    scenario.scenes = {MakeScene({Row("1", "", 0, "")}, 0, 0.0)};
    const struct
    {
        const char* port;
        bool autoTransfer;
        bool quiet;
        const char* message; // nullptr: no box
        std::string portLine;
    } cases[] = {
        {MISSING_PORT, true, true, PORT_FAILED, MISSING_PORT_LINE},
        {MISSING_PORT, true, false, PORT_FAILED, MISSING_PORT_LINE},
        {MISSING_PORT, false, true, PORT_FAILED, MISSING_PORT_LINE},
        {MISSING_PORT, false, false, PORT_FAILED, MISSING_PORT_LINE},
        {"", false, false, PORT_FAILED, NO_PORT_LINE},
        {"", true, false, PORT_FAILED, NO_PORT_LINE},
        {"", true, true, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.port) + (c.autoTransfer ? ", auto" : "") +
                     (c.quiet ? ", quiet" : ""));
        setting.name = c.port;
        view.autoTransfer = c.autoTransfer;
        view.runsEnded = 0;
        reporter.status = "Edited";
        reporter.messages.clear();

        EXPECT_NE(SendResult::SENT, board.SendScene(scenario, 0, c.quiet));
        if (c.message) {
            const std::string note = c.autoTransfer ? AUTO_OFF_NOTE : "";
            EXPECT_EQ(std::vector<std::string>{Error(c.message + note + c.portLine)},
                      reporter.messages);
            EXPECT_EQ("status \"Opening COM port\" | box Error", line.Take());
            EXPECT_FALSE(view.autoTransfer);
            EXPECT_EQ(1, view.runsEnded);
        } else {
            // No box, and the status says why, once: the next edit leaves
            // it alone.
            EXPECT_TRUE(reporter.messages.empty());
            EXPECT_EQ("", line.Take());
            EXPECT_EQ(NO_PORT_STATUS, reporter.status);
            reporter.status = "Edited";
            EXPECT_NE(SendResult::SENT, board.SendScene(scenario, 0, c.quiet));
            EXPECT_EQ("Edited", reporter.status);
            EXPECT_EQ(c.autoTransfer, view.autoTransfer);
            EXPECT_EQ(0, view.runsEnded);
        }
        EXPECT_FALSE(link_isopen());
        EXPECT_EQ(0, reporter.busyDepth);
    }
}

TEST_F(BoardOperationsTest, ResetAndEraseReportAPortThatCannotBeOpened)
{
    const struct
    {
        const char* name;
        // Both commands take no argument and return nothing, so one loop can call them through a
        // member pointer.
        void (BoardOperations::*command)();
    } commands[] = {
        {"Reset", &BoardOperations::Reset},
        {"Erase", &BoardOperations::Erase},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        setting.name = wxString::FromUTF8(pty.SlaveName());
        // Opens the link on the working terminal first. The command therefore has to close it
        // before it fails on the missing port; otherwise it would find the link open and succeed.
        OpenLinkAndForget();
        setting.name = MISSING_PORT;
        // Only a transmission switches automatic transfer off.
        view.autoTransfer = true;

        (board.*command.command)();

        EXPECT_EQ(std::vector<std::string>{Error(PORT_FAILED + MISSING_PORT_LINE)},
                  reporter.messages);
        EXPECT_EQ("status \"Resetting the Lumidrop boards\" | box Error", line.Take());
        EXPECT_FALSE(link_isopen());
        EXPECT_TRUE(view.autoTransfer);
        EXPECT_EQ(0, reporter.busyDepth);
    }
}

TEST_F(BoardOperationsTest, ProgramStopsBeforeTheEraseWhenTheFirstSceneFails)
{
    // The second scene is there to show that a failure in the first ends the whole run: the view
    // must hear of scene 0 and no other.
    scenario.scenes = {MakeScene({Row("1", "", 5, "2")}, 0, 0.0), MakeScene({}, 0, 0.0)};
    setting.name = MISSING_PORT;

    EXPECT_FALSE(board.Program(scenario));

    // Two messages in this order: the transmission reports the port, then Program reports the
    // scene it could not send. The parentheses protect the comma from the macro.
    EXPECT_EQ(
        (std::vector<std::string>{Error(PORT_FAILED + MISSING_PORT_LINE), Error(SCENE_FAILED)}),
        reporter.messages);
    // No F7 message appears on the line, so the ROM is not erased for a scenario that cannot be
    // sent.
    EXPECT_EQ("status \"Opening COM port\" | box Error | box Error", line.Take());
    EXPECT_EQ(OPENING, reporter.status);
    EXPECT_FALSE(link_isopen());
    EXPECT_EQ(std::vector<int>{0}, view.programmed);
    EXPECT_EQ(0, reporter.busyDepth);
}

TEST_F(BoardOperationsTest, PortErrorsNameThePortAndTheReason)
{
    const std::string LONG_PORT = "/dev/" + std::string(250, 'a') + std::string(256, 'z');
    scenario.scenes = {MakeScene({Row("1", "", 0, "")}, 0, 0.0)};
    const struct
    {
        const char* port;
        std::string line;
    } cases[] = {
        {MISSING_PORT, PortLine(MISSING_PORT, ENOENT)},
        {"/dev/null", "\nPort: /dev/null (Not a serial port)"},
        {"", "\nPort: none selected"},
        // A name of 511 characters keeps its first 59 and last 60.
        {LONG_PORT.c_str(), "\nPort: " + LONG_PORT.substr(0, 59) + "\u2026" +
                                LONG_PORT.substr(511 - 60) + " (" + std::strerror(ENAMETOOLONG) +
                                ")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        setting.name = c.port;
        reporter.messages.clear();
        board.SendScene(scenario, 0, false);
        board.Reset();
        EXPECT_EQ(
            (std::vector<std::string>{Error(PORT_FAILED + c.line), Error(PORT_FAILED + c.line)}),
            reporter.messages);
    }
}

// A device this user may not open: a file of the superuser's, opened as
// somebody else (root may open anything), or a file nobody may open.
class RefusedDevice
{
public:
    RefusedDevice()
    {
        // An array and not a pointer to a literal, because mkstemp writes the name it chose over
        // the X characters.
        char pattern[] = "/tmp/lumidrop-refused-XXXXXX";
        const int fd = mkstemp(pattern);
        // The path stays empty, which Ok reports and the destructor takes as nothing to remove.
        if (fd < 0)
            return;
        close(fd);
        path = pattern;
        chmod(pattern, geteuid() == 0 ? S_IRUSR | S_IWUSR : 0);
    }
    ~RefusedDevice()
    {
        if (!path.empty())
            unlink(path.c_str());
    }
    // Not copyable: two objects with one path would both remove the file, the first of them while
    // the other still needs it.
    RefusedDevice(const RefusedDevice&) = delete;
    RefusedDevice& operator=(const RefusedDevice&) = delete;

    bool Ok() const { return !path.empty(); }

    std::string path;
};

// Runs as an ordinary user (nobody) while it exists, when started as root.
class OrdinaryUser
{
public:
    // Changes the effective user alone. The process keeps its right to become root again, which
    // the destructor relies on.
    OrdinaryUser() : wasRoot(geteuid() == 0)
    {
        if (wasRoot)
            dropped = seteuid(NOBODY) == 0;
    }
    ~OrdinaryUser()
    {
        // Runs only after a successful change, so a process started by an ordinary user never asks
        // for root.
        if (dropped)
            (void)seteuid(0);
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

    // True as well when the process was not root to begin with, as there was nothing to give up.
    bool Ok() const { return !wasRoot || dropped; }

private:
    static constexpr uid_t NOBODY = 65534;
    bool wasRoot;
    bool dropped = false;
};

TEST_F(BoardOperationsTest, APortRefusedForLackOfPermissionSaysWhatToDo)
{
    scenario.scenes = {MakeScene({Row("1", "", 0, "")}, 0, 0.0)};
    RefusedDevice device;
    ASSERT_TRUE(device.Ok());
    setting.name = device.path;
    {
        OrdinaryUser user;
        if (!user.Ok())
            GTEST_SKIP() << "cannot run as an ordinary user";
        board.SendScene(scenario, 0, false);
    }

    const std::string portLine = PortLine(device.path, EACCES) + "\n" + SERIAL_PERMISSION_ADVICE;
    EXPECT_EQ(std::vector<std::string>{Error(PORT_FAILED + portLine)}, reporter.messages);
    EXPECT_FALSE(link_isopen());

    // The advice belongs to that failure only: a missing port has none.
    reporter.messages.clear();
    setting.name = MISSING_PORT;
    board.Reset();
    EXPECT_EQ(std::vector<std::string>{Error(PORT_FAILED + MISSING_PORT_LINE)}, reporter.messages);
}

TEST_F(BoardOperationsTest, AnAdapterRefusedForLackOfPermissionSaysWhatToDo)
{
    // With the fake in place the open result can be set for each case, so no USB hardware is
    // needed.
    FakeAdapterInstalled adapter;
    setting.name = "Lumidrop USB (1)";
    const std::string advice = std::string("\n") + ADAPTER_PERMISSION_ADVICE;
    // Two results get the permission advice, -4 and -8. The third, -5, has another cause, which no
    // change of permission would cure, so its message ends after the error number.
    const struct
    {
        int openResult;
        const char* why;
        std::string advice;
    } cases[] = {
        {-4, "the device may not be opened", advice},
        {-8, "its driver may not be detached", advice},
        {-5, "another program holds it", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        FakeAdapter().openResult = c.openResult;
        reporter.messages.clear();
        board.Reset();
        const std::string portLine = "\nPort: Lumidrop USB (1) (libftdi error " +
                                     std::to_string(c.openResult) + ")" + c.advice;
        EXPECT_EQ(std::vector<std::string>{Error(PORT_FAILED + portLine)}, reporter.messages);
    }
}

// --- A port that goes away while it is used ----------------------------------------------

// The terminal's other side is closed as a pulled USB adapter would be.
// Whatever used the port ends with its messages, the link is closed, and the
// next command opens it again with the whole opening sequence.
class PortLostTest : public BoardOperationsTest
{
protected:
    void SetUp() override
    {
        BoardOperationsTest::SetUp();
        ASSERT_TRUE(fresh.Ok());
    }

    // The port goes away. From here on the line is recorded on a second
    // pseudo-terminal, which the port setting names from the next open on.
    void PullThePort()
    {
        // The terminal is hung up before the recording moves, so whatever the next command reports
        // lands on the fresh line. Calling this again replaces that recording with an empty one.
        pty.HangUp();
        freshLine.emplace(fresh);
        Record(*freshLine);
    }

    // Kept apart from PullThePort because the setting must still name the lost port when the
    // failure is reported.
    void UseTheFreshPort() { setting.name = wxString::FromUTF8(fresh.SlaveName()); }

    // Writing to a terminal whose other side has been closed fails with EIO, and the message names
    // the old port.
    std::string LostPortLine() const { return PortLine(pty.SlaveName(), EIO); }

    PseudoTerminal fresh;
    // Empty until the port is pulled. It refers to the terminal above it and so has to be declared
    // after it.
    std::optional<LineTimeline> freshLine;
};

class KeepAliveLostTest : public PortLostTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(KeepAliveLostTest, KeepAliveClosesTheLinkAndReportsOnlyDuringARun)
{
    const bool running = GetParam();
    OpenLinkAndForget();
    view.autoTransfer = true;
    PullThePort();

    board.KeepAlive(running);

    EXPECT_FALSE(link_isopen());
    EXPECT_EQ(LINK_LOST, reporter.status);
    if (running) {
        EXPECT_EQ(std::vector<std::string>{Error(PORT_FAILED + std::string(AUTO_OFF_NOTE) +
                                                 LostPortLine())},
                  reporter.messages);
        EXPECT_FALSE(view.autoTransfer);
    } else {
        EXPECT_TRUE(reporter.messages.empty());
        EXPECT_TRUE(view.autoTransfer);
    }
    EXPECT_GE(view.runsEnded, 1);

    // The next transmission opens the port again.
    UseTheFreshPort();
    scenario.scenes = {MakeScene({Row("5", "", 0, "")}, 0, 0.0)};
    EXPECT_EQ(SendResult::SENT, board.SendScene(scenario, 0, true));
    // Between runs the status changed again before anything was noted.
    EXPECT_EQ((running ? "status \"" + std::string(LINK_LOST) + "\" | box Error | " : "") +
                  Opening(OPENING, false) + " | " + SceneBytes(5),
              freshLine->Take());
}

INSTANTIATE_TEST_SUITE_P(BetweenOrDuringRuns, KeepAliveLostTest, ::testing::Values(false, true));

// Pauses of a programming run over two scenes from a closed link: 1 to 3
// the opening sequence, 4 after scene 1, 5 the erase, 6 after the first
// Store, 7 after scene 2. The port goes away at one of them.
struct ProgramFailureCase
{
    const char* name;
    int pause;
    std::vector<int> programmed;
};

void PrintTo(const ProgramFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProgramFailureTest : public PortLostTest,
                           public ::testing::WithParamInterface<ProgramFailureCase>
{
};

TEST_P(ProgramFailureTest, ProgramStopsAtTheFirstWriteThatFails)
{
    const ProgramFailureCase& c = GetParam();
    scenario.scenes = {MakeScene({Row("1", "", 0, "")}, 0, 1.0),
                       MakeScene({Row("2", "", 0, "")}, 0, 2.0)};
    // Messages go to the reporter's list alone, as the terminal behind the timeline is about to go
    // away.
    reporter.line = nullptr;
    {
        // The port vanishes during a pause, so it is the write after that pause that fails. The
        // scope ends the hook before the later Reset makes pauses of its own.
        AtPause hangUp(c.pause, [this] { pty.HangUp(); });
        EXPECT_FALSE(board.Program(scenario));
    }
    EXPECT_EQ((std::vector<std::string>{Error(PORT_FAILED + LostPortLine()), Error(SCENE_FAILED)}),
              reporter.messages);
    EXPECT_FALSE(link_isopen());
    EXPECT_EQ(LINK_LOST, reporter.status);
    EXPECT_EQ(c.programmed, view.programmed);
    EXPECT_GE(view.runsEnded, 1);
    EXPECT_EQ(0, reporter.busyDepth);

    // The next command opens the port again.
    UseTheFreshPort();
    // The terminal has already been hung up; the call is needed here to start the recording on the
    // fresh one.
    PullThePort();
    board.Reset();
    EXPECT_EQ(Opening(RESETTING, false), freshLine->Take());
}

// Each case is named for the write that fails. After pause 5 scene 1 is being sent again, so the
// view has still heard of scene 0 alone. After pause 6 scene 2 has been announced before its bytes
// fail, hence 0 and 1.
INSTANTIATE_TEST_SUITE_P(Writes, ProgramFailureTest,
                         ::testing::Values(ProgramFailureCase{"Erase", 4, {0}},
                                           ProgramFailureCase{"FirstSceneAgain", 5, {0}},
                                           ProgramFailureCase{"SecondScene", 6, {0, 1}},
                                           ProgramFailureCase{"SecondStore", 7, {0, 1}}),
                         [](const ::testing::TestParamInfo<ProgramFailureCase>& info) {
                             return std::string(info.param.name);
                         });

// The keep-alive of the opening sequence is out; the port goes away before
// the next write.
struct CommandFailureCase
{
    const char* name;
    void (BoardOperations::*command)();
    bool highSpeed;
};

void PrintTo(const CommandFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommandFailureTest : public PortLostTest,
                           public ::testing::WithParamInterface<CommandFailureCase>
{
};

TEST_P(CommandFailureTest, ResetAndEraseReportAPortLostWhileTheyWrite)
{
    const CommandFailureCase& c = GetParam();
    setting.highSpeed = c.highSpeed;
    view.autoTransfer = true;
    reporter.line = nullptr;
    {
        // Pause 3 is the last one before the speed change, or before the erase message at 9600
        // baud.
        AtPause hangUp(3, [this] { pty.HangUp(); });
        (board.*c.command)();
    }
    EXPECT_EQ(std::vector<std::string>{Error(PORT_FAILED + LostPortLine())}, reporter.messages);
    EXPECT_FALSE(link_isopen());
    // Only a transmission switches automatic transfer off.
    EXPECT_TRUE(view.autoTransfer);
    EXPECT_EQ(0, reporter.busyDepth);
}

// Reset needs high speed here: at 9600 baud it writes nothing after pause 3 and would not notice
// the loss. Erase has its own message still to send, so the low speed will do.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandFailureTest,
    ::testing::Values(CommandFailureCase{"ResetSpeedChange", &BoardOperations::Reset, true},
                      CommandFailureCase{"EraseMessage", &BoardOperations::Erase, false}),
    [](const ::testing::TestParamInfo<CommandFailureCase>& info) {
        return std::string(info.param.name);
    });

} // namespace
