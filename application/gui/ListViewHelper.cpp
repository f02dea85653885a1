/*
 * Keeps a list view and the item widgets laid over its rows in step. Each row's first item holds
 * the text and, under the user role, the widget's pointer; the delegate reads that pointer to size
 * the row and to move the widget into the row's rectangle. A refresh empties the model and fills
 * it again with signals blocked, then the search pass hides rows and has the view lay out what is
 * left. Resizing the list places the widgets again.
 */
#include "ListViewHelper.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>

ListViewHelper::ListViewHelper(QListView* list, QColor const& hoverColor, QColor const& selectedColor,
                               QString* searchText, QColor const& backgroundColor)
    : m_list(list)
    , m_searchText(searchText)
{
    // Hover events on the viewport let the view report State_MouseOver, on which the delegate's
    // hover colour depends.
    list->viewport()->setAttribute(Qt::WA_Hover);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list is the Qt parent of the model and the delegate, so both live until it is destroyed.
    list->setModel(new QStandardItemModel(0, 1, list));
    list->setItemDelegate(new ListItemDelegate(list, hoverColor, selectedColor, backgroundColor));
    list->installEventFilter(this);
}

QStandardItemModel* ListViewHelper::model() const
{
    return qobject_cast<QStandardItemModel*>(m_list->model());
}

QWidget* ListViewHelper::itemParentWidget() const
{
    return m_list->viewport();
}

int ListViewHelper::addListItem(QString const& text, QWidget* itemWidget, bool sort)
{
    auto* shown = new QStandardItem(text);
    // The void pointer is made from a QWidget pointer, so getItem must cast back to exactly
    // QWidget before any cast to a derived class.
    shown->setData(QVariant::fromValue(static_cast<void*>(itemWidget)), Qt::UserRole);
    // The second column is only a sort key, as the view shows column 0: "beta" and "Alpha" sort as
    // "alpha", "beta" but keep their spelling on screen.
    auto* key = new QStandardItem(text.toLower());
    model()->appendRow({shown, key});
    if (sort) {
        // Whole rows move, so each widget stays with its text, but row numbers taken before the
        // call may now mean other rows.
        model()->sort(1, Qt::AscendingOrder);
    }
    itemWidget->setVisible(true);
    return itemWidget->sizeHint().height();
}

void ListViewHelper::rebuild(bool addRows)
{
    // Listeners hear nothing of the rows going and coming. The earlier blocked states are put back
    // at the end, so signals a caller had already blocked stay blocked.
    bool const modelBlocked = model()->blockSignals(true);
    bool const selectionBlocked = m_list->selectionModel()->blockSignals(true);
    m_list->setUpdatesEnabled(false);
    m_list->selectionModel()->clearSelection();
    deleteAllListItems(model());
    if (addRows) {
        int const height = addListItems();
        if (height > 0) {
            m_list->setFixedHeight(height);
        }
    } else {
        m_list->setMinimumHeight(0);
    }
    m_list->setUpdatesEnabled(true);
    m_list->selectionModel()->blockSignals(selectionBlocked);
    model()->blockSignals(modelBlocked);
}

void ListViewHelper::update()
{
    rebuild(true);
    // The rebuild kept its row changes from the view; this pass emits layoutChanged, which makes
    // the view lay out the new rows.
    searchUpdate();
}

void ListViewHelper::clear()
{
    rebuild(false);
    m_list->update();
}

void ListViewHelper::remove(int row)
{
    m_list->setUpdatesEnabled(false);
    // The pointer lives in the row, so it is read before the row goes; the widget is deleted last,
    // so no row is left pointing at a dead widget.
    QWidget* widget = getItem(index(row));
    model()->removeRow(row);
    delete widget;
    m_list->setUpdatesEnabled(true);
    m_list->update();
}

void ListViewHelper::deleteAllListItems(QStandardItemModel* model)
{
    // Going from the end, a removal does not shift the rows still to be visited.
    for (int row = model->rowCount() - 1; row >= 0; --row) {
        QWidget* widget = getItem(model->index(row, 0));
        model->removeRow(row);
        delete widget;
    }
}

bool ListViewHelper::allowed(QString const& text) const
{
    return m_searchText == nullptr || m_searchText->isEmpty() || text.contains(*m_searchText, Qt::CaseInsensitive);
}

