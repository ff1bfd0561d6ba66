#pragma once

#include <wx/string.h>

// Longest tab label, in characters.
constexpr size_t MAX_TAB_LABEL_LENGTH = 40;

// The text of a scene's notebook tab: its name, or for a longer name its
// start and an ellipsis, so that one long name cannot crowd out the other
// tabs. The scene keeps its full name everywhere else.
wxString SceneTabLabel(const wxString& name);
