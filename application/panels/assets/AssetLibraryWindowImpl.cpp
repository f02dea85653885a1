#include "assets/AssetLibraryWindowImpl.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gui/Dialogs.h"
#include "gui/Element.h"
#include "gui/StyleSheets.h"
#include "gui/Widget.h"
#include "assets/AssetListView.h"
#include "assets/AssetService.h"
#include "collections/Collections.h"
#include "logging/Log.h"
#include "tasks/Dispatch.h"
#include "tasks/MainThread.h"
#include "tasks/ProgressMonitor.h"

namespace Vistrel::Gui {

namespace {

constexpr char const* AllId = "_all";
constexpr char const* FavoritesId = "_favorites";

QString FormText(char const* text)
{
    return QCoreApplication::translate("AssetView", text);
}

QString DialogText(char const* text)
{
    return QCoreApplication::translate("QDialog", text);
}

QString Counted(QString const& name, std::size_t count)
{
    return QStringLiteral("%1 (%2)").arg(name).arg(count);
}

} // namespace

AssetLibraryWindowImpl::AssetLibraryWindowImpl(QWidget* parent)
    : AssetLibraryWindow(parent)
{
    setObjectName(QStringLiteral("AssetLibraryWindow"));
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    SetWindowLevel(this, WindowManager::Floating);
    ApplyStyles(this, ":/Resources/AssetLibraryWindow.css");
    setupUi();
    FixWidgetSize(this, false);

    QPointer<AssetLibraryWindowImpl> const self(this);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [self] {
        if (self) {
            self->m_provider->save();
        }
    });
    refresh(false);

    connect(m_ui.search, &QLineEdit::editingFinished, this, [this] { applySearch(); });
    connect(m_ui.search, &QLineEdit::textEdited, this, [this, self] {
        m_searchTimer = OnTimeout(
            [self] {
                if (self) {
                    self->applySearch();
                }
            },
            0.5, false);
    });
    connect(m_ui.cancel, &QPushButton::clicked, this, [this] { cancelDownload(); });
    connect(m_ui.clear, &QPushButton::clicked, this, [this] {
        m_checkedTags.clear();
        refresh(false);
    });
    connect(m_ui.offline, &QCheckBox::clicked, this, [this](bool checked) { onOfflineClicked(checked); });
    m_ui.list->assetClicked([this](Ptr<Assets::AssetData> const& asset) {
        if (!m_refreshTask && asset) {
            assetChosen.fire(asset);
        }
    });
    m_ui.list->favoriteChanged([this](Ptr<Assets::AssetData> const&) {
        if (!m_refreshTask) {
            updateUI();
        }
    });
    connect(m_ui.categories, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { onCategoryChanged(current); });
    connect(m_ui.tags, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { onTagChanged(item); });
}

AssetLibraryWindowImpl::~AssetLibraryWindowImpl()
{
    // The child widgets outlive this window's members: the search field losing the focus as it
    // goes, say, would otherwise start a search on a window half destroyed.
    for (QObject* child : findChildren<QObject*>()) {
        child->disconnect(this);
    }
}

