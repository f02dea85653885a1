#pragma once

// The materials view model: the application's end of the plug-in's material editor. The plug-in
// owns the host's materials; this keeps the application's copy (the list of entries, the
// selected entry and its full properties, the running import), hands it to the materials panel
// when one is bound, and turns the panel's edits into calls of the plug-in's materials interface.
// Without a plug-in (no link) nothing is sent. Without a panel the copy is kept alone, and an
// import's overwrite question, which only the panel can ask, is answered no (the import ends).
// One instance for the whole run; main thread only.

#include <QObject>

#include <string>
#include <vector>

#include "Include/Shared/Link/IMaterialsPLUGIN.h"
#include "Include/Shared/Link/IMaterialsVISTREL.h"
#include "Include/Shared/Materials/ImportData.h"
#include "Include/Shared/RGBA.h"
#include "settings/SingleValueObject.h"

namespace Vistrel::Gui {
class IMaterialsView;
}

namespace Vistrel::ViewModel {

class Materials final : public QObject, public Vistrel::Materials::IMaterialsVISTREL {
    Q_OBJECT
public:
    using EntryId = Vistrel::Materials::Listing::MaterialEntryId;
    using Entry = Vistrel::Materials::Listing::MaterialEntry;

    // plugin: none without a link. With one, the imported textures' folder is sent at once and
    // again at every change of the setting (which must outlive this object).
    Materials(Vistrel::Materials::IMaterialsPLUGIN* plugin,
              Settings::SingleValueObject<std::string>& importedTexturesPath);

    // The panel, when it is made: it is shown the list, the selection and (with one) the data.
    void bind(Gui::IMaterialsView* view);
    // Asks the plug-in for the host model's materials (answered with RetrieveEntries): when the
    // panel opens, and whenever the plug-in tells that the model's materials came or went.
    void requestEntries();

    // What the panel reports. Edits, selections, type and colour changes are dropped while a
    // selection made in the panel waits for the plug-in's confirmation.
    void onModelUpdated();
    void onSelected(EntryId const& id);
    void onSave(EntryId const& id);
    void onEntryTypeUpdated(Vistrel::Materials::VistrelMaterialType type);
    void onEntryColorUpdated(RGBA const& color);
    void startImport(std::string const& packageFile, std::string const& materialName);
    void startExport(std::string const& packageFile);
    // Sends the import again with the named material allowed to be replaced (a panel's late yes).
    void continueImport(Vistrel::Materials::ImportData const& import, std::string const& name);

    Vistrel::Materials::MaterialData& data() noexcept { return m_selectedData; }
    Vistrel::Materials::IMaterialsPLUGIN* plugin() const noexcept { return m_plugin; }
    std::vector<Entry> const& entries() const noexcept { return m_entries; }
    EntryId const& selectedId() const noexcept { return m_selectedId; }
    Vistrel::Materials::ImportData const& import() const noexcept { return m_import; }
    bool selectionPending() const noexcept { return m_selectionPending; }

    // IMaterialsVISTREL
    void RetrieveEntries(std::vector<Entry> const& entries) override;
    void MaterialEntryCollectionChanged() override { requestEntries(); }
    void MaterialEntryChanged(Vistrel::Materials::Listing::MaterialEntryChangeEventArgs const& change) override;
    void UpdateSelected(Vistrel::Materials::MaterialData const& data) override;
    void ImportFinished() override { clearImport(); }
    void ImportRequestOverwrite(std::string const& name) override;

private:
    template <class Change>
    void updateEntry(Change const& change);
    void clearImport();
    void showList();

    Vistrel::Materials::IMaterialsPLUGIN* m_plugin;
    Gui::IMaterialsView* m_view = nullptr;
    Vistrel::Materials::MaterialData m_selectedData;
    std::vector<Entry> m_entries;
    EntryId m_selectedId;
    Vistrel::Materials::ImportData m_import;
    bool m_selectionPending = false;
    // Whether the plug-in has sent the list: before it, changes of entries are not this side's to
    // keep (the plug-in sends the whole list when it is asked for).
    bool m_listed = false;
};

} // namespace Vistrel::ViewModel
