// The serial back end against pseudo-terminals, which behave like real ports
// for opening by name, line settings, writing, break and closing.
#include "link/com_port_termios2.h"
#include "link/link.h"
#include "link/output_queue.h"
#include "link/pseudo_terminal.h"
#include "link/wait_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<unsigned char>;
using Clock = std::chrono::steady_clock;

Bytes Pattern(std::size_t size)
{
    // Every byte value, including the ones a cooked line would translate or
    // swallow (LF, CR, XON, XOFF, ^C, NUL).
    Bytes bytes(size);
    // The factor 7 is odd, so 256 bytes in a row from a multiple of 256 hold each value once.
    // Adding i / 256 shifts the next block by one: byte 0 is 0 and byte 256 is (1792 + 1) & 0xFF =
    // 1. A block that is lost, doubled or swapped therefore shows in a comparison, which a plain
    // repeating pattern would hide.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>((i * 7 + i / 256) & 0xFF);
    return bytes;
}

unsigned Write(const Bytes& bytes)
{
    return link_write(bytes.data(), static_cast<unsigned>(bytes.size()));
}

// Puts the slave into settings far from the ones the link needs, so that
// each one the link leaves alone shows.
void SpoilLine(int fd)
{
    termios settings;
    ASSERT_EQ(0, tcgetattr(fd, &settings));
    // The character size is a field of several bits, so it is cleared as a whole before CS7 is put
    // in.
    settings.c_cflag &= ~CSIZE;
    settings.c_cflag |= CS7 | PARENB | CSTOPB | CRTSCTS;
    settings.c_cflag &= ~(CLOCAL | CREAD);
    settings.c_iflag |= IXON | IXOFF | IXANY | ICRNL;
    settings.c_oflag |= OPOST | ONLCR;
    settings.c_lflag |= ICANON | ECHO | ISIG;
    cfsetspeed(&settings, B2400);
    ASSERT_EQ(0, tcsetattr(fd, TCSANOW, &settings));
}

// True when `path` can be taken by another program at the moment.
bool OthersCanTake(const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the terminal from
    // becoming the controlling one of the test process.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false; // EBUSY: exclusive (not for root, which TIOCEXCL ignores)
    // An flock belongs to the open file description, not to the process, so a lock the link holds
    // in this same process refuses this one too. Closing the descriptor drops the lock again, and
    // the probe leaves the port as it was.
    const bool locked = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return locked;
}

// Waits up to ten seconds for something to read at the master, without taking it out. poll counts
// a hang-up as an event as well, so call this while the slave side is open.
bool MasterHasData(PseudoTerminal& pty)
{
    pollfd master = {pty.MasterFd(), POLLIN, 0};
    return poll(&master, 1, 10000) == 1;
}

// The link is one state for the whole process, reached through free functions, so TearDown closes
// it even when an assertion has ended the test early; otherwise the next test would start with an
// open port. TearDown runs before the members are destroyed, so pty still exists at that moment. A
// pseudo-terminal local to a test body is already gone by then.
class ComPortTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(pty.Ok()); }
    void TearDown() override { link_close(); }

    PseudoTerminal pty;
    // Holds the waits the link asked for, in milliseconds; a break adds one of 200.
    WaitRecorder waits;
};

TEST_F(ComPortTest, BytesArriveUnchangedAndWholeBeyondThePseudoTerminalBuffer)
{
    ASSERT_EQ(0, link_open(pty.SlaveName().c_str(), 9600));
    EXPECT_EQ(LINK_COM, link_kind());
    EXPECT_TRUE(link_isopen());

    // Three whole cycles of the pattern, then a block with an uneven tail of 7 bytes. The two
    // writes are compared as one stream of 768 + 65543 bytes, so their order counts too.
    const Bytes first = Pattern(256 * 3);
    const Bytes large = Pattern(64 * 1024 + 7);
    EXPECT_EQ(first.size(), Write(first));
    EXPECT_EQ(large.size(), Write(large));

    Bytes expected = first;
    expected.insert(expected.end(), large.begin(), large.end());
    EXPECT_EQ(expected, pty.WaitForBytes(expected.size()));
}

