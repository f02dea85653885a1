#pragma once

// The materials editor window: the host model's materials as a searchable list, and the editor
// of the selected one (type, colours, parameters, texture slots). It keeps a copy of the list
// only; the selected material's properties are the view model's record, bound with `bind`, and
// every edit is reported through the signals, which the application core connects to the
// materials view model. Material packages ("*.matpkg") are chosen here and handed on. While a
// selection waits for the plug-in's answer the editor is disabled. Main thread.

#include <QDialog>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QIcon>

#include "Include/Shared/Materials/Listing/MaterialEntry.h"
#include "Include/Shared/Materials/MaterialData.h"
#include "gui/Binder.h"

class QMenu;
class QTabBar;
class Ui_MaterialsView;

namespace Vistrel {
class File;
}

namespace Vistrel::Gui {

class ImportedTexturePath;
class MaterialsTextureView;

// The name a package is imported under: its first 29990 bytes, cut at a character boundary.
std::string SanitizeMaterialNameAsync(std::string const& name);
// The first of name_0, name_1, ... that is not taken; the search ends at name_last, taken or not.
std::string FreeMaterialName(std::string const& name, std::function<bool(std::string const&)> const& taken,
                             unsigned last = 999999999);

class MaterialsView final : public QDialog {
    Q_OBJECT
public:
    using Entry = Materials::Listing::MaterialEntry;
    using EntryId = Materials::Listing::MaterialEntryId;

    explicit MaterialsView(QWidget* parent);
    ~MaterialsView() override;

    // What the view model calls.
    void setList(std::vector<Entry> const& entries);
    void clear();
    void select(EntryId const& id);
    // Binds the editor to the selected material's record (null: none), which must outlive the
    // binding; shows the editor.
    void bind(Materials::MaterialData* data);
    // Asks whether the named material may be replaced by an import, without waiting: the box
    // stays open while the link's tasks go on, and a yes runs `allowed`.
    void askOverwrite(std::string const& name, std::function<void()> const& allowed);
    Materials::MaterialData* data() const noexcept { return m_data; }

    bool hasMaterial(std::string const& name) const;
    std::vector<Entry> const& entries() const noexcept { return m_entries; }
    Ui_MaterialsView* form() const noexcept { return m_ui; }
    MaterialsTextureView* textureView(int tab) const { return m_textureViews.at(static_cast<std::size_t>(tab)); }
    QTabBar* tabBar() const noexcept { return m_tabBar; }
    ImportedTexturePath* importedTexturesDialog() const noexcept { return m_importedTextures; }
    // The row of the list that shows the entry, or -1.
    int rowOf(EntryId const& id) const;

    // Opens the texture tabs on the tab (0 albedo, 1 height, 2 roughness, 3 transparency).
    void texturePressed(int tab);
    // The tab is shown only while the field holds a file; an empty field's slot gets its default
    // look and size. Whether the field is empty.
    bool setupTexture(File* file, int tab);

    // The file-dialog filter of material packages.
    QString const& packageFilter() const noexcept { return m_packageFilter; }

signals:
    void onSelected(Vistrel::Materials::Listing::MaterialEntryId const& id);
    void onSave(Vistrel::Materials::Listing::MaterialEntryId const& id);
    void onEntryTypeUpdated(Vistrel::Materials::VistrelMaterialType type);
    void onEntryColorUpdated(Vistrel::RGBA const& color);
    void onModelUpdated();
    void onStartExport(std::string const& packageFile);
    void onStartImport(std::string const& packageFile, std::string const& materialName);

public slots:
    void currentTabChanged();
    void onTabsBack();
    void updateType();
    void albedoImageFadeUpdate();
    void albedoTextureUpdate();
    // The "Use Albedo" links: the height or roughness slot takes the albedo's image and follows it.
    void bumpTextureFromAlbedo();
    void reflectionsTextureFromAlbedo();
    // After the height or roughness file changed; resetRef: the slot no longer uses the albedo.
    void bumpTextureUpdate(bool resetRef);
    void reflectionsTextureUpdate(bool resetRef);
    void reflectionsMetallicAndSpecularUpdate();
    void transparencyTextureUpdate();
    void windOverrideUpdate();
    void transparencyTypeUpdate(bool notify = false);
    void bumpTypeUpdate();
    void onUpdateType();
    void onAlbedoTexturePathChangedByUser();
    void onSelectionChanged();
    void onExport();
    void onImport();
    void onBatchImport();
    void onGreyScaleConversion();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class ListView;
    enum class ReplaceAnswer { Replace, KeepBoth, Cancel };

    void setupEditor();
    // The tooltips composed from the controls' own texts.
    void setupTooltips();
    void bindEditor();
    void setupTransparencyMode();
    void updateTintColorState();
    // Whether a file chosen for a texture field can be read as an image (or is a video the field
    // takes); a refused one is reported to the user.
    bool acceptsTexture(File const& file, QString const& path);
    // The "Use Albedo" links are enabled while the albedo holds a still image.
    void updateTexturesLinks();
    // Sets the slot's flag and links its editor to the albedo editor or unlinks it.
    void linkToAlbedo(bool& useAlbedo, MaterialsTextureView* view, bool link);
    void transparencyPropertiesHasTransparencyUpdate();
    // The flag bits of the selected entry's type.
    std::uint32_t typeFlags() const;
    bool albedoHasFile() const;
    bool albedoIsVideo() const;
    void hideData();
    void showData();
    // The main and tabs views take input (not while a selection waits for the plug-in).
    void enableViews(bool enabled);
    void updateCAD();
    void updateCADForDeactivate();
    void showItemMenu(QString const& name);
    // Asks, with a box of its own, what a batch import does with a name the list holds.
    ReplaceAnswer askReplace(std::string const& name);
    QIcon typeIcon(Materials::VistrelMaterialType type, RGBA const& color) const;

    Binder m_binder;
    QString m_packageFilter;
    Ui_MaterialsView* m_ui;
    ImportedTexturePath* m_importedTextures = nullptr;
    QTabBar* m_tabBar = nullptr;
    QMenu* m_batchMenu = nullptr;
    QMenu* m_itemMenu = nullptr;
    QString m_searchText;
    std::shared_ptr<ListView> m_list;
    std::vector<MaterialsTextureView*> m_textureViews;
    std::vector<Entry> m_entries;
    int m_current = -1;
    Materials::MaterialData* m_data = nullptr;
};

} // namespace Vistrel::Gui
