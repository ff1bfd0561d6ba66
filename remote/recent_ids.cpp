/*
 * Pairs a set, which tells whether an id is known, with a queue of the same ids in order of
 * arrival.
 */
#include "remote/recent_ids.h"

bool RecentIds::FirstTime(const std::string& id)
{
    if (!seen.insert(id).second)
        return false;
    order.push_back(id);
    if (order.size() > capacity) {
        seen.erase(order.front());
        order.pop_front();
    }
    return true;
}
