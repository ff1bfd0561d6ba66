#pragma once

#include "scenario/scenario_model.h"

#include <wx/string.h>

// Text from a file, a file name or the user, made fit to stand in HTML: it
// prints as typed instead of being taken for markup. Runs of blanks still
// fold as HTML folds them.
wxString EscapeHtml(const wxString& text);

// The printed report of a scenario as one HTML document: a heading with the
// file's name, then each scene's rows as a table followed by its fade and
// hold times. `file` is the scenario's file, empty while it has none. No
// window is needed, so a tool without one can produce the report too.
wxString BuildScenarioReport(const Scenario& scenario, const wxString& file);

// The page header of the printed report: the title with the whole path of
// the file and the page fields that the printing fills in.
wxString ScenarioReportHeader(const wxString& file);
