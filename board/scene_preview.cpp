/*
 * Works out what the boards look like by feeding a scene's bytes to a chain model and reading the
 * state back. The same reading serves a chain that followed the real line, so the two pictures can
 * be compared board by board.
 */
#include "board/scene_preview.h"

#include "board/board_chain.h"

ScenePreview PreviewScene(const Scenario& scenario, int position)
{
    ScenePreview preview;
    if (position < 0 || position >= static_cast<int>(scenario.scenes.size()))
        return preview;
    const Scene& scene = scenario.scenes[static_cast<std::size_t>(position)];
    preview.name = scene.name;
    // The scene's own value is kept beside the sent one because only its low byte travels: a fade
    // of 300 goes out as 44.
    preview.sceneFade = scene.fade;

    BoardChain chain;
    chain.Feed(SceneTransmission(scenario, scene));
    ScenePreview picture = PictureOf(chain);
    preview.fade = picture.fade;
    preview.boards = std::move(picture.boards);
    return preview;
}

ScenePreview PictureOf(const BoardChain& chain)
{
    ScenePreview preview;
    preview.fade = chain.Board(1)->fade;
    long highest = 0;
    // Searched from the top, so the first coloured board ends the loop. With colours on boards 2
    // and 5 the list gets five entries, and 1, 3 and 4 keep NO_COLOUR.
    for (long id = FIRMWARE_LAST_BOARD_ID; id >= 1 && highest == 0; --id) {
        if (chain.Board(id)->colour != NO_COLOUR)
            highest = id;
    }
    preview.boards.resize(static_cast<std::size_t>(highest));
    for (long id = 1; id <= highest; ++id) {
        const BoardState& board = *chain.Board(id);
        preview.boards[static_cast<std::size_t>(id - 1)] = {board.colour, board.blink};
    }
    return preview;
}

bool PictureDiffers(const ScenePreview& page, const ScenePreview& boards)
{
    if (page.fade != boards.fade)
        return true;
    for (std::size_t at = 0; at < page.boards.size(); ++at) {
        const PreviewBoard& wanted = page.boards[at];
        if (!wanted.Changed())
            continue;
        // The list ends at the highest coloured board, so a board past its end has no colour and
        // cannot match.
        if (at >= boards.boards.size())
            return true;
        const PreviewBoard& shown = boards.boards[at];
        if (shown.colour != wanted.colour || shown.blink != wanted.blink)
            return true;
    }
    return false;
}
