/*
 * Loads a zone from TZif bytes or a POSIX rule into one value, then answers what offset holds at
 * an instant and which instant a local time names. The loaders fill a sorted list of transitions,
 * a list of types those transitions index, and an optional rule. Lookups go through TypeAt, which
 * uses the list up to its last transition and the rule from there on. Resolve works the other way
 * round by trying the offsets that Transitions reports near the local time. Lookups count on
 * `types` holding at least one entry, which each loader sees to.
 */
#include "session/time_zone.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <limits.h>
#include <unistd.h>

namespace {

const char* const DEFAULT_ZONE_DIRECTORY = "/usr/share/zoneinfo";
const char* const SYSTEM_ZONE_FILE = "/etc/localtime";
// Zone files are a few kilobytes; anything far larger is not one.
constexpr std::size_t ZONE_FILE_LIMIT = 1 << 20;

// Reads `width` bytes, most significant first; the caller has checked that they are there. A
// 4-byte value is narrowed to 32 bits first so that its sign survives: FF FF F1 F0 becomes -3600
// rather than 4294963696. An 8-byte value already fills the result.
std::int64_t BigEndian(const std::string& bytes, std::size_t at, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    if (width == 4)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return static_cast<std::int64_t>(value);
}

// Leaves `*bytes` untouched on failure. The size is checked after the whole stream is read, so the
// limit bounds what is passed on, not what is read.
bool ReadSmallFile(const std::string& path, std::string* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    if (text.str().size() > ZONE_FILE_LIMIT)
        return false;
    *bytes = text.str();
    return true;
}

std::string ZoneDirectory()
{
    // An empty TZDIR counts as unset; otherwise the path would start at the root.
    const char* dir = std::getenv("TZDIR");
    return dir && *dir ? dir : DEFAULT_ZONE_DIRECTORY;
}

// A rule's text is read left to right.
class RuleText
{
public:
    // Keeps a reference, not a copy, so the string must outlive the reader.
    explicit RuleText(const std::string& text) : text(text) { }

    bool AtEnd() const { return at >= text.size(); }
    // The '\0' at the end is neither a digit nor a letter, so the loops below stop there without a
    // bounds test of their own.
    char Peek() const { return AtEnd() ? '\0' : text[at]; }
    bool Take(char c)
    {
        if (Peek() != c)
            return false;
        ++at;
        return true;
    }

    // "CET", or "<+03>" for a name that is not letters only.
    bool Name(std::string* name)
    {
        const std::size_t begin = at;
        if (Take('<')) {
            while (!AtEnd() && Peek() != '>')
                ++at;
            // Take has moved past the '>' by the time the name is cut out, hence the 2 taken off
            // the length: for "<+03>" at 0, `at` is 5 and three characters from 1 give "+03".
            if (!Take('>'))
                return false;
            *name = text.substr(begin + 1, at - begin - 2);
            return name->size() >= 3;
        }
        while (std::isalpha(static_cast<unsigned char>(Peek())))
            ++at;
        *name = text.substr(begin, at - begin);
        return name->size() >= 3;
    }

    // Takes digits as far as they go. The limit is tested after each digit, so a long run fails
    // before the number can overflow. A failure leaves the position partway through, and the
    // callers then give up the whole rule.
    bool Number(int* value, int limit)
    {
        if (!std::isdigit(static_cast<unsigned char>(Peek())))
            return false;
        long number = 0;
        while (std::isdigit(static_cast<unsigned char>(Peek()))) {
            number = number * 10 + (text[at++] - '0');
            if (number > limit)
                return false;
        }
        *value = static_cast<int>(number);
        return true;
    }

    // [+-]hh[:mm[:ss]] as seconds; hours up to `hourLimit`.
    bool Time(int* seconds, int hourLimit)
    {
        // The sign covers the whole time, not just the hours: "-3:30" is -(10800 + 1800) = -12600.
        int sign = 1;
        if (Take('-'))
            sign = -1;
        else
            Take('+');
        int hours = 0;
        int minutes = 0;
        int secs = 0;
        if (!Number(&hours, hourLimit))
            return false;
        if (Take(':')) {
            if (!Number(&minutes, 59))
                return false;
            if (Take(':') && !Number(&secs, 59))
                return false;
        }
        *seconds = sign * (hours * 3600 + minutes * 60 + secs);
        return true;
    }

