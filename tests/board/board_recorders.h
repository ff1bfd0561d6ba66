#pragma once

// Stand-ins for the program's view and reporter that keep what the board
// commands tell them, and scenes built without a window.
#include "board/board_operations.h"
#include "board/line_timeline.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Messages as "Caption (error): text".
inline std::string Shown(const std::string& caption, Reporter::Severity severity,
                         const std::string& text)
{
    const char* kind = severity == Reporter::Severity::ERROR     ? "error"
                       : severity == Reporter::Severity::WARNING ? "warning"
                                                                 : "information";
    return caption + " (" + kind + "): " + text;
}

inline std::string Error(const std::string& text)
{
    return Shown("Error", Reporter::Severity::ERROR, text);
}

// Keeps what the board commands report; a message takes its place in the
// line's timeline as "box <caption>".
class RecordingReporter : public Reporter
{
public:
    void Status(const wxString& text) override { status = text.utf8_string(); }
    void Busy(bool on) override { busyDepth += on ? 1 : -1; }
    void Message(const wxString& message, const wxString& caption, Severity severity) override
    {
        messages.push_back(Shown(caption.utf8_string(), severity, message.utf8_string()));
        if (line)
            line->Note("box " + caption.utf8_string());
    }
    bool Ask(const wxString& question, const wxString&) override
    {
        ADD_FAILURE() << "unexpected question: " << question.utf8_string();
        return false;
    }

    LineTimeline* line = nullptr;
    std::string status;
    int busyDepth = 0;
    std::vector<std::string> messages;
};

// Keeps what the board commands tell whoever drives them, and switches
// automatic transfer off after a failed transmission as the session does.
class RecordingView : public BoardView
{
public:
    void ShowScene(int position) override
    {
        shown = position;
        programmed.push_back(position);
    }
    bool PortFailed(bool transmission) override
    {
        ++runsEnded;
        const bool wentOff = transmission && autoTransfer;
        if (wentOff)
            autoTransfer = false;
        return wentOff;
    }

    int shown = 0;
    std::vector<int> programmed;
    int runsEnded = 0;
    bool autoTransfer = false;
};

// The board operations of a test, reporting to recorders; the port is what
// `setting` says when a command starts.
struct RecordedBoard
{
    RecordingReporter reporter;
    RecordingView view;
    BoardPort setting;
    BoardOperations board{reporter, view, [this] { return setting; }};
    Scenario scenario;
};

// A row: boards `from` to `to` in colour `colour` blinking at `blink`.
inline SceneRow Row(const char* from, const char* to, int colour, const char* blink)
{
    SceneRow row;
    row.cells[COLUMN_FROM] = from;
    row.cells[COLUMN_TO] = to;
    row.cells[COLUMN_COLOUR] = " ";
    row.cells[COLUMN_BLINK] = blink;
    row.background = CubeColour(colour);
    return row;
}

inline Scene MakeScene(std::initializer_list<SceneRow> rows, int fade, double hold)
{
    Scene scene;
    scene.rows = rows;
    scene.fade = fade;
    scene.hold = hold;
    return scene;
}

// What one scene of the port failure tests sends: fade 0 and board `id` in
// colour 0.
inline std::string SceneBytes(int id)
{
    char text[80];
    std::snprintf(text, sizeof text, "F5 00 00 7F 7E F2 00 F5 %02X 00 01 00 F1 00 F3 00", id - 1);
    return text;
}
