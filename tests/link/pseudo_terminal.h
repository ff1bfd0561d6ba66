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
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            return;
        const char* name = ptsname(master_);
        if (name == nullptr)
            return;
        slaveName_ = name;
        slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave_ < 0 || pipe2(wake_, O_CLOEXEC) != 0)
            return;
        if (reading == Reading::Collect)
            StartReading();
    }

    ~PseudoTerminal()
    {
        HangUp();
        if (slave_ >= 0)
            close(slave_);
        for (int fd : wake_) {
            if (fd >= 0)
                close(fd);
        }
    }

    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool Ok() const { return slave_ >= 0 && wake_[0] >= 0; }
    const std::string& SlaveName() const { return slaveName_; }
    int SlaveFd() const { return slave_; }
    int MasterFd() const { return master_; }

    void StartReading()
    {
        if (!reader_.joinable())
            reader_ = std::thread([this] { ReadMaster(); });
    }

    // Waits (bounded) until `count` bytes have arrived; returns all bytes
    // received so far.
    std::vector<unsigned char> WaitForBytes(std::size_t count,
                                            std::chrono::seconds limit = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(mutex_);
        arrived_.wait_for(lock, limit, [&] { return received_.size() >= count || ended_; });
        return received_;
    }

    std::vector<unsigned char> Received()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

    // Closes the master side: the kernel hangs up the slave, as it does with
    // the tty of a USB adapter that is pulled out.
    void HangUp()
    {
        if (reader_.joinable()) {
            const char stop = 0;
            if (write(wake_[1], &stop, 1) != 1) {
                // The reader also ends when the master goes away below.
            }
            reader_.join();
        }
        if (master_ >= 0) {
            close(master_);
            master_ = -1;
        }
    }

private:
    void ReadMaster()
    {
        unsigned char buffer[4096];
        for (;;) {
            pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (fds[1].revents != 0)
                break;
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0)
                break;
            std::lock_guard<std::mutex> lock(mutex_);
            received_.insert(received_.end(), buffer, buffer + n);
            arrived_.notify_all();
        }
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
        arrived_.notify_all();
    }

    int master_ = -1;
    int slave_ = -1;
    int wake_[2] = {-1, -1};
    std::string slaveName_;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<unsigned char> received_;
    bool ended_ = false;
};
