/*
 * Reads a schedule file into a Schedule and collects its problems as findings with line numbers.
 * ReadSchedule gets the bytes and ReadScheduleText hands them to a ScheduleFileReader, which first
 * walks the raw lines for layout problems and then looks up the sections it knows through the INI
 * library. Problems that spoil the schedule make it unusable, while things merely not read are
 * noted. AddScheduleWorldFindings is a separate, later step: it opens the shows named and tries
 * the sun times over a number of days, and what it finds does not change whether the schedule is
 * usable.
 */
#include "session/schedule_reader.h"

#include "scenario/file_bytes.h"
#include "scenario/ini_snapshot.h"
#include "scenario/ini_syntax.h"
#include "scenario/scenario_reader.h"
#include "session/schedule_plan.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

namespace {

// An offset from the sun of more than this names another part of the day.
constexpr int OFFSET_LIMIT_MINUTES = 12 * 60;

// The index of a name is its place in DaySet::weekdays, Monday being 0, and ranges count along it,
// so both tables must keep this order.
const char* const DAY_NAMES[7] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
const char* const FULL_DAY_NAMES[7] = {"monday", "tuesday",  "wednesday", "thursday",
                                       "friday", "saturday", "sunday"};

std::string Lower(std::string_view text)
{
    // Folds A to Z alone, whatever the locale, so bytes of other letters pass unchanged.
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::string Trimmed(std::string_view text)
{
    return std::string(StripTrailingIniBlanks(SkipIniBlanks(text)));
}

// Digits only, at most nine of them.
bool ParseCount(const std::string& text, int* value)
{
    // Nine digits reach at most 999999999, which fits an int, so atoi cannot overflow. A sign or a
    // blank is refused here too.
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *value = std::atoi(text.c_str());
    return true;
}

// "18:30" or "8:05" as minutes after midnight, up to `limit`.
bool ParseClock(const std::string& text, int limit, int* minutes)
{
    const std::size_t colon = text.find(':');
    // One or two digits before the colon and exactly two characters after it: "8:05" passes with
    // the colon at 1 and a size of 4, "8:5" does not.
    if (colon == std::string::npos || colon == 0 || colon > 2 || text.size() != colon + 3)
        return false;
    int hours = 0;
    int mins = 0;
    if (!ParseCount(text.substr(0, colon), &hours) || !ParseCount(text.substr(colon + 1), &mins) ||
        mins > 59)
        return false;
    *minutes = hours * 60 + mins;
    // The hours have no check of their own, as the limit covers them: with 1440, "24:00" passes
    // and "24:01" is 1441 and fails. `minutes` is already written when this returns false.
    return *minutes <= limit;
}

// Says why the text is no time; empty when it is one.
std::string ParseTime(const std::string& written, bool isEnd, ScheduleTime* time)
{
    const std::string text = Lower(Trimmed(written));
    // Kept as written, without the lower case, because messages and listings show it.
    time->text = Trimmed(written);
    for (const auto& [word, base] :
         {std::pair<const char*, ScheduleTime::Base>{"sunrise", ScheduleTime::Base::SUNRISE},
          {"sunset", ScheduleTime::Base::SUNSET}}) {
        if (text.compare(0, std::strlen(word), word) != 0)
            continue;
        time->base = base;
        time->minutes = 0;
        std::string rest = Trimmed(text.substr(std::strlen(word)));
        if (rest.empty())
            return "";
        // Anything but a sign after the word is refused, "sunset 0:15" as well as "sunsets".
        // Blanks around the sign are allowed: "Sunset - 0:30" gives -30 minutes.
        const int sign = rest[0] == '-' ? -1 : rest[0] == '+' ? 1 : 0;
        int offset = 0;
        // The clock is read with the wide limit of 24:00, so that an offset such as 13:00 gets the
        // message about its size below and not the one about how it is written.
        if (sign == 0 || !ParseClock(Trimmed(rest.substr(1)), 24 * 60, &offset))
            return "'" + time->text + "' is no time: an offset is written as in " + word +
                   "+00:15 or " + word + "-00:30";
        if (offset > OFFSET_LIMIT_MINUTES)
            return "'" + time->text + "': an offset from the sun is at most 12:00";
        time->minutes = sign * offset;
        return "";
    }
    time->base = ScheduleTime::Base::CLOCK;
    // An end may be 24:00, 1440 minutes, to run up to midnight without crossing it; a start goes
    // up to 23:59.
    if (!ParseClock(text, isEnd ? 24 * 60 : 24 * 60 - 1, &time->minutes))
        return "'" + time->text + "' is no time: give one such as 18:30" +
               std::string(isEnd ? " or 24:00" : "") +
               ", or sunset or sunrise, maybe with an offset (sunset+00:15)";
    return "";
}

int DayNamed(const std::string& text)
{
    // Whole names only, and in lower case already: "tue" and "tuesday" are 1, "tues" is -1.
    for (int day = 0; day < 7; ++day) {
        if (text == DAY_NAMES[day] || text == FULL_DAY_NAMES[day])
            return day;
    }
    return -1;
}

// Says why the text names no days; empty when it does.
std::string ParseDays(const std::string& written, DaySet* days)
{
    days->text = Trimmed(written);
    const std::string& text = days->text;
    if (text.empty())
        return "no days are given: write Mon-Fri, Sat,Sun, daily, or a date such as 2027-12-24";
    std::size_t begin = 0;
    // `<=` lets an empty item after a trailing comma be seen: "Mon," has its last item begin at 4,
    // the size of the text, and is refused instead of being taken as "Mon".
    while (begin <= text.size()) {
        std::size_t end = text.find(',', begin);
        if (end == std::string::npos)
            end = text.size();
        // Two forms of the item: the one as written goes into the message, the folded one is
        // compared.
        const std::string writtenItem = Trimmed(text.substr(begin, end - begin));
        const std::string item = Lower(writtenItem);
        begin = end + 1;
        CivilDate date;
        // Dates and single days are tried before ranges, because a date has dashes too and would
        // be cut at the first one.
        if (item == "daily") {
            std::fill(std::begin(days->weekdays), std::end(days->weekdays), true);
        } else if (ParseDate(item, &date)) {
            days->dates.push_back(DaysFromCivil(date));
        } else if (DayNamed(item) >= 0) {
            days->weekdays[DayNamed(item)] = true;
        } else {
            const std::size_t dash = item.find('-');
            const int first =
                dash == std::string::npos ? -1 : DayNamed(Trimmed(item.substr(0, dash)));
            const int last =
                dash == std::string::npos ? -1 : DayNamed(Trimmed(item.substr(dash + 1)));
            if (first < 0 || last < 0) {
                // An empty item has nothing to quote, so the whole text is shown in its place.
                return "'" + (item.empty() ? text : writtenItem) +
                       "' names no days: write Mon to Sun, a range such as Mon-Fri, daily, or a "
                       "date such as 2027-12-24";
            }
            // Fri-Mon goes on over the weekend.
            for (int day = first;; day = (day + 1) % 7) {
                // Fri-Mon sets 4, 5, 6 and then 0, where (6 + 1) % 7 wraps. The test comes after
                // the setting, so Mon-Mon is one day and the loop ends within seven steps.
                days->weekdays[day] = true;
                if (day == last)
                    break;
            }
        }
        if (end == text.size())
            break;
    }
    // Dates may be written in any order; one given twice stays twice.
    std::sort(days->dates.begin(), days->dates.end());
    return "";
}

// The show named relative to the schedule's folder.
std::string ShowPath(const std::string& scheduleFile, const std::string& show)
{
    if (show.empty() || show.front() == '/')
        return show;
    // Without a slash the schedule lies in the working directory, from which the show's name
    // already counts. Otherwise "plans/week.cfg" and "window.cfg" give "plans/window.cfg".
    const std::size_t slash = scheduleFile.rfind('/');
    if (slash == std::string::npos)
        return show;
    return scheduleFile.substr(0, slash + 1) + show;
}

// An entry's section name as read ("entry3", folded) gives its number, or 0.
int EntryNumber(const std::string& folded)
{
    const std::string prefix = "entry";
    if (folded.size() <= prefix.size() || folded.compare(0, prefix.size(), prefix) != 0)
        return 0;
    const std::string digits = folded.substr(prefix.size());
    int number = 0;
    // A leading zero is refused, so that a number has one spelling: "entry3" gives 3, "entry03"
    // and "entry0" give 0. Names built again from the number thus lead back to the same section.
    if (digits.front() == '0' || !ParseCount(digits, &number))
        return 0;
    return number;
}

// Reads one text and is then used up: the line tables and flags are not reset between calls of
// Read. It fills the caller's schedule and findings in place, so both must outlive it.
class ScheduleFileReader
{
public:
    ScheduleFileReader(const std::string& path, Schedule* schedule, ScenarioFindings* findings)
        : path(path), schedule(*schedule), findings(*findings)
    {
    }

    bool Read(const std::string& text)
    {
        file.LoadText(text);
        // Must come before the other steps, which take header lines and unknown keys from the
        // tables it fills.
        LookAtLayout();
        ReadPlace();
        ReadEntries();
        ReadIdle();
        // Said only when nothing else spoiled the file; a broken [Entry1] is not in the list
        // either, and its own problem tells more.
        if (schedule.entries.empty() && schedule.idle.off && !unusable)
            Problem(1, "", "", "no [Entry1] or [Idle]: the schedule runs nothing");
        // A [Place] with wrong values was already complained about, so this is for a file without
        // that section. One entry is named and the loop stops, as one [Place] mends them all.
        if (schedule.UsesSun() && !schedule.place && !placeSaid) {
            for (const ScheduleEntry& entry : schedule.entries) {
                if (entry.start.UsesSun() || entry.end.UsesSun()) {
                    Problem(entry.line, entry.name, "",
                            "uses the sun, which needs [Place] with latitude and longitude");
                    break;
                }
            }
        }
        // The steps go by topic and not by line, so their findings are put in the file's order
        // here.
        std::sort(
            findings.begin(), findings.end(),
            [](const ScenarioFinding& a, const ScenarioFinding& b) { return a.line < b.line; });
        // False does not mean an empty schedule: the entries that could be read are in it all the
        // same.
        return !unusable;
    }

private:
    void Problem(std::size_t line, const std::string& section, const std::string& key,
                 const std::string& what, bool makesUnusable = true)
    {
        // `unusable` is only ever set here and not taken back, so one such problem decides for the
        // whole file.
        findings.push_back({line, section, key, what});
        if (makesUnusable)
            unusable = true;
    }

    // Sections and keys that are not read: unknown ones, and a second
    // section of a name, which the library never reaches. The header and
    // key lines of the sections that are read are kept for the messages.
    void LookAtLayout()
    {
        std::size_t line = 0;
        IniPieceReader pieces(file.Text());
        std::string_view piece;
        bool inSection = false;
        // The section whose keys are kept: the first of its name.
        std::string current;
        while (pieces.Next(&piece)) {
            // Counted for each piece before anything can skip it, or the lines told later would be
            // off.
            ++line;
            const std::string_view content = SkipIniBlanks(piece);
            std::string_view name;
            if (ParseIniHeader(content, &name)) {
                inSection = true;
                current.clear();
                const std::string folded = FoldIniName(name);
                // `current` was cleared above, so the keys of a second section are not kept and
                // bring no messages of their own.
                if (headerLines.count(folded) != 0) {
                    Problem(line, std::string(name), "",
                            "a second section of this name is never read", false);
                    continue;
                }
                headerLines[folded] = line;
                // An unknown section is made current too; its keys are stored but not asked for,
                // so one message stands for the whole section.
                current = folded;
                if (folded != "place" && folded != "idle" && EntryNumber(folded) == 0)
                    Problem(line, std::string(name), "",
                            "unknown section: it is not read (entries are [Entry1], [Entry2], "
                            "...)",
                            false);
                continue;
            }
            if (EndsIniSection(content)) {
                // A "[" without its "]" ends the section all the same.
                current.clear();
                continue;
            }
            std::string_view key;
            std::string_view value;
            if (!ParseIniKeyLine(content, &key, &value))
                continue;
            // `inSection` stays true after the first header, so keys below a repeated or broken
            // header are passed over in silence instead of being called outside any section.
            if (!inSection)
                Problem(line, "", std::string(key), "outside any section: it is not read", false);
            else if (!current.empty())
                sectionKeys[current].push_back({std::string(key), line});
        }
    }

    std::size_t HeaderLine(const std::string& name) const
    {
        // The first header of the name, with the case folded; 0 when there is none.
        const auto found = headerLines.find(FoldIniName(name));
        return found == headerLines.end() ? 0 : found->second;
    }

    // The keys of a section that mean nothing there.
    void UnknownKeys(const std::string& name, std::initializer_list<const char*> known)
    {
        const auto keys = sectionKeys.find(FoldIniName(name));
        if (keys == sectionKeys.end())
            return;
        for (const auto& [key, line] : keys->second) {
            // The key is folded before the comparison, so the names in `known` must be given in
            // their folded form.
            const std::string folded = FoldIniName(key);
            const bool isKnown = std::any_of(known.begin(), known.end(),
                                             [&folded](const char* k) { return folded == k; });
            if (!isKnown)
                Problem(line, name, key, "unknown key: it is not read", false);
        }
    }

    // Returns false and leaves `value` alone when the key is not there. A key with a blank value
    // is for the caller to judge, which is why most callers test the trimmed text as well.
    bool Value(IniSnapshot::SectionId section, const char* key, std::string* value)
    {
        std::string_view found;
        if (!file.Find(section, key, &found))
            return false;
        *value = std::string(found);
        return true;
    }

    std::size_t LineOfKey(IniSnapshot::SectionId section, const std::string& name, const char* key)
    {
        // Falls back to the section's header, so that a message still points near its cause when
        // the key's line is not known.
        const std::size_t line = file.KeyLine(section, key);
        return line != 0 ? line : HeaderLine(name);
    }

    void ReadPlace()
    {
        const IniSnapshot::SectionId section = file.FindSection("Place");
        if (section == IniSnapshot::NO_SECTION)
            return;
        UnknownKeys("Place", {"latitude", "longitude"});
        Place place;
        // A wrong latitude does not end the loop, so that a wrong longitude is told in the same
        // reading.
        bool ok = true;
        for (const auto& [key, limit, value] :
             {std::tuple<const char*, double, double*>{"latitude", 90.0, &place.latitude},
              {"longitude", 180.0, &place.longitude}}) {
            std::string text;
            if (!Value(section, key, &text) || Trimmed(text).empty()) {
                Problem(HeaderLine("Place"), "Place", key,
                        std::string("missing: the sun times need it (degrees, ") +
                            (limit == 90.0 ? "north positive)" : "east positive)"));
                ok = false;
                continue;
            }
            const std::string number = Trimmed(text);
            char* end = nullptr;
            // strtod sets errno but does not clear it, so an old value would spoil a good number.
            errno = 0;
            const double parsed = std::strtod(number.c_str(), &end);
            // The whole text must be the number: "52.52N" stops at the N and is refused. strtod
            // also takes "nan", which a comparison with the limit would let through, so isfinite
            // is asked first.
            if (end == number.c_str() || *end != '\0' || errno != 0 || !std::isfinite(parsed) ||
                std::fabs(parsed) > limit) {
                Problem(LineOfKey(section, "Place", key), "Place", key,
                        "'" + number + "' is no " + key + ": give degrees from -" +
                            (limit == 90.0 ? "90 to 90" : "180 to 180") +
                            " as a decimal number (52.52)");
                ok = false;
                continue;
            }
            *value = parsed;
        }
        // Set for a good place too; Read looks at it only when the schedule has none.
        placeSaid = true;
        if (ok)
            schedule.place = place;
    }

    // scene= of an entry or [Idle]: 1 when not given.
    bool ReadScene(IniSnapshot::SectionId section, const std::string& name, int* scene)
    {
        std::string text;
        if (!Value(section, "scene", &text) || Trimmed(text).empty())
            return true;
        int number = 0;
        // "0" is refused as below 1, "-1" and "2a" because they are not digits only. `scene` keeps
        // its value in that case.
        if (!ParseCount(Trimmed(text), &number) || number < 1) {
            Problem(LineOfKey(section, name, "scene"), name, "scene",
                    "'" + Trimmed(text) + "' is no scene: give its number, from 1");
            return false;
        }
        *scene = number;
        return true;
    }

    bool ReadShow(IniSnapshot::SectionId section, const std::string& name, std::string* show,
                  std::string* showPath)
    {
        std::string text;
        // A blank value counts as missing. `show` and `showPath` are written together, and only on
        // success.
        if (!Value(section, "show", &text) || Trimmed(text).empty()) {
            Problem(HeaderLine(name), name, "show",
                    "missing: give the show's file (a path from the schedule's folder)");
            return false;
        }
        *show = Trimmed(text);
        *showPath = ShowPath(path, *show);
        return true;
    }

    void ReadEntries()
    {
        // Ordered by number and not by place in the file, and [Entry10] comes after [Entry2]. This
        // order becomes the index by which SchedulePlan picks the winner.
        std::map<int, std::string> entries;
        for (const std::string& folded : file.SectionNames()) {
            const int number = EntryNumber(folded);
            if (number > 0)
                entries[number] = folded;
        }
        for (const auto& [number, folded] : entries) {
            const IniSnapshot::SectionId section = file.FindSection(folded);
            ScheduleEntry entry;
            entry.number = number;
            // Rebuilt for the messages, however the file spells it; lookups by this name fold it
            // again.
            entry.name = "Entry" + std::to_string(number);
            entry.line = HeaderLine(folded);
            UnknownKeys(entry.name, {"days", "start", "end", "show", "scene"});
            // Gathers the result while the other keys are still looked at, so that one reading
            // tells what is wrong with each of them.
            bool ok = true;
            std::string text;
            if (!Value(section, "days", &text)) {
                Problem(entry.line, entry.name, "days",
                        "missing: write Mon-Fri, Sat,Sun, daily, or a date such as 2027-12-24");
                ok = false;
            } else if (const std::string why = ParseDays(text, &entry.days); !why.empty()) {
                Problem(LineOfKey(section, entry.name, "days"), entry.name, "days", why);
                ok = false;
            }
            for (const auto& [key, time] :
                 {std::pair<const char*, ScheduleTime*>{"start", &entry.start},
                  {"end", &entry.end}}) {
                // The two times share this loop; the address tells the end, which alone may be
                // 24:00.
                const bool isEnd = time == &entry.end;
                if (!Value(section, key, &text)) {
                    Problem(entry.line, entry.name, key,
                            "missing: give a time such as 18:30, or sunset or sunrise");
                    ok = false;
                } else if (const std::string why = ParseTime(text, isEnd, time); !why.empty()) {
                    Problem(LineOfKey(section, entry.name, key), entry.name, key, why);
                    ok = false;
                }
            }
            // The call stands before `&& ok`, or an earlier problem would keep the show and the
            // scene from being checked.
            ok = ReadShow(section, entry.name, &entry.show, &entry.showPath) && ok;
            ok = ReadScene(section, entry.name, &entry.scene) && ok;
            if (ok) {
                // Nominal minutes stand in for sun times, as the crossing is settled once for all
                // days. 22:00 to 02:00 is 1320 and 120, so the end lies on the next day; 18:00 to
                // 24:00 is 1080 and 1440 and stays within one.
                const int start = entry.start.NominalMinutes();
                const int end = entry.end.NominalMinutes();
                if (start == end) {
                    Problem(LineOfKey(section, entry.name, "end"), entry.name, "end",
                            "the entry ends where it starts (" + entry.end.text + ")");
                    ok = false;
                }
                entry.crossesMidnight = end < start;
            }
            if (ok)
                schedule.entries.push_back(std::move(entry));
        }
    }

    void ReadIdle()
    {
        const IniSnapshot::SectionId section = file.FindSection("Idle");
        if (section == IniSnapshot::NO_SECTION)
            return;
        UnknownKeys("Idle", {"show", "scene", "off"});
        ScheduleIdle idle;
        idle.line = HeaderLine("Idle");
        std::string text;
        // A value other than 0 turns the idle show off; without the key, or with off=0, a show is
        // required.
        const bool off = Value(section, "off", &text) && file.GetLong(section, "off", 0) != 0;
        std::string show;
        const bool hasShow = Value(section, "show", &show) && !Trimmed(show).empty();
        if (off) {
            // Noted without spoiling the file, since off=1 settles what happens.
            if (hasShow)
                Problem(LineOfKey(section, "Idle", "show"), "Idle", "show",
                        "not used: off=1 leaves the boards as they are", false);
            // `off` is not set here because a new ScheduleIdle already starts with it; the branch
            // for a show clears it below.
            schedule.idle = idle;
            return;
        }
        // On a problem the caller's idle part stays untouched and off, and a missing show ends the
        // check before the scene.
        if (!ReadShow(section, "Idle", &idle.show, &idle.showPath) ||
            !ReadScene(section, "Idle", &idle.scene))
            return;
        idle.off = false;
        schedule.idle = idle;
    }

    std::string path;
    Schedule& schedule;
    ScenarioFindings& findings;
    IniSnapshot file;
    // Folded section name to the line of its first header.
    std::map<std::string, std::size_t> headerLines;
    // Folded section name to its keys as written, each with its line, in the order of the file.
    std::map<std::string, std::vector<std::pair<std::string, std::size_t>>> sectionKeys;
    bool unusable = false;
    // [Place] was there and has been judged, so its problems are already told.
    bool placeSaid = false;
};

// A show that an entry or [Idle] names: readable, a scenario, with the
// scene.
void LookAtShow(const std::string& section, std::size_t line, const std::string& show,
                const std::string& showPath, int scene, ScenarioFindings* findings)
{
    Scenario scenario;
    std::string reason;
    const ScenarioReadResult read = ReadScenarioFile(showPath, scenario, &reason);
    // Only this case has a reason from the reader worth showing; a file that opens but holds
    // something else is told apart below.
    if (read.outcome == ScenarioRead::Unreadable || read.outcome == ScenarioRead::NotRegularFile) {
        findings->push_back({line, section, "show", show + " cannot be read: " + reason});
        return;
    }
    if (read.outcome == ScenarioRead::NotScenario) {
        findings->push_back({line, section, "show", show + " holds no scenario"});
        return;
    }
    // With no scenes any number is too high, as scenes count from 1, so that case gets its own
    // words instead of "scenes 1 to 0".
    const int count = static_cast<int>(scenario.scenes.size());
    if (scene > count)
        findings->push_back({line, section, "scene",
                             count == 0 ? show + " has no scenes"
                                        : "there is no scene " + std::to_string(scene) + ": " +
                                              show + " has scenes 1 to " + std::to_string(count)});
}

} // namespace

ScheduleReadResult ReadSchedule(const std::string& path, Schedule* schedule,
                                ScenarioFindings* findings)
{
    ScheduleReadResult result;
    *schedule = Schedule();
    // The schedule is emptied and given its path before the file is opened, so after a failure it
    // holds no entries of an earlier reading.
    schedule->file = path;
    std::string text;
    const FileReadResult read = ReadFileBytes(path, &text);
    if (read != FileReadResult::Read) {
        result.outcome = ScheduleRead::UNREADABLE;
        // errno still belongs to the failed read here; another call in between could change it.
        result.reason =
            read == FileReadResult::NotRegular ? "it is no regular file" : std::strerror(errno);
        return result;
    }
    return ReadScheduleText(path, text, schedule, findings);
}

ScheduleReadResult ReadScheduleText(const std::string& path, const std::string& text,
                                    Schedule* schedule, ScenarioFindings* findings)
{
    ScheduleReadResult result;
    *schedule = Schedule();
    schedule->file = path;
    // A list of its own, because Read sorts what it is given and must not mix up findings the
    // caller already has. `findings` may be null, and the problems are then dropped.
    ScenarioFindings found;
    ScheduleFileReader reader(path, schedule, &found);
    result.usable = reader.Read(text);
    if (findings)
        findings->insert(findings->end(), found.begin(), found.end());
    return result;
}

void AddScheduleWorldFindings(const Schedule& schedule, Instant from, int days,
                              const TimeZone& zone, ScenarioFindings* findings)
{
    ScenarioFindings found;
    // Takes the lines and paths that the reader stored in the entries, so the schedule has to be
    // read first.
    for (const ScheduleEntry& entry : schedule.entries)
        LookAtShow(entry.name, entry.line, entry.show, entry.showPath, entry.scene, &found);
    if (!schedule.idle.off)
        LookAtShow("Idle", schedule.idle.line, schedule.idle.show, schedule.idle.showPath,
                   schedule.idle.scene, &found);

    // Days an entry does not run on, a line for each stretch of days with
    // one reason.
    SchedulePlan plan(schedule, zone);
    const std::int64_t firstDay = plan.DayOf(from);
    for (int index = 0; index < static_cast<int>(schedule.entries.size()); ++index) {
        const ScheduleEntry& entry = schedule.entries[static_cast<std::size_t>(index)];
        // Entries by the clock alone are passed over, even for days when the clocks change.
        if (!entry.start.UsesSun() && !entry.end.UsesSun())
            continue;
        std::vector<ScheduleSkip> skips;
        std::vector<ScheduleOccurrence> runs;
        for (std::int64_t day = firstDay; day < firstDay + days; ++day)
            plan.OccurrencesOn(index, day, &runs, &skips);
        // The days with a run, in order, to tell below whether one lies between two skips.
        std::set<std::int64_t> ran;
        for (const ScheduleOccurrence& run : runs)
            ran.insert(run.day);
        for (std::size_t at = 0; at < skips.size();) {
            // One line for days in a row with one reason, the entry not
            // running in between.
            std::size_t last = at;
            // Both skips find the same next day with a run when none lies between them. Skips on
            // days 10 and 12 with a run on 11 give 11 and the end of the set, so they become two
            // lines; an entry for Saturdays joins skips that are seven days apart.
            while (last + 1 < skips.size() && skips[last + 1].why == skips[at].why &&
                   ran.lower_bound(skips[last].day) == ran.lower_bound(skips[last + 1].day))
                ++last;
            const std::string first = DateText(CivilFromDays(skips[at].day));
            const std::string end = DateText(CivilFromDays(skips[last].day));
            const std::string when = at == last ? "on " + first : "from " + first + " to " + end;
            found.push_back(
                {entry.line, entry.name, "", "does not run " + when + ": " + skips[at].why});
            // `last` is at least `at`, so the loop moves on by one or more skips each time.
            at = last + 1;
        }
    }
    std::stable_sort(
        found.begin(), found.end(),
        [](const ScenarioFinding& a, const ScenarioFinding& b) { return a.line < b.line; });
    // Unlike in ReadScheduleText, `findings` must not be null here. What it held before stays in
    // front, unsorted.
    findings->insert(findings->end(), found.begin(), found.end());
}
