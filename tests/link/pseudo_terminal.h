#pragma once

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

// A pseudo-terminal standing in for a serial port. The slave side is what the
// link opens by name; the test keeps its own descriptor of the slave (to look
// at the line settings) and collects what arrives at the master on a thread
// of its own, because a writer blocks once about 14 KiB are unread.
class PseudoTerminal
{
public:
    enum class Reading
    {
        Collect,
        Hold
    };

    explicit PseudoTerminal(Reading reading = Reading::Collect)
    {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return;
        const char* name = ptsname(master);
        if (name == nullptr)
            return;
        slaveName = name;
        slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave < 0 || pipe2(wake, O_CLOEXEC) != 0)
            return;
        if (reading == Reading::Collect)
            StartReading();
    }

    ~PseudoTerminal()
    {
        HangUp();
        if (slave >= 0)
            close(slave);
        for (int fd : wake) {
            if (fd >= 0)
                close(fd);
        }
    }

    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool Ok() const { return slave >= 0 && wake[0] >= 0; }
    const std::string& SlaveName() const { return slaveName; }
    int SlaveFd() const { return slave; }
    int MasterFd() const { return master; }

    void StartReading()
    {
        if (!reader.joinable())
            reader = std::thread([this] { ReadMaster(); });
    }

    // Stops collecting and keeps the master open: from here on the line
    // fills up, as one whose other side stopped reading.
    void StopReading()
    {
        if (!reader.joinable())
            return;
        char stop = 0;
        if (write(wake[1], &stop, 1) == 1) {
            reader.join();
            // The wake-up byte is left in the pipe; take it for the next
            // StartReading.
            if (read(wake[0], &stop, 1) != 1) {
            }
        }
    }

    // Writes through the test's own descriptor of the slave until the line
    // takes no more; returns the number of bytes it took. Call it only
    // while nobody reads.
    std::size_t FillLine()
    {
        const int flags = fcntl(slave, F_GETFL);
        fcntl(slave, F_SETFL, flags | O_NONBLOCK);
        std::vector<unsigned char> block(4096, 0xEE);
        std::size_t taken = 0;
        for (;;) {
            const ssize_t n = write(slave, block.data(), block.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            taken += static_cast<std::size_t>(n);
        }
        fcntl(slave, F_SETFL, flags);
        return taken;
    }

    // What the master can read at once, without waiting; for a terminal
    // nobody reads.
    std::size_t DrainMaster()
    {
        std::size_t count = 0;
        unsigned char buffer[4096];
        for (;;) {
            pollfd ready = {master, POLLIN, 0};
            if (poll(&ready, 1, 0) != 1)
                break;
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            count += static_cast<std::size_t>(n);
        }
        return count;
    }

    // Waits (bounded) until `count` bytes have arrived; returns all bytes
    // received so far.
    std::vector<unsigned char> WaitForBytes(std::size_t count,
                                            std::chrono::seconds limit = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(mutex);
        arrived.wait_for(lock, limit, [&] { return received.size() >= count || ended; });
        return received;
    }

    std::vector<unsigned char> Received()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return received;
    }

    // Closes the master side: the kernel hangs up the slave, as it does with
    // the tty of a USB adapter that is pulled out.
    void HangUp()
    {
        if (reader.joinable()) {
            const char stop = 0;
            if (write(wake[1], &stop, 1) != 1) {
                // The reader also ends when the master goes away below.
            }
            reader.join();
        }
        if (master >= 0) {
            close(master);
            master = -1;
        }
    }

private:
    void ReadMaster()
    {
        unsigned char buffer[4096];
        for (;;) {
            pollfd fds[2] = {{master, POLLIN, 0}, {wake[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (fds[1].revents != 0)
                break;
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            std::lock_guard<std::mutex> lock(mutex);
            received.insert(received.end(), buffer, buffer + n);
            arrived.notify_all();
        }
        std::lock_guard<std::mutex> lock(mutex);
        ended = true;
        arrived.notify_all();
    }

    int master = -1;
    int slave = -1;
    int wake[2] = {-1, -1};
    std::string slaveName;
    std::thread reader;
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<unsigned char> received;
    bool ended = false;
};
