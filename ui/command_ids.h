#pragma once

// The program's own command, control and event identifiers; standard actions
// use the toolkit's stock identifiers.
enum LumidropId
{
    ID_SAVE_COPY = 100,
    ID_INPUT_CONFIGURATION = 105,
    ID_HIDE_TO_COLUMN = 106,
    ID_TRANSFER_RUN = 107,
    ID_STOP = 108,
    ID_AUTO_TRANSFER = 109,
    ID_RESET_BOARDS = 110,
    ID_PROGRAM_BOARDS = 111,
    ID_ERASE_BOARDS = 112,
    ID_SET_ALL_FADE = 113,
    ID_SET_ALL_HOLD = 114,
    // The items of a scene grid's context menu.
    ID_INSERT_ROW = 115,
    ID_DELETE_ROW = 116,
    ID_MOVE_ROW_UP = 117,
    ID_MOVE_ROW_DOWN = 118,
    ID_MOVE_SCENE_LEFT = 119,
    ID_MOVE_SCENE_RIGHT = 120,
    ID_TIMER = 121,
    ID_COLOUR_REQUEST = 122,
    ID_BOARD_PREVIEW = 123,
    ID_REMOTE_CONTROL = 124,
    ID_SCHEDULE = 125,
    // The items of a scene tab's context menu.
    ID_COPY_SCENE = 140,
    ID_PASTE_SCENE = 141
};
