#pragma once

// The visual settings window: the list of visual presets on the left (search, create, rename,
// duplicate, save to a file, import from a file, reset, delete) and the controls of the visual
// settings on the right, each bound both ways to the settings model. The presets belong to the
// views model: the window shows them, sends every change to it under its presets block, and is
// its presets handler. Every change in a control is written into the active preset at once.
// Created once by the core, closed by hiding. Main thread.

#include <QDialog>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Include/Shared/ViewManagement/VisualPreset.h"
#include "gui/ComboBoxHoverFix.h"
#include "gui/ListViewHelper.h"
#include "views/ViewManagement.h"

class QMenu;
class QAction;
class Ui_VisualSettingsView;

namespace Vistrel {
class SearchBox;
namespace Settings {
class LegacySettingsImporter;
class IHorizonTexturesProvider;
} // namespace Settings
} // namespace Vistrel

namespace Vistrel::Gui {

class VisualSettingsItem;

class VisualSettingsView : public QDialog, public ViewModel::IPresetsHandler {
    Q_OBJECT
public:
    // The provider is read only here.
    VisualSettingsView(Settings::LegacySettingsImporter* importer, Settings::IHorizonTexturesProvider* horizonTextures,
                       QWidget* parent);
    ~VisualSettingsView() override;

    // Once, right after construction.
    void bind(ViewModel::ViewManagement* vm);

    // IPresetsHandler
    void addListPreset(Vistrel::ViewManagement::VisualPreset const& preset) override;
    void setActivePreset(std::string const& id) override;
    void showCameraParamsByCameraProjection() override;
    void clearPresets() override;
    void updateOutputResolution() override;
    void enableProjectionControl(bool enable) override;

    Ui_VisualSettingsView* form() const noexcept { return m_ui; }
    QListView* list() const;
    QString* searchString() const;
    ViewModel::ViewManagement* vm() const noexcept { return m_vm; }
    VisualSettingsItem* currentItem() const;
    VisualSettingsItem* createItem() const noexcept { return m_createItem; }
    QMenu* contextMenu() const noexcept { return m_contextMenu; }
    QAction* deleteAction() const noexcept { return m_deleteAction; }
    SearchBox* searchBox() const noexcept { return m_searchBox; }
    int rowCount() const;
    VisualSettingsItem* rowItem(int row) const;
    std::optional<Vistrel::ViewManagement::VisualPreset> findPreset(std::string const& name) const;
    float aspectRatio() const noexcept { return m_aspectRatio; }

    // Reads a preset file (".json", or an older ".xml"); throws std::exception when it is none.
    Vistrel::ViewManagement::VisualPreset readPresetFile(QString const& path) const;
    // The preset made from a file that was read, named after the file's base name.
    void importPresetFile(QString const& path);

    // The row item the context menu acts on.
    void setContextItem(VisualSettingsItem* item) noexcept { m_contextItem = item; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

public slots:
    void onItemContextMenu(Vistrel::Gui::VisualSettingsItem* item, QPoint globalPos);
    void onItemRenameRequested();
    void onItemDuplicate();
    void onItemSave();
    void onItemLoad();
    void onItemReset();
    void onItemRemove();
    void onItemRename(std::string utf8name, std::string utf8newName);
    void onCreatePreset();
    void onCreatePresetFinished();
    void onCreatePresetDone(std::string, std::string utf8name);
    void onListSelectionChanged();
    void onPanelShowHide();

    // Control logic.
    void mainModeUpdate();
    void mainCameraProjectionUpdate();
    void mainCameraProjectionUpdateByType(bool orthographic);
    void mainDepthUpdate();
    void mainScaleMinimumChanged();
    void mainScaleMaximumChanged();
    void skySourceUpdate();
    void skySkyboxNormalizeUpdate();
    void outputResolutionUpdate();
    void automaticScaleUpdate();
    void autoFocusUpdate();
    void autoContrastUpdate();
    void updateAspectRatio();
    void outputExportDepthUpdate();
    void skySkyboxFileUpdate();
    void outputVideoQualityUpdate();

private:
    class ListView : public ListViewHelper {
    public:
        explicit ListView(VisualSettingsView* view);
        void addListItem(Vistrel::ViewManagement::VisualPreset const& preset);
        int addListItems() override;

    private:
        VisualSettingsView* m_view;
    };

    void bindSettings();
    void createPreset(Vistrel::ViewManagement::VisualPreset const& preset);
    void deletePreset(std::string const& id);
    void updatePreset();
    void selectCurrentPreset();
    void updateVisibility();
    // The header names the active preset.
    void showPresetName();
    // Moves the window back onto its screen's free area where a change of its size took it over
    // an edge (the preset list shown beside the controls widens it to the right).
    void keepOnScreen();
    // The rows again from the view model (after a preset went there that the list still showed).
    void rebuildList();
    int rowOfName(std::string const& name) const;
    int rowOfId(std::string const& id) const;
    void updateDeleteAction();

    bool m_blockSelectionChangedSignalHack = false;
    Ui_VisualSettingsView* m_ui;
    float m_aspectRatio = 0.0f;
    SearchBox* m_searchBox = nullptr;
    std::shared_ptr<ListView> m_listView;
    bool m_applyingPreset = false;
    Settings::LegacySettingsImporter* m_legacyImporter;
    ViewModel::ViewManagement* m_vm = nullptr;
    VisualSettingsItem* m_createItem = nullptr;
    QMenu* m_contextMenu = nullptr;
    QAction* m_deleteAction = nullptr;
    VisualSettingsItem* m_contextItem = nullptr;
    QString m_resolutionToolTip;
    std::array<ComboBoxHoverFix, 8> m_comboHoverFixes;
    QString m_presetFileFilter;
    // The search text the list reads.
    QString m_searchText;
    // The sky box paths already reported missing, each reported once.
    std::vector<QString> m_reportedMissingSkyboxes;
};

} // namespace Vistrel::Gui
