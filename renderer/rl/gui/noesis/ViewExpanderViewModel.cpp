#include "rl/gui/noesis/ViewExpanderViewModel.h"

#include "rl/gui/noesis/Localization.h"
#include "rl/gui/noesis/NoesisGuiLayer.h"
#include "rl/gui/noesis/VistrelNoesisRenderDevice.h"

#include "control/views/ViewDataManager.h"
#include "cvars/CVarRegistry.h"
#include "foundation/system/HostApp.h"
#include "foundation/text/StringUtils.h"
#include "world/views/ViewEntity.h"

#include <algorithm>
#include <map>
#include <vector>

namespace vistrel::renderer::rl::gui::noesis {

namespace {

// The standalone viewers (5, 6) and the web viewer (8).
bool inViewer()
{
    const int host = util::GetHostApp();
    return host == 5 || host == 6 || host == 8;
}

} // namespace

const Noesis::TypeClass* ViewListEntry::StaticGetClassType()
{
    static const Noesis::TypeClass* type =
        Noesis::TypeBuilder<ViewListEntry>("ViewEntry", Noesis::BaseComponent::StaticGetClassType())
            .Prop("ViewName", &ViewListEntry::getName)
            .Prop("ViewTexture", &ViewListEntry::getTexture)
            .Build();
    return type;
}

ViewListEntry::ViewListEntry(const world::EntityId& id, const std::string& name,
                             Noesis::Ptr<Noesis::TextureSource> thumbnail)
    : m_id(id)
    , m_name(name)
    , m_thumbnail(std::move(thumbnail))
{
}

const Noesis::TypeClass* ViewExpanderViewModel::StaticGetClassType()
{
    using VM = ViewExpanderViewModel;
    static const Noesis::TypeClass* type =
        Noesis::TypeBuilder<VM>("Vistrel.Ui.ViewExpanderViewModel", Noesis::BaseComponent::StaticGetClassType())
            .Prop("ViewListEntries", &VM::getViewListEntries)
            .Prop("JumpToViewCommand", &VM::getJumpToViewCommand)
            .Prop("HasItems", &VM::getHasItems)
            .Prop("IsVisible", &VM::getIsVisible)
            .Prop("ViewsListBoxSelectedIndex", &VM::getViewsListBoxSelectedIndex, &VM::setViewsListBoxSelectedIndex)
            .Prop("ControlsHelpVisibility", &VM::getControlsHelpVisibility)
            .Prop("TitleText", &VM::getTitleText)
            .Prop("HelpText", &VM::getHelpText)
            .Prop("MoveToHelpText", &VM::getMoveToHelpText)
            .Prop("ScrollActionUpText", &VM::getScrollActionUpText)
            .Prop("ScrollActionDownText", &VM::getScrollActionDownText)
            .Prop("ShowTooltipText", &VM::getShowTooltipText)
            .Prop("PinPermanentText", &VM::getPinPermanentText)
            .Prop("PinAutoHideText", &VM::getPinAutoHideText)
            .Build();
    return type;
}

ViewExpanderViewModel::ViewExpanderViewModel(CVarRegistry& registry, const ui::Localization& localization,
                                             world::ViewDataManager* viewDataManager, world::ISpectator& spectator)
    : m_registry(registry)
    , m_localization(localization)
    , m_viewDataManager(viewDataManager)
    , m_entries(Noesis::MakePtr<Entries>())
    , m_jumpToViewCommand(Noesis::MakePtr<JumpToViewCommand>(registry, viewDataManager, spectator))
{
    connectSignals();
}

ViewExpanderViewModel::~ViewExpanderViewModel()
{
    m_entries.Reset();
    m_jumpToViewCommand.Reset();
    m_signals.clearSlots();
}

void ViewExpanderViewModel::raise(const char* name)
{
    m_propertyChanged(this, Noesis::PropertyChangedEventArgs{PropertySymbol(name)});
}

void ViewExpanderViewModel::connectSignals()
{
    if (m_viewDataManager != nullptr) {
        m_viewDataManager->onViewsChanged.create_connection([this] { updateViews(); }, m_signals.obtainSlot());
    }
    m_registry.showIcons.getChangedSignal().create_connection([this] { raise("ControlsHelpVisibility"); },
                                                              m_signals.obtainSlot());
}

bool ViewExpanderViewModel::getIsVisible() const
{
    return inViewer();
}

void ViewExpanderViewModel::setViewsListBoxSelectedIndex(int index)
{
    select(index);
}

void ViewExpanderViewModel::select(int index)
{
    if (index != m_selectedIndex) {
        m_selectedIndex = index;
        raise("ViewsListBoxSelectedIndex");
    }
}

Noesis::Visibility ViewExpanderViewModel::getControlsHelpVisibility() const
{
    return m_registry.showIcons.value ? Noesis::Visibility::Visible : Noesis::Visibility::Hidden;
}

const Noesis::String& ViewExpanderViewModel::getTitleText() const
{
    return m_localization.getValue("renderer.views.title");
}

const Noesis::String& ViewExpanderViewModel::getHelpText() const
{
    return m_localization.getValue("renderer.views.help");
}

const Noesis::String& ViewExpanderViewModel::getMoveToHelpText() const
{
    return m_localization.getValue("renderer.views.moveto.help");
}

const Noesis::String& ViewExpanderViewModel::getScrollActionUpText() const
{
    return m_localization.getValue("renderer.views.scrollaction.up");
}

const Noesis::String& ViewExpanderViewModel::getScrollActionDownText() const
{
    return m_localization.getValue("renderer.views.scrollaction.down");
}

const Noesis::String& ViewExpanderViewModel::getShowTooltipText() const
{
    return m_localization.getValue("renderer.showtooltip");
}

const Noesis::String& ViewExpanderViewModel::getPinPermanentText() const
{
    return m_localization.getValue("renderer.pin.permanent");
}

const Noesis::String& ViewExpanderViewModel::getPinAutoHideText() const
{
    return m_localization.getValue("renderer.pin.autohide");
}

void ViewExpanderViewModel::selectNextView()
{
    const auto count = static_cast<int>(m_entries->Count());
    if (!inViewer() || count == 0) {
        return;
    }
    select((m_selectedIndex + 1) % count);
}

void ViewExpanderViewModel::selectPreviousView()
{
    const auto count = static_cast<int>(m_entries->Count());
    if (!inViewer() || count == 0) {
        return;
    }
    const int back = (m_selectedIndex < 0 ? count : count + m_selectedIndex) - 1;
    select(back % count);
}

void ViewExpanderViewModel::updateViews()
{
    if (m_viewDataManager == nullptr) {
        return;
    }
    clearAll();
    std::vector<world::EntityId> ids = m_viewDataManager->getIds();
    std::sort(ids.begin(), ids.end());
    const auto& views = m_viewDataManager->getEntities();
    for (const world::EntityId& id : ids) {
        const auto found = views.find(id);
        if (found == views.end() || !found->second) {
            continue;
        }
        const Noesis::Ptr<Noesis::Texture> texture =
            VistrelNoesisRenderDevice::WrapTexture(m_viewDataManager->getThumbnail(id));
        addView(id, found->second->getViewName(), Noesis::MakePtr<Noesis::TextureSource>(texture));
    }
    setHasItems(m_entries->Count() > 0);
    select(-1);
}

void ViewExpanderViewModel::clearAll() const
{
    m_entries->Clear();
}

void ViewExpanderViewModel::addView(const world::EntityId& id, const std::wstring& name,
                                    Noesis::Ptr<Noesis::TextureSource> thumbnail) const
{
    m_entries->Add(Noesis::MakePtr<ViewListEntry>(id, util::WidestringToString(name), std::move(thumbnail)));
}

void ViewExpanderViewModel::setHasItems(bool hasItems)
{
    if (hasItems != m_hasItems) {
        m_hasItems = hasItems;
        raise("HasItems");
    }
}

} // namespace vistrel::renderer::rl::gui::noesis