TEST_F(ComPortTest, WriteWaitsForTheLineInsteadOfGivingUp)
{
    // Nobody reads at first: a port left non-blocking would give up after
    // the first 12 KiB instead of waiting for the reader.
    PseudoTerminal held(PseudoTerminal::Reading::Hold);
    ASSERT_TRUE(held.Ok());
    ASSERT_EQ(0, link_open(held.SlaveName().c_str(), 9600));
    const Bytes bytes = Pattern(48 * 1024);
    auto written = std::async(std::launch::async, [&] { return Write(bytes); });

    // Data at the master proves that the write has begun while nobody reads. Starting the reader
    // earlier could let the write finish without ever meeting a full line.
    EXPECT_TRUE(MasterHasData(held));
    held.StartReading();
    ASSERT_EQ(std::future_status::ready, written.wait_for(std::chrono::seconds(10)));
    EXPECT_EQ(bytes.size(), written.get());
    EXPECT_EQ(bytes, held.WaitForBytes(bytes.size()));
}

// A rate asked of the link and the termios constant the line must then show. The two differ in
// meaning for 0, which has to end up as B1200.
struct LineCase
{
    unsigned baud;
    speed_t expected;
};

class ComLineTest : public ComPortTest, public ::testing::WithParamInterface<LineCase>
{
};

