#pragma once

// What the GUI tests share: pressing a button of the next modal box, a bound on every modal
// dialog (so a test whose press went astray fails instead of waiting), and the settings model.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <memory>

#include "CapturingLogger.h"
#include "MessageBoxPress.h"
#include "Utilities/Environment.h"
#include "services/Dependency.h"

namespace Vistrel::guitests {

// Presses the button choose picks in the next modal message box.
inline std::shared_ptr<QTimer> PressInNextBox(std::function<QAbstractButton*(QMessageBox&)> choose)
{
    return testsupport::PressInNextMessageBox(std::move(choose));
}

// Whether a line of the level holds the text.
inline bool Logged(testsupport::CapturingLogger const& logger, Log::Level level, std::string const& text)
{
    for (auto const& line : logger.lines()) {
        if (line.level == level && line.text.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Sets the environment's modal time-out while it lives.
class ModalTimeout {
public:
    explicit ModalTimeout(int milliseconds = 5000)
        : m_environment(Dependency<Environment>().lock(false))
        , m_previous(m_environment->debug.modalDialogTimeoutMs)
    {
        m_environment->debug.modalDialogTimeoutMs = milliseconds;
    }
    ~ModalTimeout() { m_environment->debug.modalDialogTimeoutMs = m_previous; }
    ModalTimeout(ModalTimeout const&) = delete;
    ModalTimeout& operator=(ModalTimeout const&) = delete;

private:
    std::shared_ptr<Environment> m_environment;
    int m_previous;
};

} // namespace Vistrel::guitests
