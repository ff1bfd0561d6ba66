#pragma once

// Sunrise and sunset at a place, by local date, from libnova: the standard
// horizon (the sun's upper edge, with refraction). The sunset of a date is
// the one after its solar noon, also where it comes after midnight (in
// Iceland in June); the sunrise the one before it. At high latitudes a
// date may have neither: the sun stays up (polar summer) or down.
#include "session/civil_time.h"
#include "session/time_zone.h"

#include <optional>
#include <unordered_map>

struct Place
{
    // Degrees, north and east positive.
    double latitude = 0.0;
    double longitude = 0.0;
};

struct SunDay
{
    std::optional<Instant> sunrise;
    std::optional<Instant> sunset;
    // Neither rises nor sets: above the horizon all day, or below it.
    bool alwaysUp = false;
    bool alwaysDown = false;
};

class SunCalendar
{
public:
    SunCalendar(const Place& place, const TimeZone& zone) : place(place), zone(zone) { }

    // The day at the local date `days` (days from 1970-01-01).
    const SunDay& Day(std::int64_t days);

private:
    SunDay Work(std::int64_t days);

    Place place;
    TimeZone zone;
    std::unordered_map<std::int64_t, SunDay> days;
    // The sun's position by instant: consecutive days ask for the same
    // ones, and working them out is most of the cost.
    struct Position
    {
        double rightAscension;
        double declination;
    };
    std::unordered_map<std::int64_t, Position> positions;
    friend void SunPosition(double julianDay, struct ln_equ_posn* position);
};
