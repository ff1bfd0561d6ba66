#include "session/sun_times.h"

#include <cmath>

#include <libnova/precession.h>
#include <libnova/rise_set.h>
#include <libnova/solar.h>

namespace {

constexpr double UNIX_EPOCH_JULIAN_DAY = 2440587.5;
constexpr Instant HALF_DAY = SECONDS_PER_DAY / 2;
// The caches are dropped past this size: a service runs for years.
constexpr std::size_t CACHE_LIMIT = 4096;

double JulianDay(Instant instant)
{
    return UNIX_EPOCH_JULIAN_DAY + static_cast<double>(instant) / SECONDS_PER_DAY;
}

Instant FromJulianDay(double julianDay)
{
    return static_cast<Instant>(
        std::llround((julianDay - UNIX_EPOCH_JULIAN_DAY) * SECONDS_PER_DAY));
}

// libnova takes a plain function for the sun's position; it reaches the
// calendar being worked on through this.
thread_local SunCalendar* g_calendar = nullptr;

} // namespace

void SunPosition(double julianDay, ln_equ_posn* position)
{
    const Instant key = FromJulianDay(julianDay);
    if (g_calendar != nullptr) {
        const auto found = g_calendar->positions.find(key);
        if (found != g_calendar->positions.end()) {
            position->ra = found->second.rightAscension;
            position->dec = found->second.declination;
            return;
        }
    }
    // libnova 0.16 gives the sun's place against the equinox of J2000 but
    // the sidereal time of the date, which puts every rise and set about two
    // minutes early by now; the place is carried to the date's equinox.
    ln_equ_posn j2000{};
    ln_get_solar_equ_coords(julianDay, &j2000);
    ln_get_equ_prec(&j2000, julianDay, position);
    if (g_calendar != nullptr)
        g_calendar->positions[key] = {position->ra, position->dec};
}

const SunDay& SunCalendar::Day(std::int64_t localDays)
{
    const auto found = days.find(localDays);
    if (found != days.end())
        return found->second;
    if (days.size() > CACHE_LIMIT) {
        days.clear();
        positions.clear();
    }
    return days[localDays] = Work(localDays);
}

SunDay SunCalendar::Work(std::int64_t localDays)
{
    // The solar noon near the local noon of the date: its time of day in
    // UTC is fixed by the longitude, so that the days' instants lie a whole
    // day apart and share the sun's positions.
    const Instant localNoon = zone.Resolve(CivilFromDays(localDays), 12 * 3600);
    const Instant solarNoonOfDay =
        static_cast<Instant>(std::llround(HALF_DAY - place.longitude * 240.0));
    Instant shift = (solarNoonOfDay - localNoon) % SECONDS_PER_DAY;
    if (shift < -HALF_DAY)
        shift += SECONDS_PER_DAY;
    if (shift >= HALF_DAY)
        shift -= SECONDS_PER_DAY;
    const Instant noon = localNoon + shift;

    ln_lnlat_posn observer{place.longitude, place.latitude};
    SunDay day;
    g_calendar = this;
    // Rise and set come as the next ones after the instant given.
    ln_rst_time times{};
    const int state = ln_get_body_rst_horizon(JulianDay(noon - HALF_DAY), &observer, SunPosition,
                                              LN_SOLAR_STANDART_HORIZON, &times);
    if (state == 1) {
        day.alwaysUp = true;
    } else if (state == -1) {
        day.alwaysDown = true;
    } else {
        const Instant rise = FromJulianDay(times.rise);
        if (rise >= noon - HALF_DAY && rise < noon)
            day.sunrise = rise;
        Instant set = FromJulianDay(times.set);
        if (set <= noon) {
            // The night before set this late: the evening's comes next.
            ln_rst_time after{};
            if (ln_get_body_rst_horizon(JulianDay(noon), &observer, SunPosition,
                                        LN_SOLAR_STANDART_HORIZON, &after) == 0)
                set = FromJulianDay(after.set);
        }
        if (set > noon && set <= noon + HALF_DAY)
            day.sunset = set;
    }
    g_calendar = nullptr;
    return day;
}
