#include "res/images.h"

#include "res/about_icon.xpm"
#include "res/tool_auto_transfer.xpm"
#include "res/tool_new.xpm"
#include "res/tool_open.xpm"
#include "res/tool_redo.xpm"
#include "res/tool_run.xpm"
#include "res/tool_save.xpm"
#include "res/tool_stop.xpm"
#include "res/tool_undo.xpm"
#include "res/window_icon.xpm"

wxBitmap ToolImageNew()
{
    return wxBitmap(tool_new_xpm);
}

wxBitmap ToolImageOpen()
{
    return wxBitmap(tool_open_xpm);
}

wxBitmap ToolImageSave()
{
    return wxBitmap(tool_save_xpm);
}

wxBitmap ToolImageUndo()
{
    return wxBitmap(tool_undo_xpm);
}

wxBitmap ToolImageRedo()
{
    return wxBitmap(tool_redo_xpm);
}

wxBitmap ToolImageRun()
{
    return wxBitmap(tool_run_xpm);
}

wxBitmap ToolImageStop()
{
    return wxBitmap(tool_stop_xpm);
}

wxBitmap ToolImageAutoTransfer()
{
    return wxBitmap(tool_auto_transfer_xpm);
}

wxIcon WindowIcon()
{
    return wxIcon(window_icon_xpm);
}

wxIcon AboutIcon()
{
    return wxIcon(about_icon_xpm);
}
