/*
 * Turns the text typed for a scene into a position or a name, then looks that choice up in a
 * scenario. SceneChoiceFromText fills exactly one of the two fields. FindChosenScene tests the
 * name first and takes a choice with neither as position 0, which it refuses.
 */
#include "cli/scene_choice.h"

#include "cli/cli_output.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

bool WholeNumber(const std::string& text, int& number)
{
    // A lone minus would pass the digit test below, which starts its search after the sign.
    if (text.empty() || text == "-")
        return false;
    if (text.find_first_not_of("0123456789", text[0] == '-' ? 1 : 0) != std::string::npos)
        return false;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would pass
    // for a new one.
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // Too large for a position is still a number: no scene has it.
    number = errno == ERANGE || value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : value;
    return true;
}

void ListScenes(const Scenario& scenario, std::ostream& err)
{
    err << "The scenes are:\n";
    for (std::size_t p = 0; p < scenario.scenes.size(); ++p)
        err << "  " << p + 1 << " \"" << Utf8(scenario.scenes[p].name) << "\"\n";
}

} // namespace

SceneChoice SceneChoiceFromText(const std::string& text)
{
    SceneChoice choice;
    int number = 0;
    if (WholeNumber(text, number))
        choice.position = number;
    else
        choice.name = text;
    return choice;
}

bool FindChosenScene(const Scenario& scenario, const SceneChoice& choice, std::size_t& position,
                     std::ostream& err)
{
    const std::size_t count = scenario.scenes.size();
    if (choice.name) {
        // Compared without regard to case, so "intro" finds "Intro"; the first match wins.
        const wxString name = wxString::FromUTF8(*choice.name);
        for (std::size_t p = 0; p < count; ++p) {
            // Scene names compare as the editor compares them for duplicates.
            if (scenario.scenes[p].name.IsSameAs(name, false)) {
                position = p;
                return true;
            }
        }
        err << "lumidrop-cli: no scene is named \"" << *choice.name << "\"\n";
        ListScenes(scenario, err);
        return false;
    }
    const int wanted = choice.position.value_or(0);
    // The lower bound goes first, so a negative number never reaches the unsigned cast.
    if (wanted < 1 || static_cast<std::size_t>(wanted) > count) {
        err << "lumidrop-cli: no scene " << wanted << ": the scenario has scenes 1 to " << count
            << "\n";
        return false;
    }
    position = static_cast<std::size_t>(wanted - 1);
    return true;
}
