#pragma once

// `run FILE [--from SCENE]`: the show runs as the window's Transfer / run
// does, on a loop of its own, until SIGINT or SIGTERM (or q on a terminal).
#include "cli/mqtt_run_options.h"
#include "cli/port_options.h"
#include "cli/scene_choice.h"
#include "session/settings.h"

#include <ostream>
#include <string>

// --osc, --osc-bind, --osc-allow, --http, --http-bind and --pair, over the
// [Remote] settings.
struct RemoteOptions
{
    // -1 when --osc was not given; 0 switches OSC off.
    long oscPort = -1;
    std::string oscBind;
    bool bindGiven = false;
    std::string oscAllow;
    bool allowGiven = false;
    // --http (-1 when not given; 0 switches HTTP off) and --http-bind.
    long httpPort = -1;
    std::string httpBind;
    bool httpBindGiven = false;
    // --pair [--role viewer]: a pairing code printed at the start.
    bool pair = false;
    std::string pairRole = "operator";
    MqttRunOptions mqtt;
};

// The settings with the options over them.
RemoteSettings RemoteSettingsWith(RemoteSettings settings, const RemoteOptions& options);

// Runs the scenario from the scene `from` names. A port that is missing or
// lost is tried again every second; a file changed by another program is
// read again; on a terminal, keys step, jump, pause and stop the run; with
// OSC on, remote controls drive it as the keys do. Returns 0 once stopped, 2
// when the file, the scene, the port setting or the remote settings cannot
// be used.
int RunShowLoop(const std::string& file, const SceneChoice& from, const PortOptions& options,
                const RemoteOptions& remote, std::ostream& err);

// `run --schedule FILE`: the schedule chooses the show and when it runs (see
// session/schedule_driver.h); the rest as for one show, the remote controls
// among it. Returns 0 once stopped, 2 when the schedule, the port setting or
// the remote settings cannot be used.
int RunScheduleLoop(const std::string& scheduleFile, const PortOptions& options,
                    const RemoteOptions& remote, std::ostream& err);
