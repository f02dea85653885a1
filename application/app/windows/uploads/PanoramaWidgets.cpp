/*
 * Draws panorama thumbnails and previews, and the collapsible groups that hold them. Giving a view
 * a panorama decodes its local file into a reduced pixmap; turning and resizing then redraw from
 * that pixmap without reading the file again. Hover events start a timer whose ticks look at the
 * pointer and move the turning offset. The group items translate mouse events into signals and
 * leave the selection to the receiver, who answers through setSelected. A group creates its items
 * in setPanoramas and shows or hides them together with their grid.
 */
#include "windows/uploads/PanoramaWidgets.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QPainter>
#include <QGridLayout>
#include <QImageReader>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/ListViewHelper.h"
#include "windows/uploads/PanoramaProvider.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int ItemsPerRow = 4;
constexpr QSize ThumbnailSize(140, 70);

// The turning: one step of a 150th of a full turn every 33 ms near an edge; the pointer is
// looked at every 400 ms while it rests in the middle half.
constexpr int StepInterval = 33;
constexpr int PollInterval = 400;
constexpr double TurnStep = 1.0 / 150.0;
// The columns of the picture kept for each column of the view (the view shows at least a quarter
// of the picture's width at its narrowest proportions).
constexpr int SourceColumnsPerViewColumn = 8;

char const* const EmptyStyle = "color: white; margin: 0; padding: 0px; background-color: transparent; border-image: "
                               "url(:/Resources/loadingscreen_background.png) 0 0 0 0 stretch stretch;";
char const* const PictureStyle = "color: white; margin: 0; padding: 0px; background-color: transparent; border: none;";

// May yield no provider: the view then loads no picture and shows no badge instead of failing.
Vistrel::Dependency<Vistrel::Panorama::PanoramaProvider> s_panoramas;

} // namespace

PanoramaView::PanoramaView(QWidget* parent)
    : QWidget(parent)
    , m_picture(new QLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_picture);
    m_picture->setScaledContents(true);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setStyleSheet(EmptyStyle);
    m_rotation.setInterval(StepInterval);
    // Each tick looks at the pointer afresh and may change the timer's own interval, so one timer
    // serves both the slow polling and the fast turning.
    QObject::connect(&m_rotation, &QTimer::timeout, this, [this] { rotation(true); });
    // Over the picture, outside the layout: placed by refreshImage.
    m_badge = new QLabel(this);
    m_badge->setObjectName(QStringLiteral("cloudBadge"));
    m_badge->setPixmap(QPixmap(QStringLiteral(":/Resources/icons/uploads/Overlay_Cloud.png")));
    m_badge->setScaledContents(true);
    m_badge->setStyleSheet(QStringLiteral("background:none;border:none;"));
    m_badge->hide();
    // Qt sends HoverEnter and HoverLeave only to widgets with this attribute; without it event()
    // would not start the turning.
    setAttribute(Qt::WA_Hover);
}

PanoramaView::~PanoramaView()
{
    stopRotation();
}

// Keeps m_offset, so a new panorama appears at the turn the previous one was left at. Null is
// allowed and empties the view.
void PanoramaView::setPanorama(std::shared_ptr<Vistrel::Panorama::PanoramaData> panorama)
{
    if (!panorama) {
        m_rotation.stop();
    }
    m_panorama = std::move(panorama);
    refresh();
}

void PanoramaView::reset()
{
    setPanorama(nullptr);
}

