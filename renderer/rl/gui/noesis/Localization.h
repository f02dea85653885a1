#pragma once

// The UI text table: one text per key in the current language, read from "displayText.csv"
// (lines of key, comma, text; a text in double quotes may hold commas and doubled quotes; lines
// starting with '#' and empty lines are skipped). A key the table lacks reads "Missing String",
// with one warning per key; with missing keys asserted (`r_assertLocalization`) reading it
// throws instead. Render thread only.

#include "rl/gui/kit/BaseComponent.h"

#include "foundation/filesystem/FilesystemBase.h"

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
    // The installation's table ("displayText.csv" of the read-only UI folder, English), then the
    // one the application writes for the user's language into the writable localisation folder:
    // its texts take the place of the installation's, keys it lacks keep theirs.
    void loadInstalledAndWrittenTables(const FilesystemBase& filesystem);
    void set(const std::string& key, const std::string& value) { m_texts[key] = value; }
    // Whether a key the table lacks is a fault (std::logic_error naming the key) rather than read
    // as "Missing String".
    void setAssertMissing(bool on) noexcept { m_assertMissing = on; }

    const Noesis::String& getValue(const std::string& key) const;
    size_t size() const noexcept { return m_texts.size(); }

private:
    mutable std::map<std::string, Noesis::String> m_texts;
    bool m_assertMissing = false;
};

} // namespace vistrel::ui
