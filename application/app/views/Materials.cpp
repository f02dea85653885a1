#include "views/Materials.h"

#include <algorithm>

#include "logging/Log.h"
#include "views/IMaterialsView.h"

namespace Vistrel::ViewModel {

using Vistrel::Materials::Listing::MaterialEntryChangeAction;
using Vistrel::Materials::Listing::MaterialEntryChangeEventArgs;

Materials::Materials(Vistrel::Materials::IMaterialsPLUGIN* plugin,
                     Settings::SingleValueObject<std::string>& importedTexturesPath)
    : m_plugin(plugin)
{
    if (m_plugin == nullptr) {
        return;
    }
    importedTexturesPath.addChangedEvent([this](std::string const& path) { m_plugin->SetImportedTexturesPath(path); });
    m_plugin->SetImportedTexturesPath(importedTexturesPath.get());
}

void Materials::requestEntries()
{
    if (m_plugin != nullptr) {
        m_plugin->GetEntriesAsync();
    }
}

void Materials::bind(Gui::IMaterialsView* view)
{
    m_view = view;
    if (m_view == nullptr) {
        return;
    }
    showList();
    if (!m_selectedId.isNull()) {
        m_view->bind(this);
    }
}

void Materials::onModelUpdated()
{
    if (!m_selectionPending && m_plugin != nullptr) {
        m_plugin->ModifySelected(m_selectedData);
    }
}

void Materials::onSelected(EntryId const& id)
{
    if (m_selectionPending) {
        return;
    }
    m_selectedId = id;
    m_selectionPending = true;
    if (m_plugin != nullptr) {
        m_plugin->UpdateSelection(id);
    }
}

void Materials::onSave(EntryId const&)
{
    if (m_plugin != nullptr) {
        m_plugin->SaveSelected();
    }
}

void Materials::onEntryTypeUpdated(Vistrel::Materials::VistrelMaterialType type)
{
    updateEntry([type](Entry& entry) { entry.type = type; });
}

void Materials::onEntryColorUpdated(RGBA const& color)
{
    updateEntry([&color](Entry& entry) { entry.color = color; });
}

template <class Change>
void Materials::updateEntry(Change const& change)
{
    if (m_selectionPending) {
        return;
    }
    for (Entry& entry : m_entries) {
        if (entry.id == m_selectedId) {
            change(entry);
            if (m_plugin != nullptr) {
                m_plugin->UpdateEntry(entry);
            }
            return;
        }
    }
}

void Materials::startImport(std::string const& packageFile, std::string const& materialName)
{
    m_import.packageFile = packageFile;
    m_import.materialName = materialName;
    if (m_plugin != nullptr) {
        m_plugin->ImportMaterialAsync(m_import);
    }
}

void Materials::startExport(std::string const& packageFile)
{
    if (m_plugin != nullptr) {
        m_plugin->ExportMaterialAsync(packageFile);
    }
}

void Materials::continueImport(Vistrel::Materials::ImportData const& import, std::string const& name)
{
    m_import = import;
    m_import.overwriteFiles.push_back(name);
    if (m_plugin != nullptr) {
        m_plugin->ImportMaterialAsync(m_import);
    }
}

void Materials::RetrieveEntries(std::vector<Entry> const& entries)
{
    clearImport();
    m_entries = entries;
    m_listed = true;
    m_selectedId = EntryId();
    for (Entry const& entry : m_entries) {
        if (entry.isSelected) {
            m_selectedId = entry.id;
            break;
        }
    }
    if (m_view != nullptr) {
        m_view->clear();
        showList();
    }
}

void Materials::MaterialEntryChanged(MaterialEntryChangeEventArgs const& change)
{
    bool const carriesEntry =
        change.action != MaterialEntryChangeAction::Removed && change.action != MaterialEntryChangeAction::Selected;
    if (carriesEntry && !change.entry) {
        qWarning() << "Materials::MaterialEntryChanged(" << change.id.GetNativeId()
                   << "): argument entry is NULL for command " << static_cast<int>(change.action);
        return;
    }
    if (!m_listed) {
        return;
    }
    auto found = m_entries.end();
    if (change.action != MaterialEntryChangeAction::Added) {
        found = std::find_if(m_entries.begin(), m_entries.end(), [&](Entry const& e) { return e.id == change.id; });
        if (found == m_entries.end()) {
            qWarning() << "Materials::MaterialEntryChanged(" << change.id.GetNativeId()
                       << "): id not found for command " << static_cast<int>(change.action);
            return;
        }
    }
    switch (change.action) {
    case MaterialEntryChangeAction::Added:
        m_entries.push_back(*change.entry);
        break;
    case MaterialEntryChangeAction::Updated:
    case MaterialEntryChangeAction::Changed:
        *found = *change.entry;
        break;
    case MaterialEntryChangeAction::Removed:
        m_entries.erase(found);
        break;
    case MaterialEntryChangeAction::Selected:
        m_selectionPending = false;
        m_selectedId = change.id;
        break;
    }
    if (m_view == nullptr) {
        return;
    }
    if (change.action != MaterialEntryChangeAction::Selected) {
        m_view->setList(m_entries);
    }
    m_view->select(m_selectedId);
}

void Materials::UpdateSelected(Vistrel::Materials::MaterialData const& data)
{
    m_selectedData = data;
    if (m_view != nullptr) {
        m_view->bind(this);
    }
}

void Materials::ImportRequestOverwrite(std::string const& name)
{
    if (m_view == nullptr) {
        Log::Warning("Materials::ImportRequestOverwrite({}): there is no materials panel to ask whether it may be "
                     "overwritten; the import ends",
                     name);
        clearImport();
        return;
    }
    if (!m_view->overwriteRequest(name)) {
        clearImport();
        return;
    }
    m_import.overwriteFiles.push_back(name);
    if (m_plugin != nullptr) {
        m_plugin->ImportMaterialAsync(m_import);
    }
}

void Materials::clearImport()
{
    m_import.packageFile.clear();
    m_import.overwriteFiles.clear();
}

void Materials::showList()
{
    m_view->setList(m_entries);
    m_view->select(m_selectedId);
}

} // namespace Vistrel::ViewModel

#include "moc_Materials.cpp"