void AssetLibraryWindowImpl::setupUi()
{
    resize(1130, 988);
    setMinimumSize(600, 600);
    auto* main = new QVBoxLayout(this);
    main->setSpacing(4);
    main->setContentsMargins(4, 4, 1, 4);
    m_ui.notice = new QLabel(this);
    m_ui.notice->setObjectName(QStringLiteral("assetLibraryNotice"));
    m_ui.notice->setWordWrap(true);
    m_ui.notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_ui.notice->setStyleSheet(
        QStringLiteral("QLabel { background-color: #FFF4E5; border: 1px solid #FF7800; padding: 8px; }"));
    m_ui.notice->hide();
    main->addWidget(m_ui.notice);
    auto* mainSplitter = new QSplitter(Qt::Horizontal, this);
    main->addWidget(mainSplitter);
    auto* filters = new QSplitter(Qt::Vertical, mainSplitter);
    mainSplitter->addWidget(filters);

    // The sheet's "#searchEdit[empty]" rule follows the field's "empty" property.
    m_ui.search = new LineEdit(filters);
    m_ui.search->setObjectName(QStringLiteral("searchEdit"));
    m_ui.search->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_ui.categories = new QTreeWidget(filters);
    m_ui.categories->setObjectName(QStringLiteral("categories"));
    m_ui.categories->setColumnCount(1);
    m_ui.categories->setHeaderHidden(true);
    m_ui.categories->setMinimumSize(100, 100);
    m_ui.categories->setFrameShape(QFrame::NoFrame);
    m_ui.categories->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_ui.categories->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    filters->addWidget(Element::Column(m_ui.search, m_ui.categories).widget());

    m_ui.tagsLabel = new QLabel(filters);
    m_ui.tagsLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_ui.clear = new Button(DialogText("Clear"), filters);
    m_ui.tags = new QListWidget(filters);
    m_ui.tags->setObjectName(QStringLiteral("tags"));
    m_ui.tags->setMinimumSize(100, 100);
    m_ui.tags->setFrameShape(QFrame::NoFrame);
    m_ui.tags->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_ui.tags->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    filters->addWidget(Element::Column(Element::Row(m_ui.tagsLabel, nullptr, m_ui.clear), m_ui.tags).widget());

    m_ui.scroll = new QScrollArea(mainSplitter);
    m_ui.scroll->setObjectName(QStringLiteral("listScroll"));
    m_ui.scroll->setFrameShape(QFrame::NoFrame);
    m_ui.scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_ui.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_ui.scroll->setWidgetResizable(true);
    m_ui.scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_ui.list = new AssetListView(m_ui.scroll);
    m_ui.scroll->setWidget(m_ui.list);
    mainSplitter->addWidget(m_ui.scroll);
    mainSplitter->setStretchFactor(1, 3);

    auto* status = new QHBoxLayout();
    status->setSpacing(4);
    status->setContentsMargins(4, 0, 4, 0);
    m_ui.progress = new QProgressBar(this);
    status->addWidget(m_ui.progress);
    m_ui.cancel = new Button(this);
    m_ui.cancel->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_ui.cancel->setToolTip(DialogText("Cancel assets download"));
    status->addWidget(m_ui.cancel);
    m_ui.progressLabel = new QLabel(this);
    status->addWidget(m_ui.progressLabel);
    status->addStretch(2);
    m_ui.offline = new QCheckBox(this);
    m_ui.offline->setObjectName(QStringLiteral("offlineCheck"));
    status->addWidget(m_ui.offline);
    main->addLayout(status);

    setWindowTitle(FormText("Vistrel Asset Library"));
    m_ui.search->setPlaceholderText(FormText("Search"));
    m_ui.tagsLabel->setText(QStringLiteral("<b>") + FormText("Tags") + QStringLiteral("</b>"));
    m_ui.offline->setText(FormText("Offline Asset Library"));
    m_ui.progress->hide();
    m_ui.cancel->hide();
    m_ui.progressLabel->hide();
    m_ui.clear->hide();
}

Task<void> AssetLibraryWindowImpl::refresh(bool force)
{
    if (!m_refreshTask || force) {
        Assets::CacheLevel const level =
            force ? Assets::Refresh : (m_provider->offline() ? Assets::CacheOnly : Assets::PreferCache);
        QTreeWidgetItem* const all = m_ui.categories->topLevelItem(0);
        bool const expanded = all == nullptr || all->isExpanded();
        QPointer<AssetLibraryWindowImpl> const self(this);
        Task<void> chain = DispatchTask()
                               .then([self, level] {
                                   if (!self) {
                                       throw CancelException("Cancelled");
                                   }
                                   QSignalBlocker const treeBlock(self->m_ui.categories);
                                   QSignalBlocker const tagBlock(self->m_ui.tags);
                                   self->m_ui.categories->clear();
                                   self->m_ui.tags->clear();
                                   self->m_ui.list->hide();
                                   return self->m_provider->fetch(level);
                               })
                               .then([self, expanded] {
                                   if (self) {
                                       self->m_ui.notice->hide();
                                       self->rebuild();
                                       if (QTreeWidgetItem* const top = self->m_ui.categories->topLevelItem(0)) {
                                           top->setExpanded(expanded);
                                       }
                                   }
                               });
        m_refreshTask = chain.finally([self] {
            if (self) {
                self->m_refreshTask = Task<void>();
                self->updateUI();
            }
        });
        Task<void>(m_refreshTask).onReject([](std::exception const& error) {
            Log::Warning("The asset library was not refreshed: {}", error.what());
        });
        Task<void>(chain).onReject([self](std::exception const& error) {
            if (self && dynamic_cast<CancelException const*>(&error) == nullptr) {
                self->tellNotLoaded(error.what());
            }
        });
        if (std::shared_ptr<ProgressMonitor> const monitor = Dependency<ProgressMonitor>().lock(true)) {
            monitor->add(m_refreshTask, String(DialogText("Refreshing Assets ...")));
        }
    }
    updateUI();
    return m_refreshTask;
}