// Reads the picture again from the panorama's file. Without a panorama, a provider, a local copy
// or an existing file, the source stays null and the dimensions stay empty, which refreshImage
// shows as the placeholder.
void PanoramaView::refresh()
{
    m_source = QPixmap();
    m_dimensions = QSize();
    std::shared_ptr<Vistrel::Panorama::PanoramaProvider> const provider =
        m_panorama ? s_panoramas.tryLock(false) : nullptr;
    if (provider && provider->isLocal(*m_panorama) && QFileInfo::exists(QString::fromStdString(m_panorama->filepath))) {
        QImageReader reader(QString::fromStdString(m_panorama->filepath));
        reader.setAutoTransform(true);
        // Taken before the scaling is set up: this is the size of the file's picture, while
        // m_source may be much smaller.
        m_dimensions = reader.size();
        // A window of a quarter of the picture's width or more fills the view: more columns than
        // this are never seen.
        int const largest = std::max({width(), minimumWidth(), 1}) * SourceColumnsPerViewColumn;
        // A view 140 wide keeps at most 1120 columns, so a picture of 8192 x 4096 is decoded as
        // 1120 x 560. The lower bound of 1 guards very flat pictures, whose height would otherwise
        // divide down to 0. Smaller pictures are not enlarged.
        if (m_dimensions.width() > largest) {
            reader.setScaledSize(QSize(largest, std::max(1, m_dimensions.height() * largest / m_dimensions.width())));
        }
        m_source = QPixmap::fromImage(reader.read());
        if (m_source.isNull()) {
            m_dimensions = QSize();
        }
    }
    refreshImage();
}

// Redraws the view from m_source at the current offset and size. It runs after a load, after a
// turning step and after a resize, and also moves the badge, which has no layout to place it.
void PanoramaView::refreshImage()
{
    int const width = this->width();
    int const height = this->height();
    std::shared_ptr<Vistrel::Panorama::PanoramaProvider> const provider =
        m_panorama ? s_panoramas.tryLock(false) : nullptr;
    m_badge->setGeometry(8, height - 40, 32, 32);
    m_badge->setVisible(provider && provider->isOnline(*m_panorama));
    if (m_source.isNull() || width * height < 1 || m_source.width() * m_source.height() < 1) {
        m_picture->clear();
        m_picture->setStyleSheet(EmptyStyle);
        return;
    }
    double const aspect = double(width) / double(height);
    // Brings the offset into the range from 0 up to 1, negative ones included: -1/150 has the
    // floor -1 and becomes 149/150.
    double const turn = m_offset - std::floor(m_offset);
    double const sourceWidth = m_source.width();
    double const sourceHeight = m_source.height();
    QRectF const target(0, 0, width, height);
    QPixmap drawn(width, height);
    drawn.fill(Qt::black);
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QRectF const picture(0, 0, sourceWidth, sourceHeight);
        // The window may run past the picture's right edge, so it is tried twice, the second time
        // one full turn to the left. With a source 1120 wide, a 140 x 70 view and the turn
        // 149/150, the window starts near column 1112.5 and is 560 wide. The first pass draws the
        // last 7.5 columns at the view's left edge; the second, starting near -7.5, continues from
        // column 0 right beside them.
        for (int copy = 0; copy < 2; ++copy) {
            QRectF const window((turn - copy) * sourceWidth, 0.25 * sourceHeight, aspect * sourceWidth / 4.0,
                                0.5 * sourceHeight);
            QRectF const inside = window.intersected(picture);
            if (inside.isEmpty()) {
                continue;
            }
            // Only the part of the window inside the picture is drawn, onto the matching part
            // of the view.
            double const scaleX = target.width() / window.width();
            double const scaleY = target.height() / window.height();
            QRectF const onto((inside.left() - window.left()) * scaleX, (inside.top() - window.top()) * scaleY,
                              inside.width() * scaleX, inside.height() * scaleY);
            painter.drawPixmap(onto, m_source, inside);
        }
    }
    m_picture->setPixmap(drawn);
    m_picture->setStyleSheet(PictureStyle);
}

bool PanoramaView::event(QEvent* event)
{
    if (event->type() == QEvent::HoverEnter && m_panorama) {
        // Sets the fitting cursor at once but does not turn yet; the first step comes with the
        // first tick, 400 ms later.
        rotation(false);
        m_rotation.setInterval(PollInterval);
        m_rotation.start();
    } else if (event->type() == QEvent::HoverLeave) {
        stopRotation();
    }
    return QWidget::event(event);
}

