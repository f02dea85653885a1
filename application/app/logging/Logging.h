#pragma once

// Where every log line of the application ends: the Qt message handler filters by level,
// shortens long messages, stamps them and writes them to the debug console (or keeps them for
// it), to the log file, and to standard output with the marker "[QtApp] " those a person at the
// terminal needs: from the terminal level up (warnings unless set otherwise), and the log file's
// path (the line starting "Log path: "). Lines of all threads are written one at a time.

#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace Vistrel::App {

class Console;

class Logging {
public:
    static Logging& instance();

    // Takes the level, the maximum line length and the terminal level from the environment, and
    // opens the log file (truncating it); a file that cannot be opened leaves only the console
    // and standard output.
    void open(std::filesystem::path const& logFile, std::int32_t level, std::int32_t maxLineLength,
              std::int32_t terminalLevel);
    // Keeps the log files of the newest `keep` starts beside `current` (files named
    // "VistrelStudio_*.log", the current one among them) and removes the older ones.
    static void removeOldLogFiles(std::filesystem::path const& current, std::size_t keep);
    void setConsole(Console* console);
    // The lines written while no console existed; emptied.
    QString takePending();

    static void messageHandler(QtMsgType type, QMessageLogContext const& context, QString const& message);

    // Log levels of Qt's message types: debug 0, information 2, warning 3, critical and fatal 5.
    static int levelOf(QtMsgType type);
    static char const* levelName(int level);

private:
    void write(QtMsgType type, QString const& message);

    std::mutex m_mutex;
    QPointer<Console> m_console;
    std::ofstream m_file;
    QString m_pending;
    std::int32_t m_level = 2;
    std::int32_t m_maxLineLength = 256;
    std::int32_t m_terminalLevel = 3;
};

} // namespace Vistrel::App
