/*
 * Creates actions from plain arguments, setting only the attributes that were given. The path
 * methods turn the path into an icon and the header methods build a rich tool tip; these calls end
 * in the addAction that takes a QIcon, which creates, connects and appends the action.
 */
#include "ToolBarBase.h"

#include <QAction>

ToolBarBase::ToolBarBase(QWidget* parent)
    : QToolBar(parent)
{
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

QAction* ToolBarBase::addAction(QIcon const& icon, QObject const* receiver, char const* member, QString const& text,
                                QString const& toolTip, QString const& statusTip, QKeySequence const& shortcut)
{
    auto* action = new QAction(text, this);
    if (!icon.isNull()) {
        action->setIcon(icon);
    }
    if (!statusTip.isEmpty()) {
        action->setStatusTip(statusTip);
    }
    if (!toolTip.isEmpty()) {
        action->setToolTip(toolTip);
    }
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
    }
    // With either one null the action is returned unconnected. The slot is a string, so a wrong
    // signature shows up as a warning at run time, not at compile time.
    if (receiver != nullptr && member != nullptr) {
        connect(action, SIGNAL(triggered()), receiver, member);
    }
    // Adding does not transfer ownership; the bar deletes the action as its parent.
    QToolBar::addAction(action);
    return action;
}

QAction* ToolBarBase::addActionWithHeader(QIcon const& icon, QObject const* receiver, char const* member,
                                          QString const& text, QString const& toolTip, QString const& statusTip,
                                          QKeySequence const& shortcut)
{
    // Even without a description the tool tip is not empty, so addAction sets it.
    return addAction(icon, receiver, member, text, QStringLiteral("<b>") + text + QStringLiteral("</b><br/>") + toolTip,
                     statusTip, shortcut);
}

QAction* ToolBarBase::addAction(QString const& iconPath, QObject const* receiver, char const* member,
                                QString const& text, QString const& toolTip, QString const& statusTip,
                                QKeySequence const& shortcut)
{
    // Passing a QIcon selects the other overload, so this does not call itself.
    return addAction(iconPath.isEmpty() ? QIcon() : QIcon(iconPath), receiver, member, text, toolTip, statusTip,
                     shortcut);
}

QAction* ToolBarBase::addActionWithHeader(QString const& iconPath, QObject const* receiver, char const* member,
                                          QString const& text, QString const& toolTip, QString const& statusTip,
                                          QKeySequence const& shortcut)
{
    return addActionWithHeader(iconPath.isEmpty() ? QIcon() : QIcon(iconPath), receiver, member, text, toolTip,
                               statusTip, shortcut);
}

#include "moc_ToolBarBase.cpp"
