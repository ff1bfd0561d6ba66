// The report of the scenario printed and previewed, and the Help menu's user
// guide and About box.
#include "ui/main_frame.h"

#include "scenario/scenario_report.h"
#include "ui/help.h"

#include <wx/generic/aboutdlgg.h>
#include <wx/html/htmprint.h>

namespace {

// The header and fonts of the next print or preview, and the report itself.
wxString PrepareReport(LumidropFrame& frame)
{
    // A value being typed belongs in the report.
    frame.TakeOverCellEditor();
    const wxString& file = frame.Session().Show().File();
    frame.Printing()->SetHeader(ScenarioReportHeader(file), wxPAGE_ALL);
    frame.Printing()->SetStandardFonts(10);
    return BuildScenarioReport(frame.Session().Scenes(), file);
}

} // namespace

void LumidropFrame::OnPrint(wxCommandEvent&)
{
    printing->PrintText(PrepareReport(*this), wxString());
}

void LumidropFrame::OnPreview(wxCommandEvent&)
{
    printing->PreviewText(PrepareReport(*this), wxString());
}

void LumidropFrame::OnUserGuide(wxCommandEvent&)
{
    StopRun();
    const wxString path = UserGuidePath(start.documentationDirectory);
    switch (OpenUserGuide(path)) {
    case UserGuideOpening::STARTED:
        break;
    case UserGuideOpening::MISSING:
        ShowMessage("The user guide \"" + path + "\" is missing.", "Error", wxICON_ERROR);
        break;
    case UserGuideOpening::NO_VIEWER:
        ShowMessage(
            "No program to display the user guide was found. The user guide is the PDF "
            "file \"" +
                path + "\".",
            "Warning", wxICON_WARNING);
        break;
    }
}

void LumidropFrame::OnAbout(wxCommandEvent&)
{
    StopRun();
    // The generic box, shown modally: the native one of GTK stays open beside
    // the window.
    wxGenericAboutDialog dialog(AboutInformation(), this);
    dialog.ShowModal();
}
