#pragma once

// The view list's data side: one entry (id, name, thumbnail) per saved view of the world, in id
// order, rebuilt whenever the saved views change; the selected index (-1: none), stepped
// forwards and backwards by two input actions; the jump to a view; and the list's texts. The list
// shows, and the steps act, only in the standalone and web viewers; beside a CAD host it stays
// hidden while its entries still follow the views. Render thread only.

#include "rl/gui/kit/BaseComponent.h"
#include "rl/gui/kit/INotifyPropertyChanged.h"
#include "rl/gui/kit/ObservableCollection.h"
#include "rl/gui/kit/TextureSource.h"
#include "rl/gui/kit/TypeClass.h"
#include "rl/gui/kit/Types.h"
#include "rl/gui/noesis/JumpToViewCommand.h"

#include "foundation/signals/SignalContainer.h"
#include "world/entities/EntityId.h"

#include <cstdint>
#include <string>

namespace vistrel::ui {
class Localization;
}

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::world {
class ISpectator;
class ViewDataManager;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl::gui::noesis {

class ViewListEntry final : public Noesis::BaseComponent {
    NS_DECLARE_REFLECTION(ViewListEntry)
public:
    ViewListEntry(const world::EntityId& id, const std::string& name, Noesis::Ptr<Noesis::TextureSource> thumbnail);

    const Noesis::String& getName() const { return m_name; }
    Noesis::TextureSource* getTexture() const { return m_thumbnail.GetPtr(); }
    const world::EntityId& getEntityId() const noexcept { return m_id; }
    // What the jump command takes.
    std::uint64_t getFullId() const noexcept { return m_id.getFullId(); }

private:
    world::EntityId m_id;
    Noesis::String m_name;
    Noesis::Ptr<Noesis::TextureSource> m_thumbnail;
};

class ViewExpanderViewModel final : public Noesis::BaseComponent, public Noesis::INotifyPropertyChanged {
    NS_DECLARE_REFLECTION(ViewExpanderViewModel)
public:
    using Entries = Noesis::ObservableCollection<ViewListEntry>;

    // viewDataManager may be null: the list then stays empty. All must outlive the view model.
    ViewExpanderViewModel(CVarRegistry& registry, const ui::Localization& localization,
                          world::ViewDataManager* viewDataManager, world::ISpectator& spectator);
    ~ViewExpanderViewModel() override;

    Noesis::PropertyChangedEventHandler& PropertyChanged() override { return m_propertyChanged; }

    Entries* getViewListEntries() const { return m_entries.GetPtr(); }
    JumpToViewCommand* getJumpToViewCommand() const { return m_jumpToViewCommand.GetPtr(); }
    bool getHasItems() const { return m_hasItems; }
    bool getIsVisible() const;
    int getViewsListBoxSelectedIndex() const { return m_selectedIndex; }
    void setViewsListBoxSelectedIndex(int index);
    Noesis::Visibility getControlsHelpVisibility() const;
    const Noesis::String& getTitleText() const;
    const Noesis::String& getHelpText() const;
    const Noesis::String& getMoveToHelpText() const;
    const Noesis::String& getScrollActionUpText() const;
    const Noesis::String& getScrollActionDownText() const;
    const Noesis::String& getShowTooltipText() const;
    const Noesis::String& getPinPermanentText() const;
    const Noesis::String& getPinAutoHideText() const;

    void selectNextView();
    void selectPreviousView();
    void updateViews();
    void clearAll() const;
    void addView(const world::EntityId& id, const std::wstring& name,
                 Noesis::Ptr<Noesis::TextureSource> thumbnail) const;
    void setHasItems(bool hasItems);

private:
    void connectSignals();
    void raise(const char* name);
    void select(int index);

    SignalContainer m_signals;
    CVarRegistry& m_registry;
    const ui::Localization& m_localization;
    world::ViewDataManager* m_viewDataManager;
    bool m_hasItems = false;
    int m_selectedIndex = -1;
    Noesis::PropertyChangedEventHandler m_propertyChanged;
    Noesis::Ptr<Entries> m_entries;
    Noesis::Ptr<JumpToViewCommand> m_jumpToViewCommand;
};

} // namespace vistrel::renderer::rl::gui::noesis