void PanoramaView::rotation(bool step)
{
    QPoint const at = mapFromGlobal(QCursor::pos());
    if (!rect().contains(at)) {
        stopRotation();
        return;
    }
    // Whole percents decide the zone. In a view 140 wide, x = 34 gives 24 and turns west, x = 35
    // gives 25 and rests, x = 106 still gives 75 and rests, and x = 107 gives 76 and turns east.
    int const percent = width() > 0 ? at.x() * 100 / width() : 50;
    if (percent >= 25 && percent <= 75) {
        m_rotation.setInterval(PollInterval);
        setCursor(Qt::ArrowCursor);
        return;
    }
    bool const west = percent <= 24;
    QPixmap const picture(west ? QStringLiteral(":/Resources/scrollW.svg") : QStringLiteral(":/Resources/scrollE.svg"));
    setCursor(QCursor(picture, picture.width() / 2, picture.height() / 2));
    if (step) {
        // Changing the interval of a running timer restarts it, so the steps follow at the fast
        // pace until the pointer returns to the middle.
        m_rotation.setInterval(StepInterval);
        m_offset += west ? -TurnStep : TurnStep;
        refreshImage();
    }
}

void PanoramaView::stopRotation()
{
    setCursor(Qt::ArrowCursor);
    m_rotation.stop();
}

void PanoramaView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refreshImage();
}

PanoramaGroupItem::PanoramaGroupItem(std::shared_ptr<Vistrel::Panorama::PanoramaData> panorama, QWidget* parent)
    : QWidget(parent)
    , m_view(new PanoramaView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(m_view);
    // The size is fixed before the panorama is set, because loading scales the picture by the
    // view's width.
    m_view->setFixedSize(ThumbnailSize);
    m_view->setPanorama(std::move(panorama));
    // A plain QWidget subclass paints no style sheet background without this attribute, and the
    // selection and hover colours in the margin would not show.
    setAttribute(Qt::WA_StyledBackground, true);
    restyle();
}

void PanoramaGroupItem::setSelected(bool selected)
{
    m_selected = selected;
    restyle();
}

// Selection wins over hovering. The class name in the selector keeps the colour from spreading to
// the child widgets.
void PanoramaGroupItem::restyle()
{
    setStyleSheet(m_selected  ? "PanoramaGroupItem { background: #EF9604; }"
                  : m_hovered ? "PanoramaGroupItem { background: #BEE6FD; }"
                              : "PanoramaGroupItem { background: transparent; }");
}

void PanoramaGroupItem::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        emit mouseClicked(this, event->modifiers().testFlag(Qt::ControlModifier),
                          event->modifiers().testFlag(Qt::ShiftModifier));
    }
    QWidget::mouseReleaseEvent(event);
}

// Qt delivers the first click's release before the double click, so mouseClicked has already been
// emitted for this item when the receiver hears of the double click.
void PanoramaGroupItem::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        emit mouseDoubleClicked(this);
    }
    QWidget::mouseDoubleClickEvent(event);
}

void PanoramaGroupItem::enterEvent(QEvent* event)
{
    m_hovered = true;
    restyle();
    // The enter event carries no buttons or modifiers, so they are asked from the application.
    if ((QApplication::keyboardModifiers() & Qt::ShiftModifier) && (QApplication::mouseButtons() & Qt::LeftButton)) {
        emit mouseSelectionEntered(this);
    }
    QWidget::enterEvent(event);
}

void PanoramaGroupItem::leaveEvent(QEvent* event)
{
    m_hovered = false;
    restyle();
    QWidget::leaveEvent(event);
}

