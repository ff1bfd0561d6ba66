#pragma once

// A show session without a window, on a pseudo-terminal that stands in for
// the serial port, with what it reports, asks and publishes recorded.
#include "board/board_recorders.h"
#include "board/line_timeline.h"
#include "link/link.h"
#include "link/pseudo_terminal.h"
#include "session/show_session.h"

#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Answers the session's questions and keeps what it was told.
class RecordingFrontEnd : public SessionFrontEnd
{
public:
    bool TakeOutsideChange() override
    {
        ++questions;
        return takeChanges;
    }
    void Reloaded(const ScenarioReadResult&, const ScenarioFindings& findings) override
    {
        ++reloads;
        lastFindings = findings;
    }
    void ReloadRefused(const wxString&, const ScenarioReadResult& read) override
    {
        refusals.push_back(read);
    }
    void ActiveSceneGone(int number) override { goneScenes.push_back(number); }
    bool WaitingForAnswer() const override { return waiting; }

    bool takeChanges = true;
    bool waiting = false;
    int questions = 0;
    int reloads = 0;
    ScenarioFindings lastFindings;
    std::vector<ScenarioReadResult> refusals;
    std::vector<int> goneScenes;
};

// Every state the session published, in order.
class StateRecorder : public SessionObserver
{
public:
    void SessionChanged(const SessionState& state) override { states.push_back(state); }
    std::vector<SessionState> states;
};

class SessionTest : public ::testing::Test
{
protected:
    explicit SessionTest(const ShowSession::Options& options = ShowSession::Options())
        : session(reporter, frontEnd, settings, options)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(pty.Ok());
        settings.com = wxString::FromUTF8(pty.SlaveName());
        line.Watch([this] { return reporter.status; }, [this] { return reporter.busyDepth > 0; });
        reporter.line = &line;
        session.AddObserver(observed);
    }

    void TearDown() override { link_close(); }

    Scenario& Model() { return session.Show().scenario; }

    // Scenes with the given holds; scene p holds board p + 1.
    void MakeScenes(std::initializer_list<double> holds)
    {
        Model().scenes.clear();
        int id = 1;
        for (double hold : holds) {
            const std::string text = std::to_string(id++);
            Model().scenes.push_back(MakeScene({Row(text.c_str(), "", 0, "")}, 0, hold));
        }
    }

    void OpenLinkAndForget()
    {
        session.Board().Reset();
        ASSERT_TRUE(link_isopen());
        line.Take();
    }

    void Start()
    {
        ASSERT_TRUE(session.Apply(RunCommand::Start()).Done());
        ASSERT_TRUE(session.State().running);
    }

    void Ticks(int count)
    {
        for (int tick = 0; tick < count; ++tick)
            session.Tick();
    }

    // Ticks until the run leaves the active scene; the number of ticks, or
    // -1 when it stays for `limit` ticks.
    int TicksToAdvance(int limit)
    {
        const int start = session.State().active;
        for (int tick = 1; tick <= limit; ++tick) {
            session.Tick();
            if (session.State().active != start)
                return tick;
        }
        return -1;
    }

    // The line without the keep-alive bytes.
    std::string TakeScenes()
    {
        std::string text = line.Take();
        for (std::string::size_type at; (at = text.find("F8 ")) != std::string::npos;)
            text.erase(at, 3);
        for (std::string::size_type at; (at = text.find(" F8")) != std::string::npos;)
            text.erase(at, 3);
        return text == "F8" ? "" : text;
    }

    Settings settings;
    RecordingReporter reporter;
    RecordingFrontEnd frontEnd;
    ShowSession session;
    StateRecorder observed;
    PseudoTerminal pty;
    LineTimeline line{pty};
};
