#pragma once

// The main window's help side panel, 312 pixels wide: the tab "General" (controls, toolbar,
// where to get help) and one tab per application mode ("Home Mode", "View Management"), of
// which only the mode in force is visible. Its form is `Ui_MainViewHelp`. The close button calls
// the parent's slot onHelpPanelClose(), which the main window offers. GUI thread.

#include <QWidget>

class QLabel;
class QPushButton;
class QTabWidget;
class Ui_MainViewHelp;

namespace Vistrel {

// Wraps the label's text in a paragraph of 130 % line height, every "{0}" replaced by the
// argument when one is given.
void fixText(QLabel* label, char const* argument);

class MainViewHelp : public QWidget {
    Q_OBJECT

public:
    explicit MainViewHelp(QWidget* parent);
    ~MainViewHelp() override;

    Ui_MainViewHelp* form() const noexcept { return m_ui; }
    QTabWidget* tabs() const;
    QPushButton* closeButton() const;
    QLabel* paragraph(char const* objectName) const;

    // The addresses of the two help links.
    static char const* KnowledgeBaseLink();
    static char const* ForumLink();

public slots:
    void setModeHome();
    void setModeViewManagement();

private:
    Ui_MainViewHelp* m_ui;
};

} // namespace Vistrel
