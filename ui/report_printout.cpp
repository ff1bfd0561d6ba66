#include "ui/report_printout.h"

#include <utility>

#include <wx/dcgraph.h>
#include <wx/dcprint.h>

ReportPrintout::ReportPrintout(wxHtmlPrintout& htmlReport)
    : wxPrintout(htmlReport.GetTitle()), report(htmlReport)
{
}

ReportPrintout::ReportPrintout(std::unique_ptr<wxHtmlPrintout> htmlReport)
    : wxPrintout(htmlReport->GetTitle()), owned(std::move(htmlReport)), report(*owned)
{
}

void ReportPrintout::ShareSetup(wxDC* dc)
{
    report.SetDC(dc);
    int x, y;
    GetPPIScreen(&x, &y);
    report.SetPPIScreen(x, y);
    GetPPIPrinter(&x, &y);
    report.SetPPIPrinter(x, y);
    GetPageSizePixels(&x, &y);
    report.SetPageSizePixels(x, y);
    GetPageSizeMM(&x, &y);
    report.SetPageSizeMM(x, y);
    report.SetPaperRectPixels(GetPaperRectPixels());
}

template <class Step> auto ReportPrintout::OnPrinter(Step step)
{
    auto* printer = dynamic_cast<wxPrinterDC*>(GetDC());
    if (!printer) {
        ShareSetup(GetDC());
        return step();
    }
    // Made anew for each step, so that it takes the printer's cairo context
    // with the transformation of the page being drawn.
    wxGCDC graphics(*printer);
    ShareSetup(&graphics);
    struct Restore
    {
        wxHtmlPrintout& report;
        wxDC* dc;
        ~Restore() { report.SetDC(dc); }
    } restore{report, GetDC()};
    return step();
}

bool ReportPrintout::OnBeginDocument(int startPage, int endPage)
{
    ShareSetup(GetDC());
    return report.OnBeginDocument(startPage, endPage);
}

void ReportPrintout::OnEndDocument()
{
    ShareSetup(GetDC());
    report.OnEndDocument();
}

void ReportPrintout::OnBeginPrinting()
{
    ShareSetup(GetDC());
    report.OnBeginPrinting();
}

void ReportPrintout::OnEndPrinting()
{
    ShareSetup(GetDC());
    report.OnEndPrinting();
}

void ReportPrintout::OnPreparePrinting()
{
    // Paginated with the fonts and measures of the context that draws it.
    OnPrinter([this] { report.OnPreparePrinting(); });
    paginated = true;
}

bool ReportPrintout::HasPage(int page)
{
    return report.HasPage(page);
}

bool ReportPrintout::OnPrintPage(int page)
{
    return OnPrinter([this, page] { return report.OnPrintPage(page); });
}

void ReportPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    report.GetPageInfo(minPage, maxPage, pageFrom, pageTo);
    // Unpaginated, the HTML printout names page 1 as the first page to print
    // and no last one, which the GTK printer turns into the range "1"; no
    // pages named leaves all of them chosen.
    if (!paginated) {
        *pageFrom = 0;
        *pageTo = 0;
    }
}
