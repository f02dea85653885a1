#pragma once

// The UI text table: one text per key in the current language, read from "displayText.csv"
// (lines of key, comma, text; a text in double quotes may hold commas and doubled quotes; lines
// starting with '#' and empty lines are skipped). A key the table lacks reads "Missing String",
// with one warning per key. Render thread only.

#include "rl/gui/kit/BaseComponent.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vistrel::ui {

class Localization {
public:
    // Reads the table's text; answers the line of the first malformed row, or nothing.
    std::optional<size_t> load(std::string_view text);
    bool loadFile(const std::filesystem::path& file);
    void set(const std::string& key, const std::string& value) { m_texts[key] = value; }

    const Noesis::String& getValue(const std::string& key) const;
    size_t size() const noexcept { return m_texts.size(); }

private:
    mutable std::map<std::string, Noesis::String> m_texts;
};

} // namespace vistrel::ui
