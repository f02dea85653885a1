#pragma once

// Test aid: points XDG_DATA_HOME (the default writable root: log file, crash reports) at a
// fresh folder of the running test while it lives, so that tests running side by side do not
// see each other's files. Child processes started meanwhile inherit it.

#include "TempFolder.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace foundation_test {

class PrivateDataHome {
public:
    PrivateDataHome()
    {
        if (const char* previous = std::getenv("XDG_DATA_HOME")) {
            m_previous = previous;
        }
        setenv("XDG_DATA_HOME", m_folder.path().c_str(), 1);
    }
    ~PrivateDataHome()
    {
        if (m_previous) {
            setenv("XDG_DATA_HOME", m_previous->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
    }
    PrivateDataHome(const PrivateDataHome&) = delete;
    PrivateDataHome& operator=(const PrivateDataHome&) = delete;

    const std::filesystem::path& path() const { return m_folder.path(); }

private:
    TempFolder m_folder;
    std::optional<std::string> m_previous;
};

} // namespace foundation_test
