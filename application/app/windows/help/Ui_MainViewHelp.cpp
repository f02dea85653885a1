/*
 * Creates the help panel's widgets: a header strip above a tab widget with three pages. setupUi
 * makes the outer layout first, then the header and the tab widget, and the page methods append to
 * that in an order that fixes the tab indices. The form's own labels stay empty while building;
 * retranslateUi fills them at the end, when they all exist. The helpers in the unnamed namespace
 * create the repeated pieces, and two of them also return widgets through reference parameters,
 * which land in the form's members. Ownership lies in Qt's parent chain below the panel.
 */
#include "windows/help/Ui_MainViewHelp.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>

#include "gui/Spoiler.h"
#include "windows/help/HelpControls.h"

namespace {

// QWidget's default maximum size, which amounts to no limit.
constexpr int Unbounded = 16777215;

// Hands the same widget back so that the call can wrap its creation. The property is set while the
// panel is being built, before style sheet selectors are matched for the first display.
QWidget* Light(QWidget* widget)
{
    widget->setProperty("light", true);
    return widget;
}

// The text comes later from retranslateUi. With plain text, tags in a translation would be shown
// literally.
QLabel* Heading(QWidget* parent, char const* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Rich text is needed because fixText later wraps the text in a paragraph tag and may insert a
// link. With links true a click opens the address in the system's browser; otherwise the label
// would only emit linkActivated. The object name is what MainViewHelp::paragraph searches for.
QLabel* Paragraph(QWidget* parent, char const* name, bool links = false)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setOpenExternalLinks(links);
    return label;
}

// A heading that stands alone in a horizontal layout 8 pixels below what is above it.
QLabel* LowerHeading(QWidget* parent, QVBoxLayout* into, char const* name)
{
    auto* alone = new QHBoxLayout;
    // The -1 sides are unset margins, which count as 0 once this layout is nested in the other.
    alone->setContentsMargins(-1, 8, -1, -1);
    QLabel* heading = Heading(parent, name);
    alone->addWidget(heading);
    into->addLayout(alone);
    return heading;
}

// A light page holding, alone, a frameless scroll area whose light content is resized with it.
QScrollArea* ScrollingPage(QWidget* page, QVBoxLayout* pageLayout, char const* name, QWidget*& contents,
                           char const* contentsName)
{
    Light(page);
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QLatin1String(name));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFrameShadow(QFrame::Plain);
    scroll->setLineWidth(0);
    // The content follows the viewport's width, so that wrapped paragraphs grow in height rather
    // than run out sideways.
    scroll->setWidgetResizable(true);
    // Created without a parent: setWidget gives it to the scroll area, which then owns it.
    contents = Light(new QWidget());
    contents->setObjectName(QLatin1String(contentsName));
    scroll->setWidget(contents);
    pageLayout->addWidget(scroll);
    return scroll;
}

// The caller receives the section empty, fills the container through its layout and then adds the
// section to the page itself. Both reference parameters are written before the return, so the
// members passed in need no earlier value.
Vistrel::Spoiler* Section(QWidget* parent, char const* name, QWidget*& container, char const* containerName,
                          QVBoxLayout*& layout, char const* layoutName)
{
    auto* section = new Vistrel::Spoiler(parent);
    section->setObjectName(QLatin1String(name));
    section->setStyleSheet(QStringLiteral("QPushButton { padding: 0px 0 0px 17px; margin: 0 0 0 6px; }"));
    container = new QWidget(section);
    container->setObjectName(QLatin1String(containerName));
    layout = new QVBoxLayout(container);
    layout->setObjectName(QLatin1String(layoutName));
    layout->setSpacing(0);
    // This layout sits directly on a widget, so -1 takes the style's default margin here, unlike
    // in a nested layout. Only the left indent of 23 is fixed.
    layout->setContentsMargins(23, -1, -1, -1);
    return section;
}

} // namespace

