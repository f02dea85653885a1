#include "views/MaterialsPanel.h"

#include "materials/MaterialsView.h"
#include "views/Materials.h"

namespace Vistrel::View {

MaterialsPanel::MaterialsPanel(ViewModel::Materials& model)
    : m_model(model)
    , m_window(std::make_unique<Gui::MaterialsView>(nullptr))
{
    Gui::MaterialsView* const window = m_window.get();
    ViewModel::Materials* const target = &m_model;
    QObject::connect(window, &Gui::MaterialsView::onSelected, window,
                     [target](Materials::Listing::MaterialEntryId const& id) { target->onSelected(id); });
    QObject::connect(window, &Gui::MaterialsView::onSave, window,
                     [target](Materials::Listing::MaterialEntryId const& id) { target->onSave(id); });
    QObject::connect(window, &Gui::MaterialsView::onEntryTypeUpdated, window,
                     [target](Materials::VistrelMaterialType type) { target->onEntryTypeUpdated(type); });
    QObject::connect(window, &Gui::MaterialsView::onEntryColorUpdated, window,
                     [target](RGBA const& color) { target->onEntryColorUpdated(color); });
    QObject::connect(window, &Gui::MaterialsView::onModelUpdated, window, [target] { target->onModelUpdated(); });
    QObject::connect(window, &Gui::MaterialsView::onStartExport, window,
                     [target](std::string const& file) { target->startExport(file); });
    QObject::connect(window, &Gui::MaterialsView::onStartImport, window,
                     [target](std::string const& file, std::string const& name) { target->startImport(file, name); });
    m_model.bind(this);
}

MaterialsPanel::~MaterialsPanel()
{
    m_model.bind(nullptr);
}

void MaterialsPanel::clear()
{
    m_window->clear();
}

void MaterialsPanel::setList(std::vector<Materials::Listing::MaterialEntry> const& entries)
{
    m_window->setList(entries);
}

void MaterialsPanel::select(Materials::Listing::MaterialEntryId const& id)
{
    m_window->select(id);
}

void MaterialsPanel::bind(ViewModel::Materials* model)
{
    m_window->bind(model != nullptr ? &model->data() : nullptr);
}

bool MaterialsPanel::overwriteRequest(std::string const& name)
{
    // Asked while the link's tasks are taken: the question must not hold them up. The import ends
    // here; a yes sends it again with this material allowed to be replaced.
    Materials::ImportData const import = m_model.import();
    ViewModel::Materials* const model = &m_model;
    m_window->askOverwrite(name, [model, import, name] { model->continueImport(import, name); });
    return false;
}

} // namespace Vistrel::View
