/*
 * Builds the list of baud rates to fall back on, without listing a rate twice.
 */
#include "link/com_speed.h"

namespace {

const unsigned STANDARD_RATES[] = {1200,  2400,  4800,  9600,  14400,
                                   19200, 28800, 38400, 57600, 115200};
const unsigned LAST_RESORT_RATE = 230400;

} // namespace

std::vector<unsigned> com_speed_candidates(unsigned requested)
{
    std::vector<unsigned> rates;
    if (requested > 0)
        rates.push_back(requested);
    for (unsigned rate : STANDARD_RATES) {
        // Strictly above, as the requested rate is already in: 57600 gives 57600, 115200, 230400.
        if (rate > requested)
            rates.push_back(rate);
    }
    if (requested != LAST_RESORT_RATE)
        rates.push_back(LAST_RESORT_RATE);
    return rates;
}