    // Tells an offset after the summer name from the ',' that opens the dates, since the offset
    // may be left out.
    bool StartsTime() const
    {
        const char c = Peek();
        return c == '+' || c == '-' || std::isdigit(static_cast<unsigned char>(c));
    }

private:
    const std::string& text;
    std::size_t at = 0;
};

} // namespace

TimeZone TimeZone::Utc()
{
    TimeZone zone;
    zone.types.push_back({0, false, "UTC"});
    return zone;
}

std::optional<TimeZone> TimeZone::FromTzif(const std::string& bytes, const std::string& zoneName)
{
    constexpr std::size_t HEADER = 44;
    // The counts of one data block: UT/local, standard/wall, leap seconds,
    // transitions, types, abbreviation bytes.
    struct Counts
    {
        std::int64_t isUt, isStd, leap, times, types, chars;
    };
    // Checks the length and magic before reading any count. At least one type is required because
    // lookups fall back on the first, and 256 is the most that a one-byte index can reach.
    const auto readCounts = [&](std::size_t at, Counts* counts) {
        if (bytes.size() < at + HEADER || bytes.compare(at, 4, "TZif") != 0)
            return false;
        counts->isUt = BigEndian(bytes, at + 20, 4);
        counts->isStd = BigEndian(bytes, at + 24, 4);
        counts->leap = BigEndian(bytes, at + 28, 4);
        counts->times = BigEndian(bytes, at + 32, 4);
        counts->types = BigEndian(bytes, at + 36, 4);
        counts->chars = BigEndian(bytes, at + 40, 4);
        return counts->isUt >= 0 && counts->isStd >= 0 && counts->leap >= 0 && counts->times >= 0 &&
               counts->types > 0 && counts->types <= 256 && counts->chars >= 0;
    };
    // A transition takes its time plus one type byte, a type 6 bytes, and a leap second its time
    // plus 4. With 8-byte times, 2 transitions, 2 types and 8 abbreviation bytes make 16 + 2 + 12
    // + 8 = 38.
    const auto blockSize = [](const Counts& c, std::size_t timeWidth) {
        return static_cast<std::size_t>(c.times * timeWidth + c.times + c.types * 6 + c.chars +
                                        c.leap * (timeWidth + 4) + c.isStd + c.isUt);
    };

    Counts counts{};
    if (!readCounts(0, &counts))
        return std::nullopt;
    const char version = bytes[4];
    std::size_t at = HEADER;
    std::size_t timeWidth = 4;
    if (version >= '2') {
        // The 64-bit block after the 32-bit one is the one to read.
        const std::size_t second = HEADER + blockSize(counts, 4);
        if (!readCounts(second, &counts))
            return std::nullopt;
        at = second + HEADER;
        timeWidth = 8;
    }
    // Every read of the block below relies on this check, as BigEndian has none.
    if (bytes.size() < at + blockSize(counts, timeWidth))
        return std::nullopt;
    const std::size_t footer = at + blockSize(counts, timeWidth);

    TimeZone zone;
    zone.name = zoneName;
    for (std::int64_t i = 0; i < counts.times; ++i)
        zone.transitions.push_back(BigEndian(bytes, at + i * timeWidth, timeWidth));
    at += counts.times * timeWidth;
    for (std::int64_t i = 0; i < counts.times; ++i) {
        const std::size_t type = static_cast<unsigned char>(bytes[at + i]);
        // TypeAt and Transitions index `types` with this value unchecked, so a bad index has to be
        // refused here.
        if (type >= static_cast<std::size_t>(counts.types))
            return std::nullopt;
        zone.transitionTypes.push_back(type);
    }
    at += counts.times;
    const std::size_t charsAt = at + counts.types * 6;
    for (std::int64_t i = 0; i < counts.types; ++i) {
        Type type;
        type.offset = static_cast<int>(BigEndian(bytes, at + i * 6, 4));
        // Offsets lie within a day and a bit of UTC (RFC 8536); a file with
        // others is no zone file.
        if (type.offset < -89999 || type.offset > 93599)
            return std::nullopt;
        type.dst = bytes[at + i * 6 + 4] != 0;
        // The index points into the abbreviation bytes, where each name ends at a NUL. An index
        // past them leaves the abbreviation empty and the zone usable.
        const std::size_t index = static_cast<unsigned char>(bytes[at + i * 6 + 5]);
        if (index < static_cast<std::size_t>(counts.chars))
            type.abbreviation = std::string(bytes.c_str() + charsAt + index);
        zone.types.push_back(type);
    }
    // The binary searches in TypeAt and Transitions need this order.
    if (!std::is_sorted(zone.transitions.begin(), zone.transitions.end()))
        return std::nullopt;
    if (version >= '2') {
        // The footer's rule goes on after the last transition.
        const std::size_t begin = footer;
        if (begin < bytes.size() && bytes[begin] == '\n') {
            const std::size_t end = bytes.find('\n', begin + 1);
            // Two newlines in a row mean an empty footer. Without a rule, the last transition's
            // type holds for all later instants.
            if (end != std::string::npos && end > begin + 1) {
                Rule footerRule;
                if (ParseRule(bytes.substr(begin + 1, end - begin - 1), &footerRule))
                    zone.rule = footerRule;
            }
        }
    }
    return zone;
}

