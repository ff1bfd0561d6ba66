#pragma once

// Who gets the state over OSC: at most a few addresses, each for a while
// after it last subscribed.
#include "remote/network_address.h"

#include <chrono>
#include <cstddef>
#include <vector>

class OscSubscribers
{
public:
    using Clock = std::chrono::steady_clock;

    struct Subscriber
    {
        NetworkAddress address;
        Clock::time_point until;
    };

    enum class Added
    {
        ADDED,
        RENEWED,
        // The list is full: the address was not added.
        FULL,
    };

    OscSubscribers(std::size_t limit, Clock::duration lifetime) : most(limit), lasting(lifetime) { }

    // Adds the address, or renews it for another lifetime.
    Added Add(const NetworkAddress& address, Clock::time_point now);
    bool Remove(const NetworkAddress& address);
    // Drops those whose time is up.
    void Expire(Clock::time_point now);

    const std::vector<Subscriber>& All() const { return subscribers; }
    std::size_t Limit() const { return most; }
    Clock::duration Lifetime() const { return lasting; }

private:
    std::size_t most;
    Clock::duration lasting;
    std::vector<Subscriber> subscribers;
};
