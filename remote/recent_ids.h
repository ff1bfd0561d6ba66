#pragma once

// The ids of the last requests seen, so that a request delivered twice (QoS
// 1 delivers at least once; a player hears all, its group and its name)
// acts once. Bounded: the oldest id is forgotten first.
#include <cstddef>
#include <deque>
#include <string>
#include <unordered_set>

class RecentIds
{
public:
    static constexpr std::size_t DEFAULT_CAPACITY = 1024;

    explicit RecentIds(std::size_t capacity = DEFAULT_CAPACITY) : capacity(capacity) { }

    // True the first time `id` comes (among the last `capacity`); it is
    // remembered from now on.
    bool FirstTime(const std::string& id);

private:
    std::size_t capacity;
    std::deque<std::string> order;
    std::unordered_set<std::string> seen;
};