void AssetLibraryWindowImpl::tellNotLoaded(std::string const& reason)
{
    QString text;
    if (!Assets::GetApi()) {
        text = DialogText("The asset library cannot load its assets: this installation has no address for the "
                          "maker's web services (the setting VISTREL_HOST_PRODUCTION_API names a placeholder host). "
                          "Set the services' address and start Vistrel again.");
    } else {
        text = DialogText("The asset library could not load its assets: %1. Check the connection to the maker's "
                          "web services and open the asset library again.")
                   .arg(QString::fromStdString(reason));
    }
    if (!m_provider->offline()) {
        text +=
            QStringLiteral(" ") + DialogText("Assets downloaded before stay usable with \"Offline Asset Library\".");
    }
    m_ui.notice->setText(text);
    m_ui.notice->show();
}

void AssetLibraryWindowImpl::rebuild()
{
    Assets::AssetSet const all = m_provider->getAssets();
    std::string const needle = m_searchText.toLower();
    bool const offline = m_provider->offline();
    Assets::AssetSet const found = Filter(all, [&](Ptr<Assets::AssetData> const& asset) {
        if (!asset) {
            return false;
        }
        if (!needle.empty() && std::string(asset->name.toLower()).find(needle) == std::string::npos) {
            return false;
        }
        bool hasTags = true;
        for (Ptr<Assets::TagData> const& tag : m_checkedTags) {
            hasTags = hasTags && asset->tags.count(tag) > 0;
        }
        return hasTags && (!offline || asset->availableOffline());
    });
    Assets::AssetSet const shown = Filter(found, [&](Ptr<Assets::AssetData> const& asset) {
        return (!m_selectedCategory || m_selectedCategory == asset->category)
               && (!m_favoritesSelected || asset->isFavorite());
    });
    auto const categoryCounts = Assets::CategoryCounts(found);
    auto const tagCounts = Assets::TagCounts(shown);
    std::size_t total = 0;
    for (auto const& entry : categoryCounts) {
        total += static_cast<std::size_t>(entry.second);
    }

    QSignalBlocker const treeBlock(m_ui.categories);
    QSignalBlocker const tagBlock(m_ui.tags);
    m_ui.categories->clear();
    m_ui.tags->clear();
    auto* allItem = new QTreeWidgetItem(m_ui.categories, {Counted(DialogText("All"), total)});
    allItem->setData(0, Qt::UserRole, QString::fromLatin1(AllId));
    if (!m_favoritesSelected && !m_selectedCategory) {
        m_ui.categories->setCurrentItem(allItem);
    }
    for (auto const& [category, count] : categoryCounts) {
        if (!category) {
            continue;
        }
        auto* child = new QTreeWidgetItem(allItem, {Counted(category->name, static_cast<std::size_t>(count))});
        child->setData(0, Qt::UserRole, QString(category->guid));
        if (category == m_selectedCategory) {
            m_ui.categories->setCurrentItem(child);
        }
    }
    allItem->setExpanded(true);
    auto* favorites = new QTreeWidgetItem(m_ui.categories, {QStringLiteral("Favorites")});
    favorites->setData(0, Qt::UserRole, QString::fromLatin1(FavoritesId));
    if (m_favoritesSelected) {
        m_ui.categories->setCurrentItem(favorites);
    }
    for (auto const& [tag, count] : tagCounts) {
        if (!tag) {
            continue;
        }
        auto* item = new QListWidgetItem(Counted(tag->name, static_cast<std::size_t>(count)), m_ui.tags);
        item->setData(Qt::UserRole, QString(tag->guid));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(m_checkedTags.count(tag) > 0 ? Qt::Checked : Qt::Unchecked);
    }
    m_filteredAssets = shown;
    m_ui.list->setList(shown);
    m_ui.list->show();
}

