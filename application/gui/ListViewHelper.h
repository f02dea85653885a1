#pragma once

// A QListView as a list of the panel's own item widgets: every row carries a text and a widget
// laid over the row (its whole look), rows filter by the panel's search text, and the list's
// height can follow its content. The helper owns the model and delegate and deletes the item
// widgets with their rows; a panel's list class derives from it and adds its rows in
// addListItems. Main thread.

#include <QColor>
#include <QModelIndex>
#include <QObject>
#include <QStyledItemDelegate>

class QListView;
class QStandardItemModel;

class ListViewHelper : public QObject {
public:
    // searchText: the panel's, not owned; may be null (every row passes).
    ListViewHelper(QListView* list, QColor const& hoverColor, QColor const& selectedColor, QString* searchText,
                   QColor const& backgroundColor);

    class ListItemDelegate : public QStyledItemDelegate {
    public:
        ListItemDelegate(QWidget* parent, QColor const& hoverColor, QColor const& selectedColor,
                         QColor const& backgroundColor);
        void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override;
        QSize sizeHint(QStyleOptionViewItem const& option, QModelIndex const& index) const override;

    private:
        QColor m_hoverColor;
        QColor m_selectedColor;
        QColor m_backgroundColor;
    };

    QListView* list() const { return m_list; }
    // The parent the panel gives its item widgets.
    QWidget* itemParentWidget() const;
    // Appends a row (in alphabetical place, case ignored, with sort); answers the widget's height.
    int addListItem(QString const& text, QWidget* itemWidget, bool sort);
    // Adds every row; answers the height to fix the list at, or 0 to leave it.
    virtual int addListItems() = 0;
    void update();
    void clear();
    void remove(int row);
    static void deleteAllListItems(QStandardItemModel* model);
    void searchUpdate();
    bool allowed(QString const& text) const;
    void enableAdjustHeightBySearch() { m_adjustHeightBySearch = true; }
    void select(int row);
    static void select(QListView* list, int row);
    void clearSelection();
    int current() const;
    int count() const;
    QModelIndex index(int row) const;
    static QWidget* getItem(QModelIndex const& index);
    template <class T>
    static T* getItem(QModelIndex const& index)
    {
        return static_cast<T*>(getItem(index));
    }
    template <class T>
    T* getItem(int row) const
    {
        return static_cast<T*>(getItem(index(row)));
    }
    int visibleRowsHeight() const;
    static void updateItemSizes(QListView* list);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStandardItemModel* model() const;
    void rebuild(bool addRows);

    QListView* m_list;
    QString* m_searchText;
    bool m_adjustHeightBySearch = false;
};