// The zone has no transitions, so TypeAt goes straight to the rule. The standard type is stored as
// well so that `types` is not empty.
std::optional<TimeZone> TimeZone::FromRule(const std::string& text)
{
    Rule rule;
    if (!ParseRule(text, &rule))
        return std::nullopt;
    TimeZone zone;
    zone.name = text;
    zone.types.push_back(rule.standard);
    zone.rule = rule;
    return zone;
}

std::optional<TimeZone> TimeZone::Named(const std::string& zoneName)
{
    if (zoneName.empty())
        return std::nullopt;
    const std::string path = zoneName.front() == '/' ? zoneName : ZoneDirectory() + "/" + zoneName;
    std::string bytes;
    if (!ReadSmallFile(path, &bytes))
        return std::nullopt;
    return FromTzif(bytes, zoneName);
}

TimeZone TimeZone::System(std::string* problem)
{
    const char* tz = std::getenv("TZ");
    if (tz != nullptr) {
        std::string value = tz;
        if (value.empty())
            return Utc();
        // A leading ':' rules out reading the value as a rule. Without it the database comes
        // first, so a value such as "EST5EDT", which is both a name and a rule, uses the file when
        // there is one.
        const bool fileOnly = value.front() == ':';
        if (fileOnly)
            value.erase(0, 1);
        if (std::optional<TimeZone> zone = Named(value))
            return *zone;
        if (!fileOnly) {
            if (std::optional<TimeZone> zone = FromRule(value))
                return *zone;
        }
        if (problem)
            *problem = "the time zone TZ=" + std::string(tz) +
                       " is neither in the time zone database nor a rule; UTC is used";
        return Utc();
    }
    std::string bytes;
    if (ReadSmallFile(SYSTEM_ZONE_FILE, &bytes)) {
        // The zone's name is where the link points, below the database.
        std::string zoneName = SYSTEM_ZONE_FILE;
        char target[PATH_MAX];
        // readlink adds no terminator, so the length it returns sets the name. It fails when the
        // file is not a link, and the name then stays the file's path.
        const ssize_t length = readlink(SYSTEM_ZONE_FILE, target, sizeof target - 1);
        if (length > 0) {
            zoneName.assign(target, static_cast<std::size_t>(length));
            const std::string marker = "zoneinfo/";
            // "/usr/share/zoneinfo/Europe/Berlin" becomes "Europe/Berlin"; a target without the
            // marker is kept whole.
            const std::size_t found = zoneName.rfind(marker);
            if (found != std::string::npos)
                zoneName.erase(0, found + marker.size());
        }
        if (std::optional<TimeZone> zone = FromTzif(bytes, zoneName))
            return *zone;
        if (problem)
            *problem = std::string(SYSTEM_ZONE_FILE) + " is no time zone file; UTC is used";
    }
    return Utc();
}

