/*
 * Supplies the About box's contents and starts a viewer on the user guide. Opening checks that the
 * file exists, then tries the command registered for PDF files, then the desktop's default
 * application, and the result tells the caller how it ended.
 */
#include "ui/help.h"

#include "scenario/file_name.h"

#include "res/images.h"

#include <lumidrop_version.h>

#include <memory>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mimetype.h>
#include <wx/utils.h>

namespace {

const char* const PDF_TYPE = "application/pdf";
const char* const WEB_ADDRESS = "https://www.lumidrop.example/";

} // namespace

wxAboutDialogInfo AboutInformation()
{
    wxAboutDialogInfo info;
    info.SetName("Lumidrop Configuration and Control");
    info.SetVersion(LUMIDROP_VERSION);
    info.SetDescription("A utility to configure and run the Lumidrop boards.");
    info.SetCopyright("(C) The Lumidrop developers");
    // The link shows the address itself.
    info.SetWebSite(WEB_ADDRESS, WEB_ADDRESS);
    info.SetIcon(AboutIcon());
    return info;
}

wxString UserGuidePath(const wxString& documentationDirectory)
{
    // The separator is added unconditionally, so the directory is expected without one at its end.
    return documentationDirectory + wxFileName::GetPathSeparator() + "lumidrop_userguide.pdf";
}

wxString PdfOpenCommand(const wxString& path)
{
    // The manager returns a new object that the caller owns, or null for an unknown type.
    std::unique_ptr<wxFileType> type(wxTheMimeTypesManager->GetFileTypeFromMimeType(PDF_TYPE));
    wxString command;
    if (!type || !type->GetOpenCommand(&command, wxFileType::MessageParameters(path, PDF_TYPE)))
        command.clear();
    return command;
}

UserGuideOpening OpenUserGuide(const wxString& path)
{
    if (!RegularFileExists(path))
        return UserGuideOpening::MISSING;
    // What fails here is told to the user in one message of the caller's;
    // the toolkit's own log boxes would come on top of it.
    wxLogNull quiet;
    const wxString command = PdfOpenCommand(path);
    // An asynchronous wxExecute returns 0 when the process cannot be started; that case and an
    // empty command both fall through to the default application.
    if (!command.empty() && wxExecute(command, wxEXEC_ASYNC) != 0)
        return UserGuideOpening::STARTED;
    if (wxLaunchDefaultApplication(path))
        return UserGuideOpening::STARTED;
    return UserGuideOpening::NO_VIEWER;
}