// The order counts: setupHeader needs verticalLayout_2, the three page methods need tabWidget, and
// retranslateUi needs the labels and pages of all of them. It is to run once per panel, since a
// widget takes only one layout.
void Ui_MainViewHelp::setupUi(QWidget* panel)
{
    if (panel->objectName().isEmpty()) {
        panel->setObjectName(QStringLiteral("MainViewHelp"));
    }
    // Equal minimum and maximum fix the width at 312, while the height stays free.
    panel->setMinimumSize(312, 0);
    panel->setMaximumSize(312, Unbounded);
    panel->setFocusPolicy(Qt::ClickFocus);
    verticalLayout_2 = new QVBoxLayout(panel);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    setupHeader(panel);

    widget_2 = new QWidget(panel);
    widget_2->setObjectName(QStringLiteral("widget_2"));
    verticalLayout_8 = new QVBoxLayout(widget_2);
    verticalLayout_8->setObjectName(QStringLiteral("verticalLayout_8"));
    verticalLayout_8->setSpacing(0);
    verticalLayout_8->setContentsMargins(4, 0, 4, 4);
    fixMacOsTopSpace = new QWidget(widget_2);
    fixMacOsTopSpace->setObjectName(QStringLiteral("fixMacOsTopSpace"));
    fixMacOsTopSpace->setMinimumSize(0, 4);
    verticalLayout_8->addWidget(fixMacOsTopSpace);
    tabWidget = new QTabWidget(widget_2);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    Light(tabWidget);
    verticalLayout_8->addWidget(tabWidget);
    verticalLayout_2->addWidget(widget_2);

    // The order gives the tabs their indices: General 0, Home Mode 1, View Management 2.
    // MainViewHelp shows, hides and selects them by these numbers, so a page put in between would
    // shift them.
    setupGeneral();
    setupHome();
    setupViewManagement();

    retranslateUi(panel);
    tabWidget->setCurrentIndex(0);
    // Matches slots of the panel named on_object_signal with children of that object name, so it
    // has to follow the creation and naming of the widgets.
    QMetaObject::connectSlotsByName(panel);
}

void Ui_MainViewHelp::setupHeader(QWidget* panel)
{
    widget = Light(new QWidget(panel));
    widget->setObjectName(QStringLiteral("widget"));
    widget->setMinimumSize(0, 40);
    horizontalLayout_41 = new QHBoxLayout(widget);
    horizontalLayout_41->setObjectName(QStringLiteral("horizontalLayout_41"));
    horizontalLayout_41->setSpacing(0);
    horizontalLayout_41->setContentsMargins(6, 5, 9, 4);
    // Pairs the address of each member with its object name. The order of the pairs is the order
    // in the header, title before titlePostfix.
    for (auto [label, name] : {std::pair{&title, "title"}, std::pair{&titlePostfix, "titlePostfix"}}) {
        *label = new QLabel(widget);
        (*label)->setObjectName(QLatin1String(name));
        (*label)->setTextFormat(Qt::PlainText);
        (*label)->setLineWidth(0);
        horizontalLayout_41->addWidget(*label);
    }
    // Takes up the free width, which pushes the close button to the far edge.
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_41->addItem(horizontalSpacer);
    close = new QPushButton(widget);
    close->setObjectName(QStringLiteral("close"));
    close->setFlat(true);
    // The rules match only a flat button, so these pictures depend on the setFlat call above.
    close->setStyleSheet(
        QStringLiteral("QPushButton:flat { image: url(:/Resources/icons/close.svg); }\n"
                       "QPushButton:flat:hover { image: url(:/Resources/icons/closeActive.svg); }\n"
                       "QPushButton:flat:pressed { image: url(:/Resources/icons/closePressed.svg); }\n"));
    horizontalLayout_41->addWidget(close);
    verticalLayout_2->addWidget(widget);
}

