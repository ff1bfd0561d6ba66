#pragma once

#include <wx/html/htmprint.h>

// The main window's printing object: the toolkit's HTML printing, whose
// preview window opens at a size where a page can be read, and whose
// printouts reach a printer through ReportPrintout.
class ReportPrinting : public wxHtmlEasyPrinting
{
public:
    ReportPrinting(const wxString& name, wxWindow* parent) : wxHtmlEasyPrinting(name, parent) { }

    // The preview window's size on a screen (its work area) of this size:
    // three quarters of it, at least 800 x 600, never more than the screen.
    static wxSize PreviewSize(const wxSize& screen);

protected:
    bool DoPreview(wxHtmlPrintout* printout, wxHtmlPrintout* printoutForPrinting) override;
    bool DoPrint(wxHtmlPrintout* printout) override;
};
