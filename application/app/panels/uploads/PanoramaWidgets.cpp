#include "panels/uploads/PanoramaWidgets.h"

#include <QApplication>
#include <QGridLayout>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/ListViewHelper.h"

namespace {

constexpr int ItemsPerRow = 4;
constexpr QSize ThumbnailSize(140, 70);

} // namespace

PanoramaView::PanoramaView(QWidget* parent)
    : QWidget(parent)
    , m_picture(new QLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_picture);
    m_picture->setAlignment(Qt::AlignCenter);
}

void PanoramaView::setPanorama(std::shared_ptr<Vistrel::Panorama::PanoramaData> panorama)
{
    m_panorama = std::move(panorama);
    m_source = m_panorama ? QPixmap(QString::fromStdString(m_panorama->filepath)) : QPixmap();
    draw();
}

void PanoramaView::reset()
{
    setPanorama(nullptr);
}

void PanoramaView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    draw();
}

void PanoramaView::draw()
{
    if (m_source.isNull()) {
        m_picture->clear();
        return;
    }
    m_picture->setPixmap(m_source.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                             .copy(QRect(QPoint(0, 0), size())));
}

PanoramaGroupItem::PanoramaGroupItem(std::shared_ptr<Vistrel::Panorama::PanoramaData> panorama, QWidget* parent)
    : QWidget(parent)
    , m_view(new PanoramaView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(m_view);
    m_view->setFixedSize(ThumbnailSize);
    m_view->setPanorama(std::move(panorama));
    setAttribute(Qt::WA_StyledBackground, true);
    restyle();
}

void PanoramaGroupItem::setSelected(bool selected)
{
    m_selected = selected;
    restyle();
}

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

PanoramaGroup::PanoramaGroup(QString const& name, int count, QWidget* parent)
    : QWidget(parent)
    , m_header(new QPushButton(this))
    , m_grid(new QWidget(this))
    , m_gridLayout(new QGridLayout(m_grid))
    , m_space(new QWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    m_header->setFlat(true);
    m_header->setProperty("class", "bold");
    m_header->setText(QString("%1 (%2)").arg(name.isEmpty() ? QObject::tr("[Untitled]") : name).arg(count));
    layout->addWidget(m_header);
    layout->addWidget(m_grid);
    m_space->setFixedHeight(12);
    layout->addWidget(m_space);
    connect(m_header, &QPushButton::clicked, this, [this] {
        setCollapsed(!m_collapsed);
        // The list's row follows the group's new height.
        for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget()) {
            if (auto* list = qobject_cast<QListView*>(up)) {
                ListViewHelper::updateItemSizes(list);
                break;
            }
        }
    });
    setCollapsed(true);
}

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

void PanoramaGroup::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    m_grid->setVisible(!collapsed);
    adjustSize();
}

void PanoramaGroup::hideSpace()
{
    m_space->hide();
}
