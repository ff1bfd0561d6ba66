#pragma once

#include <memory>

#include <wx/html/htmprint.h>
#include <wx/prntbase.h>

// The report's HTML printout on its way to a printer. It hands every call on
// to the toolkit's HTML printout, with two changes:
//
// - On a printer it draws through a graphics context made on the printer's
//   own cairo context instead of through the printer's device context. The
//   GTK printer device context of toolkit 3.2.2 skips giving cairo a colour
//   that it believes cairo already has, and after a brush that belief is
//   wrong: lines and texts come out in the last brush's colour (wxWidgets
//   issue 24729), so striped rows lose their texts and the page takes a
//   swatch's colour. The graphics context gives cairo the colour of every
//   stroke, fill and text itself, so the page matches the preview, texts as
//   texts. Nothing here depends on the fault: with a mended toolkit the
//   detour draws the same page and can go, leaving the printer's device
//   context to draw.
// - Before the report is paginated it names no pages to print, so that the
//   print dialog offers all pages instead of page 1 alone.
class ReportPrintout : public wxPrintout
{
public:
    // Prints through `report`, which the caller keeps.
    explicit ReportPrintout(wxHtmlPrintout& report);
    // Prints through `report` and deletes it with itself.
    explicit ReportPrintout(std::unique_ptr<wxHtmlPrintout> report);

    bool OnBeginDocument(int startPage, int endPage) override;
    void OnEndDocument() override;
    void OnBeginPrinting() override;
    void OnEndPrinting() override;
    void OnPreparePrinting() override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;

private:
    // Gives the report this printout's page and the device context it
    // draws on.
    void ShareSetup(wxDC* dc);
    // Runs `step` of the report on the printer's graphics context when this
    // prints to a printer, else on this printout's device context.
    template <class Step> auto OnPrinter(Step step);

    std::unique_ptr<wxHtmlPrintout> owned;
    wxHtmlPrintout& report;
    bool paginated = false;
};
