#pragma once

// The scenario file as written: INI-style text, one pass, line feeds only,
// texts in UTF-8. Nothing here shows a message.

#include "scenario/scenario_model.h"

#include <string>
#include <vector>

// The whole file text of a scenario.
std::string ScenarioText(const Scenario& scenario);

// Rows that the file cannot hold and a save leaves out: rows past the
// first MAX_SAVED_ROWS of a scene, and rows whose From is no board ID or
// is above their To. Rows with an empty From are no content and do not
// count.
struct RowsLeftOut
{
    int scene;
    int count;
};
std::vector<RowsLeftOut> RowsLeftOutOnSaving(const Scenario& scenario);

// Writes the scenario to path so that the file is never lost or left half
// written: the text goes to a new temporary file in the same directory,
// every write is checked, the data is flushed to the disk, and only then is
// the temporary file renamed over the old one. On failure the old file is
// unchanged, the temporary file is gone and error (when given) holds the
// system's reason.
bool WriteScenarioFile(const std::string& path, const Scenario& scenario, std::string* error);
