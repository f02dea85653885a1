// The asset library window over the stand-in's catalogue, used as a person uses it: the category
// tree and tag list with their counts, the search field, tags, favourites, the offline switch,
// and choosing an asset in the grid.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "PanelsTestSupport.h"
#include "assets/AssetItem.h"
#include "assets/AssetLibraryWindowImpl.h"
#include "assets/AssetListView.h"

namespace PanelsTests {

using namespace Vistrel;

class AssetLibraryWindowTest : public CatalogueFixture {
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        window = std::make_unique<Gui::AssetLibraryWindowImpl>();
        window->resize(700, 600);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(waitForRefresh());
    }
    void TearDown() override
    {
        window.reset();
        CatalogueFixture::TearDown();
    }

    bool waitForRefresh()
    {
        return testsupport::ProcessUntil(
            [this] { return !window->refreshTask() && categories()->topLevelItemCount() == 2; });
    }
    QTreeWidget* categories() const { return window->findChild<QTreeWidget*>("categories"); }
    QListWidget* tags() const { return window->findChild<QListWidget*>("tags"); }
    std::vector<QString> tagTexts() const
    {
        std::vector<QString> texts;
        for (int i = 0; i < tags()->count(); ++i) {
            texts.push_back(tags()->item(i)->text());
        }
        return texts;
    }
    std::vector<std::string> shownNames() const
    {
        std::vector<std::string> names;
        for (auto const& item : window->listView()->items()) {
            names.push_back(item->asset->name);
        }
        return names;
    }
    // The tile of the named asset, once painted.
    Gui::AssetItem* tile(std::string const& name)
    {
        Gui::AssetItem* found = nullptr;
        testsupport::ProcessUntil([&] {
            window->listView()->update();
            for (auto const& item : window->listView()->items()) {
                if (item->asset->name == name && item->widget && item->widget->isVisible()) {
                    found = item->widget;
                }
            }
            return found != nullptr;
        });
        return found;
    }

    std::unique_ptr<Gui::AssetLibraryWindowImpl> window;
};

TEST_F(AssetLibraryWindowTest, ShowsTheCatalogueByCategoryWithCounts)
{
    QTreeWidgetItem* const all = categories()->topLevelItem(0);
    EXPECT_EQ(all->text(0), "All (3)");
    EXPECT_TRUE(all->isExpanded());
    EXPECT_EQ(categories()->currentItem(), all);
    ASSERT_EQ(all->childCount(), 2);
    EXPECT_EQ(all->child(0)->text(0), "Furniture (2)");
    EXPECT_EQ(all->child(1)->text(0), "Plants (1)");
    ASSERT_TRUE(testsupport::ProcessUntil([&] { return categories()->topLevelItem(1)->text(0) == "Favorites (0)"; }));
    EXPECT_EQ(tagTexts(), (std::vector<QString>{"indoor (2)", "outdoor (1)", "wood (1)"}));
    // Grouped by category name, then by name.
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Chair", "Lamp", "Tree"}));

    categories()->setCurrentItem(all->child(1));
    ASSERT_TRUE(waitForRefresh());
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Tree"}));
    EXPECT_EQ(categories()->topLevelItem(0)->child(0)->text(0), "Furniture (2)");
    EXPECT_EQ(tagTexts(), (std::vector<QString>{"outdoor (1)"}));
}

// The window's look is its own style sheet resource: a tile is white, the search field italic
// while it is empty.
TEST_F(AssetLibraryWindowTest, TakesItsLookFromItsStyleSheet)
{
    QFile sheet(QStringLiteral(":/Resources/AssetLibraryWindow.css"));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    EXPECT_EQ(window->styleSheet(), QString::fromUtf8(sheet.readAll()));
    Gui::AssetItem* const lamp = tile("Lamp");
    ASSERT_NE(lamp, nullptr);
    lamp->ensurePolished();
    EXPECT_EQ(lamp->palette().color(QPalette::Window), QColor(Qt::white));
    auto* search = window->findChild<QLineEdit*>("searchEdit");
    ASSERT_TRUE(search->property("empty").toBool());
    EXPECT_TRUE(search->font().italic());
    QTest::keyClicks(search, "L");
    EXPECT_FALSE(search->font().italic());
}

TEST_F(AssetLibraryWindowTest, SearchAndTagsNarrowTheGrid)
{
    auto* search = window->findChild<QLineEdit*>("searchEdit");
    EXPECT_TRUE(search->property("empty").toBool()) << "the sheet draws the empty field's look";
    QTest::keyClicks(search, "LA");
    EXPECT_FALSE(search->property("empty").toBool());
    ASSERT_TRUE(testsupport::ProcessUntil([&] { return shownNames() == std::vector<std::string>{"Lamp"}; }));
    search->clear();
    EXPECT_TRUE(search->property("empty").toBool());
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_TRUE(testsupport::ProcessUntil([&] { return shownNames().size() == 3; }));
    ASSERT_TRUE(waitForRefresh());

    tags()->item(0)->setCheckState(Qt::Checked); // indoor
    ASSERT_TRUE(waitForRefresh());
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Chair", "Lamp"}));
    auto* clear = window->findChild<QPushButton*>();
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == "Clear") {
            clear = button;
        }
    }
    ASSERT_TRUE(testsupport::ProcessUntil([&] { return clear->isVisible(); }));
    for (int i = 0; i < tags()->count(); ++i) {
        if (tags()->item(i)->text().startsWith("wood")) {
            tags()->item(i)->setCheckState(Qt::Checked);
        }
    }
    ASSERT_TRUE(waitForRefresh());
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Chair"}));
    QTest::mouseClick(clear, Qt::LeftButton);
    ASSERT_TRUE(testsupport::ProcessUntil([&] { return shownNames().size() == 3 && !window->refreshTask(); }));
}

