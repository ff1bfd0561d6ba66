/*
 * Turns a scenario into HTML text for printing, without touching the scenario or any window.
 * BuildScenarioReport walks the scenes in order and writes a heading, a table and a line with the
 * times for each; ScenarioReportHeader makes the separate header that carries the path. Text that
 * comes from the scenario or the file name passes through EscapeHtml before it is joined to the
 * markup.
 */
#include "scenario/scenario_report.h"

#include <wx/filename.h>

namespace {

const char* const UNTITLED = "[Untitled]";

// Opens a table and leaves it open: BuildScenarioReport adds the rows and the closing tag. The
// five headings must stay in the order in which its loop writes the cells.
const char* const TABLE_HEAD =
    "<table width='100%' cellpadding=1 cellspacing=0><tr><td width='10%'><b>From</b></td>"
    "<td width='10%'><b>To</b></td><td width='10%'><b>Colour</b></td>"
    "<td width='10%'><b>Blink</b></td><td><b>Description</b></td></tr>";

wxString StrippedCell(const SceneRow& row, int column)
{
    return row.Text(column).Strip(wxString::both);
}

} // namespace

// One pass over the characters, so the '&' of a reference just written is not escaped again: "a<b"
// becomes "a&lt;b". Both kinds of quotes are replaced too, which lets the result stand inside an
// attribute value.
wxString EscapeHtml(const wxString& text)
{
    wxString escaped;
    escaped.reserve(text.length());
    for (const wxUniChar character : text) {
        switch (character.GetValue()) {
        case '&':
            escaped << "&amp;";
            break;
        case '<':
            escaped << "&lt;";
            break;
        case '>':
            escaped << "&gt;";
            break;
        case '"':
            escaped << "&quot;";
            break;
        case '\'':
            escaped << "&#39;";
            break;
        default:
            escaped << character;
        }
    }
    return escaped;
}

wxString BuildScenarioReport(const Scenario& scenario, const wxString& file)
{
    wxString html = "<html><body>";
    const wxString name = file.empty() ? wxString(UNTITLED) : wxFileName(file).GetFullName();
    html << "<h1>" << EscapeHtml(name) << "</h1>";

    for (const Scene& scene : scenario.scenes) {
        html << "<h2>Scene: " << EscapeHtml(scene.name) << "</h2>" << TABLE_HEAD;
        for (size_t r = 0; r < scene.rows.size(); ++r) {
            const SceneRow& row = scene.rows[r];
            const wxString from = StrippedCell(row, COLUMN_FROM);
            const wxString to = StrippedCell(row, COLUMN_TO);
            const wxString blink = StrippedCell(row, COLUMN_BLINK);
            const wxString description = StrippedCell(row, COLUMN_DESCRIPTION);
            // The colour is not looked at, so a row with nothing but a colour is left out of the
            // report.
            if (from.empty() && to.empty() && blink.empty() && description.empty())
                continue;
            // The stripes follow the grid's row numbers, blank rows included.
            html << (r % 2 == 1 ? "<tr bgcolor='#f0f0f0'>" : "<tr>");
            html << "<td>" << EscapeHtml(from) << "</td>";
            html << "<td>" << EscapeHtml(to) << "</td>";
            const Rgb colour = scenario.Background(row);
            // Two hex digits per part, padded with a zero: 0, 128, 255 gives #0080ff. The
            // non-breaking space keeps the cell from being empty.
            html << wxString::Format("<td bgcolor='#%02x%02x%02x'>&nbsp;</td>", colour.red,
                                     colour.green, colour.blue);
            html << "<td>" << EscapeHtml(blink) << "</td>";
            html << "<td>" << EscapeHtml(description) << "</td>";
            html << "</tr>";
        }
        html << "</table>";
        html << wxString::Format("<p>Fade: %d, Hold: %.1f s", scene.fade, scene.hold) << "<hr>";
    }

    html << "</body></html>";
    return html;
}

wxString ScenarioReportHeader(const wxString& file)
{
    // The printing replaces its @...@ fields anywhere in the header, so an
    // '@' of the path is written as a character reference that it leaves
    // alone.
    wxString path = EscapeHtml(file.empty() ? wxString(UNTITLED) : file);
    // This has to come after EscapeHtml, which would otherwise turn the '&' of the reference into
    // "&amp;" and print "&#64;" literally.
    path.Replace("@", "&#64;");
    return "<table width='100%' cellpadding=0 cellspacing=0><tr><td align='left'>"
           "Lumidrop scenario - " +
           path + "</td><td align='right'>page @PAGENUM@ of @PAGESCNT@</td></tr></table><hr>";
}
