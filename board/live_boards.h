#pragma once

// What the boards show now: a chain fed, through the link's tap, the bytes
// the line really carried, with the last scene sent and when. Whoever sends
// a scene names it; every break forgets the name, as the boards forget what
// they showed.
#include "board/board_chain.h"
#include "board/scene_preview.h"
#include "link/link.h"

#include <ctime>
#include <functional>

#include <wx/string.h>

class LiveBoards : public LinkTap
{
public:
    void Written(const unsigned char* bytes, unsigned count) override;
    void LineBreak() override;

    // The bytes just written were the scene at `position` (from 0), named
    // `name`, sent at `when`.
    void SceneSent(int position, const wxString& name, std::time_t when);

    // The boards' picture, named for the last scene sent; without a name
    // before anything went out.
    ScenePreview Picture() const;
    // "scene 2 "Chase", sent 21:04:31" (local time); "reset, sent …" after a
    // break, "nothing sent" before anything went out.
    wxString Label() const;
    const BoardChain& Chain() const { return chain; }

    // Called after every change, e.g. to redraw a view of the boards.
    std::function<void()> changed;

private:
    void Changed();

    // What the boards show is all the picture needs.
    BoardChain chain{false};
    int scenePosition = -1;
    wxString sceneName;
    bool anythingSent = false;
    std::time_t sentAt = 0;
};
