#pragma once

// The form of the help side panel: the header with the title and the close button, and the tab
// widget with the pages "General" (the sections Controls, Toolbar and Get Help), "Home Mode" and
// "View Management". Each member is the widget or layout of its object name. Built by hand;
// texts are translated in the context "MainViewHelp".

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpacerItem;
class QTabWidget;
class QVBoxLayout;
class QWidget;

namespace Vistrel {
class Spoiler;
}

class Ui_MainViewHelp {
public:
    // Builds the tree on the panel, sets its texts and makes the first tab current.
    void setupUi(QWidget* panel);
    void retranslateUi(QWidget* panel);

private:
    void setupHeader(QWidget* panel);
    void setupGeneral();
    void setupHome();
    void setupViewManagement();

public:
    QVBoxLayout* verticalLayout_2;
    QWidget* widget;
    QHBoxLayout* horizontalLayout_41;
    QLabel* title;
    QLabel* titlePostfix;
    QSpacerItem* horizontalSpacer;
    QPushButton* close;
    QWidget* widget_2;
    QVBoxLayout* verticalLayout_8;
    QWidget* fixMacOsTopSpace;
    QTabWidget* tabWidget;

    QWidget* tabGeneral;
    QVBoxLayout* verticalLayout_3;
    QScrollArea* scrollArea;
    QWidget* scrollAreaWidgetContents;
    QVBoxLayout* verticalLayout;
    Vistrel::Spoiler* spoiler;
    QWidget* container;
    QVBoxLayout* containerLayout;
    QLabel* labelSpace;
    QFrame* line;
    Vistrel::Spoiler* spoiler_2;
    QWidget* container_2;
    QVBoxLayout* containerLayout_2;
    QLabel* labelApplicationModes;
    QLabel* label_8;
    QLabel* labelToggles;
    QLabel* label_9;
    QLabel* labelSettings;
    QLabel* label_10;
    Vistrel::Spoiler* spoiler_3;
    QWidget* container_3;
    QVBoxLayout* containerLayout_3;
    QLabel* labelSidePanel;
    QLabel* label_71;
    QLabel* labelKnowledgeBase;
    QLabel* label_75;
    QLabel* labelCommunity;
    QLabel* label_73;

    QWidget* tabHome;
    QVBoxLayout* verticalLayout_4;
    QScrollArea* scrollArea_2;
    QWidget* scrollAreaWidgetContents_2;
    QVBoxLayout* verticalLayout_6;
    QLabel* labelWalkThrough;
    QLabel* label_76;
    QSpacerItem* verticalSpacer;

    QWidget* tabViewManagement;
    QVBoxLayout* verticalLayout_41;
    QScrollArea* scrollArea_3;
    QWidget* scrollAreaWidgetContents_3;
    QVBoxLayout* verticalLayout_7;
    QLabel* labelModeSpecificControls;
    QLabel* labelCreateView;
    QLabel* label_82;
    QLabel* labelFavoriteViews;
    QLabel* label_84;
    QLabel* labelLinkPresets;
    QLabel* label_86;
    QSpacerItem* verticalSpacer_2;
};
