#pragma once

// The views side panel of the main window: the favourite views and all views of the host's
// current document, narrowed by one search field, and an editor for a new view (taken from the
// renderer's camera) or an existing one (name, favourite mark, linked visual preset). Selecting a
// row makes that view the current one, which moves the renderer there. It follows the views
// model as its view handler and sends its own changes under the model's views block. Main thread.

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "gui/ComboBoxHoverFix.h"
#include "gui/ListViewHelper.h"
#include "views/ViewManagement.h"

class QHBoxLayout;
class QVBoxLayout;

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace Vistrel {
class SearchBox;
class Spoiler;
namespace View {
class IRendererVisualHandler;
}
} // namespace Vistrel

namespace Vistrel::Gui {

class ViewManagementItem;

class ViewManagementView : public QWidget, public ViewModel::IViewHandler {
    Q_OBJECT
public:
    enum class Mode { Management = 0, Create = 1, Edit = 2 };

    ViewManagementView(View::IRendererVisualHandler* visualHandler, QWidget* parent);
    ~ViewManagementView() override;

    void setViewModel(ViewModel::ViewManagement* model);
    ViewModel::ViewManagement* vm() const noexcept { return m_vm.data(); }
    QPixmap const& favIcon() const noexcept { return m_favIcon; }
    QPixmap const& linkIcon() const noexcept { return m_linkIcon; }
    Mode mode() const noexcept { return m_mode; }
    SearchBox* searchBox() const noexcept { return m_searchBox; }
    QString* searchText() noexcept { return &m_searchText; }
    // The name a new view is offered.
    std::string initNewName() const;

    // IViewManagementVISTREL and IViewManagementPLUGIN: the model's changes.
    void clear() override;
    void addDocument(Vistrel::ViewManagement::Document const&) override { updateDocument(); }
    void modifyDocument(Vistrel::ViewManagement::Document const&) override { updateDocument(); }
    void deleteDocument(std::string const&) override { updateDocument(); }
    void selectDocument(std::string const&) override { updateDocument(); }
    void addPreset(Vistrel::ViewManagement::VisualPreset const&) override { updatePresetList(); }
    void modifyPreset(Vistrel::ViewManagement::VisualPreset const&) override { updatePresetList(); }
    void deletePreset(std::string const&) override { updatePresetList(); }
    void addView(Vistrel::ViewManagement::View const& view) override;
    void modifyView(Vistrel::ViewManagement::View const& view) override;
    void deleteView(std::string const& id) override;
    void selectView(std::string const&) override { selectCurrentView(); }
    void createDefaultPreset() override {}
    void syncPreset(std::string const&) override {}
    void syncCameraPose(Vistrel::ViewManagement::CameraPose const&) override {}
    void syncCameraProjection(Vistrel::ViewManagement::Camera const&) override {}
    void syncSunPosition(Vistrel::ViewManagement::SunPosition const&) override {}
    void setSyncHostAppToVistrelRequested(bool const&) override {}
    void setViewPortAspectRatio(Vistrel::ViewManagement::ViewAspectRatio const&) override {}

    // The form's widgets, by object name.
    QPushButton* backCreate;
    QPushButton* backEdit;
    QLabel* title;
    QPushButton* close;
    QWidget* management;
    QLineEdit* searchEdit;
    Spoiler* favoritesName;
    QLabel* noFavorites;
    QListView* favorites;
    Spoiler* groupName;
    QLabel* noList;
    QListView* list;
    QWidget* editor;
    QLineEdit* viewsNameEdit;
    QPushButton* viewsFavoriteButton;
    QLabel* nameStatusMessage;
    QWidget* linkedPreset;
    QComboBox* linkedPresets;
    QPushButton* viewsUnlinkButton;
    QLabel* unlinkedMessage;
    QPushButton* createView;
    QPushButton* create;
    QPushButton* save;
    QPushButton* cancel;

signals:
    void closePanel();

public slots:
    bool tryHide();
    void onClose();
    void onBack();
    void onCreate();
    void onSave();
    void cancelModeEditCreate();
    bool canSave() const;
    void saveChanges();
    void onFavorite();
    void onUnlink();
    void onLink();
    void onUpdateFavoriteSelection();
    void onUpdateListSelection();
    void setModeEdit(Vistrel::ViewManagement::View const* view);
    void searchChanged();

public:
    void setModeCreate(Vistrel::ViewManagement::View const* from);

private:
    class ListView : public ListViewHelper {
    public:
        ListView(ViewManagementView* panel, QListView* list, bool favoritesOnly);
        void setData(std::vector<Vistrel::ViewManagement::View> views) { m_views = std::move(views); }
        std::vector<Vistrel::ViewManagement::View> const& views() const noexcept { return m_views; }
        int addListItems() override;

    private:
        int addListItem(Vistrel::ViewManagement::View const& view);

        ViewManagementView* m_panel;
        bool m_favoritesOnly;
        std::vector<Vistrel::ViewManagement::View> m_views;
    };

    void buildForm();
    void buildHeader(QVBoxLayout* top);
    void buildManagement(QHBoxLayout* middle);
    void buildEditor(QHBoxLayout* middle);
    void buildButtons(QVBoxLayout* top);
    void updateDocument();
    void updateViews();
    void updateListsVisibility();
    void selectCurrentView();
    void selectionChanged(QListView* source);
    void revisitCurrentView(QListView* source);
    void updateIndex(QListView* source, QListView* target);
    void setModeManagement();
    void onNameChanged();
    void showNameChangeError(QString const& message);
    void editorMakeChanges();
    void setupLinkedPresets();
    void updatePresetList();
    bool tryCancelModeEditCreate();
    void dropCopies();

    ComboBoxHoverFix m_comboHoverFix;
    std::optional<Vistrel::ViewManagement::View> m_editView;
    std::optional<Vistrel::ViewManagement::View> m_savedView;
    Mode m_mode = Mode::Management;
    QPixmap m_favIcon;
    QPixmap m_linkIcon;
    // The model may go first (the core ends it before the main window).
    QPointer<ViewModel::ViewManagement> m_vm;
    SearchBox* m_searchBox = nullptr;
    QString m_searchText;
    std::shared_ptr<ListView> m_allViewsList;
    std::shared_ptr<ListView> m_favoritesList;
    View::IRendererVisualHandler* m_visualHandler;
};

} // namespace Vistrel::Gui
