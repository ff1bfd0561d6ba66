#include "cli/port_options.h"

#include "cli/settings_check.h"
#include "scenario/file_bytes.h"
#include "scenario/file_name.h"
#include "scenario/ini_file_object.h"
#include "session/program_directories.h"

#include <cerrno>
#include <cstring>
#include <utility>

std::string DefaultConfigPath()
{
    return FileNameBytes(UserSettingsPath());
}

bool ResolvePort(const PortOptions& options, BoardPort& port, std::ostream& err,
                 RemoteSettings* remote)
{
    const std::string path = options.config.empty() ? DefaultConfigPath() : options.config;
    // The window's own file may not exist yet; a file named on purpose must.
    // Only a regular file is read: opening a FIFO would wait for a writer.
    std::string text;
    const FileReadResult read = ReadFileBytes(path, &text);
    const int reason = errno;
    const bool absentDefault =
        options.config.empty() && read == FileReadResult::CannotOpen && reason == ENOENT;
    if (read != FileReadResult::Read && !absentDefault) {
        err << "lumidrop-cli: " << path << ": cannot be read: "
            << (read == FileReadResult::NotRegular ? "not a regular file" : std::strerror(reason))
            << "\n";
        return false;
    }
    Settings settings;
    ReadSettings(IniFile(FileNameFromBytes(path), ""), settings);
    if (remote)
        *remote = settings.remote;
    port = SettingsPort(settings);
    if (!options.port.empty())
        port.name = FileNameFromBytes(options.port);
    if (options.baud != 0)
        port.highSpeed = options.baud == 115200;
    // A speed the settings do not name is read all the same, as the window
    // reads it; the person is told which one the line runs at.
    if (options.baud == 0) {
        for (const ScenarioFinding& finding : CheckSettingsText(std::move(text)))
            err << "lumidrop-cli: warning: " << path << ":" << finding.line << ": ["
                << finding.section << "] " << finding.key << ": " << finding.what << "\n";
    }
    if (port.name.empty()) {
        err << "lumidrop-cli: no port: give --port or choose one in the settings of " << path
            << "\n";
        return false;
    }
    return true;
}