TEST_F(AssetLibraryWindowTest, ClickingATileChoosesItsAssetAndTheStarMarksAFavourite)
{
    std::vector<std::string> chosen;
    window->assetChosen([&chosen](Ptr<Assets::AssetData> const& asset) { chosen.push_back(asset->name); });
    Gui::AssetItem* const lamp = tile("Lamp");
    ASSERT_NE(lamp, nullptr);
    QTest::mouseClick(lamp, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(chosen, (std::vector<std::string>{"Lamp"}));
    // The thumbnail arrives from the service.
    ASSERT_TRUE(testsupport::ProcessUntil([&] { return !lamp->thumbnailLabel()->pixmap(Qt::ReturnByValue).isNull(); }));

    QTest::mouseClick(lamp->favoriteLabel(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(asset("Lamp")->isFavorite());
    ASSERT_TRUE(testsupport::ProcessUntil([&] { return categories()->topLevelItem(1)->text(0) == "Favorites (1)"; }));
    categories()->setCurrentItem(categories()->topLevelItem(1));
    ASSERT_TRUE(waitForRefresh());
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Lamp"}));
}

// The first switch to offline asks for the folder: "Cancel" leaves it online, "Use Existing"
// goes offline without downloading, and offline the grid shows only assets on disk.
TEST_F(AssetLibraryWindowTest, TheOfflineSwitchAsksForTheFolderAndShowsOnlyAssetsOnDisk)
{
    auto* offline = window->findChild<QCheckBox*>("offlineCheck");
    auto const pressInDialog = [](char const* button) {
        QTimer::singleShot(0, [button] {
            testsupport::ProcessUntil([button] {
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    if (widget->objectName() == "DownloadDialog" && widget->isVisible()) {
                        widget->findChild<QPushButton*>(button)->click();
                        return true;
                    }
                }
                return false;
            });
        });
    };
    pressInDialog("cancel");
    QTest::mouseClick(offline, Qt::LeftButton);
    EXPECT_FALSE(offline->isChecked());
    EXPECT_FALSE(provider->offline());

    ASSERT_TRUE(Settle(asset("Tree")->getRenderData(Assets::PreferCache)));
    pressInDialog("useExisting");
    QTest::mouseClick(offline, Qt::LeftButton);
    EXPECT_TRUE(provider->offline());
    ASSERT_TRUE(testsupport::ProcessUntil([&] { return shownNames() == std::vector<std::string>{"Tree"}; }));
    ASSERT_TRUE(waitForRefresh());
    EXPECT_EQ(categories()->topLevelItem(0)->text(0), "All (1)");
    EXPECT_TRUE(offline->isChecked());
}

} // namespace PanelsTests

namespace PanelsTests {

// Without the maker's services the window does not stay empty without a word: it says why no
// asset shows and what a person can do. With a service that answers, the notice stays hidden.
TEST_F(CatalogueFixture, TheAssetLibraryTellsWhyItShowsNoAssets)
{
    struct Case {
        bool withService;
        char const* told; // empty: no notice
    };
    for (Case const& c : {Case{false, "no address for the maker's web services"}, Case{true, ""}}) {
        Assets::SetApi(c.withService ? Network::RestAPI::Create(service->origin() + "/v5/") : nullptr);
        // A provider of its own: the last fetch's result is kept by the provider.
        provider = std::make_shared<Assets::AssetProviderImpl>();
        provider->setAssetFolder(folder / (c.withService ? "served" : "unserved"));
        DependencyManager::RegisterShared<Assets::AssetProvider>(provider);
        // What the window says on the terminal while it opens and fills: an empty grid gave Qt a
        // negative minimum size at every layout.
        static QStringList warnings;
        warnings.clear();
        QtMessageHandler const previous =
            qInstallMessageHandler([](QtMsgType, QMessageLogContext const&, QString const& text) { warnings << text; });
        Gui::AssetLibraryWindowImpl window;
        window.show();
        bool const exposed = QTest::qWaitForWindowExposed(&window);
        bool const refreshed = exposed && testsupport::ProcessUntil([&] { return !window.refreshTask(); });
        qInstallMessageHandler(previous);
        ASSERT_TRUE(refreshed);
        EXPECT_TRUE(warnings.filter(QStringLiteral("Negative sizes")).isEmpty())
            << warnings.join(QLatin1Char('\n')).toStdString();
        QLabel* notice = window.notice();
        ASSERT_NE(notice, nullptr);
        if (*c.told == '\0') {
            EXPECT_FALSE(notice->isVisible()) << notice->text().toStdString();
            continue;
        }
        EXPECT_TRUE(testsupport::ProcessUntil([&] { return notice->isVisible(); }));
        EXPECT_TRUE(notice->text().contains(c.told)) << notice->text().toStdString();
        EXPECT_TRUE(notice->text().contains("VISTREL_HOST_PRODUCTION_API")) << notice->text().toStdString();
    }
}

} // namespace PanelsTests
