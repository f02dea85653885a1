#include "Selection.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QToolButton>

int Selection::m_viewButtonWidth = 0;

Selection::Selection(QMenu* menu, QIcon icon, QIcon hoverIcon, QIcon const& arrowIcon, QWidget* parent)
    : Widget<QToolBar>(parent)
    , m_icon(std::move(icon))
    , m_viewButton(new QToolButton(this))
{
    setProperty("class", QStringLiteral("selectionToolButtonBar"));
    m_viewButton->setObjectName(QStringLiteral("SelectionDropDownViewButton"));
    setIconSize(QSize(28, 28));
    m_viewButtonWidth = m_viewButton->sizeHint().width() - 4;
    if (!m_icon.isNull()) {
        m_viewButton->setIcon(m_icon);
        m_hoverIcon = std::move(hoverIcon);
    }
    QAction* action = menu->defaultAction();
    if (action == nullptr && !menu->actions().isEmpty()) {
        action = menu->actions().first();
    }
    if (action != nullptr) {
        m_viewButton->setDefaultAction(action);
        if (!m_icon.isNull()) {
            m_viewButton->setIcon(m_icon);
        }
        setActiveAction(*action);
    }
    addWidget(m_viewButton);
    auto* arrow = new QToolButton(this);
    arrow->setStyleSheet(
        QStringLiteral("QToolButton { max-width: %1px; padding: 0; } QToolButton:pressed { padding: 0; }").arg(12));
    arrow->setIcon(arrowIcon);
    arrow->setMenu(menu);
    arrow->setPopupMode(QToolButton::InstantPopup);
    setStyleSheet(QStringLiteral("spacing:0;"));
    addWidget(arrow);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    onHoverChanged([this](bool hovered) { onHover(hovered); });
    menu->setToolTipsVisible(true);
}

void Selection::setActiveAction(QAction const& action)
{
    m_viewButton->setToolTip(QStringLiteral("<b>") + action.text() + QStringLiteral("</b><br/>") + action.toolTip());
}

void Selection::onHover(bool hovered)
{
    if (hovered && isEnabled()) {
        if (!m_hoverIcon.isNull()) {
            m_viewButton->setIcon(m_hoverIcon);
        }
        setStyleSheet(QStringLiteral("QToolBar { spacing: 0; background-color: #FFE4CC; }"));
    } else {
        if (!m_icon.isNull()) {
            m_viewButton->setIcon(m_icon);
        }
        setStyleSheet(QStringLiteral("QToolBar { spacing:0; background-color: transparent; }"));
    }
}
