#pragma once

// Small visual chores of every panel: SVG icons loaded, recoloured and painted; colours as
// style-sheet text; a widget's foreground colour; a hidden widget's space kept in its layout.
// Failures write one Qt warning and give an empty document, the unchanged document or a null
// pixmap; nothing throws. Main thread.

#include <QColor>
#include <QDomDocument>
#include <QPixmap>
#include <QString>

class QWidget;

// The file as a document; empty (after "Can't open file to read: ") when it cannot be opened.
QDomDocument svgLoad(QString const& path);
// Recolours the fill (else the stroke) of the root's first "path" (else "rect") child, in
// place; answers the same document.
QDomDocument svgChangeColor(QDomDocument document, QColor const& colour);
// The drawing at the size of the root's integer width and height attributes.
QPixmap svgPaint(QDomDocument const& document);
// "#rrggbb", lower case, alpha not written.
QString colorToString(QColor const& colour);
void setColor(QWidget* widget, QColor const& colour);
void setRetainSizeWhenHidden(QWidget* widget, bool retain);
