/*
 * Data moves both ways here. Slots on the map renderer, the spectator and the north-offset
 * variable copy each new value into a member and then raise its property name, so that a binding
 * reads the getter again. Writes from the control's side go through the setters, which drop
 * unchanged or unusable values before they reach the renderer or the spectator. The members are
 * therefore a cache of the last published state, and the tolerance checks compare against them to
 * keep small jitter from raising notices.
 */
#include "rl/gui/noesis/MiniMapViewModel.h"

#include "rl/gui/noesis/NoesisGuiLayer.h"
#include "rl/gui/noesis/VistrelNoesisRenderDevice.h"
#include "rl/overlay/MiniMapBase.h"

#include "control/spectator/ISpectator.h"
#include "control/spectator/Spectator.h"
#include "cvars/CVarRegistry.h"
#include "foundation/log/Logging.h"
#include "foundation/math/MathUtils.h"
#include "foundation/math/XForm.h"

#include <cmath>
#include <map>
#include <string>

namespace vistrel::renderer::rl::gui::noesis {

namespace {

constexpr float TwoPi = 6.2831855f;

Noesis::Vector3 toNoesis(const glm::vec3& v)
{
    return {v.x, v.y, v.z};
}

// Zero yields 0, and so does NaN, since both comparisons fail.
float sign(float value)
{
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

} // namespace

// The names given here must match the strings passed to raise(), or a binding would miss the
// change. SpectatorPosition is the one property with a setter, so a two-way binding can write
// nothing else.
const Noesis::TypeClass* MiniMapViewModel::StaticGetClassType()
{
    using VM = MiniMapViewModel;
    static const Noesis::TypeClass* type =
        Noesis::TypeBuilder<VM>("MiniMapViewModel", Noesis::BaseComponent::StaticGetClassType())
            .Prop("ZoomFactor", &VM::getZoomFactor)
            .Prop("TextureSource", &VM::getTextureSource)
            .Prop("CurrentPos", &VM::getCurrentPos)
            .Prop("SpectatorOrientation", &VM::getSpectatorOrientation)
            .Prop("SpectatorPosition", &VM::getSpectatorPosition, &VM::setSpectatorPosition)
            .Prop("TrueNorthRotationOffset", &VM::getTrueNorthRotationOffset)
            .Build();
    return type;
}

MiniMapViewModel::MiniMapViewModel(CVarRegistry& registry, overlay::MiniMapBase& miniMap, world::ISpectator& spectator)
    : m_registry(registry)
    , m_miniMap(miniMap)
    , m_spectator(spectator)
{
    // m_dimensions starts at zero, so this first value counts as a change and reaches the renderer
    // even though the instance is not active yet.
    setWorldSpaceMinimapDimensions({25.0f, 25.0f, 0.0f});
    // The signal connected below reports later changes only, so the starting value has to be read
    // here.
    m_trueNorthRotationOffset = m_registry.g_trueNorthRotationOffset.value;
    m_resolutionWidth = 256.0f;
    m_resolutionHeight = 256.0f;
    connectSignals();
    setMiniMapTextureSource();
}

MiniMapViewModel::~MiniMapViewModel()
{
    // An instance that goes while shown stops counting as a user of the renderer's map, which
    // would otherwise go on drawing for nobody.
    if (m_active) {
        m_miniMap.decrementUsageCounter();
    }
    while (!m_textures.empty()) {
        m_textures.pop_back();
    }
    // The slots capture this, and m_signals is declared first and so destroyed last. Without
    // clearing it here, a signal could reach members that are already gone.
    m_signals.clearSlots();
}

void MiniMapViewModel::raise(const char* name)
{
    onPropertyChanged(PropertySymbol(name));
}

void MiniMapViewModel::onPropertyChanged(const Noesis::Symbol& name)
{
    m_propertyChanged(this, Noesis::PropertyChangedEventArgs{name});
}

void MiniMapViewModel::connectSignals()
{
    if (auto* spectator = dynamic_cast<world::Spectator*>(&m_spectator)) {
        spectator->getOnSpectatorTransformationChanged().create_connection(
            [this](std::pair<glm::vec3, glm::quat> transformation) {
                updateSpectatorOrientation(transformation.second);
                updateSpectatorPosition(toNoesis(transformation.first));
            },
            m_signals.obtainSlot());
    }
    m_miniMap.onRedrawn.create_connection(
        [this](glm::vec3 centre) {
            m_currentPos = toNoesis(centre);
            raise("CurrentPos");
        },
        m_signals.obtainSlot());
    // No notice is raised, because the multiplier is not a bindable property; readers fetch it
    // through getSizeMultiplier().
    m_miniMap.onSizeMultiplierChanged.create_connection([this](float multiplier) { m_sizeMultiplier = multiplier; },
                                                        m_signals.obtainSlot());
    m_miniMap.onZoomMultiplierChanged.create_connection(
        [this](float zoom) {
            m_zoomFactor = zoom;
            raise("ZoomFactor");
        },
        m_signals.obtainSlot());
    m_miniMap.onTexturesResized.create_connection([this] { setMiniMapTextureSource(); }, m_signals.obtainSlot());
    m_registry.g_trueNorthRotationOffset.valueChangedSignal.create_connection(
        [this](float, float now) {
            m_trueNorthRotationOffset = now;
            raise("TrueNorthRotationOffset");
        },
        m_signals.obtainSlot());
}

// Runs once at construction and again after each resize of the targets. If the texture cannot be
// wrapped, the previous source stays in place and no notice goes out.
void MiniMapViewModel::setMiniMapTextureSource()
{
    Noesis::Ptr<Noesis::Texture> texture = VistrelNoesisRenderDevice::WrapTexture(m_miniMap.getTexture());
    if (!texture) {
        PLOG_ERROR << "Texture has no valid representation";
        return;
    }
    m_textures.push_back(texture);
    m_textureSource = Noesis::MakePtr<Noesis::TextureSource>(texture);
    raise("TextureSource");
}

void MiniMapViewModel::setWorldSpaceMinimapDimensions(const Noesis::Vector3& dimensions)
{
    const bool same =
        dimensions.x == m_dimensions.x && dimensions.y == m_dimensions.y && dimensions.z == m_dimensions.z;
    // Both sides must pass or the whole value is refused: {0.5, 25, 0} changes nothing. The z
    // value is not checked, and a change in z alone still sends x and y to the renderer again.
    const auto inRange = [](float value) { return !std::isnan(value) && value >= 1.0f && value <= 1000000.0f; };
    if (same || !inRange(dimensions.x) || !inRange(dimensions.y)) {
        return;
    }
    m_dimensions = dimensions;
    m_miniMap.setCurrentSize({dimensions.x, dimensions.y});
}

void MiniMapViewModel::setIsInstanceActive(bool active)
{
    // Repeated calls with the same value must stop here, so that every increment of the shared
    // usage counter is matched by one decrement, either below or in the destructor.
    if (active == m_active) {
        return;
    }
    m_active = active;
    if (active) {
        m_miniMap.incrementUsageCounter();
        m_miniMap.resizeTextures(
            {static_cast<std::uint32_t>(m_resolutionWidth), static_cast<std::uint32_t>(m_resolutionHeight)});
        m_miniMap.setCurrentSize({m_dimensions.x, m_dimensions.y});
    } else {
        m_miniMap.decrementUsageCounter();
    }
}

void MiniMapViewModel::setResolution(std::uint32_t width, std::uint32_t height)
{
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    // The comparison is with the last accepted size, so small steps add up: from 256, a width of
    // 300 is ignored, but 330 is 74 away and is taken. A difference of exactly 64 is still
    // ignored.
    if (std::abs(m_resolutionWidth - w) > 64.0f || std::abs(m_resolutionHeight - h) > 64.0f) {
        m_resolutionWidth = w;
        m_resolutionHeight = h;
        m_miniMap.resizeTextures({width, height});
    }
}

void MiniMapViewModel::setSpectatorPosition(const Noesis::Vector3& position)
{
    // The comparison uses the live camera, not m_spectatorPosition, so a position that is merely
    // handed back by a binding does not start a flight to where the viewer already is.
    if (EpsilonEqual(position, toNoesis(m_spectator.getCamera().getPosition()), 0.01f)) {
        return;
    }
    glm::quat rotation = m_spectator.getSpectatorTransformation().getRotation();
    if (m_registry.vr_hmd.value) {
        glm::vec3 euler = util::math::EulerFromQuat(rotation);
        // Conjugate over squared length is the inverse even for a quaternion that is not of unit
        // length. It brings the camera's view into the spectator's own frame, where its yaw is the
        // head's turn alone; adding that to a spectator yaw of 30 degrees with the head 20 further
        // gives 50.
        const glm::quat inverse = glm::conjugate(rotation) / glm::dot(rotation, rotation);
        const glm::vec3 view = inverse * m_spectator.getCamera().getView();
        euler.y += util::math::GetYaw(view, util::math::UP);
        rotation = util::math::QuatFromEuler(euler);
    }
    m_spectator.setTargetView({position.x, position.y, position.z}, rotation, 3);
}

void MiniMapViewModel::updateSpectatorOrientation(const glm::quat& rotation)
{
    glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, -1.0f);
    // Looking straight up or down leaves no horizontal part to take a heading from. The camera's
    // own up axis (looking down) or down axis (looking up) then points along the heading and
    // replaces the view direction.
    if (std::abs(forward.x) < 0.001f && std::abs(forward.y - sign(forward.y)) < 0.001f
        && std::abs(forward.z) < 0.001f) {
        forward = rotation * glm::vec3(0.0f, -sign(forward.y), 0.0f);
    }
    // With no north offset, facing +Z gives 0, +X gives -pi/2 and -Z gives -pi.
    const float angle = -std::atan2(forward.x, forward.z) - m_registry.g_trueNorthRotationOffset.value;
    // Angles a full turn apart count as equal: going from -3.1415 to 3.1415 differs by 6.2830,
    // within 0.001 of TwoPi, so nothing is raised. A skipped angle is not stored, so a slow turn
    // still adds up until it is published.
    const float turned = std::abs(std::fmod(angle - m_spectatorOrientation, TwoPi));
    if (turned <= 0.001f || std::abs(turned - TwoPi) <= 0.001f) {
        return;
    }
    m_spectatorOrientation = angle;
    raise("SpectatorOrientation");
}

void MiniMapViewModel::updateSpectatorPosition(Noesis::Vector3 position)
{
    if (EpsilonEqual(position, m_spectatorPosition, 0.01f)) {
        return;
    }
    m_spectatorPosition = position;
    raise("SpectatorPosition");
}

} // namespace vistrel::renderer::rl::gui::noesis
