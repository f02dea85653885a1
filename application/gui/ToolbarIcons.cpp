/*
 * Paints SVG text into pixmaps and gathers them into icons, one image per mode and state. The icon
 * function loads a document once, then recolours and paints it in turn through paintSvg, so its
 * steps depend on their order. The combine functions paint two icons into one pixmap. The last two
 * functions work on finished widgets.
 */
#include "ToolbarIcons.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QToolBar>
#include <QWidget>

#include <algorithm>

#include "SvgIcons.h"

QColor const colorOfActiveIcon(255, 255, 255);
QColor const colorOfActiveMenuIcon(255, 120, 0);

namespace {

qreal screenRatio()
{
    QScreen const* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? static_cast<float>(screen->devicePixelRatio()) : 1.0;
}

void addImage(QIcon& result, QDomDocument const& document, int size, QIcon::Mode mode, QIcon::State state)
{
    result.addPixmap(paintSvg(document.toByteArray(1), size), mode, state);
}

} // namespace

QIcon icon(Vistrel::String const& path, IconColors const& colors, int size)
{
    QString const file = QString::fromStdString(path);
    // The test is case-sensitive: a name ending in ".SVG" goes straight to QIcon and its colours
    // are ignored.
    if (!file.endsWith(QStringLiteral(".svg"))) {
        return QIcon(file);
    }
    QDomDocument const document = svgLoad(file);
    QIcon result;
    // Each recolouring changes this one document in place. The normal image comes first because
    // without a normal colour it needs the file's own colours, which the active colour then
    // replaces.
    if (colors.normal != nullptr) {
        svgChangeColor(document, *colors.normal);
    }
    addImage(result, document, size, QIcon::Normal, QIcon::Off);
    svgChangeColor(document, colors.active != nullptr ? *colors.active : colorOfActiveIcon);
    addImage(result, document, size, QIcon::Active, QIcon::Off);
    if (colors.activeChecked != nullptr) {
        svgChangeColor(document, *colors.activeChecked);
        addImage(result, document, size, QIcon::Active, QIcon::On);
    }
    if (colors.normalChecked != nullptr) {
        svgChangeColor(document, *colors.normalChecked);
        addImage(result, document, size, QIcon::Normal, QIcon::On);
    }
    return result;
}

QPixmap paintSvg(QByteArray const& svg, int size)
{
    qreal const ratio = screenRatio();
    int const width = qRound(size * ratio);
    // Size 12 at ratio 1.5 gives 18 x 14 pixels (13.5 rounded up); size 16 at ratio 2 gives 32 x
    // 32.
    int const height = qRound((size == 12 ? 9 : size) * ratio);
    QPixmap pixmap(width, height);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined until filled.
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    renderer.setViewBox(QRect(0, 0, width, height));
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

QPixmap combine(QIcon left, QIcon right, QIcon::Mode mode, QIcon::State state, int gap, int extra)
{
    QList<QSize> const sizesRight = right.availableSizes(mode, state);
    QList<QSize> const sizesLeft = left.isNull() ? sizesRight : left.availableSizes(mode, state);
    QSize const s1 = sizesLeft.value(0);
    QSize const s2 = sizesRight.value(0);
    qreal const ratio = screenRatio();
    // At ratio 1, a 16 x 16 left, a 12 x 9 right, gap 6 and extra 2 give 36 x 16, with the right
    // icon at x 22, y 3.
    QPixmap pixmap(static_cast<int>((gap + s1.width() + s2.width() + extra) * ratio),
                   static_cast<int>(std::max(s1.height(), s2.height()) * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    int const height = static_cast<int>(pixmap.height() / ratio);
    if (!left.isNull()) {
        left.paint(&painter, QRect(0, 0, s1.width(), height), Qt::AlignVCenter, mode, state);
    }
    painter.drawPixmap(QRect(gap + s1.width(), (height - s2.height()) / 2, s2.width(), s2.height()),
                       right.pixmap(s2, mode, state));
    return pixmap;
}

QIcon combine(QIcon left, QIcon right)
{
    QIcon result;
    result.addPixmap(combine(left, right, QIcon::Active, QIcon::Off, 6, 2), QIcon::Active, QIcon::Off);
    result.addPixmap(combine(left, right, QIcon::Normal, QIcon::Off, 6, 2), QIcon::Normal, QIcon::Off);
    return result;
}

void makeSmallTooltip(QToolBar* bar, QAction* action)
{
    // An action that is not on this bar has no widget and is passed over.
    if (QWidget* button = bar->widgetForAction(action)) {
        button->setStyleSheet(QStringLiteral("QToolTip { min-width: 0; }"));
    }
}

void forAllChilds(QObject* parent, char const* className, std::function<void(QObject*)> const& fn)
{
    for (QObject* child : parent->children()) {
        // The class name must match exactly, so a subclass is searched for children instead. fn
        // must not add or remove children of the parent being walked, since the loop runs over its
        // live list.
        if (child->isWidgetType() && qstrcmp(child->metaObject()->className(), className) == 0) {
            fn(child);
        } else {
            forAllChilds(child, className, fn);
        }
    }
}
