#pragma once

// A drop-down button: a main button that runs its menu's default entry and a narrow arrow that
// opens the menu; while hovered (and enabled) it shows its hover icon on a light orange ground.
// Main thread.

#include <QIcon>
#include <QToolBar>

#include "Widget.h"

class QMenu;
class QToolButton;

class Selection : public Vistrel::Gui::Widget<QToolBar> {
public:
    // menu: at least one entry.
    Selection(QMenu* menu, QIcon icon, QIcon hoverIcon, QIcon const& arrowIcon, QWidget* parent);

    // The main button's tool tip: the action's text in bold above its tool tip.
    void setActiveAction(QAction const& action);
    QToolButton* viewButton() const { return m_viewButton; }
    // The last made main button's width, less 4: how far a menu moves left to open under it.
    static int viewButtonWidth() { return m_viewButtonWidth; }

private:
    void onHover(bool hovered);

    QIcon m_icon;
    QIcon m_hoverIcon;
    QToolButton* m_viewButton;
    static int m_viewButtonWidth;
};
