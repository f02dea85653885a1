#include "rl/gui/noesis/Localization.h"

#include "foundation/log/Logging.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vistrel::ui {

namespace {
// The text of a table cell: plain, or quoted with doubled quotes inside; false when a quote
// does not close.
bool readCell(std::string_view cell, std::string& text)
{
    if (cell.empty() || cell.front() != '"') {
        text = std::string(cell);
        return true;
    }
    text.clear();
    for (size_t i = 1; i < cell.size(); ++i) {
        if (cell[i] == '"') {
            if (i + 1 < cell.size() && cell[i + 1] == '"') {
                text += '"';
                ++i;
            } else {
                return i + 1 == cell.size();
            }
        } else {
            text += cell[i];
        }
    }
    return false;
}
} // namespace

std::optional<size_t> Localization::load(std::string_view text)
{
    std::istringstream lines{std::string(text)};
    std::string line;
    size_t number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Comments, empty lines and the header line the application writes ("key,text").
        if (line.empty() || line.front() == '#' || (number == 1 && line == "key,text")) {
            continue;
        }
        const size_t comma = line.find(',');
        std::string value;
        if (comma == std::string::npos || comma == 0 || !readCell(std::string_view(line).substr(comma + 1), value)) {
            return number;
        }
        m_texts[line.substr(0, comma)] = value;
    }
    return std::nullopt;
}

void Localization::loadInstalledAndWrittenTables(const FilesystemBase& filesystem)
{
    constexpr const char* TableName = "displayText.csv";
    loadFile(filesystem.getDirectory(FileType::UI, DirType::ReadOnly) / TableName);
    const std::filesystem::path written =
        filesystem.getDirectory(FileType::Localization, DirType::Writable) / TableName;
    std::error_code error;
    if (std::filesystem::exists(written, error)) {
        loadFile(written);
    }
}

bool Localization::loadFile(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        PLOG_WARNING << "Unable to open the UI text table " << file.string();
        return false;
    }
    std::ostringstream content;
    content << stream.rdbuf();
    if (const std::optional<size_t> bad = load(content.str())) {
        PLOG_WARNING << "The UI text table " << file.string() << " has a malformed line " << *bad
                     << "; the lines after it are not read";
        return false;
    }
    return true;
}

const Noesis::String& Localization::getValue(const std::string& key) const
{
    const auto it = m_texts.find(key);
    if (it != m_texts.end()) {
        return it->second;
    }
    if (m_assertMissing) {
        throw std::logic_error("Localization string does not exist: " + key);
    }
    PLOG_WARNING << "Unable to find translation for key " << key;
    return m_texts.emplace(key, "Missing String").first->second;
}

} // namespace vistrel::ui
