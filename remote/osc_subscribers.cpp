/*
 * Keeps a list of addresses with an end time each; callers pass in the time, and the list has no
 * lock of its own.
 */
#include "remote/osc_subscribers.h"

#include <algorithm>

// Expired entries go first and free their places. Known addresses are sought before the limit is
// tested, so a full list still renews them.
OscSubscribers::Added OscSubscribers::Add(const NetworkAddress& address, Clock::time_point now)
{
    Expire(now);
    for (Subscriber& subscriber : subscribers) {
        if (subscriber.address == address) {
            subscriber.until = now + lasting;
            return Added::RENEWED;
        }
    }
    if (subscribers.size() >= most)
        return Added::FULL;
    subscribers.push_back({address, now + lasting});
    return Added::ADDED;
}

bool OscSubscribers::Remove(const NetworkAddress& address)
{
    const auto gone =
        std::remove_if(subscribers.begin(), subscribers.end(),
                       [&](const Subscriber& subscriber) { return subscriber.address == address; });
    const bool removed = gone != subscribers.end();
    subscribers.erase(gone, subscribers.end());
    return removed;
}

// An entry ends exactly at its time, not after it.
void OscSubscribers::Expire(Clock::time_point now)
{
    subscribers.erase(
        std::remove_if(subscribers.begin(), subscribers.end(),
                       [&](const Subscriber& subscriber) { return subscriber.until <= now; }),
        subscribers.end());
}
