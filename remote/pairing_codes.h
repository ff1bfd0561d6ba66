#pragma once

// One-time pairing codes: a code is made for a role, is good for one
// pairing within five minutes, and a new code replaces the one before.
// Five wrong codes within a minute lock pairing for a minute, so that a
// code cannot be guessed by trying (128 random bits already make that
// hopeless; the lock also keeps a flood from costing anything). Safe to use
// from any thread.
#include "remote/remote_commands.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

class PairingCodes
{
public:
    static constexpr std::chrono::seconds LIFETIME{300};
    static constexpr int WRONG_LIMIT = 5;
    static constexpr std::chrono::seconds WRONG_WINDOW{60};
    static constexpr std::chrono::seconds LOCK_TIME{60};

    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    explicit PairingCodes(Clock now = {});

    // A fresh code for a device of `role`; empty when the random source
    // failed.
    std::string NewCode(RemoteRole role);
    // No code is good any more.
    void Withdraw();

    enum class Outcome
    {
        PAIRED,
        // No code is waiting, it expired, was used, or is not this one.
        WRONG,
        LOCKED,
    };
    // Takes the code: PAIRED once for the right code in time (role gets its
    // role), WRONG otherwise, LOCKED while wrong codes locked pairing.
    Outcome Take(std::string_view code, RemoteRole& role);

    // A code is waiting and in time.
    bool Waiting();
    // Seconds the waiting code is still good for; 0 for none.
    int SecondsLeft();

private:
    std::chrono::steady_clock::time_point Now() const;

    Clock clock;
    std::mutex mutex;
    std::string code;
    RemoteRole role = RemoteRole::VIEWER;
    std::chrono::steady_clock::time_point expires{};
    std::deque<std::chrono::steady_clock::time_point> wrong;
    std::chrono::steady_clock::time_point lockedUntil{};
};
