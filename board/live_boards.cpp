/*
 * Keeps a model of the boards in step with the line: written bytes and breaks update the chain,
 * and SceneSent puts a name and time to bytes the chain has already taken in. Each of these
 * notifies through Changed() last, so a listener reads the finished state. Picture() and Label()
 * only read.
 */
#include "board/live_boards.h"

void LiveBoards::Written(const unsigned char* bytes, unsigned count)
{
    chain.Feed(bytes, count);
    Changed();
}

void LiveBoards::LineBreak()
{
    chain.Reset();
    scenePosition = -1;
    sceneName.clear();
    anythingSent = true;
    sentAt = std::time(nullptr);
    Changed();
}

void LiveBoards::SceneSent(int position, const wxString& name, std::time_t when)
{
    scenePosition = position;
    sceneName = name;
    anythingSent = true;
    sentAt = when;
    Changed();
}

ScenePreview LiveBoards::Picture() const
{
    ScenePreview picture = PictureOf(chain);
    // Nothing sent yet: nobody knows what the boards show.
    picture.name = anythingSent ? Label() : wxString();
    picture.sceneFade = picture.fade;
    return picture;
}

wxString LiveBoards::Label() const
{
    if (!anythingSent)
        return "nothing sent";
    char clock[16] = "";
    std::tm local{};
    localtime_r(&sentAt, &local);
    std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
    // A break leaves -1 here; position 1 reads as "scene 2".
    if (scenePosition < 0)
        return wxString::Format("reset, sent %s", clock);
    return wxString::Format("scene %d \"%s\", sent %s", scenePosition + 1, sceneName, clock);
}

void LiveBoards::Changed()
{
    if (changed)
        changed();
}
