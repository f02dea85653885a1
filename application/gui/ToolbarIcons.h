#pragma once

// The main toolbar's icons: SVG files recoloured per mode and state (normal, hovered, checked),
// painted at the screen's pixel ratio, and pairs of icons side by side (a tick or an arrow
// beside an entry's icon). Main thread.

#include <QColor>
#include <QIcon>
#include <QPixmap>

#include <functional>

#include "text/String.h"

class QAction;
class QObject;
class QToolBar;

// White: the hovered icon.
extern QColor const colorOfActiveIcon;
// Orange, "#FF7800": the hovered menu entry and checked buttons.
extern QColor const colorOfActiveMenuIcon;

// The colour of each image of an icon; null: active means white, normal keeps the file's own
// colours, the checked ones mean no such image. The colours are not owned.
struct IconColors {
    IconColors() = default;
    explicit IconColors(QColor const* active_)
        : active(active_)
    {
    }
    IconColors(QColor const* active_, QColor const* normal_)
        : active(active_)
        , normal(normal_)
    {
    }
    IconColors(QColor const* active_, QColor const* normal_, QColor const* activeChecked_, QColor const* normalChecked_)
        : active(active_)
        , normal(normal_)
        , activeChecked(activeChecked_)
        , normalChecked(normalChecked_)
    {
    }
    QColor const* active = nullptr;
    QColor const* normal = nullptr;
    QColor const* activeChecked = nullptr;
    QColor const* normalChecked = nullptr;
};

// A file that is not ".svg" is loaded as it is; an SVG gets an image per colour set at size.
QIcon icon(Vistrel::String const& path, IconColors const& colors, int size);
// The SVG text at a logical size (12 gives 12 x 9, the arrow) at the primary screen's ratio.
QPixmap paintSvg(QByteArray const& svg, int size);
// left, gap, right and extra pixels side by side, vertically centred; a null left leaves its
// place blank at right's size.
QPixmap combine(QIcon left, QIcon right, QIcon::Mode mode, QIcon::State state, int gap, int extra);
// The side-by-side icon for the normal and active modes (gap 6, extra 2).
QIcon combine(QIcon left, QIcon right);
void makeSmallTooltip(QToolBar* bar, QAction* action);
// Depth first; a widget of the class is passed to fn and not descended into.
void forAllChilds(QObject* parent, char const* className, std::function<void(QObject*)> const& fn);
