/*
 * Shortens the findings of a show to a few lines or a count and points to `check` for the full
 * list.
 */
#include "cli/findings_summary.h"

#include "cli/check_command.h"

std::string GroupedNumber(std::size_t number)
{
    std::string digits = std::to_string(number);
    // `at` is the number of digits left of the last comma: 1234567 becomes "1234,567", then
    // "1,234,567", and stops at 1.
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

void PrintFirstFindings(const std::string& file, const ScenarioFindings& findings,
                        std::ostream& out)
{
    if (findings.size() <= FINDINGS_SHOWN) {
        PrintFindings(file, findings, out);
        return;
    }
    // More than FINDINGS_SHOWN are present here, so the range is valid. PrintFindings takes a
    // whole list, hence the copy of the first ten.
    PrintFindings(file, ScenarioFindings(findings.begin(), findings.begin() + FINDINGS_SHOWN), out);
    out << file << ": and " << GroupedNumber(findings.size() - FINDINGS_SHOWN)
        << " more (lumidrop-cli check " << file << " lists them)\n";
}

void PrintFindingsCount(const std::string& file, const ScenarioFindings& findings,
                        std::ostream& out)
{
    if (findings.empty())
        return;
    out << "lumidrop-cli: " << file << ": " << GroupedNumber(findings.size())
        << (findings.size() == 1 ? " problem" : " problems") << " (lumidrop-cli check " << file
        << " lists " << (findings.size() == 1 ? "it" : "them") << ")\n";
}