void AssetLibraryWindowImpl::updateUI()
{
    QPointer<AssetLibraryWindowImpl> const self(this);
    DispatchTask([self] {
        if (!self) {
            return;
        }
        Ui const& ui = self->m_ui;
        bool const downloading = self->m_downloadTask.isActive();
        ui.progress->setVisible(downloading);
        ui.cancel->setVisible(downloading);
        ui.progressLabel->setVisible(downloading);
        ui.offline->setChecked(self->m_provider->offline());
        ui.clear->setVisible(!self->m_checkedTags.empty());
        if (QTreeWidgetItem* const favorites = ui.categories->topLevelItem(1)) {
            std::size_t count = 0;
            for (Ptr<Assets::AssetData> const& asset : self->m_filteredAssets) {
                count += asset->isFavorite() ? 1 : 0;
            }
            QSignalBlocker const block(ui.categories);
            favorites->setText(0, Counted(DialogText("Favorites"), count));
        }
    });
}

void AssetLibraryWindowImpl::applySearch()
{
    String const text = String(m_ui.search->text());
    if (text != m_searchText) {
        m_searchText = text;
        refresh(false);
    }
}

void AssetLibraryWindowImpl::onCategoryChanged(QTreeWidgetItem* current)
{
    if (m_refreshTask) {
        return;
    }
    String const id = current != nullptr ? String(current->data(0, Qt::UserRole)) : String();
    Ptr<Assets::CategoryData> const category = m_provider->categoryById(id);
    bool const favorites = id == FavoritesId;
    if (category != m_selectedCategory || favorites != m_favoritesSelected) {
        m_selectedCategory = category;
        m_favoritesSelected = favorites;
        refresh(false);
    }
}

void AssetLibraryWindowImpl::onTagChanged(QListWidgetItem* item)
{
    if (m_refreshTask || item == nullptr) {
        return;
    }
    Ptr<Assets::TagData> const tag = m_provider->tagById(String(item->data(Qt::UserRole)));
    if (item->checkState() == Qt::Checked) {
        if (m_checkedTags.insert(tag).second) {
            refresh(false);
        }
    } else if (m_checkedTags.erase(tag) > 0) {
        refresh(false);
    }
}

void AssetLibraryWindowImpl::onOfflineClicked(bool checked)
{
    if (checked == m_provider->offline()) {
        return;
    }
    if (checked && !m_downloadTask && !runOfflineDialog()) {
        m_ui.offline->setChecked(false);
        return;
    }
    m_provider->setOffline(checked);
    refresh(false);
}

