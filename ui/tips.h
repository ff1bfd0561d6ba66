#pragma once

#include <wx/string.h>

class wxWindow;

// Shows the tip of the day from the tips file, starting at nextTip, and
// returns the next tip to store: the position after the tips shown while the
// "show tips at start-up" box stays ticked, -1 once it is cleared.
long ShowTipOfTheDay(wxWindow* parent, const wxString& tipsFile, long nextTip);