// Works on a local copy and writes `*rule` only when the whole text has been read.
bool TimeZone::ParseRule(const std::string& text, Rule* rule)
{
    RuleText in(text);
    Rule parsed;
    int west = 0;
    if (!in.Name(&parsed.standard.abbreviation) || !in.Time(&west, 24))
        return false;
    // POSIX counts offsets positive to the west, while Type counts them to the east: "CET-1" gives
    // west = -3600 and offset 3600.
    parsed.standard.offset = -west;
    if (in.AtEnd()) {
        *rule = parsed;
        return true;
    }
    parsed.hasDst = true;
    parsed.summer.dst = true;
    if (!in.Name(&parsed.summer.abbreviation))
        return false;
    // Summer time is an hour ahead of standard unless the rule gives its own offset.
    parsed.summer.offset = parsed.standard.offset + 3600;
    if (in.StartsTime()) {
        if (!in.Time(&west, 24))
            return false;
        parsed.summer.offset = -west;
    }
    const auto date = [&in](RuleDate* when) {
        if (in.Take('J')) {
            when->kind = 'J';
            if (!in.Number(&when->day, 365) || when->day < 1)
                return false;
        } else if (in.Take('M')) {
            when->kind = 'M';
            if (!in.Number(&when->month, 12) || when->month < 1 || !in.Take('.') ||
                !in.Number(&when->week, 5) || when->week < 1 || !in.Take('.') ||
                !in.Number(&when->weekday, 6))
                return false;
        } else {
            when->kind = 'D';
            if (!in.Number(&when->day, 365))
                return false;
        }
        // The change comes at 02:00 unless a time follows. That time may leave the day: "/-1"
        // means 23:00 on the day before.
        when->time = 7200;
        if (in.Take('/') && !in.Time(&when->time, 167))
            return false;
        return true;
    };
    if (in.AtEnd()) {
        // Without dates the C library takes the United States' rules.
        parsed.start = {'M', 0, 3, 2, 0, 7200};
        parsed.end = {'M', 0, 11, 1, 0, 7200};
    } else if (!in.Take(',') || !date(&parsed.start) || !in.Take(',') || !date(&parsed.end) ||
               !in.AtEnd()) {
        return false;
    }
    *rule = parsed;
    return true;
}

std::int64_t TimeZone::RuleDay(const RuleDate& date, int year)
{
    const std::int64_t first = DaysFromCivil({year, 1, 1});
    // J60 is March 1 in every year, so a leap year needs one more day from there on: 60 - 1 + 1
    // lands 60 days after January 1.
    if (date.kind == 'J')
        return first + date.day - 1 + (IsLeapYear(year) && date.day >= 60 ? 1 : 0);
    if (date.kind == 'D')
        return first + date.day;
    const std::int64_t monthStart = DaysFromCivil({year, date.month, 1});
    // Weekday of our calendar counts from Monday, the rule's from Sunday.
    const int firstWeekday = (Weekday(monthStart) + 1) % 7;
    // Takes the first such weekday of the month and adds the weeks; week 5 may overshoot and is
    // brought back. M10.5.0 in 2024: October 1 is a Tuesday (2), so 5 + 28 days on is "October
    // 34", and one step back gives Sunday the 27th.
    std::int64_t day = monthStart + (date.weekday - firstWeekday + 7) % 7 + (date.week - 1) * 7;
    while (day >= monthStart + DaysInMonth(year, date.month))
        day -= 7;
    return day;
}

std::vector<TimeZone::RuleChange> TimeZone::RuleChanges(int firstYear, int lastYear) const
{
    std::vector<RuleChange> changes;
    if (!rule || !rule->hasDst)
        return changes;
    for (int year = firstYear; year <= lastYear; ++year) {
        // A change's time is the local time in force before it.
        changes.push_back({RuleDay(rule->start, year) * SECONDS_PER_DAY + rule->start.time -
                               rule->standard.offset,
                           true});
        changes.push_back(
            {RuleDay(rule->end, year) * SECONDS_PER_DAY + rule->end.time - rule->summer.offset,
             false});
    }
    // South of the equator the end comes before the start within a year, and RuleTypeAt walks the
    // changes in time order.
    std::sort(changes.begin(), changes.end(),
              [](const RuleChange& a, const RuleChange& b) { return a.at < b.at; });
    return changes;
}

// Needs `rule` to be set. The last change at or before the instant decides. The year before is
// included because a southern summer runs over New Year: in January the deciding change is last
// year's start.
const TimeZone::Type& TimeZone::RuleTypeAt(Instant instant) const
{
    if (!rule->hasDst)
        return rule->standard;
    const int year = CivilFromDays(FloorDiv(instant + rule->standard.offset, SECONDS_PER_DAY)).year;
    const std::vector<RuleChange> changes = RuleChanges(year - 1, year + 1);
    bool summer = false;
    for (const RuleChange& change : changes) {
        if (change.at > instant)
            break;
        summer = change.toSummer;
    }
    return summer ? rule->summer : rule->standard;
}

