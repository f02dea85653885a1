#include "panels/help/MainViewHelp.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "gui/Spoiler.h"
#include "panels/help/HelpControls.h"

#include <tuple>

namespace Vistrel {

namespace {

QLabel* Paragraph(QWidget* parent, char const* name, char const* text)
{
    auto* label = new QLabel(HelpTr(text), parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setOpenExternalLinks(true);
    return label;
}

// A scrolling tab page whose content is the given widgets, top to bottom.
QWidget* Page(QTabWidget* tabs, std::initializer_list<QWidget*> content)
{
    auto* scroll = new QScrollArea(tabs);
    scroll->setWidgetResizable(true);
    auto* inner = new QWidget(scroll);
    inner->setProperty("light", true);
    auto* layout = new QVBoxLayout(inner);
    for (QWidget* widget : content) {
        widget->setParent(inner);
        layout->addWidget(widget);
    }
    layout->addStretch(1);
    scroll->setWidget(inner);
    return scroll;
}

QString Link(char const* address, char const* words)
{
    return QString("<a href=\"%1\"><span style=\"text-decoration: underline; color:#FF7800;\">%2</span></a>")
        .arg(address, words);
}

} // namespace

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
{
    setObjectName("MainViewHelp");
    setFixedWidth(312);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_close = new QPushButton(this);
    m_close->setObjectName("closeButton");
    m_close->setFlat(true);
    m_close->setFixedSize(21, 21);
    layout->addWidget(m_close, 0, Qt::AlignRight);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);

    setStyleSheet(HelpKeyCapStyle());
    Spoiler* controls = MakeHelpControls(nullptr);
    controls->setOpened(true);
    auto* toolbar = new Spoiler(nullptr);
    toolbar->setText(HelpTr("Toolbar"));
    for (auto [heading, name, text] :
         {std::tuple{"Application Modes", "label_8",
                     "Changing the mode will open up a side panel providing contextual functionality."},
          std::tuple{"Toggles", "label_9",
                     "The toggle buttons are context sensitive. Some of them will be disabled in certain application "
                     "modes."},
          std::tuple{"Settings", "label_10",
                     "The settings allow you to change the preferences for the renderer window or for its currently "
                     "displayed image."}}) {
        HelpHeading(toolbar, heading);
        Paragraph(toolbar, name, text);
    }
    toolbar->setOpened(true);
    auto* help = new Spoiler(nullptr);
    help->setText(HelpTr("Get Help"));
    for (auto [heading, name, text] :
         {std::tuple{"Side Panel", "label_71",
                     "You can always enable the help by clicking on the upper right corner of the toolbar or with the "
                     "{0} key."},
          std::tuple{"Knowledge Base", "label_75", "Visit our {0} to learn more about Vistrel functions."},
          std::tuple{"Community", "label_73",
                     "Visit our {0} to get more information or to take advantage of the shared knowledge of power "
                     "users."}}) {
        HelpHeading(help, heading);
        Paragraph(help, name, text);
    }
    help->setOpened(true);
    m_tabs->addTab(Page(m_tabs, {controls, toolbar, help}), HelpTr("General"));
    m_tabs->addTab(Page(m_tabs, {HelpHeading(this, "Walk-through"),
                                 Paragraph(this, "label_76",
                                           "Collapse the toolbar with the arrow icon to present your project without "
                                           "distracting elements.")}),
                   HelpTr("Home Mode"));
    m_tabs->addTab(
        Page(m_tabs,
             {HelpHeading(this, "Mode Specific Controls"), MakeFavoriteViewKeys(), HelpHeading(this, "Create View"),
              Paragraph(this, "label_82",
                        "Use the \"Create View\" button to create a view that captures Vistrel's current camera "
                        "position and orientation."),
              HelpHeading(this, "Favorite Views"),
              Paragraph(this, "label_84",
                        "Favorite views can be selected all at once in the Batch Rendering dialog. They can also be "
                        "switched between in Exe Standalones."),
              HelpHeading(this, "Link Presets"),
              Paragraph(this, "label_86",
                        "Each view can be linked to a Preset from the Visual Settings window. This makes it easy to "
                        "reproduce a rendered image at a later date.")}),
        HelpTr("View Management"));
    m_tabs->setCurrentIndex(0);

    connect(m_close, &QPushButton::clicked, this, &MainViewHelp::closePanel);
    m_tabs->setTabVisible(1, false);
    m_tabs->setTabVisible(2, false);
    // The key's name is translated by itself.
    findChild<QLabel*>("labelSpace")->setText("<b>" + HelpTr("Space") + "</b>");
    std::string const forum = Link(ForumLink(), "forum").toStdString();
    std::string const knowledge = Link(KnowledgeBaseLink(), "knowledge base").toStdString();
    for (auto [name, argument] : {std::pair<char const*, char const*>{"label_8", nullptr},
                                  {"label_9", nullptr},
                                  {"label_10", nullptr},
                                  {"label_71", "[H]"},
                                  {"label_73", forum.c_str()},
                                  {"label_75", knowledge.c_str()},
                                  {"label_76", nullptr},
                                  {"label_82", nullptr},
                                  {"label_84", nullptr},
                                  {"label_86", nullptr}}) {
        fixText(paragraph(name), argument);
    }
}

MainViewHelp::~MainViewHelp() = default;

QLabel* MainViewHelp::paragraph(char const* objectName) const
{
    return findChild<QLabel*>(objectName);
}

void MainViewHelp::setModeHome()
{
    int const current = m_tabs->currentIndex();
    m_tabs->setTabVisible(1, true);
    m_tabs->setTabVisible(2, false);
    if (current != 0) {
        m_tabs->setCurrentIndex(1);
    }
}

void MainViewHelp::setModeViewManagement()
{
    int const current = m_tabs->currentIndex();
    m_tabs->setTabVisible(1, false);
    m_tabs->setTabVisible(2, true);
    if (current != 0) {
        m_tabs->setCurrentIndex(2);
    }
}

} // namespace Vistrel
