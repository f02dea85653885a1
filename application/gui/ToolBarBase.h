#pragma once

// A tool bar of icon-only buttons whose actions carry rich tool tips; the header kind shows
// the action's text in bold above its description. Main thread.

#include <QKeySequence>
#include <QToolBar>

class ToolBarBase : public QToolBar {
    Q_OBJECT
public:
    explicit ToolBarBase(QWidget* parent);

    // member: a slot signature (SLOT(...)) connected to the action's triggered(), with receiver.
    QAction* addAction(QIcon const& icon, QObject const* receiver, char const* member, QString const& text,
                       QString const& toolTip = QString(), QString const& statusTip = QString(),
                       QKeySequence const& shortcut = QKeySequence());
    QAction* addActionWithHeader(QIcon const& icon, QObject const* receiver, char const* member, QString const& text,
                                 QString const& toolTip = QString(), QString const& statusTip = QString(),
                                 QKeySequence const& shortcut = QKeySequence());
    // An empty path means no icon.
    QAction* addAction(QString const& iconPath, QObject const* receiver, char const* member, QString const& text,
                       QString const& toolTip = QString(), QString const& statusTip = QString(),
                       QKeySequence const& shortcut = QKeySequence());
    QAction* addActionWithHeader(QString const& iconPath, QObject const* receiver, char const* member,
                                 QString const& text, QString const& toolTip = QString(),
                                 QString const& statusTip = QString(), QKeySequence const& shortcut = QKeySequence());

    using QToolBar::addAction;
};
