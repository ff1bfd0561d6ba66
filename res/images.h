#pragma once

#include <wx/bitmap.h>
#include <wx/icon.h>

// The program's own pictures, drawn by res/draw_icons.py and compiled in so
// the program needs no image files at run time.

// Tool bar images, 16 x 16.
wxBitmap ToolImageNew();
wxBitmap ToolImageOpen();
wxBitmap ToolImageSave();
wxBitmap ToolImageUndo();
wxBitmap ToolImageRedo();
wxBitmap ToolImageRun();
wxBitmap ToolImageStop();
wxBitmap ToolImageAutoTransfer();

// The program's emblem: 32 x 32 for the window, 48 x 48 for the About box.
wxIcon WindowIcon();
wxIcon AboutIcon();
