#pragma once

#include <wx/aboutdlg.h>
#include <wx/string.h>

// The items of the About box: name, version, description, ownership line,
// web address and the 48 x 48 emblem.
wxAboutDialogInfo AboutInformation();

// The user guide in the documentation directory.
wxString UserGuidePath(const wxString& documentationDirectory);

// The command that the system registers for opening PDF files, filled in
// for `path`; empty when no application is registered or it gives none.
wxString PdfOpenCommand(const wxString& path);

enum class UserGuideOpening
{
    STARTED,
    MISSING,
    NO_VIEWER
};

// Starts a viewer on the user guide without waiting for it: the one the
// system registers for PDF files, else the desktop's default application.
// Says which of those failed; the caller tells the user.
UserGuideOpening OpenUserGuide(const wxString& path);
