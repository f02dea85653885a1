// A list of item widgets as a panel fills and searches it: rows in alphabetical place, the
// widgets over their rows, hidden rows with their widgets, the height following the search.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListView>
#include <QTest>

#include "gui/ListViewHelper.h"

namespace Vistrel::guitests::lists {

class PresetList final : public ListViewHelper {
public:
    PresetList(QListView* list, QString* search)
        : ListViewHelper(list, QColor(255, 228, 204), QColor(255, 120, 0), search, Qt::white)
    {
    }
    int addListItems() override
    {
        for (QString const& name : names) {
            auto* item = new QLabel(name, itemParentWidget());
            item->setFixedHeight(30);
            addListItem(name, item, true);
        }
        return 0;
    }
    QStringList names{QStringLiteral("sunset"), QStringLiteral("Bright"), QStringLiteral("Night")};
};

TEST(ItemList, RowsSortCaseIgnoredAndTheSearchHidesRowsWithTheirWidgets)
{
    QListView view;
    view.resize(200, 200);
    QString search;
    PresetList list(&view, &search);
    list.enableAdjustHeightBySearch();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    list.update();
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.getItem<QLabel>(0)->text(), "Bright");
    EXPECT_EQ(list.getItem<QLabel>(2)->text(), "sunset");
    EXPECT_EQ(list.visibleRowsHeight(), 90);
    QTest::qWait(0);
    EXPECT_EQ(list.getItem<QLabel>(1)->geometry(), view.visualRect(list.index(1)));

    search = QStringLiteral("SUN");
    list.searchUpdate();
    EXPECT_TRUE(view.isRowHidden(0));
    EXPECT_FALSE(list.getItem<QLabel>(0)->isVisible());
    EXPECT_FALSE(view.isRowHidden(2));
    EXPECT_EQ(view.minimumHeight(), 30);

    list.select(2);
    EXPECT_EQ(list.current(), 2);
    list.clearSelection();
    EXPECT_EQ(list.current(), -1);
    QPointer<QLabel> const removed(list.getItem<QLabel>(1));
    list.remove(1);
    EXPECT_EQ(list.count(), 2);
    EXPECT_TRUE(removed.isNull()) << "the row's widget goes with it";
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(view.minimumHeight(), 0);
}

} // namespace Vistrel::guitests::lists
