#pragma once

// The asset library window: search field, category tree (All with the categories, Favorites),
// tag list, the asset grid, and a status row with the offline switch and the progress of an
// offline download. Filters: the search text (asset names, ignoring ASCII case), checked tags
// (all of them), offline availability in offline mode, then the category or the favourites.
// Handlers that outlive the window reach it through guarded pointers. Main thread only.

#include <QPointer>

#include <memory>
#include <set>

#include "assets/AssetLibraryWindow.h"
#include "assets/AssetListView.h"
#include "assets/AssetProvider.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;

namespace Vistrel::Gui {

class AssetLibraryWindowImpl final : public AssetLibraryWindow {
    Q_OBJECT
public:
    explicit AssetLibraryWindowImpl(QWidget* parent = nullptr);
    ~AssetLibraryWindowImpl() override;

    Task<void> refresh(bool force) override;

    // For the tests: the running refresh and download.
    Task<void> const& refreshTask() const noexcept { return m_refreshTask; }
    Task<void> const& downloadTask() const noexcept { return m_downloadTask; }
    AssetListView* listView() const noexcept { return m_ui.list; }
    // What the window tells when it has no assets to show because they could not be loaded
    // (hidden otherwise).
    QLabel* notice() const noexcept { return m_ui.notice; }
    Assets::AssetSet const& filteredAssets() const noexcept { return m_filteredAssets; }

private:
    struct Ui {
        QPointer<QLineEdit> search;
        QPointer<QTreeWidget> categories;
        QPointer<QLabel> tagsLabel;
        QPointer<QListWidget> tags;
        QPointer<QPushButton> clear;
        QPointer<QScrollArea> scroll;
        QPointer<AssetListView> list;
        QPointer<QProgressBar> progress;
        QPointer<QLabel> progressLabel;
        QPointer<QPushButton> cancel;
        QPointer<QCheckBox> offline;
        QPointer<QLabel> notice;
    };

    void setupUi();
    void rebuild();
    void updateUI();
    // Tells why the assets could not be loaded (the service's address missing, or the error).
    void tellNotLoaded(std::string const& reason);
    void applySearch();
    void onCategoryChanged(QTreeWidgetItem* current);
    void onTagChanged(QListWidgetItem* item);
    void onOfflineClicked(bool checked);
    bool runOfflineDialog();
    Task<void> downloadMissing();
    void cancelDownload();

    Dependency<Assets::AssetProvider> m_provider;
    Ui m_ui;
    String m_searchText;
    std::set<Ptr<Assets::TagData>> m_checkedTags;
    Ptr<Assets::CategoryData> m_selectedCategory;
    Assets::AssetSet m_filteredAssets;
    bool m_favoritesSelected = false;
    Task<void> m_refreshTask;
    Task<void> m_downloadTask;
    std::shared_ptr<void> m_searchTimer;
};

} // namespace Vistrel::Gui
