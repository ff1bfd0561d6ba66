/*
 * Builds the JSON for a session's state and for refusals. StateJson turns positions from 0 into
 * numbers from 1 and writes null where the selection, the active scene, the time left or a colour
 * is none. ResultJson and RefusalJson both go through ErrorJson, so a refusal has the same two
 * keys wherever it arose. The ordered JSON type keeps the keys in the order they are written here.
 */
#include "remote/state_json.h"

#include "remote/state_messages.h"
#include "remote/utc_time.h"

#include <cstdio>

#include <wx/filename.h>

namespace {

// With 3 scenes, position 2 gives 3, while -1 and 3 give null, so no number points past the list.
nlohmann::ordered_json NumberOrNull(int position, int count)
{
    if (position < 0 || position >= count)
        return nullptr;
    return position + 1;
}

} // namespace

std::string ColourText(const Rgb& colour)
{
    // Room for seven characters and the closing zero: 40, 215, 255 gives "#28d7ff".
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

nlohmann::ordered_json StateJson(const SessionState& state)
{
    const int count = static_cast<int>(state.scenes.size());
    nlohmann::ordered_json scenes = nlohmann::ordered_json::array();
    for (const SceneSummary& scene : state.scenes) {
        nlohmann::ordered_json colour = nullptr;
        if (scene.firstColour)
            colour = ColourText(*scene.firstColour);
        // The library reads a braced list of pairs as an object when each pair begins with a
        // string.
        scenes.push_back({{"number", scene.number},
                          {"name", scene.name.utf8_string()},
                          {"hold", scene.hold},
                          {"colour", colour}});
    }
    // The file's name alone, as in the state messages.
    const std::string name =
        state.file.empty() ? std::string() : wxFileName(state.file).GetFullName().utf8_string();
    nlohmann::ordered_json remaining = nullptr;
    // 25 tenths become 2.5; a negative count leaves the null.
    if (state.remainingTenths >= 0)
        remaining = static_cast<double>(state.remainingTenths) / 10.0;
    nlohmann::ordered_json json = {
        {"show", {{"name", name}, {"modified", state.modified}}},
        {"scenes", scenes},
        {"selected", NumberOrNull(state.selected, count)},
        {"active", NumberOrNull(state.active, count)},
        {"running", state.running},
        {"paused", state.paused},
        {"remaining", remaining},
        {"autoTransfer", state.autoTransfer},
        {"link", {{"state", LinkStateName(state.link)}, {"port", state.port.utf8_string()}}}};
    // The entries by name only, as in the state messages.
    if (!state.schedule.file.empty()) {
        const std::string nextAt = UtcTimeText(state.schedule.nextAt);
        // Both arms for nextAt are wrapped in the JSON type, since a null pointer and a string
        // have no common type for the conditional.
        json["schedule"] = {{"current", state.schedule.current.utf8_string()},
                            {"next", state.schedule.next.utf8_string()},
                            {"nextAt", nextAt.empty() ? nlohmann::ordered_json(nullptr)
                                                      : nlohmann::ordered_json(nextAt)}};
    }
    return json;
}

nlohmann::ordered_json ErrorJson(const std::string& code, const std::string& reason)
{
    return {{"error", reason}, {"code", code}};
}

nlohmann::ordered_json ResultJson(const CommandResult& result)
{
    if (result.Done())
        return nullptr;
    return ErrorJson(ResultCodeName(result.code), result.reason.utf8_string());
}

nlohmann::ordered_json RefusalJson(const RemoteRefusal& refusal)
{
    return ErrorJson(refusal.code, refusal.reason);
}
