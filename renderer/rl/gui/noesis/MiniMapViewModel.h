#pragma once

// The mini map's data context: it mirrors the mini-map renderer's picture (its texture, the
// place it was drawn around, its zoom and size factors), the viewer's position and heading and
// the model's north offset into bindable properties; a position written by the map flies the
// viewer there; and it passes the on-screen map's size and resolution on to the renderer. The
// renderer's use is counted only while an instance is active. Render thread only.

#include "rl/gui/kit/BaseComponent.h"
#include "rl/gui/kit/INotifyPropertyChanged.h"
#include "rl/gui/kit/RenderDevice.h"
#include "rl/gui/kit/TextureSource.h"
#include "rl/gui/kit/TypeClass.h"
#include "rl/gui/kit/Types.h"

#include "foundation/signals/SignalContainer.h"

#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <vector>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::world {
class ISpectator;
}

namespace vistrel::renderer::rl::overlay {
class MiniMapBase;
}

namespace vistrel::renderer::rl::gui::noesis {

class MiniMapViewModel final : public Noesis::BaseComponent, public Noesis::INotifyPropertyChanged {
    NS_DECLARE_REFLECTION(MiniMapViewModel)
public:
    // The three must outlive the view model. The viewer's moves reach the map when the viewer is
    // the renderer's spectator (which announces its transformation).
    MiniMapViewModel(CVarRegistry& registry, overlay::MiniMapBase& miniMap, world::ISpectator& spectator);
    ~MiniMapViewModel() override;

    Noesis::PropertyChangedEventHandler& PropertyChanged() override { return m_propertyChanged; }

    float getZoomFactor() const { return m_zoomFactor; }
    Noesis::TextureSource* getTextureSource() const { return m_textureSource.GetPtr(); }
    const Noesis::Vector3& getCurrentPos() const { return m_currentPos; }
    float getSpectatorOrientation() const { return m_spectatorOrientation; }
    const Noesis::Vector3& getSpectatorPosition() const { return m_spectatorPosition; }
    // Flies the viewer to the position (unless it is there already, within 0.01).
    void setSpectatorPosition(const Noesis::Vector3& position);
    float getTrueNorthRotationOffset() const { return m_trueNorthRotationOffset; }

    // The ground area the map shows (x wide, y deep, in world units); z is carried along.
    const Noesis::Vector3& getWorldSpaceMinimapDimensions() const { return m_dimensions; }
    // Taken when it differs and x and y lie in [1, 1000000]; otherwise nothing changes.
    void setWorldSpaceMinimapDimensions(const Noesis::Vector3& dimensions);
    float getSizeMultiplier() const { return m_sizeMultiplier; }

    void setIsInstanceActive(bool active);
    // The on-screen map's pixel size; the renderer's targets follow changes of more than 64.
    void setResolution(std::uint32_t width, std::uint32_t height);
    Noesis::Vector2 getResolution() const { return {m_resolutionWidth, m_resolutionHeight}; }

    void updateSpectatorOrientation(const glm::quat& rotation);
    void updateSpectatorPosition(Noesis::Vector3 position);
    void onPropertyChanged(const Noesis::Symbol& name);

private:
    void connectSignals();
    void setMiniMapTextureSource();
    void raise(const char* name);

    SignalContainer m_signals;
    CVarRegistry& m_registry;
    overlay::MiniMapBase& m_miniMap;
    world::ISpectator& m_spectator;
    Noesis::Vector3 m_dimensions{0.0f, 0.0f, 0.0f};
    float m_sizeMultiplier = 1.0f;
    float m_spectatorOrientation = 0.0f;
    Noesis::Vector3 m_spectatorPosition{};
    float m_zoomFactor = 1.4285715f;
    Noesis::Ptr<Noesis::TextureSource> m_textureSource;
    Noesis::Vector3 m_currentPos{};
    float m_trueNorthRotationOffset = 0.0f;
    float m_resolutionWidth = 0.0f;
    float m_resolutionHeight = 0.0f;
    Noesis::PropertyChangedEventHandler m_propertyChanged;
    std::vector<Noesis::Ptr<Noesis::Texture>> m_textures;
    bool m_active = false;
};

} // namespace vistrel::renderer::rl::gui::noesis
