#pragma once

// Helpers of the tests of the core services (the application's compiled share of the core).

#include <ostream>

#include <QApplication>

#include "text/String.h"

namespace Vistrel {

// Texts print as texts in test failures.
inline void PrintTo(String const& text, std::ostream* stream)
{
    *stream << '"' << static_cast<std::string const&>(text) << '"';
}

namespace testsupport {

// A widgets application object for one test (offscreen platform).
class GuiApplication {
public:
    GuiApplication()
        : m_application(m_argc, m_argv)
    {
    }

    QApplication& get() { return m_application; }

private:
    int m_argc = 1;
    char m_name[16] = "tests";
    char* m_argv[2] = {m_name, nullptr};
    QApplication m_application;
};

} // namespace testsupport
} // namespace Vistrel

#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include "MessageBoxPress.h"
#include "Utilities/Environment.h"

namespace Vistrel::testsupport {

// Bounds every modal box of the test: one left open is accepted after the time-out, so a test
// whose press went astray fails instead of waiting.
class ModalTimeout {
public:
    explicit ModalTimeout(int milliseconds = 10000)
        : m_environment(Dependency<Environment>().lock(false))
    {
        m_previous = m_environment->debug.modalDialogTimeoutMs;
        m_environment->debug.modalDialogTimeoutMs = milliseconds;
    }
    ~ModalTimeout() { m_environment->debug.modalDialogTimeoutMs = m_previous; }

    void set(int milliseconds) { m_environment->debug.modalDialogTimeoutMs = milliseconds; }

private:
    std::shared_ptr<Environment> m_environment;
    int m_previous = 0;
};

// The button of the box with that text, or null.
inline QAbstractButton* ButtonWithText(QMessageBox& box, QString const& text)
{
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

} // namespace Vistrel::testsupport