TEST_P(ComLineTest, LineIsRawEightNoneOneWithoutFlowControl)
{
    // Line settings belong to the terminal, not to a descriptor. What is spoiled through SlaveFd
    // is what link_open finds when it opens the same terminal by name, and what it sets can be
    // read back through SlaveFd below.
    SpoilLine(pty.SlaveFd());
    ASSERT_EQ(0, link_open(pty.SlaveName().c_str(), GetParam().baud));

    termios line;
    ASSERT_EQ(0, tcgetattr(pty.SlaveFd(), &line));
    EXPECT_EQ(static_cast<tcflag_t>(CS8), line.c_cflag & CSIZE);
    EXPECT_EQ(0u, line.c_cflag & (PARENB | CSTOPB | CRTSCTS));
    EXPECT_EQ(static_cast<tcflag_t>(CLOCAL | CREAD), line.c_cflag & (CLOCAL | CREAD));
    EXPECT_EQ(0u, line.c_iflag & (IXON | IXOFF | IXANY | ICRNL));
    EXPECT_EQ(0u, line.c_oflag & OPOST);
    EXPECT_EQ(0u, line.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_EQ(GetParam().expected, cfgetospeed(&line));
    EXPECT_EQ(GetParam().expected, cfgetispeed(&line));
}

INSTANTIATE_TEST_SUITE_P(Rates, ComLineTest,
                         ::testing::Values(LineCase{9600, B9600}, LineCase{115200, B115200},
                                           LineCase{1200, B1200}, LineCase{230400, B230400},
                                           // No line runs at 0 baud (B0 would
                                           // hang up): the lowest standard rate.
                                           LineCase{0, B1200}));

class ComCustomSpeedTest : public ComPortTest, public ::testing::WithParamInterface<unsigned>
{
};

TEST_P(ComCustomSpeedTest, RateWithoutTermiosConstantIsSetExactly)
{
    ASSERT_EQ(0, link_open(pty.SlaveName().c_str(), GetParam()));
    // The rate is compared as a number, since cfgetospeed speaks in B constants and these rates
    // have none.
    EXPECT_EQ(GetParam(), com_custom_speed(pty.SlaveFd()));

    // And the line is still raw.
    termios line;
    ASSERT_EQ(0, tcgetattr(pty.SlaveFd(), &line));
    EXPECT_EQ(static_cast<tcflag_t>(CS8), line.c_cflag & CSIZE);
    EXPECT_EQ(0u, line.c_oflag & OPOST);
    const Bytes bytes = Pattern(300);
    EXPECT_EQ(bytes.size(), Write(bytes));
    EXPECT_EQ(bytes, pty.WaitForBytes(bytes.size()));
}

INSTANTIATE_TEST_SUITE_P(Termios2, ComCustomSpeedTest,
                         ::testing::Values(14400u, 28800u, 76800u, 250000u));

TEST_F(ComPortTest, BareNameIsTriedAgainUnderDev)
{
    const std::string& path = pty.SlaveName();
    // rfind with position 0 matches only at the very start, so 0 means the path has the prefix.
    // That makes it right to cut five characters below: "/dev/pts/3" becomes "pts/3".
    ASSERT_EQ(0u, path.rfind("/dev/", 0));
    const std::string bare = path.substr(5); // "pts/N"

    ASSERT_EQ(0, link_open(bare.c_str(), 9600));
    EXPECT_TRUE(link_isopen());
    const Bytes bytes = {0xF8, 0x0A, 0x0D};
    EXPECT_EQ(3u, Write(bytes));
    EXPECT_EQ(bytes, pty.WaitForBytes(bytes.size()));
}

TEST_F(ComPortTest, NamesThatAreNoTerminalGiveSixAndLeaveNothingOpen)
{
    char fileName[] = "/tmp/lumidrop_link_test_XXXXXX";
    // The file is needed only by name, as a path that opens but is no terminal. Its size is
    // checked after the loop, to show that no attempt wrote to it.
    const int file = mkstemp(fileName);
    ASSERT_GE(file, 0);
    close(file);

    const std::string names[] = {
        "",              // tried as "/dev/", a directory
        "/dev/null",     // a device, but no terminal
        "null",          // the same through the "/dev/" retry
        fileName,        // a regular file
        "/no/such/port", // absolute: no retry
        "no-such-port",
        "lumidrop USB (1)", // lower case: a serial name, not an adapter
    };
    for (const std::string& name : names) {
        SCOPED_TRACE("name '" + name + "'");
        EXPECT_EQ(LINK_CANNOT_OPEN, link_open(name.c_str(), 9600));
        // A failed open still leaves the kind at LINK_COM, with no port behind it. The calls below
        // must cope with that state, and only link_close takes the kind back to LINK_NONE.
        EXPECT_EQ(LINK_COM, link_kind());
        EXPECT_FALSE(link_isopen());
        const unsigned char byte = 0xF8;
        EXPECT_EQ(0u, link_write(&byte, 1));
        link_break();
        EXPECT_EQ(0x0Fu, link_inputs(0, 0));
        link_close();
        EXPECT_EQ(LINK_NONE, link_kind());
    }
    // link_break was called once for each name, yet asked for no wait: without an open port there
    // is no line to hold.
    EXPECT_TRUE(waits.Waits().empty());

    struct stat info;
    ASSERT_EQ(0, stat(fileName, &info));
    EXPECT_EQ(0, info.st_size);
    unlink(fileName);
}

TEST_F(ComPortTest, PortHeldByAnotherProgramCannotBeOpened)
{
    const int other = open(pty.SlaveName().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    // Only the lock marks the port as taken here. A plain open of it would still succeed, so the
    // link has to try the lock itself to notice the other program.
    ASSERT_EQ(0, flock(other, LOCK_EX | LOCK_NB));

    EXPECT_EQ(LINK_CANNOT_OPEN, link_open(pty.SlaveName().c_str(), 9600));
    EXPECT_FALSE(link_isopen());

    // This was the only descriptor of that open, so closing it releases the lock and the same name
    // opens at once.
    close(other);
    EXPECT_EQ(0, link_open(pty.SlaveName().c_str(), 9600));
}

TEST_F(ComPortTest, OpenPortIsHeldUntilClosed)
{
    // Taken first as a baseline: without it, a port that could never be taken would pass the check
    // after link_open.
    ASSERT_TRUE(OthersCanTake(pty.SlaveName()));
    ASSERT_EQ(0, link_open(pty.SlaveName().c_str(), 9600));
    EXPECT_FALSE(OthersCanTake(pty.SlaveName()));

    link_close();
    EXPECT_TRUE(OthersCanTake(pty.SlaveName()));
    EXPECT_EQ(0, link_open(pty.SlaveName().c_str(), 115200));
}

TEST_F(ComPortTest, OpeningAnotherPortReleasesTheFirst)
{
    PseudoTerminal second;
    ASSERT_TRUE(second.Ok());
    ASSERT_EQ(0, link_open(pty.SlaveName().c_str(), 9600));
    // No link_close comes between the two opens, so the second link_open has to let go of the
    // first port by itself.
    ASSERT_EQ(0, link_open(second.SlaveName().c_str(), 9600));

    EXPECT_TRUE(OthersCanTake(pty.SlaveName()));
    const Bytes bytes = {0xF1, 0x02};
    EXPECT_EQ(2u, Write(bytes));
    EXPECT_EQ(bytes, second.WaitForBytes(bytes.size()));
    EXPECT_TRUE(pty.Received().empty());
}

TEST_F(ComPortTest, BreakHoldsTheLineForTwoHundredMillisecondsAndSendsNothing)
{
    ASSERT_EQ(0, link_open(pty.SlaveName().c_str(), 9600));
    link_break();
    EXPECT_EQ(std::vector<int>{200}, waits.Waits());

    // The line works after the break, and the break itself sent no byte.
    const Bytes marker = {0xF8};
    // A byte sent by the break would arrive ahead of the marker and spoil the comparison.
    EXPECT_EQ(1u, Write(marker));
    EXPECT_EQ(marker, pty.WaitForBytes(1));
}

// A queue that empties by `step` bytes at each question, standing in for a
// real port's, which a pseudo-terminal cannot show: its queue always reads
// empty.
class QueueThatEmpties
{
public:
    QueueThatEmpties(int queued, int step)
        : previous(SetOutputQueueQuery([this, queued, step](int) {
              asked.push_back(std::max(queued - step * static_cast<int>(asked.size()), 0));
              return asked.back();
          }))
    {
    }
    ~QueueThatEmpties() { SetOutputQueueQuery(previous); }
    QueueThatEmpties(const QueueThatEmpties&) = delete;
    QueueThatEmpties& operator=(const QueueThatEmpties&) = delete;

    std::vector<int> asked;

private:
    OutputQueueQuery previous;
};

TEST_F(ComPortTest, DrainAsksTheQueueUntilItIsEmptyAndOnlyAfterAWrite)
{
    ASSERT_EQ(0, link_open(pty.SlaveName().c_str(), 115200));
    // A pseudo-terminal's own queue: empty at once.
    const Bytes bytes = Pattern(300);
    ASSERT_EQ(bytes.size(), Write(bytes));
    EXPECT_TRUE(link_drain());

    QueueThatEmpties queue(300, 100);
    EXPECT_TRUE(link_drain());
    EXPECT_EQ(std::vector<int>{}, queue.asked) << "nothing written since the line ran empty";

    ASSERT_EQ(bytes.size(), Write(bytes));
    EXPECT_TRUE(link_drain());
    EXPECT_EQ((std::vector<int>{300, 200, 100, 0}), queue.asked);
    // The time on the line is no pause of a board command.
    EXPECT_EQ(std::vector<int>{}, waits.Waits());

    // A break lets the bytes before it out first.
    queue.asked.clear();
    ASSERT_EQ(bytes.size(), Write(bytes));
    link_break();
    EXPECT_EQ((std::vector<int>{300, 200, 100, 0}), queue.asked);
    EXPECT_EQ(std::vector<int>{200}, waits.Waits());
    EXPECT_EQ(3 * bytes.size(), pty.WaitForBytes(3 * bytes.size()).size());
}

TEST_F(ComPortTest, QueueThatNeverEmptiesIsAStalledLineAtItsDeadline)
{
    ASSERT_EQ(0, link_open(pty.SlaveName().c_str(), 9600));
    const Bytes bytes = Pattern(4600);
    ASSERT_EQ(bytes.size(), Write(bytes));
    QueueThatEmpties queue(4000, 0);
    FixedWriteDeadline deadline(50);
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(link_drain());
    const Clock::duration took = Clock::now() - start;
    // The deadline is the one a write of what is queued has.
    EXPECT_EQ(std::vector<std::string>{"4000@9600"}, deadline.Requests());
    EXPECT_GE(took, std::chrono::milliseconds(50));
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_EQ("The port took no bytes in time", link_error());

    // Nothing left to wait for: the queue was discarded, and closing does
    // not wait for it either.
    EXPECT_TRUE(link_drain());
    link_close();
    EXPECT_TRUE(OthersCanTake(pty.SlaveName()));
}

TEST_F(ComPortTest, CloseSendsWhatIsQueued)
{
    ASSERT_EQ(0, link_open(pty.SlaveName().c_str(), 9600));
    const Bytes bytes = Pattern(20000);
    ASSERT_EQ(bytes.size(), Write(bytes));
    // Write may return while bytes are still queued for the line. Closing at once shows that
    // link_close lets them go out instead of dropping them, as it may do after a failed write.
    link_close();
    EXPECT_EQ(LINK_NONE, link_kind());
    EXPECT_FALSE(link_isopen());
    EXPECT_EQ(bytes, pty.WaitForBytes(bytes.size()));
}

TEST_F(ComPortTest, InputsOfASerialPortReadAllHigh)
{
    ASSERT_EQ(0, link_open(pty.SlaveName().c_str(), 9600));
    // The four low bits are set whatever the arguments are, and asking sends nothing down the
    // line.
    EXPECT_EQ(0x0Fu, link_inputs(0, 0));
    EXPECT_EQ(0x0Fu, link_inputs(0x0F, 0x00));
    EXPECT_TRUE(pty.Received().empty());
}

TEST_F(ComPortTest, VanishedDeviceFailsWritesAndClosesWithoutHanging)
{
    ASSERT_EQ(0, link_open(pty.SlaveName().c_str(), 9600));
    const Bytes bytes = Pattern(100);
    ASSERT_EQ(bytes.size(), Write(bytes));
    // Lets the first bytes arrive before the hang-up, so that the two do not race.
    pty.WaitForBytes(bytes.size());

    pty.HangUp();
    // The limit covers write, break and close together; waiting for a vanished line to drain would
    // exceed it.
    const auto start = Clock::now();
    EXPECT_EQ(0u, Write(bytes));
    link_break();
    link_close();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(LINK_NONE, link_kind());
    EXPECT_FALSE(link_isopen());
}

TEST_F(ComPortTest, WriteBlockedOnAFullLineEndsWhenTheDeviceVanishes)
{
    PseudoTerminal held(PseudoTerminal::Reading::Hold);
    ASSERT_TRUE(held.Ok());
    ASSERT_EQ(0, link_open(held.SlaveName().c_str(), 9600));
    const Bytes bytes = Pattern(64 * 1024);
    std::promise<unsigned> result;
    std::future<unsigned> written = result.get_future();
    // The future of std::async would wait for its thread when destroyed. With a promise the thread
    // can be detached, so a write that never returns fails the test instead of hanging it.
    std::thread writer([&] { result.set_value(Write(bytes)); });

    // The writer has filled the line and waits for it to drain.
    EXPECT_TRUE(MasterHasData(held));
    held.HangUp();

    if (written.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        writer.detach();
        FAIL() << "link_write still blocked after the device went away";
    }
    writer.join();
    // Part of the bytes had already entered the line, but a write that fails reports 0, not the
    // part it got rid of.
    EXPECT_EQ(0u, written.get());
    const auto start = Clock::now();
    link_close();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
}

TEST(LineWriteDeadlineTest, TimeOfTheBytesAtTheRatePlusOneSecond)
{
    // A byte takes ten bits on the line: start, eight data and stop. So 960 bytes at 9600 baud
    // take 1000 ms, and the extra second makes 2000. For 65536 bytes it is 68266.7 ms, rounded up
    // to 68267, which gives 69267.
    const struct
    {
        unsigned count;
        unsigned baud;
        int milliseconds;
    } cases[] = {
        {0, 9600, 1000},   {1, 9600, 1002}, // 1.04 ms, rounded up
        {960, 9600, 2000}, {11520, 115200, 2000}, {65536, 9600, 69267}, {4096, 300, 137534},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.milliseconds, LineWriteDeadline(c.count, c.baud)) << c.count << "@" << c.baud;
    EXPECT_EQ(1002, WriteDeadlineMilliseconds(1, 9600));
}

// What a pseudo-terminal nobody reads takes before writes block.
std::size_t LineCapacity()
{
    // Measured on a pseudo-terminal of its own, so that the one under test is not touched. The
    // result is 0 when none can be made, which the caller has to rule out before comparing with
    // it.
    PseudoTerminal reference(PseudoTerminal::Reading::Hold);
    return reference.Ok() ? reference.FillLine() : 0;
}

TEST_F(ComPortTest, WriteToALineThatStoppedFailsAtItsDeadlineAndClosesWithoutWaiting)
{
    PseudoTerminal held(PseudoTerminal::Reading::Hold);
    ASSERT_TRUE(held.Ok());
    ASSERT_EQ(0, link_open(held.SlaveName().c_str(), 9600));
    // Stands in for the 69267 ms that 64 KiB at 9600 baud would be given, so the write gives up as
    // soon as the line is full. It is set up before the writer thread starts, because that thread
    // asks for the deadline.
    FixedWriteDeadline deadline(0);
    const Bytes bytes = Pattern(64 * 1024);
    std::promise<unsigned> result;
    std::future<unsigned> written = result.get_future();
    std::thread writer([&] { result.set_value(Write(bytes)); });
    if (written.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        writer.detach();
        FAIL() << "link_write still blocked past its deadline";
    }
    writer.join();

    // Failed as a lost port fails, with the reason kept for the message.
    EXPECT_EQ(0u, written.get());
    EXPECT_EQ("The port took no bytes in time", link_error());
    // A single entry, as count@baud: the deadline is asked for once, for the whole write, and not
    // again for each part the line accepts.
    EXPECT_EQ(std::vector<std::string>{"65536@9600"}, deadline.Requests());
    // The queued bytes were discarded instead of waiting for the line.
    const std::size_t capacity = LineCapacity();
    ASSERT_GT(capacity, 0u);
    // Without the discard the master would give out a full line's worth. Some bytes may already
    // have passed to its side, hence less than the capacity and not zero.
    EXPECT_LT(held.DrainMaster(), capacity);

    std::promise<void> done;
    std::future<void> closed = done.get_future();
    std::thread closer([&] {
        link_close();
        done.set_value();
    });
    // Bounded only so that a failure does not hang the suite.
    if (closed.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        closer.detach();
        FAIL() << "link_close blocked";
    }
    closer.join();
    EXPECT_FALSE(link_isopen());
    EXPECT_EQ(LINK_NONE, link_kind());
    // The lock must go with the close even though the write before it failed.
    EXPECT_TRUE(OthersCanTake(held.SlaveName()));
}

TEST_F(ComPortTest, FailedOpenKeepsTheReason)
{
    const int other = open(pty.SlaveName().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    // Held through the whole loop for its last case, where the name is a real terminal and only
    // the lock stands in the way.
    ASSERT_EQ(0, flock(other, LOCK_EX | LOCK_NB));

    const struct
    {
        std::string name;
        const char* reason;
    } cases[] = {
        {"", "No port name"},
        {"/no/such/port", "No such file or directory"},
        {"/dev/null", "Not a serial port"},
        {pty.SlaveName(), "In use by another program"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("name '" + c.name + "'");
        EXPECT_EQ(LINK_CANNOT_OPEN, link_open(c.name.c_str(), 9600));
        EXPECT_EQ(c.reason, link_error());
        // Closing keeps the reason for the report that follows.
        link_close();
        EXPECT_EQ(c.reason, link_error());
    }

    close(other);
    ASSERT_EQ(0, link_open(pty.SlaveName().c_str(), 9600));
    // A successful open clears the reason left by the failed ones.
    EXPECT_EQ("", link_error());
}

// A relative name is tried again under /dev/; when the name as given
// exists, its own reason is told, not that /dev/ has no such name.
TEST_F(ComPortTest, RelativeNameThatExistsKeepsItsOwnReason)
{
    char folder[] = "/tmp/lumidrop_link_names_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    char before[4096];
    ASSERT_NE(nullptr, getcwd(before, sizeof before));
    ASSERT_EQ(0, chdir(folder));
    ASSERT_EQ(0, mkdir("lumidrop-folder", 0755));
    // Opened for writing without blocking, a FIFO nobody reads refuses.
    ASSERT_EQ(0, mkfifo("lumidrop-fifo", 0644));

    const struct
    {
        const char* name;
        int reason;
    } cases[] = {
        {"lumidrop-folder", EISDIR},
        {"lumidrop-fifo", ENXIO},
        {"lumidrop-nothing", ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LINK_CANNOT_OPEN, link_open(c.name, 9600));
        EXPECT_EQ(std::strerror(c.reason), link_error());
        link_close();
    }
    // A user who may not open the port keeps the hint about the group.
    if (geteuid() != 0) {
        const int file = open("lumidrop-denied", O_WRONLY | O_CREAT, 0);
        ASSERT_GE(file, 0);
        close(file);
        EXPECT_EQ(LINK_CANNOT_OPEN, link_open("lumidrop-denied", 9600));
        EXPECT_EQ(std::strerror(EACCES), link_error());
        EXPECT_TRUE(link_error_denied());
        link_close();
        unlink("lumidrop-denied");
    }

    unlink("lumidrop-fifo");
    rmdir("lumidrop-folder");
    ASSERT_EQ(0, chdir(before));
    rmdir(folder);
}

TEST_F(ComPortTest, FailedWriteKeepsTheReasonUntilTheNextOpen)
{
    ASSERT_EQ(0, link_open(pty.SlaveName().c_str(), 9600));
    const Bytes bytes = Pattern(10);
    ASSERT_EQ(bytes.size(), Write(bytes));
    EXPECT_EQ("", link_error());

    pty.HangUp();
    EXPECT_EQ(0u, Write(bytes));
    // The system's text for EIO, the error a write to a hung-up terminal gives.
    EXPECT_EQ("Input/output error", link_error());
    link_close();
    EXPECT_EQ("Input/output error", link_error());
    // A write with no port open fails as well and puts its own reason in place of the earlier one,
    // so the reason of a lost port has to be fetched before writing again.
    EXPECT_EQ(0u, Write(bytes));
    EXPECT_EQ("The port is not open", link_error());

    PseudoTerminal fresh;
    ASSERT_TRUE(fresh.Ok());
    ASSERT_EQ(0, link_open(fresh.SlaveName().c_str(), 9600));
    EXPECT_EQ("", link_error());
}

TEST(LinkNothingOpenTest, OperationsDoNothing)
{
    // This test has no fixture to clean up for it, so it brings the link to the closed state
    // itself. The recorder comes after that, and sees only what the calls below ask for.
    link_close();
    WaitRecorder waits;
    const unsigned char bytes[] = {0xF8, 0xF1};
    EXPECT_EQ(LINK_NONE, link_kind());
    EXPECT_FALSE(link_isopen());
    EXPECT_EQ(0u, link_write(bytes, 2));
    link_break();
    EXPECT_TRUE(waits.Waits().empty());
    EXPECT_EQ(0x0Fu, link_inputs(0, 0));
    // Closing again with nothing open must change nothing.
    link_close();
    EXPECT_EQ(LINK_NONE, link_kind());
}

} // namespace
