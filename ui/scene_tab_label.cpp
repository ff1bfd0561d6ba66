/*
 * Shortens long scene names: 41 characters become 39 plus an ellipsis.
 */
#include "ui/scene_tab_label.h"

wxString SceneTabLabel(const wxString& name)
{
    if (name.length() <= MAX_TAB_LABEL_LENGTH)
        return name;
    return name.Left(MAX_TAB_LABEL_LENGTH - 1) + wxString::FromUTF8("\u2026");
}
