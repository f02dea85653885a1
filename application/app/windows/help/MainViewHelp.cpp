/*
 * Turns the built form into the working panel and switches its tabs by application mode. The
 * constructor lets setupUi create the widgets and set the translated texts, and only then runs
 * fixText, since that rewrites what a label already holds. The mode tabs start hidden; the two
 * setMode slots show one and hide the other by the fixed positions 1 and 2 of the form's tabs.
 */
#include "windows/help/MainViewHelp.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "windows/help/HelpControls.h"
#include "windows/help/Ui_MainViewHelp.h"

#include <string>
#include <utility>

namespace Vistrel {

namespace {

QString Link(char const* address, char const* words)
{
    return QString("<a href=\"%1\"><span style=\"text-decoration: underline; color:#FF7800;\">%2</span></a>")
        .arg(address, words);
}

} // namespace

// Works on the current text, so a second call on the same label would wrap it again. The argument
// goes in as markup, which lets a link through.
void fixText(QLabel* label, char const* argument)
{
    QString text = label->text();
    if (argument != nullptr) {
        text.replace("{0}", QString::fromUtf8(argument), Qt::CaseSensitive);
    }
    label->setText("<p style=\"line-height: 130%\">" + text + "</p>");
}

char const* MainViewHelp::KnowledgeBaseLink()
{
    return "https://www.vistrel.com/knowledge-base/";
}

char const* MainViewHelp::ForumLink()
{
    return "https://forum.vistrel.com/";
}

MainViewHelp::MainViewHelp(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui_MainViewHelp)
{
    m_ui->setupUi(this);
    setStyleSheet(HelpKeyCapStyle());
    // The parent hides the panel and clears its help toggle.
    if (parent != nullptr && parent->metaObject()->indexOfSlot("onHelpPanelClose()") >= 0) {
        connect(m_ui->close, SIGNAL(clicked(bool)), parent, SLOT(onHelpPanelClose()));
    }
    m_ui->tabWidget->setTabVisible(1, false);
    m_ui->tabWidget->setTabVisible(2, false);
    // The key's name is translated by itself.
    m_ui->labelSpace->setText("<b>" + HelpTr("Space") + "</b>");
    // These strings keep the bytes alive while the loop uses their c_str() pointers.
    std::string const forum = Link(ForumLink(), "forum").toStdString();
    std::string const knowledge = Link(KnowledgeBaseLink(), "knowledge base").toStdString();
    for (auto [label, argument] : {std::pair<QLabel*, char const*>{m_ui->label_8, nullptr},
                                   {m_ui->label_9, nullptr},
                                   {m_ui->label_10, nullptr},
                                   {m_ui->label_71, "[H]"},
                                   {m_ui->label_73, forum.c_str()},
                                   {m_ui->label_75, knowledge.c_str()},
                                   {m_ui->label_76, nullptr},
                                   {m_ui->label_82, nullptr},
                                   {m_ui->label_84, nullptr},
                                   {m_ui->label_86, nullptr}}) {
        fixText(label, argument);
    }
}

MainViewHelp::~MainViewHelp()
{
    // The widgets are children of the panel and are destroyed by QWidget; the form only points to
    // them.
    delete m_ui;
}

QTabWidget* MainViewHelp::tabs() const
{
    return m_ui->tabWidget;
}

QPushButton* MainViewHelp::closeButton() const
{
    return m_ui->close;
}

// Null when no label below the panel has that name.
QLabel* MainViewHelp::paragraph(char const* objectName) const
{
    return findChild<QLabel*>(objectName);
}

void MainViewHelp::setModeHome()
{
    // Read before any tab is hidden, because hiding the current tab makes Qt select another. From
    // View Management (2) the panel goes to 1; from General (0) it stays.
    int const current = m_ui->tabWidget->currentIndex();
    m_ui->tabWidget->setTabVisible(1, true);
    m_ui->tabWidget->setTabVisible(2, false);
    if (current != 0) {
        m_ui->tabWidget->setCurrentIndex(1);
    }
}

void MainViewHelp::setModeViewManagement()
{
    int const current = m_ui->tabWidget->currentIndex();
    m_ui->tabWidget->setTabVisible(1, false);
    m_ui->tabWidget->setTabVisible(2, true);
    if (current != 0) {
        m_ui->tabWidget->setCurrentIndex(2);
    }
}

} // namespace Vistrel

#include "moc_MainViewHelp.cpp"
