#include "ComboBoxHoverFix.h"

#include <QComboBox>
#include <QCursor>
#include <QPainter>
#include <QTimer>

#include "StyleProperties.h"

namespace Vistrel::Gui {

ComboBoxHoverFix::~ComboBoxHoverFix()
{
    if (m_box != nullptr) {
        hoverFixer().remove(m_box);
    }
}

void ComboBoxHoverFix::set(QComboBox* box)
{
    if (m_box != nullptr) {
        hoverFixer().remove(m_box);
    }
    m_box = box;
    if (box != nullptr) {
        hoverFixer().add(box);
    }
}

HoverFixer::HoverFixer()
    : m_timer(std::make_shared<QTimer>())
{
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { process(); });
    m_timer->start(50);
}

void HoverFixer::add(QComboBox* box)
{
    m_hovered[box] = false;
}

void HoverFixer::remove(QComboBox* box)
{
    m_hovered.remove(box);
}

void HoverFixer::process()
{
    QPoint const cursor = QCursor::pos();
    for (auto it = m_hovered.begin(); it != m_hovered.end(); ++it) {
        QComboBox* box = it.key();
        if (!box->isVisible()) {
            continue;
        }
        bool const hovered = QRect(box->mapToGlobal(QPoint(0, 0)), box->size()).contains(cursor);
        if (hovered != it.value()) {
            it.value() = hovered;
            applyProperty(box, "class", hovered ? QStringLiteral("hover") : QString());
        }
    }
}

HoverFixer& hoverFixer()
{
    static HoverFixer fixer;
    return fixer;
}

ComboBoxDelegate::ComboBoxDelegate(QComboBox* box, QColor const& currentColor)
    : QStyledItemDelegate(box)
    , m_box(box)
    , m_currentColor(currentColor)
{
}

bool ComboBoxDelegate::isSeparator(QModelIndex const& index)
{
    return index.data(Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

void ComboBoxDelegate::paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const
{
    if (isSeparator(index)) {
        int const y = option.rect.center().y();
        painter->save();
        painter->setPen(QColor(196, 196, 196));
        painter->drawLine(option.rect.left() + 9, y, option.rect.right() - 9, y);
        painter->restore();
        return;
    }
    if (index.row() == m_box->currentIndex()) {
        painter->fillRect(option.rect, m_currentColor);
    }
    QStyledItemDelegate::paint(painter, option, index);
}

QSize ComboBoxDelegate::sizeHint(QStyleOptionViewItem const& option, QModelIndex const& index) const
{
    if (!isSeparator(index) && index.data(Qt::DisplayRole).toString().isEmpty()) {
        return QSize(0, 0);
    }
    return QStyledItemDelegate::sizeHint(option, index);
}

} // namespace Vistrel::Gui

QColor defaultComboBoxCurrentColor()
{
    return QColor(232, 232, 232);
}

void initComboBox(QComboBox* box, Vistrel::Gui::ComboBoxHoverFix& fix, QColor const& currentColor)
{
    setWindowsStyle(box);
    box->setItemDelegate(new Vistrel::Gui::ComboBoxDelegate(box, currentColor));
    fix.set(box);
}
