#pragma once

// The main view's caption: the current document's name, and while its model loads that it is
// loading. "House - Vistrel", "House (loading ...) - Vistrel"; "Vistrel" and
// "Loading ... - Vistrel" while no document is known. Main thread only.

#include <QString>

#include <string>

class WindowCaption {
public:
    void setDocument(std::string const& name) { m_document = QString::fromStdString(name); }
    void setLoading(bool loading) noexcept { m_loading = loading; }
    QString text() const;

private:
    QString m_document;
    bool m_loading = false;
};
