#pragma once

// The main window's help side panel, 312 pixels wide: the tab "General" (controls, toolbar,
// where to get help) and one tab per application mode ("Home Mode", "View Management"), of
// which only the mode in force is visible. The close button asks the main window to hide it.
// GUI thread.

#include <QWidget>

class QLabel;
class QPushButton;
class QTabWidget;

namespace Vistrel {

// Wraps the label's text in a paragraph of 130 % line height, every "{0}" replaced by the
// argument when one is given.
void fixText(QLabel* label, char const* argument);

class MainViewHelp : public QWidget {
    Q_OBJECT

public:
    explicit MainViewHelp(QWidget* parent);
    ~MainViewHelp() override;

    QTabWidget* tabs() const { return m_tabs; }
    QPushButton* closeButton() const { return m_close; }
    QLabel* paragraph(char const* objectName) const;

    // The addresses of the two help links.
    static char const* KnowledgeBaseLink();
    static char const* ForumLink();

public slots:
    void setModeHome();
    void setModeViewManagement();

signals:
    void closePanel();

private:
    QTabWidget* m_tabs = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace Vistrel
