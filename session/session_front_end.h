#pragma once

// What only a front end can do for the session: ask the person before the
// show's file is read again, tell in its own words how that went, and say
// when it waits for an answer in a dialog.
#include "scenario/scenario_findings.h"
#include "scenario/scenario_reader.h"

#include <wx/string.h>

class SessionFrontEnd
{
public:
    virtual ~SessionFrontEnd() = default;

    // Another program changed the show's file and no run is going: true to
    // read it again.
    virtual bool TakeOutsideChange() = 0;
    // The changed file was read again and is the show now; `findings` holds
    // what the read noticed (when the session collects them).
    virtual void Reloaded(const ScenarioReadResult& read, const ScenarioFindings& findings) = 0;
    // The changed file was not taken; `read` tells why.
    virtual void ReloadRefused(const wxString& file, const ScenarioReadResult& read) = 0;
    // The active scene of a run is gone from the file read again: the run
    // has stopped. `number` is the scene's number, from 1.
    virtual void ActiveSceneGone(int number) = 0;
    // A handler waits in the middle of its work for the person's answer in
    // a dialog: the run and posted commands wait until it has it.
    virtual bool WaitingForAnswer() const { return false; }
};
