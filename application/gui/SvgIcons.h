#pragma once

// Small visual chores of every panel: SVG icons loaded, recoloured and painted; colours as
// style-sheet text; a widget's foreground colour; a hidden widget's space kept in its layout.
// Failures write one Qt warning and give an empty document, the unchanged document or a null
// pixmap; nothing throws. Main thread.

#include <QColor>
#include <QDomDocument>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>

class QLabel;
class QObject;
class QPushButton;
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
// Words longer than length (UTF-16 units) get a zero-width space ("&#8203;") every length
// units, so a rich-text label can wrap them; length >= 1.
QString breakLongWords(QString const& text, int length);
// On the next turn of the event loop (once the layout has sized the widget), the text elided at
// the right to the widget's maximum width (or, without one, its width) less 6, plus extra.
void setElidedText(QLabel* label, QString const& text, int extraWidth);
void setElidedText(QPushButton* button, QString const& text);
// Runs the function once on the next turn of the event loop, unless the object goes first.
void callInEvents(QObject* object, std::function<void()> const& function);

template <class W>
void setElidedTextImpl(W* widget, QString const& text, int extraWidth)
{
    callInEvents(widget, [widget, text, extraWidth] {
        int const maximum = widget->maximumWidth();
        int const available = (maximum == 0 || maximum > 8192 ? widget->width() : maximum) - 6;
        widget->setText(widget->fontMetrics().elidedText(text, Qt::ElideRight, available + extraWidth));
    });
}

namespace Vistrel::Gui {

// The standard icon size of push buttons.
inline constexpr QSize ButtonIconSize(34, 34);

template <class Button, class Path>
void SetButtonIcon(Button* button, Path const& path)
{
    button->setIconSize(ButtonIconSize);
    button->setIcon(QIcon(QString::fromUtf8(path)));
}

} // namespace Vistrel::Gui
