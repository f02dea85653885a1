/*
 * Loads SVG files as DOM trees, recolours and paints them, and gathers small helpers for colours,
 * palettes, size policies and label text. An icon usually passes through svgLoad, svgChangeColor
 * and svgPaint in that order; a document without an svg root comes through with warnings and ends
 * as a null pixmap. Text eliding is deferred through callInEvents, since a widget's width is not
 * known until its layout has run.
 */
#include "SvgIcons.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QSvgRenderer>
#include <QWidget>
#include <QtDebug>

namespace {

QDomElement svgRoot(QDomDocument const& document)
{
    QDomElement const root = document.firstChildElement(QStringLiteral("svg"));
    if (root.isNull()) {
        qWarning() << "Can't found <svg> node in XML file";
    }
    return root;
}

// The attribute as a positive decimal integer; 0 (after the warning) otherwise.
int sizeAttribute(QDomElement const& root, QString const& name)
{
    if (!root.hasAttribute(name)) {
        qWarning().noquote() << "<svg> node has no" << name << "attribute";
        return 0;
    }
    bool ok = false;
    int const value = root.attribute(name).toInt(&ok, 10);
    // Units are not accepted: "24" gives 24, while "24px" or "24.5" fails the conversion and gives
    // 0.
    if (!ok || value <= 0) {
        qWarning().noquote() << "<svg> node has wrong" << name << "attribute";
        return 0;
    }
    return value;
}

} // namespace

QDomDocument svgLoad(QString const& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "Can't open file to read: " + path;
        return QDomDocument();
    }
    QDomDocument document;
    if (!document.setContent(&file)) {
        qWarning().noquote() << "Can't parse XML file:\n" + path;
    }
    return document;
}

// QDomDocument copies share one tree, so although the document is passed by value, the caller's
// own is recoloured too.
QDomDocument svgChangeColor(QDomDocument document, QColor const& colour)
{
    QDomElement const root = svgRoot(document);
    if (root.isNull()) {
        return document;
    }
    QDomElement shape = root.firstChildElement(QStringLiteral("path"));
    if (shape.isNull()) {
        shape = root.firstChildElement(QStringLiteral("rect"));
    }
    if (shape.isNull()) {
        qWarning() << "Can't found <path> or <rect> node in XML file";
        return document;
    }
    if (shape.hasAttribute(QStringLiteral("fill"))) {
        shape.setAttribute(QStringLiteral("fill"), colorToString(colour));
    } else if (shape.hasAttribute(QStringLiteral("stroke"))) {
        shape.setAttribute(QStringLiteral("stroke"), colorToString(colour));
    }
    return document;
}

QPixmap svgPaint(QDomDocument const& document)
{
    QDomElement const root = svgRoot(document);
    if (root.isNull()) {
        return QPixmap();
    }
    int const width = sizeAttribute(root, QStringLiteral("width"));
    if (width == 0) {
        return QPixmap();
    }
    int const height = sizeAttribute(root, QStringLiteral("height"));
    if (height == 0) {
        return QPixmap();
    }
    QPixmap pixmap(width, height);
    // A new pixmap has undefined contents, and the drawing need not cover all of it.
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(document.toByteArray(1));
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

QString colorToString(QColor const& colour)
{
    // Each channel is padded to two digits, or the string would shrink: (255, 8, 0) gives
    // "#ff0800".
    return QStringLiteral("#%1%2%3")
        .arg(colour.red(), 2, 16, QLatin1Char('0'))
        .arg(colour.green(), 2, 16, QLatin1Char('0'))
        .arg(colour.blue(), 2, 16, QLatin1Char('0'));
}

void setColor(QWidget* widget, QColor const& colour)
{
    QPalette palette = widget->palette();
    // The role depends on the widget, for example window text for a label and button text for a
    // push button.
    palette.setColor(widget->foregroundRole(), colour);
    widget->setPalette(palette);
}

void setRetainSizeWhenHidden(QWidget* widget, bool retain)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(retain);
    widget->setSizePolicy(policy);
}

QString breakLongWords(QString const& text, int length)
{
    static QRegularExpression const boundary(QStringLiteral("\\b"));
    QStringList output;
    // The boundaries have no width, so splitting loses no characters.
    for (QString part : text.split(boundary)) {
        // With length 4, "abcdefghij" becomes "abcd", "efgh" and "ij" with a break between each,
        // while "abcd" stays whole. A length of 0 would never shorten the part, and the loop would
        // not end.
        while (part.size() > length) {
            output << part.left(length) << QStringLiteral("&#8203;");
            part.remove(0, length);
        }
        output << part;
    }
    return output.join(QString());
}

void callInEvents(QObject* object, std::function<void()> const& function)
{
    // As a child of the object the timer dies with it, so the function may hold a plain pointer to
    // that object, as setElidedTextImpl does.
    auto* timer = new QTimer(object);
    timer->setSingleShot(true);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, object, [timer, function] {
        function();
        // The timer is still emitting timeout here, so its deletion has to wait for the event
        // loop.
        timer->deleteLater();
    });
    timer->start();
}

void setElidedText(QLabel* label, QString const& text, int extraWidth)
{
    setElidedTextImpl(label, text, extraWidth);
}

void setElidedText(QPushButton* button, QString const& text)
{
    setElidedTextImpl(button, text, 0);
}