bool AssetLibraryWindowImpl::runOfflineDialog()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("DownloadDialog"));
    dialog.setWindowTitle(DialogText("Offline Asset Library"));
    QString folder = QString(String(m_provider->assetFolder()));
    auto* column = new QVBoxLayout(&dialog);
    column->setContentsMargins(16, 16, 16, 16);
    auto* intro = new QLabel(DialogText("To use offline assets, please select a directory where the downloaded "
                                        "Vistrel assets should be located."),
                             &dialog);
    intro->setWordWrap(true);
    column->addWidget(intro);
    auto* folderRow = new QHBoxLayout();
    auto* folderButton = new Button(&dialog);
    folderButton->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
    folderRow->addWidget(folderButton);
    auto* folderText = new QLabel(folder, &dialog);
    folderText->setObjectName(QStringLiteral("folderText"));
    folderRow->addWidget(folderText);
    folderRow->addStretch();
    column->addLayout(folderRow);
    auto* question = new QLabel(DialogText("Do you want to download the latest version of all Vistrel Assets, now? "
                                           "Assets pre-existing in the desination folder will be updated. This "
                                           "could take a while."),
                                &dialog);
    question->setWordWrap(true);
    column->addWidget(question);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* download = new QPushButton(DialogText("Download"), &dialog);
    download->setObjectName(QStringLiteral("download"));
    auto* useExisting = new QPushButton(DialogText("Use Existing"), &dialog);
    useExisting->setObjectName(QStringLiteral("useExisting"));
    auto* cancel = new QPushButton(DialogText("Cancel"), &dialog);
    cancel->setObjectName(QStringLiteral("cancel"));
    buttons->addWidget(download);
    buttons->addWidget(useExisting);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    download->setDefault(true);

    connect(folderButton, &QPushButton::clicked, &dialog, [this, &folder, folderText] {
        QString const chosen = QFileDialog::getExistingDirectory(this, DialogText("Asset Storage Location"), folder,
                                                                 QFileDialog::ShowDirsOnly);
        if (!chosen.isEmpty()) {
            folder = chosen;
            folderText->setText(folder);
        }
    });
    QPointer<AssetLibraryWindowImpl> const self(this);
    connect(download, &QPushButton::clicked, &dialog, [this, self, &folder, &dialog] {
        m_provider->setAssetFolder(std::filesystem::path(folder.toStdString()));
        m_ui.progress->setRange(0, 1000);
        m_downloadTask = m_provider->fetch(Assets::PreferCache)
                             .then([self] {
                                 if (!self) {
                                     throw CancelException("Cancelled");
                                 }
                                 return self->downloadMissing();
                             })
                             .finally([self] {
                                 if (!self) {
                                     throw CancelException("Cancelled");
                                 }
                                 self->refresh(false);
                             });
        dialog.accept();
    });
    connect(useExisting, &QPushButton::clicked, &dialog, [this, &folder, &dialog] {
        m_provider->setAssetFolder(std::filesystem::path(folder.toStdString()));
        dialog.accept();
    });
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return ExecModal(dialog) == QDialog::Accepted;
}

Task<void> AssetLibraryWindowImpl::downloadMissing()
{
    QPointer<AssetLibraryWindowImpl> const self(this);
    return DispatchTask().then([self]() -> Task<void> {
        if (!self) {
            throw CancelException("Cancelled");
        }
        Assets::AssetSet const all = self->m_provider->getAssets();
        Task<void> chain(nullptr);
        if (all.empty()) {
            return chain;
        }
        std::vector<Ptr<Assets::AssetData>> missing;
        for (Ptr<Assets::AssetData> const& asset : all) {
            if (!asset->availableOffline()) {
                missing.push_back(asset);
            }
        }
        self->m_ui.progressLabel->setText(DialogText("Downloading Assets…"));
        std::size_t index = all.size() - missing.size();
        std::size_t const total = all.size();
        for (Ptr<Assets::AssetData> const& asset : missing) {
            chain = chain.then([self, asset, index, total] {
                if (!self || !self->m_downloadTask) {
                    throw CancelException("Cancelled");
                }
                if (self->m_ui.progress) {
                    self->m_ui.progress->setValue(static_cast<int>(index * 1000 / total));
                }
                return asset->makeAvailableOffline();
            });
            ++index;
        }
        return chain;
    });
}

void AssetLibraryWindowImpl::cancelDownload()
{
    m_downloadTask = Task<void>();
    m_provider->setOffline(false);
    refresh(false);
}

} // namespace Vistrel::Gui

namespace Vistrel {

template <>
Dependency<Gui::AssetLibraryWindow> Instantiate<Gui::AssetLibraryWindow>()
{
    return Dependency<Gui::AssetLibraryWindow>(std::make_shared<Gui::AssetLibraryWindowImpl>());
}

} // namespace Vistrel

#include "moc_AssetLibraryWindowImpl.cpp"
