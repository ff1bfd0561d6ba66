#pragma once

// A scene as the boards would show it: the chain fed the bytes that sending
// the scene writes, so that overlapping rows end as they end on the boards.
#include "board/board_firmware.h"
#include "scenario/scenario_model.h"

#include <vector>

#include <wx/string.h>

struct PreviewBoard
{
    // NO_COLOUR: the scene sends nothing to this board, which keeps what it
    // showed.
    int colour = NO_COLOUR;
    int blink = 0;

    bool Changed() const { return colour != NO_COLOUR; }
};

struct ScenePreview
{
    wxString name;
    // The fade value as the boards get it, and as the scene holds it.
    int fade = 0;
    int sceneFade = 0;
    // Boards from ID 1 up to the highest ID the scene changes.
    std::vector<PreviewBoard> boards;
};

class BoardChain;

// The scene at `position`; an empty preview for a position without a scene.
ScenePreview PreviewScene(const Scenario& scenario, int position);

// What the chain's boards show, from ID 1 up to the highest board with a
// colour; the fade is board 1's. No name.
ScenePreview PictureOf(const BoardChain& chain);

// The boards do not show the page: a board the page changes shows another
// colour or blink, or the fade is another.
bool PictureDiffers(const ScenePreview& page, const ScenePreview& boards);