// The reference points into this zone and lasts no longer than it. Before the first transition the
// first type holds.
const TimeZone::Type& TimeZone::TypeAt(Instant instant) const
{
    if (transitions.empty() || instant < transitions.front()) {
        if (transitions.empty() && rule)
            return RuleTypeAt(instant);
        return types.front();
    }
    if (rule && instant >= transitions.back())
        return RuleTypeAt(instant);
    // upper_bound finds the first transition after the instant, so the one before it is in force;
    // an instant equal to a transition already has the new type. The early returns ensure there is
    // one before it.
    const auto after = std::upper_bound(transitions.begin(), transitions.end(), instant);
    return types[transitionTypes[static_cast<std::size_t>(after - transitions.begin()) - 1]];
}

int TimeZone::OffsetAt(Instant instant) const
{
    return TypeAt(instant).offset;
}

LocalTime TimeZone::Local(Instant instant) const
{
    const Type& type = TypeAt(instant);
    const Instant local = instant + type.offset;
    // Rounding down keeps the second of the day from going negative before 1970: -1 in UTC is day
    // -1, second 86399.
    const std::int64_t days = FloorDiv(local, SECONDS_PER_DAY);
    LocalTime time;
    time.date = CivilFromDays(days);
    time.secondOfDay = static_cast<int>(local - days * SECONDS_PER_DAY);
    time.offset = type.offset;
    time.dst = type.dst;
    time.abbreviation = type.abbreviation;
    return time;
}

std::vector<ZoneTransition> TimeZone::Transitions(Instant from, Instant to) const
{
    std::vector<ZoneTransition> found;
    // Changes of only the abbreviation or the summer flag are left out.
    const auto add = [&found](Instant at, int before, int after) {
        if (before != after)
            found.push_back({at, before, after});
    };
    const auto first = std::lower_bound(transitions.begin(), transitions.end(), from);
    for (auto it = first; it != transitions.end() && *it <= to; ++it) {
        const std::size_t index = static_cast<std::size_t>(it - transitions.begin());
        const int before =
            index == 0 ? types.front().offset : types[transitionTypes[index - 1]].offset;
        add(*it, before, types[transitionTypes[index]].offset);
    }
    if (rule && rule->hasDst && (transitions.empty() || to >= transitions.back())) {
        // Starts just past the last stored transition, which the loop above has already handled.
        // The years are widened by one each way because a change's local year can differ from its
        // UTC year.
        const Instant ruleFrom =
            transitions.empty() ? from : std::max(from, transitions.back() + 1);
        const int firstYear = CivilFromDays(FloorDiv(ruleFrom, SECONDS_PER_DAY)).year - 1;
        const int lastYear = CivilFromDays(FloorDiv(to, SECONDS_PER_DAY)).year + 1;
        for (const RuleChange& change : RuleChanges(firstYear, lastYear)) {
            if (change.at < ruleFrom || change.at > to)
                continue;
            add(change.at, OffsetAt(change.at - 1), OffsetAt(change.at));
        }
    }
    return found;
}

Instant TimeZone::Resolve(const CivilDate& date, int secondOfDay) const
{
    const Instant local = DaysFromCivil(date) * SECONDS_PER_DAY + secondOfDay;
    // Offsets stay within a day of UTC; every offset in force near the
    // local time is tried, and the earliest instant that has it wins.
    const Instant window = 2 * SECONDS_PER_DAY;
    const std::vector<ZoneTransition> near = Transitions(local - window, local + window);
    // Starts with the offset in force at the window's beginning; each transition then adds the one
    // it brings in.
    std::vector<int> offsets{OffsetAt(local - window)};
    for (const ZoneTransition& transition : near)
        offsets.push_back(transition.offsetAfter);
    std::optional<Instant> best;
    for (int offset : offsets) {
        const Instant candidate = local - offset;
        // A candidate counts only if its offset is really in force then. In Berlin, 02:30 on
        // 2024-10-27 gives 00:30 UTC with 7200 and 01:30 UTC with 3600; both hold, and 00:30 wins.
        if (OffsetAt(candidate) == offset && (!best || candidate < *best))
            best = candidate;
    }
    if (best)
        return *best;
    // Skipped: the clocks jumped over the time at this transition.
    for (const ZoneTransition& transition : near) {
        // The skipped span runs from the transition in the old offset to the same instant in the
        // new one. In Berlin on 2024-03-31 that is 02:00 to 03:00, so 02:30 gives the transition
        // itself, 01:00 UTC.
        if (transition.at + transition.offsetBefore <= local &&
            local < transition.at + transition.offsetAfter)
            return transition.at;
    }
    return local - OffsetAt(local);
}
