#pragma once

// The process environment service: folder names, logging and debugging switches read once from
// VISTREL_* variables, the web-service endpoints, the host's process identifier, and a small
// store of user settings kept in "settings.json" in the user's application data folder.

#include <cstdint>
#include <filesystem>

#include "services/Dependency.h"
#include "text/String.h"

namespace Vistrel {

class Environment {
public:
    enum Endpoints : std::int32_t {
        Production = 0,
        Sandbox = 1,
        Local = 2,
    };

    virtual ~Environment() = default;

    struct {
        String application = "VistrelApp";
        String company = "Vistrel";
    } folders;

    struct {
        bool openExternally = false;
        std::int32_t maxLineLength = 256;
        std::filesystem::path path;
        std::int32_t level = 2;
        // Lines of this level and above are also written to the terminal (standard output); the
        // rest goes to the log file only.
        std::int32_t terminalLevel = 3;
    } log;

    struct {
        bool enableTools = false;
        bool pauseOnStart = false;
        bool hideConsole = false;
        bool disableRenderer = false;
        std::int32_t modalDialogTimeoutMs = 0;
        String versionOverride;
    } debug;

    std::uint64_t hostProcessId = 0;
    Endpoints endpoints = Production;

    // log.path when set; otherwise, once, "VistrelStudio_<start time>_<pid>.log" in the log
    // folder (Path::UserLogFolder, created when missing).
    virtual std::filesystem::path logPath() = 0;
    // Reads "settings.json". A file that exists but cannot be used (broken, not an object,
    // properties that are not strings) gives an error line and is kept beside itself as
    // "settings.json.corrupt" before anything can overwrite it.
    virtual void loadSettings() = 0;
    // Writes the store back (other top-level members unchanged), beside the old file and
    // renamed over it.
    virtual void saveSettings() = 0;
    virtual void setValue(String const& key, String const& value) = 0;
    virtual String getValue(String const& key, String const& defaultValue) = 0;
};

// "Production", "Sandbox", "Local", or "???" for any other value.
String ToString(Environment::Endpoints endpoints);

// Reads the variables of the calling process now.
template <>
Dependency<Environment> Instantiate<Environment>();

} // namespace Vistrel
