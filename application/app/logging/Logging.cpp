#include "logging/Logging.h"

#include <QDateTime>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "logging/Console.h"

namespace Vistrel::App {

namespace {

// Information a person at the terminal needs below the terminal level: where the log is (the
// progress of the start and of captures shows in the application's own windows and stays in the log).
bool forTheTerminal(QString const& message)
{
    return message.startsWith(QLatin1String("Log path: "));
}

} // namespace

Logging& Logging::instance()
{
    static Logging logging;
    return logging;
}

void Logging::open(std::filesystem::path const& logFile, std::int32_t level, std::int32_t maxLineLength,
                   std::int32_t terminalLevel)
{
    std::lock_guard guard(m_mutex);
    m_level = level;
    m_maxLineLength = maxLineLength;
    m_terminalLevel = terminalLevel;
    m_file.close();
    m_file.clear();
    if (!logFile.empty()) {
        m_file.open(logFile, std::ios::out | std::ios::trunc | std::ios::binary);
    }
}

void Logging::removeOldLogFiles(std::filesystem::path const& current, std::size_t keep)
{
    std::error_code error;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> logs;
    for (auto const& entry : std::filesystem::directory_iterator(current.parent_path(), error)) {
        std::string const name = entry.path().filename().string();
        if (entry.path() != current && name.rfind("VistrelStudio_", 0) == 0 && entry.path().extension() == ".log"
            && entry.is_regular_file(error)) {
            logs.emplace_back(entry.last_write_time(error), entry.path());
        }
    }
    std::sort(logs.begin(), logs.end(), [](auto const& a, auto const& b) { return a.first > b.first; });
    for (std::size_t i = keep > 0 ? keep - 1 : 0; i < logs.size(); ++i) {
        std::filesystem::remove(logs[i].second, error);
    }
}

void Logging::setConsole(Console* console)
{
    std::lock_guard guard(m_mutex);
    m_console = console;
}

QString Logging::takePending()
{
    std::lock_guard guard(m_mutex);
    QString pending;
    pending.swap(m_pending);
    return pending;
}

int Logging::levelOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return 0;
    case QtInfoMsg:
        return 2;
    case QtWarningMsg:
        return 3;
    case QtCriticalMsg:
    case QtFatalMsg:
        return 5;
    }
    return 5;
}

char const* Logging::levelName(int level)
{
    static char const* const names[] = {"Trace", "Debug", "Information", "Warning", "Error", "Critical"};
    return level >= 0 && level < 6 ? names[level] : "Critical";
}

void Logging::messageHandler(QtMsgType type, QMessageLogContext const&, QString const& message)
{
    instance().write(type, message);
}

void Logging::write(QtMsgType type, QString const& message)
{
    QDateTime const now = QDateTime::currentDateTime();
    int const level = levelOf(type);
    std::lock_guard guard(m_mutex);
    if (level < m_level) {
        return;
    }
    Console* const console = m_console.data();
    if (console != nullptr && !console->isLogEnabled(type)) {
        return;
    }
    QString text = message;
    if (m_maxLineLength >= 0 && text.size() > m_maxLineLength) {
        text = text.left(m_maxLineLength) + QStringLiteral("...");
    }
    QString line = now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODateWithMs) + QStringLiteral("[")
                   + QString::fromLatin1(levelName(level)) + QStringLiteral("] ") + text;
    if (!line.endsWith(QLatin1Char('\n'))) {
        line += QLatin1Char('\n');
    }
    if (console != nullptr) {
        console->print(line, type);
    } else {
        m_pending += line;
    }
    QByteArray const utf8 = line.toUtf8();
    if (level >= m_terminalLevel || (level >= 2 && forTheTerminal(message))) {
        std::fputs("[QtApp] ", stdout);
        std::fwrite(utf8.constData(), 1, static_cast<std::size_t>(utf8.size()), stdout);
        std::fflush(stdout);
    }
    if (m_file.is_open()) {
        m_file.write(utf8.constData(), utf8.size());
        m_file.flush();
    }
}

} // namespace Vistrel::App
