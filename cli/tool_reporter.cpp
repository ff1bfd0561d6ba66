/*
 * Prefixes and flushes each report it prints, and keeps the latest status text so that repeats are
 * dropped.
 */
#include "cli/tool_reporter.h"

#include "cli/cli_output.h"

void ToolReporter::Status(const wxString& text)
{
    if (text == status)
        return;
    status = text;
    if (!quietStatus && !text.empty())
        err << "lumidrop-cli: " << Utf8(text) << "\n" << std::flush;
}

void ToolReporter::Message(const wxString& message, const wxString&, Severity severity)
{
    // Noted before the quiet check, so that a caller who silenced messages still learns of the
    // error.
    if (severity == Severity::ERROR)
        errorReported = true;
    if (quietMessages)
        return;
    wxString text = message;
    text.Replace("\n", "\n  ");
    err << "lumidrop-cli: " << Utf8(text) << "\n" << std::flush;
}