void Ui_MainViewHelp::setupGeneral()
{
    tabGeneral = new QWidget();
    tabGeneral->setObjectName(QStringLiteral("tabGeneral"));
    verticalLayout_3 = new QVBoxLayout(tabGeneral);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(0);
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    scrollArea =
        ScrollingPage(tabGeneral, verticalLayout_3, "scrollArea", scrollAreaWidgetContents, "scrollAreaWidgetContents");
    verticalLayout = new QVBoxLayout(scrollAreaWidgetContents);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(2, 0, 0, 0);

    spoiler = Section(scrollAreaWidgetContents, "spoiler", container, "container", containerLayout, "containerLayout");
    spoiler->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    QPalette white = spoiler->palette();
    // All three groups are set, so that the section's palette stays white when the window loses
    // focus or is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        white.setColor(group, QPalette::Base, Qt::white);
        white.setColor(group, QPalette::Window, Qt::white);
    }
    spoiler->setPalette(white);
    // AddHelpControls fills the container and names both widgets itself. labelSpace is kept
    // because retranslateUi sets its text.
    Vistrel::HelpControls const controls = Vistrel::AddHelpControls(container, containerLayout);
    labelSpace = controls.labelSpace;
    line = controls.line;
    verticalLayout->addWidget(spoiler);

    spoiler_2 = Section(scrollAreaWidgetContents, "spoiler_2", container_2, "container_2", containerLayout_2,
                        "containerLayout_2");
    labelApplicationModes = Heading(container_2, "labelApplicationModes");
    containerLayout_2->addWidget(labelApplicationModes);
    label_8 = Paragraph(container_2, "label_8");
    containerLayout_2->addWidget(label_8);
    labelToggles = LowerHeading(container_2, containerLayout_2, "labelToggles");
    label_9 = Paragraph(container_2, "label_9");
    containerLayout_2->addWidget(label_9);
    labelSettings = LowerHeading(container_2, containerLayout_2, "labelSettings");
    label_10 = Paragraph(container_2, "label_10");
    containerLayout_2->addWidget(label_10);
    verticalLayout->addWidget(spoiler_2);

    spoiler_3 = Section(scrollAreaWidgetContents, "spoiler_3", container_3, "container_3", containerLayout_3,
                        "containerLayout_3");
    labelSidePanel = Heading(container_3, "labelSidePanel");
    containerLayout_3->addWidget(labelSidePanel);
    label_71 = Paragraph(container_3, "label_71");
    containerLayout_3->addWidget(label_71);
    labelKnowledgeBase = LowerHeading(container_3, containerLayout_3, "labelKnowledgeBase");
    // This paragraph and label_73 receive a link from fixText, hence the true.
    label_75 = Paragraph(container_3, "label_75", true);
    containerLayout_3->addWidget(label_75);
    labelCommunity = LowerHeading(container_3, containerLayout_3, "labelCommunity");
    label_73 = Paragraph(container_3, "label_73", true);
    containerLayout_3->addWidget(label_73);
    verticalLayout->addWidget(spoiler_3);

    // addTab makes the page a child of the tab widget; the empty title is filled by retranslateUi.
    tabWidget->addTab(tabGeneral, QString());
}

void Ui_MainViewHelp::setupHome()
{
    tabHome = new QWidget();
    tabHome->setObjectName(QStringLiteral("tabHome"));
    verticalLayout_4 = new QVBoxLayout(tabHome);
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    verticalLayout_4->setContentsMargins(0, 0, 0, 0);
    scrollArea_2 = ScrollingPage(tabHome, verticalLayout_4, "scrollArea_2", scrollAreaWidgetContents_2,
                                 "scrollAreaWidgetContents_2");
    verticalLayout_6 = new QVBoxLayout(scrollAreaWidgetContents_2);
    verticalLayout_6->setObjectName(QStringLiteral("verticalLayout_6"));
    verticalLayout_6->setContentsMargins(8, 4, 8, 4);
    labelWalkThrough = Heading(scrollAreaWidgetContents_2, "labelWalkThrough");
    verticalLayout_6->addWidget(labelWalkThrough);
    label_76 = Paragraph(scrollAreaWidgetContents_2, "label_76");
    verticalLayout_6->addWidget(label_76);
    // Absorbs the spare height so that the text stays at the top of the page. The layout takes
    // ownership of the spacer.
    verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout_6->addItem(verticalSpacer);
    tabWidget->addTab(tabHome, QString());
}

