/*
 * Holds at most one code, with its role and expiry, under one mutex: NewCode fills them, Take
 * checks a guess against them. An empty code means that none waits, so it is tested before the
 * expiry counts. Now() takes no lock itself and is called with the mutex held.
 */
#include "remote/pairing_codes.h"

#include "remote/device_tokens.h"

PairingCodes::PairingCodes(Clock now) : clock(std::move(now))
{
}

std::chrono::steady_clock::time_point PairingCodes::Now() const
{
    return clock ? clock() : std::chrono::steady_clock::now();
}

std::string PairingCodes::NewCode(RemoteRole forRole)
{
    std::lock_guard<std::mutex> lock(mutex);
    code = NewPairingCode();
    role = forRole;
    expires = Now() + LIFETIME;
    return code;
}

void PairingCodes::Withdraw()
{
    std::lock_guard<std::mutex> lock(mutex);
    code.clear();
}

PairingCodes::Outcome PairingCodes::Take(std::string_view given, RemoteRole& taken)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto now = Now();
    // Comes before the comparison, so even the right code is turned away during a lock, and tries
    // made then are not counted.
    if (now < lockedUntil)
        return Outcome::LOCKED;
    if (!code.empty() && now < expires && SameSecret(given, code)) {
        taken = role;
        // One pairing per code.
        code.clear();
        return Outcome::PAIRED;
    }
    // Wrong tries at 0, 15, 30, 45 and 59 s are all still inside the window, so the fifth locks
    // pairing until 119 s; it is itself answered WRONG.
    while (!wrong.empty() && now - wrong.front() >= WRONG_WINDOW)
        wrong.pop_front();
    wrong.push_back(now);
    if (static_cast<int>(wrong.size()) >= WRONG_LIMIT) {
        wrong.clear();
        lockedUntil = now + LOCK_TIME;
    }
    return Outcome::WRONG;
}

bool PairingCodes::Waiting()
{
    std::lock_guard<std::mutex> lock(mutex);
    return !code.empty() && Now() < expires;
}

int PairingCodes::SecondsLeft()
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto now = Now();
    if (code.empty() || now >= expires)
        return 0;
    // Rounded up, so that 0.2 s left shows as 1 and 0 is kept for no code.
    return static_cast<int>(std::chrono::ceil<std::chrono::seconds>(expires - now).count());
}
