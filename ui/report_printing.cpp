#include "ui/report_printing.h"

#include "ui/report_printout.h"

#include <algorithm>
#include <memory>

#include <wx/display.h>
#include <wx/print.h>

wxSize ReportPrinting::PreviewSize(const wxSize& screen)
{
    const int width = std::min(std::max(800, screen.x * 3 / 4), screen.x);
    const int height = std::min(std::max(600, screen.y * 3 / 4), screen.y);
    return wxSize(width, height);
}

bool ReportPrinting::DoPreview(wxHtmlPrintout* printout, wxHtmlPrintout* printoutForPrinting)
{
    // As the toolkit does it, but its window of 650 x 500 shows a page too
    // small to read. The preview's Print button prints as the Print command
    // does.
    wxPrintDialogData printDialogData(*GetPrintData());
    auto* preview = new wxPrintPreview(
        printout, new ReportPrintout(std::unique_ptr<wxHtmlPrintout>(printoutForPrinting)),
        &printDialogData);
    if (!preview->IsOk()) {
        delete preview;
        return false;
    }
    wxWindow* parent = GetParentWindow();
    const int display = parent ? wxDisplay::GetFromWindow(parent) : wxNOT_FOUND;
    const wxRect workArea =
        wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    auto* frame = new wxPreviewFrame(preview, parent, GetName() + " Preview", wxDefaultPosition,
                                     PreviewSize(workArea.GetSize()));
    frame->Centre(wxBOTH);
    frame->Initialize();
    frame->Show(true);
    return true;
}

bool ReportPrinting::DoPrint(wxHtmlPrintout* printout)
{
    // As the toolkit does it, through the printout that prints right.
    ReportPrintout report(*printout);
    wxPrintDialogData printDialogData(*GetPrintData());
    wxPrinter printer(&printDialogData);
    if (!printer.Print(GetParentWindow(), &report, true))
        return false;
    *GetPrintData() = printer.GetPrintDialogData().GetPrintData();
    return true;
}
