#include "windows/BatchRenderingItem.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QToolButton>

#include "gui/StyleProperties.h"
#include "gui/SvgIcons.h"

namespace Vistrel::Gui {

BatchRenderingItem::BatchRenderingItem(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BatchRenderingItem"));
    setFixedSize(334, 32);
    setProperty("light", true);
    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->setContentsMargins(4, 0, 8, 0);
    m_selected = new QCheckBox(this);
    m_selected->setObjectName(QStringLiteral("batchSelected"));
    m_selected->setMaximumWidth(20);
    row->addWidget(m_selected);
    m_menu = new QToolButton(this);
    m_menu->setObjectName(QStringLiteral("batchMenu"));
    m_menu->setFixedWidth(12);
    m_menu->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_menu);
    auto* hover = new QWidget(this);
    hover->setObjectName(QStringLiteral("hover"));
    auto* inner = new QHBoxLayout(hover);
    inner->setSpacing(0);
    inner->setContentsMargins(20, 0, 8, 0);
    m_name = new QLabel(QStringLiteral("TextLabel"), hover);
    m_name->setObjectName(QStringLiteral("batchName"));
    m_name->setMinimumSize(214, 32);
    inner->addWidget(m_name, 1);
    // Both marks are pictures of the style sheet, stretched over the label.
    m_favoriteMark = new QLabel(hover);
    m_favoriteMark->setObjectName(QStringLiteral("batchFavorite"));
    m_favoriteMark->setFixedWidth(16);
    inner->addWidget(m_favoriteMark);
    m_presetLink = new QLabel(hover);
    m_presetLink->setObjectName(QStringLiteral("presetLink"));
    m_presetLink->setFixedWidth(16);
    inner->addWidget(m_presetLink);
    row->addWidget(hover, 1);
    // A user's click on the box (the header's, or a row's): the rule runs with the new state.
    connect(m_selected, &QCheckBox::clicked, this, [this] {
        if (m_selected->checkState() == Qt::PartiallyChecked) {
            setSelected(true);
        }
        emit selectionChanged(this);
    });
    connect(m_menu, &QToolButton::clicked, this, &BatchRenderingItem::menuRequested);
}

void BatchRenderingItem::init(Vistrel::ViewManagement::View const& view)
{
    m_header = false;
    m_id = view.Id;
    m_favorite = view.Favorite;
    QString const name = QString::fromStdString(view.Name);
    setElidedText(m_name, name, 0);
    m_name->setToolTip(name);
    m_menu->hide();
    m_favoriteMark->setVisible(view.Favorite);
    m_presetLink->setVisible(view.VisualPresetId.has_value());
    updateCheckVisibility(false);
}

void BatchRenderingItem::initHeader(QString const& text)
{
    m_header = true;
    setElidedText(m_name, text, 0);
    m_name->setToolTip(text);
    m_name->setTextFormat(Qt::PlainText);
    RefreshStyle(m_name);
    m_favoriteMark->hide();
    m_presetLink->hide();
    m_selected->show();
    m_menu->show();
}

bool BatchRenderingItem::isSelected() const
{
    return m_selected->checkState() == Qt::Checked;
}

void BatchRenderingItem::setSelected(bool selected)
{
    QSignalBlocker const blocker(m_selected);
    m_selected->setTristate(false);
    m_selected->setCheckState(selected ? Qt::Checked : Qt::Unchecked);
    updateCheckVisibility(underMouse());
}

void BatchRenderingItem::setSelectedPartially()
{
    QSignalBlocker const blocker(m_selected);
    m_selected->setCheckState(Qt::PartiallyChecked);
}

void BatchRenderingItem::updateCheckVisibility(bool hovered)
{
    if (!m_header) {
        m_selected->setVisible(hovered || isSelected());
    }
}

void BatchRenderingItem::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // A click on the header's name while partly selected deselects every row.
        setSelected(m_header && m_selected->checkState() == Qt::PartiallyChecked ? false : !isSelected());
        emit selectionChanged(this);
    }
    QWidget::mouseReleaseEvent(event);
}

void BatchRenderingItem::enterEvent(QEvent* event)
{
    updateCheckVisibility(true);
    QWidget::enterEvent(event);
}

void BatchRenderingItem::leaveEvent(QEvent* event)
{
    updateCheckVisibility(false);
    QWidget::leaveEvent(event);
}

} // namespace Vistrel::Gui

#include "moc_BatchRenderingItem.cpp"