void ListViewHelper::searchUpdate()
{
    int height = 0;
    for (int row = 0; row < count(); ++row) {
        bool const passes = allowed(index(row).data(Qt::DisplayRole).toString());
        m_list->setRowHidden(row, !passes);
        // The widget is separate from the row, so hiding the row alone would leave it showing. The
        // height counts passing rows only: 30, 30 and 40 with the second filtered out give 70.
        if (QWidget* widget = getItem(index(row))) {
            widget->setVisible(passes);
            if (passes) {
                height += widget->sizeHint().height();
            }
        }
    }
    updateItemSizes(m_list);
    if (m_adjustHeightBySearch) {
        m_list->setMinimumHeight(height);
    }
    m_list->update();
}

void ListViewHelper::select(int row)
{
    select(m_list, row);
}

void ListViewHelper::select(QListView* list, int row)
{
    QModelIndex const target = list->model()->index(row, 0);
    list->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
}

void ListViewHelper::clearSelection()
{
    // Current and selected are separate states in Qt; without this line current() would still
    // answer the old row.
    m_list->selectionModel()->clearCurrentIndex();
    m_list->selectionModel()->clearSelection();
}

int ListViewHelper::current() const
{
    QModelIndex const now = m_list->currentIndex();
    return now.isValid() ? now.row() : -1;
}

int ListViewHelper::count() const
{
    return model()->rowCount();
}

QModelIndex ListViewHelper::index(int row) const
{
    return model()->index(row, 0);
}

QWidget* ListViewHelper::getItem(QModelIndex const& index)
{
    // An invalid index or a row without a widget gives an invalid variant, hence null.
    QVariant const data = index.data(Qt::UserRole);
    return data.isValid() ? static_cast<QWidget*>(data.value<void*>()) : nullptr;
}

int ListViewHelper::visibleRowsHeight() const
{
    int height = 0;
    for (int row = 0; row < count(); ++row) {
        if (!m_list->isRowHidden(row)) {
            if (QWidget const* widget = getItem(index(row))) {
                height += widget->sizeHint().height();
            }
        }
    }
    return height;
}

void ListViewHelper::updateItemSizes(QListView* list)
{
    if (list == nullptr || list->model() == nullptr) {
        return;
    }
    QAbstractItemModel* model = list->model();
    // Makes the view lay out its rows afresh, so that visualRect below answers their present
    // places.
    emit model->layoutChanged();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (list->isRowHidden(row)) {
            continue;
        }
        QModelIndex const at = model->index(row, 0);
        QRect const area = list->visualRect(at);
        if (QWidget* widget = getItem(at); widget != nullptr && !area.isNull()) {
            widget->setGeometry(area);
        }
    }
}

bool ListViewHelper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::Resize) {
        updateItemSizes(m_list);
    }
    return QObject::eventFilter(watched, event);
}

ListViewHelper::ListItemDelegate::ListItemDelegate(QWidget* parent, QColor const& hoverColor,
                                                   QColor const& selectedColor, QColor const& backgroundColor)
    : QStyledItemDelegate(parent)
    , m_hoverColor(hoverColor)
    , m_selectedColor(selectedColor)
    , m_backgroundColor(backgroundColor)
{
}

void ListViewHelper::ListItemDelegate::paint(QPainter* painter, QStyleOptionViewItem const& option,
                                             QModelIndex const& index) const
{
    // Hover is tested first, so a selected row under the mouse shows the hover colour.
    QColor const fill = (option.state & QStyle::State_MouseOver) != 0  ? m_hoverColor
                        : (option.state & QStyle::State_Selected) != 0 ? m_selectedColor
                                                                       : m_backgroundColor;
    painter->fillRect(option.rect, fill);
    if (QWidget* widget = getItem(index)) {
        // Repainting after a scroll carries the widget along with its row.
        widget->setGeometry(option.rect);
    }
}

QSize ListViewHelper::ListItemDelegate::sizeHint(QStyleOptionViewItem const& option, QModelIndex const& index) const
{
    if (QWidget const* widget = getItem(index)) {
        return widget->sizeHint();
    }
    return QStyledItemDelegate::sizeHint(option, index);
}
