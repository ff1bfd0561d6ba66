#include "ui/tips.h"

#include <memory>

#include <wx/tipdlg.h>

long ShowTipOfTheDay(wxWindow* parent, const wxString& tipsFile, long nextTip)
{
    // -1 read as an unsigned position is past the end, so the provider
    // starts again at the first tip.
    std::unique_ptr<wxTipProvider> provider(
        wxCreateFileTipProvider(tipsFile, static_cast<size_t>(nextTip)));
    const bool showAtStartUp = wxShowTip(parent, provider.get(), true);
    return showAtStartUp ? static_cast<long>(provider->GetCurrentTip()) : -1;
}
