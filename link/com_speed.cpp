#include "link/com_speed.h"

namespace {

const unsigned kStandardRates[] = {1200,  2400,  4800,  9600,  14400,
                                   19200, 28800, 38400, 57600, 115200};
const unsigned kLastResortRate = 230400;

} // namespace

std::vector<unsigned> com_speed_candidates(unsigned requested)
{
    std::vector<unsigned> rates;
    if (requested > 0)
        rates.push_back(requested);
    for (unsigned rate : kStandardRates) {
        if (rate > requested)
            rates.push_back(rate);
    }
    if (requested != kLastResortRate)
        rates.push_back(kLastResortRate);
    return rates;
}
