/*
 * Checks which rates com_speed_candidates offers for a requested one, in the order they are to be
 * tried. Each list here starts with the requested rate, unless that is 0, goes on with the
 * standard rates above it in rising order, and ends with 230400.
 */
#include "link/com_speed.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SpeedCase
{
    unsigned requested;
    std::vector<unsigned> candidates;
};

TEST(ComSpeedTest, RefusedRateFallsBackUpTheStandardRates)
{
    const SpeedCase cases[] = {
        {9600, {9600, 14400, 19200, 28800, 38400, 57600, 115200, 230400}},
        {14400, {14400, 19200, 28800, 38400, 57600, 115200, 230400}},
        {76800, {76800, 115200, 230400}}, // between 57600 and 115200
        {115200, {115200, 230400}},
        {128000, {128000, 230400}}, // above 115200
        {230400, {230400}},
        {460800, {460800, 230400}},
        {1000, {1000, 1200, 2400, 4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200, 230400}},
        {0, {1200, 2400, 4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200, 230400}},
    };
    for (const SpeedCase& test : cases) {
        SCOPED_TRACE(test.requested);
        EXPECT_EQ(test.candidates, com_speed_candidates(test.requested));
    }
}

} // namespace
