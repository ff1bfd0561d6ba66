/*
 * Reports a "baud" value that is not plainly 0 or 1, with the speed the line really gets.
 * CheckSettingsFile reads the bytes and leaves the parsing and the check to CheckSettingsText; it
 * appends to the caller's findings, and on failure sets only the reason.
 */
#include "cli/settings_check.h"

#include "scenario/file_bytes.h"
#include "scenario/ini_snapshot.h"
#include "scenario/ini_syntax.h"
#include "scenario/number_text.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

// As the settings reader takes "baud": a number read as IniGetLong reads it,
// 1 for the high speed and anything else for the low one.
constexpr long HIGH_SPEED_SETTING = 1;

void CheckBaud(const IniSnapshot& settings, ScenarioFindings& findings)
{
    const IniSnapshot::SectionId section = settings.FindSection("Settings");
    std::string_view value;
    // A missing key is no finding.
    if (!settings.Find(section, "baud", &value))
        return;
    long number = 0;
    if (ParseWholeNumberInUtf8(value, &number) && (number == 0 || number == HIGH_SPEED_SETTING))
        return;
    // Read a second time the lenient way, to tell the speed in effect: "1x" fails the strict parse
    // above but counts as 1 here, so 115200 is named, while "2" parses and gives 9600.
    const bool high = settings.GetLong(section, "baud", 0) == HIGH_SPEED_SETTING;
    findings.push_back({settings.KeyLine(section, "baud"), "Settings", "baud",
                        "\"" + std::string(value) +
                            "\" is neither 0 (9600 baud) nor 1 (115200 baud): the line runs at " +
                            (high ? "115200" : "9600") + " baud"});
}

} // namespace

bool CheckSettingsFile(const std::string& path, ScenarioFindings* findings, std::string* reason)
{
    std::string text;
    switch (ReadFileBytes(path, &text)) {
    case FileReadResult::Read:
        break;
    case FileReadResult::NotRegular:
        *reason = "not a regular file";
        return false;
    // The reason is taken from errno, so no call that may change it can come between the read and
    // strerror.
    case FileReadResult::CannotOpen:
    case FileReadResult::ReadFailed:
        *reason = std::strerror(errno);
        return false;
    }
    ScenarioFindings found = CheckSettingsText(std::move(text));
    findings->insert(findings->end(), found.begin(), found.end());
    return true;
}

ScenarioFindings CheckSettingsText(std::string text)
{
    ScenarioFindings findings;
    IniSnapshot settings;
    settings.TakeText(std::move(text));
    CheckBaud(settings, findings);
    return findings;
}