// QPixmap needs the running GUI application, so the first call must come after that has been
// created.
QPixmap const* pixmaps()
{
    static QPixmap const loaded[] = {QPixmap(QStringLiteral(":/Resources/icons/uploads/chevron-right.svg")),
                                     QPixmap(QStringLiteral(":/Resources/icons/uploads/chevron-right-hover.svg")),
                                     QPixmap(QStringLiteral(":/Resources/icons/uploads/chevron-down.svg")),
                                     QPixmap(QStringLiteral(":/Resources/icons/uploads/chevron-down-hover.svg"))};
    return loaded;
}

// The count in the header is the caller's and is not updated by setPanoramas; pass the number of
// panoramas that will follow. The group starts collapsed.
PanoramaGroup::PanoramaGroup(QString const& name, int count, QWidget* parent)
    : QWidget(parent)
    , m_spoiler(new QWidget(this))
    , m_stateImage(new QLabel(m_spoiler))
    , m_header(new QPushButton(m_spoiler))
    , m_grid(new QWidget(this))
    , m_gridLayout(new QGridLayout(m_grid))
    , m_space(new QWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    auto* row = new QHBoxLayout(m_spoiler);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_stateImage->setFixedSize(36, 36);
    m_stateImage->setStyleSheet("padding: 4px");
    m_stateImage->setScaledContents(true);
    row->addWidget(m_stateImage);
    m_header->setFlat(true);
    m_header->setProperty("class", "bold");
    m_header->setText(QString("%1 (%2)").arg(name.isEmpty() ? QObject::tr("[Untitled]") : name).arg(count));
    row->addWidget(m_header);
    row->addStretch(1);
    layout->addWidget(m_spoiler);
    layout->addWidget(m_grid);
    m_space->setFixedHeight(12);
    layout->addWidget(m_space);
    m_spoiler->installEventFilter(this);
    m_stateImage->installEventFilter(this);
    connect(m_header, &QPushButton::clicked, this, &PanoramaGroup::toggle);
    setCollapsed(true);
}

void PanoramaGroup::toggle()
{
    setCollapsed(!m_collapsed);
    // The list's row follows the group's new height.
    for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* list = qobject_cast<QListView*>(up)) {
            ListViewHelper::updateItemSizes(list);
            break;
        }
    }
}

bool PanoramaGroup::eventFilter(QObject* object, QEvent* event)
{
    if (object == m_spoiler && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        m_headerHovered = event->type() == QEvent::Enter;
        updateStateImage();
    } else if (object == m_stateImage && event->type() == QEvent::MouseButtonRelease
               && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        toggle();
    }
    // False lets the watched widgets handle the event as usual.
    return false;
}

void PanoramaGroup::updateStateImage()
{
    // The index relies on the order in pixmaps(): expanded and under the pointer is 2 + 1 = 3.
    m_stateImage->setPixmap(pixmaps()[(m_collapsed ? 0 : 2) + (m_headerHovered ? 1 : 0)]);
}

// Meant to be called once per group: the cells are counted from 0 and the items are appended.
// Index 5 lands in row 1, column 1.
void PanoramaGroup::setPanoramas(std::list<std::shared_ptr<Vistrel::Panorama::PanoramaData>> const& panoramas)
{
    int index = 0;
    for (auto const& panorama : panoramas) {
        auto* item = new PanoramaGroupItem(panorama, m_grid);
        m_gridLayout->addWidget(item, index / ItemsPerRow, index % ItemsPerRow, Qt::AlignLeft | Qt::AlignTop);
        m_items.push_back(item);
        ++index;
    }
    adjustSize();
}

// Changes the group alone. The row in a surrounding list is adjusted by toggle, so a caller that
// uses this on a group already in a list must update the row itself.
void PanoramaGroup::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    m_grid->setVisible(!collapsed);
    updateStateImage();
    adjustSize();
}

void PanoramaGroup::hideSpace()
{
    m_space->hide();
}

#include "moc_PanoramaWidgets.cpp"
