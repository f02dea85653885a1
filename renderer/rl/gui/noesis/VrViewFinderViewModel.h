#pragma once

// The data context of the view finder shown while a picture is taken in a headset: the rendered
// preview and its caption.

#include "rl/gui/kit/BaseComponent.h"
#include "rl/gui/kit/INotifyPropertyChanged.h"
#include "rl/gui/kit/TextureSource.h"
#include "rl/gui/kit/TypeClass.h"

#include <memory>

namespace vistrel::ui {
class Localization;
}

namespace vistrel::renderer::rhi {
class Texture2D;
}

namespace vistrel::renderer::rl::gui::noesis {

class VrViewFinderViewModel final : public Noesis::BaseComponent, public Noesis::INotifyPropertyChanged {
    NS_DECLARE_REFLECTION(VrViewFinderViewModel)
public:
    // The table must outlive the view model.
    explicit VrViewFinderViewModel(const ui::Localization& localization);

    Noesis::PropertyChangedEventHandler& PropertyChanged() override { return m_propertyChanged; }

    // Shows the texture (a new picture source each time); without one, logs and changes nothing.
    void setSceneTexture(const std::shared_ptr<rhi::Texture2D>& texture);
    Noesis::TextureSource* getTextureSource() const noexcept { return m_textureSource.GetPtr(); }
    const Noesis::String& getPreviewText() const;

private:
    const ui::Localization& m_localization;
    Noesis::PropertyChangedEventHandler m_propertyChanged;
    Noesis::Ptr<Noesis::TextureSource> m_textureSource;
};

} // namespace vistrel::renderer::rl::gui::noesis
