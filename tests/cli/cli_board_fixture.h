#pragma once

// The built lumidrop-cli on a pseudo-terminal of its own beside the window's
// board commands on another, with the time of the tool sped up.
#include "board/board_recorders.h"
#include "board/scene_encoding.h"
#include "cli/cli_fixture.h"
#include "link/link.h"
#include "link/wait_recorder.h"
#include "scenario/scenario_reader.h"
#include "support/hex.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Time passes a thousand times faster for the tool under test.
inline const std::string FAST = "LUMIDROP_CLI_TIME_SCALE=1000 ";

inline const char* const SHOW_FILE =
    "[Scene1]\nname=Intro\nfade=12\nhold=1\n"
    "range1=1:10; 180; 0\nrange2=5:15; 35; 4\n"
    "[Scene2]\nname=Finale\nfade=0\nhold=2\n"
    "range1=3:3; 1; 0\nrange2=20:30; 2; 1\n";

// Everything the line carried up to now, once it arrived: a marker written
// through the test's own descriptor of the slave queues behind all that the
// tool wrote, and what came before it is complete. Markers are left out.
inline std::vector<unsigned char> Settled(PseudoTerminal& line)
{
    const auto markers = [](const std::vector<unsigned char>& bytes) {
        return std::count(bytes.begin(), bytes.end(), MARKER);
    };
    // Each earlier marker arrived before its call returned.
    std::vector<unsigned char> all = line.Received();
    const auto before = markers(all);
    const unsigned char marker = MARKER;
    if (write(line.SlaveFd(), &marker, 1) != 1)
        return {};
    while (markers(all) == before) {
        const std::vector<unsigned char> more = line.WaitForBytes(all.size() + 1);
        if (more.size() == all.size())
            break;
        all = more;
    }
    all.erase(std::remove(all.begin(), all.end(), MARKER), all.end());
    return all;
}

inline std::vector<int> ReadPauses(const std::string& path)
{
    std::ifstream in(path);
    std::vector<int> pauses;
    for (int pause; in >> pause;)
        pauses.push_back(pause);
    return pauses;
}

inline std::string Joined(const std::vector<int>& values)
{
    std::string text;
    for (int value : values)
        text += (text.empty() ? "" : " ") + std::to_string(value);
    return text;
}

class CliBoardTest : public CliTest
{
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        ASSERT_TRUE(toolLine.Ok());
        ASSERT_TRUE(windowLine.Ok());
        file = Write("show.cfg", SHOW_FILE);
        ASSERT_TRUE(ReadScenarioFile(file, recorded.scenario));
        recorded.setting.name = wxString::FromUTF8(windowLine.SlaveName());
        // The window's settings of this test's own home.
        environment = FAST + "XDG_CONFIG_HOME='" + dir + "/config' LUMIDROP_CLI_WAIT_LOG='" + dir +
                      "/pauses' ";
    }

    void TearDown() override
    {
        link_close();
        CliTest::TearDown();
    }

    // Runs a board subcommand on the tool's pseudo-terminal; what arrived
    // there in hex, its pauses beside.
    Result RunOnPort(const std::string& arguments, std::string& bytes, std::string& pauses)
    {
        std::remove((dir + "/pauses").c_str());
        const std::size_t before = Settled(toolLine).size();
        const Result result =
            Run(arguments + " --port '" + toolLine.SlaveName() + "'", environment);
        const std::vector<unsigned char> all = Settled(toolLine);
        bytes = Hex(std::vector<unsigned char>(all.begin() + before, all.end()));
        pauses = Joined(ReadPauses(dir + "/pauses"));
        return result;
    }

    // What the window's command put on its own pseudo-terminal, with the
    // pauses it took.
    template <typename Command>
    void RunInWindow(Command command, std::string& bytes, std::string& pauses)
    {
        const std::size_t before = Settled(windowLine).size();
        {
            WaitRecorder waits;
            command();
            link_close();
            pauses = Joined(waits.Waits());
        }
        const std::vector<unsigned char> all = Settled(windowLine);
        bytes = Hex(std::vector<unsigned char>(all.begin() + before, all.end()));
    }

    PseudoTerminal toolLine;
    PseudoTerminal windowLine;
    RecordedBoard recorded;
    std::string file;
    std::string environment;
};

// The start of the bytes of `all` after `from` that are `part`, or npos.
inline std::size_t Find(const std::vector<unsigned char>& all,
                        const std::vector<unsigned char>& part, std::size_t from = 0)
{
    const auto at = std::search(all.begin() + static_cast<long>(std::min(from, all.size())),
                                all.end(), part.begin(), part.end());
    return at == all.end() ? std::string::npos : static_cast<std::size_t>(at - all.begin());
}

inline std::vector<unsigned char> Flatten(const BoardWrites& writes)
{
    std::vector<unsigned char> bytes;
    for (const BoardBytes& write : writes)
        bytes.insert(bytes.end(), write.begin(), write.end());
    return bytes;
}