void Ui_MainViewHelp::setupViewManagement()
{
    tabViewManagement = new QWidget();
    tabViewManagement->setObjectName(QStringLiteral("tabViewManagement"));
    verticalLayout_41 = new QVBoxLayout(tabViewManagement);
    verticalLayout_41->setObjectName(QStringLiteral("verticalLayout_41"));
    // Here the margins lie outside the scroll area and the layout inside has none; the Home page
    // does the reverse.
    verticalLayout_41->setContentsMargins(11, 13, 28, 8);
    scrollArea_3 = ScrollingPage(tabViewManagement, verticalLayout_41, "scrollArea_3", scrollAreaWidgetContents_3,
                                 "scrollAreaWidgetContents_3");
    verticalLayout_7 = new QVBoxLayout(scrollAreaWidgetContents_3);
    verticalLayout_7->setObjectName(QStringLiteral("verticalLayout_7"));
    verticalLayout_7->setSpacing(0);
    verticalLayout_7->setContentsMargins(0, 0, 0, 0);
    QWidget* const contents = scrollAreaWidgetContents_3;
    labelModeSpecificControls = Heading(contents, "labelModeSpecificControls");
    verticalLayout_7->addWidget(labelModeSpecificControls);
    // These labels are not members of the form, so retranslateUi leaves them as they were
    // translated at this point.
    Vistrel::AddFavoriteViewKeys(verticalLayout_7);
    labelCreateView = Heading(contents, "labelCreateView");
    // The label's own margins, taken as they are: -1 reaches a pixel outwards.
    labelCreateView->setContentsMargins(-1, 18, -1, -1);
    verticalLayout_7->addWidget(labelCreateView);
    label_82 = Paragraph(contents, "label_82");
    verticalLayout_7->addWidget(label_82);
    labelFavoriteViews = Heading(contents, "labelFavoriteViews");
    labelFavoriteViews->setContentsMargins(-1, 10, -1, -1);
    verticalLayout_7->addWidget(labelFavoriteViews);
    label_84 = Paragraph(contents, "label_84");
    verticalLayout_7->addWidget(label_84);
    labelLinkPresets = Heading(contents, "labelLinkPresets");
    labelLinkPresets->setContentsMargins(-1, 10, -1, -1);
    verticalLayout_7->addWidget(labelLinkPresets);
    label_86 = Paragraph(contents, "label_86");
    verticalLayout_7->addWidget(label_86);
    verticalSpacer_2 = new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout_7->addItem(verticalSpacer_2);
    tabWidget->addTab(tabViewManagement, QString());
}

// Sets the bare texts: after this call the {0} marks are back and the paragraph tags of fixText
// are gone, so fixText has to run after it. The constructor of MainViewHelp does so once setupUi
// has returned.
void Ui_MainViewHelp::retranslateUi(QWidget* /*panel*/)
{
    // The same context as in HelpTr, so the panel's texts share one set of translations.
    auto const text = [](char const* source) { return QCoreApplication::translate("MainViewHelp", source); };
    title->setText(text("Help"));
    titlePostfix->setText(text("[H]"));
    close->setText(QString());
    spoiler->setText(text("Controls"));
    // A first value: MainViewHelp's constructor replaces it with the separately translated key
    // name.
    labelSpace->setText(text("<b>Space</b>"));
    spoiler_2->setText(text("Toolbar"));
    labelApplicationModes->setText(text("Application Modes"));
    label_8->setText(text("Changing the mode will open up a side panel providing contextual functionality."));
    labelToggles->setText(text("Toggles"));
    label_9->setText(text("The toggle buttons are context sensitive. Some of them will be disabled in certain "
                          "application modes."));
    labelSettings->setText(text("Settings"));
    label_10->setText(text("The settings allow you to change the preferences for the renderer window or for its "
                           "currently displayed image."));
    spoiler_3->setText(text("Get Help"));
    labelSidePanel->setText(text("Side Panel"));
    // The {0} mark becomes [H] in MainViewHelp's constructor. A translation has to keep the mark
    // as it stands, or the key is not inserted.
    label_71->setText(text("You can always enable the help by clicking on the upper right corner of the toolbar or "
                           "with the {0} key."));
    labelKnowledgeBase->setText(text("Knowledge Base"));
    label_75->setText(text("Visit our {0} to learn more about Vistrel functions."));
    labelCommunity->setText(text("Community"));
    label_73->setText(text("Visit our {0} to get more information or to take advantage of the shared knowledge of "
                           "power users."));
    // The index is looked up from the page, so the titles would stay right even if the tab order
    // changed.
    tabWidget->setTabText(tabWidget->indexOf(tabGeneral), text("General"));
    labelWalkThrough->setText(text("Walk-through"));
    label_76->setText(
        text("Collapse the toolbar with the arrow icon to present your project without distracting elements."));
    tabWidget->setTabText(tabWidget->indexOf(tabHome), text("Home Mode"));
    labelModeSpecificControls->setText(text("Mode Specific Controls"));
    labelCreateView->setText(text("Create View"));
    label_82->setText(text("Use the \"Create View\" button to create a view that captures Vistrel's current camera "
                           "position and orientation."));
    labelFavoriteViews->setText(text("Favorite Views"));
    label_84->setText(text("Favorite views can be selected all at once in the Batch Rendering dialog. They can also be "
                           "switched between in Exe Standalones."));
    labelLinkPresets->setText(text("Link Presets"));
    label_86->setText(text("Each view can be linked to a Preset from the Visual Settings window. This makes it easy "
                           "to reproduce a rendered image at a later date."));
    tabWidget->setTabText(tabWidget->indexOf(tabViewManagement), text("View Management"));
}
