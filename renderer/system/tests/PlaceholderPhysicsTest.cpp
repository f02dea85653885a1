// Placeholders in the physics world of the render window (under xvfb-run, validation layer on and
// silent): a placed placeholder is met by the placement ray and by the mouse-over ray, which name
// its renderable, but not by the walking viewer's ground probe; while its gizmo drags it, rays
// pass through it; after the drag they meet it where it was left, no longer where it stood; and
// it leaves the physics world with its instance. Under the pointer a placeholder is hovered and
// highlighted like the other auxiliary renderables; a click on it reaches its renderable and
// names the placeholder to the application, which then has it outlined as selected; a click
// beside it is a missed one.

#include "PlaceholderTestScene.h"
#include "WindowedEngine.h"

#include "editing/interaction/MouseInteractionHandler.h"
#include "editing/placement/AssetInteractionLayer.h"
#include "editing/placeholder/PlaceholderManager.h"
#include "physics/Physics.h"
#include "physics/WrappedRigidBody.h"
#include "rl/auxrenderables/AuxRenderable.h"

#include "foundation/signals/Signal.h"
#include "foundation/threading/Event.h"
#include "input/InputBase.h"
#include "world/WorldDataManager.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>
#include <vector>

namespace vistrel::renderer::system::testing {
namespace placeholderphysicstest {

constexpr uint16_t Width = 160;
constexpr uint16_t Height = 120;

// The placement ray's filter, the mouse-over ray's mask and the walking viewer's ground probe.
constexpr auto AuxGroup = physics::CollisionType::AUX_RENDERABLE;
constexpr auto PlacementMask = static_cast<physics::CollisionType>(0xFFFB);
constexpr auto MouseOverMask = static_cast<physics::CollisionType>(0xFFF3);
constexpr auto GroundMask = static_cast<physics::CollisionType>(0x012B);

class PlaceholderPhysics : public WindowedEngine {
protected:
    PlaceholderPhysics()
        : WindowedEngine(Width, Height)
    {
    }
    void SetUp() override
    {
        WindowedEngine::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // Standing 5 m in front of the placeholder, looking level along -Z at it.
        standLookingAlongMinusZ(0.0f, 0.5f, 5.0f);
        addBoxPlaceholderModel(window->getWorld(), model);
        addBoxPlaceholder(window->getWorld(), instance, 0.0f, vistrel::api::Vec<4, float>{{1.0f, 0.9f, 0.0f, 1.0f}});
        window->getWorld().switchBufferInNextFrame(world::World::SwitchCallback());
        ASSERT_TRUE(window->waitForNumFramesRendered(4));
    }

    // A level ray toward -Z at height 0.2 through x, from in front of the placeholder; the hit's
    // depth, none without a hit.
    std::optional<float> rayAt(float x, physics::CollisionType group = AuxGroup,
                               physics::CollisionType mask = PlacementMask)
    {
        lastHit = ray(glm::vec3(x, 0.2f, 5.0f), glm::vec3(x, 0.2f, -5.0f), group, mask);
        return lastHit.hit ? std::optional<float>(lastHit.position.z) : std::nullopt;
    }
    std::vector<glm::vec3> picture()
    {
        EXPECT_TRUE(window->waitForNumFramesRendered(4));
        return x.pixels(Width, Height);
    }
    void pointerTo(glm::vec2 pixel, bool pressed)
    {
        const glm::vec2 uv = pixel / (glm::vec2(Width, Height) - glm::vec2(1.0f));
        std::lock_guard gui(window->getGuiMutex());
        window->getInput()->addMouseDelta(0, 0, pressed, false, false, uv, pixel, true);
    }

    const world::EntityId model{world::EntityIDType::Api, 91, 0};
    const world::EntityId instance{world::EntityIDType::Api, 91, 1};
    physics::RayTestResult lastHit;
};

TEST_F(PlaceholderPhysics, RaysMeetAPlacedPlaceholderAndNameItsRenderable)
{
    const std::optional<float> front = rayAt(0.0f);
    ASSERT_TRUE(front.has_value()) << "the placement ray meets the placeholder";
    EXPECT_NEAR(*front, 0.2f, 0.05f) << "at its front face";
    EXPECT_EQ(physics::getWrapped(lastHit),
              std::static_pointer_cast<physics::IPhysicsWrappable>(
                  window->getPlaceholderManager().getAuxRenderableForPlaceholder(instance)))
        << "the hit names the placeholder's renderable";
    EXPECT_TRUE(rayAt(0.0f, AuxGroup, MouseOverMask).has_value()) << "so does the mouse-over ray";
    EXPECT_FALSE(rayAt(0.0f, physics::CollisionType::SPECTATOR, GroundMask).has_value())
        << "a placeholder is no ground for the walking viewer";
    EXPECT_FALSE(rayAt(0.5f).has_value()) << "beside it there is nothing";

    window->getWorld().removePlaceholderInstance(instance);
    window->getWorld().switchBufferInNextFrame(world::World::SwitchCallback());
    ASSERT_TRUE(window->waitForNumFramesRendered(4));
    EXPECT_FALSE(rayAt(0.0f).has_value()) << "it leaves the physics world with its instance";
}

TEST_F(PlaceholderPhysics, ADraggedPlaceholderIsOutOfThePhysicsWorldAndComesBackWhereTheDragLeftIt)
{
    window->getPlaceholderManagerApiLayer().startEditing(instance, 0);
    const std::optional<glm::vec2> arrow = centreOf(picture(), Width, red);
    ASSERT_TRUE(arrow.has_value()) << "the X arrow is drawn";

    // Press the arrow and drag it 20 pixels to the right; hold the button.
    const glm::vec2 grab = glm::round(*arrow);
    pointerTo(grab, false);
    ASSERT_TRUE(window->waitForNumFramesRendered(2));
    {
        const glm::vec2 uv = grab / (glm::vec2(Width, Height) - glm::vec2(1.0f));
        std::lock_guard gui(window->getGuiMutex());
        window->getInput()->handleMouseDown(input::MouseCode::Left, true, false, false, uv, grab);
    }
    ASSERT_TRUE(window->waitForNumFramesRendered(2));
    const glm::vec2 drop = grab + glm::vec2(20.0f, 0.0f);
    for (int i = 1; i <= 4; ++i) {
        const glm::vec2 to = grab + (drop - grab) * float(i) / 4.0f;
        const glm::vec2 uv = to / (glm::vec2(Width, Height) - glm::vec2(1.0f));
        std::lock_guard gui(window->getGuiMutex());
        window->getInput()->addMouseDelta(5, 0, true, false, false, uv, to, true);
    }
    ASSERT_TRUE(window->waitForNumFramesRendered(2));
    EXPECT_FALSE(rayAt(0.0f).has_value()) << "out of the physics world while dragged";
    {
        const glm::vec2 uv = drop / (glm::vec2(Width, Height) - glm::vec2(1.0f));
        std::lock_guard gui(window->getGuiMutex());
        window->getInput()->handleMouseRelease(input::MouseCode::Left, false, false, false, uv, drop);
    }
    ASSERT_TRUE(window->waitForNumFramesRendered(4));

    const std::optional<glm::mat4> transform = window->getPlaceholderManager().getPlaceholderTransform(instance);
    ASSERT_TRUE(transform.has_value());
    const float movedTo = (*transform)[3][0];
    ASSERT_GT(movedTo, 0.25f) << "moved right by more than half its width";
    EXPECT_FALSE(rayAt(0.0f).has_value()) << "no longer where it stood";
    const std::optional<float> front = rayAt(movedTo);
    ASSERT_TRUE(front.has_value()) << "back in the physics world where the drag left it";
    EXPECT_NEAR(*front, 0.2f, 0.05f);

    // The edit ends with the body where it is.
    window->getPlaceholderManagerApiLayer().stopEditing();
    ASSERT_TRUE(window->waitForNumFramesRendered(2));
    EXPECT_TRUE(rayAt(movedTo).has_value()) << "the edit's end leaves it in place";
}

// What the auxiliary objects' registration heard: (type, short id, instance id, kind).
std::mutex g_heardMutex;
std::vector<std::tuple<SceneEntityType, uint32_t, uint32_t, EntityInteractionEventKind>> g_heard;

void hear(SceneEntityType type, uint32_t id, uint32_t instanceId, EntityInteractionEventKind kind,
          EntityMouseInteractionParams*)
{
    std::lock_guard lock(g_heardMutex);
    g_heard.emplace_back(type, id, instanceId, kind);
}

std::vector<std::tuple<SceneEntityType, uint32_t, uint32_t, EntityInteractionEventKind>> heardSoFar()
{
    std::lock_guard lock(g_heardMutex);
    return g_heard;
}

void forgetHeard()
{
    std::lock_guard lock(g_heardMutex);
    g_heard.clear();
}

// In scene interaction mode the pointer over a placeholder enters it as an auxiliary object under
// the placeholder instance's id.
TEST_F(PlaceholderPhysics, ThePointerOverAPlaceholderEntersItAsAnAuxiliaryObject)
{
    using input::MouseInteractionHandler;
    const std::optional<glm::vec2> shown = centreOf(picture(), Width, yellow);
    ASSERT_TRUE(shown.has_value()) << "the placeholder is drawn";
    const std::shared_ptr<MouseInteractionHandler> interaction = window->getMouseInteractionHandler();
    ASSERT_NE(interaction, nullptr);
    forgetHeard();
    interaction->setAuxInteractionEventCallback(&hear, MouseInteractionHandler::AllGroups,
                                                MouseInteractionHandler::Enter);
    console("sel_sceneInteractionMode 1");
    pointerTo(glm::round(*shown), false);
    // A ray is cast a frame and looked at in a later one.
    for (int frames = 0; frames < 200 && heardSoFar().empty(); frames += 2) {
        ASSERT_TRUE(window->waitForNumFramesRendered(2));
    }
    console("sel_sceneInteractionMode 0");
    interaction->setAuxInteractionEventCallback(nullptr, MouseInteractionHandler::AllGroups,
                                                MouseInteractionHandler::Enter);
    ASSERT_FALSE(heardSoFar().empty()) << "the pointer entered the placeholder";
    EXPECT_EQ(heardSoFar().front(),
              std::make_tuple(MouseInteractionHandler::AuxObject, uint32_t(instance.getShortId()),
                              uint32_t(instance.getInstanceId()), MouseInteractionHandler::Enter));
}

// What the placeholder's renderable hears of the pointer, counted on the render thread where it
// lives; connected and let go there.
class RenderableEars {
public:
    RenderableEars(RenderWindow& window, const world::EntityId& instance)
        : m_window(window)
    {
        onRenderThread([this, instance] {
            m_renderable = m_window.getPlaceholderManager().getAuxRenderableForPlaceholder(instance);
            if (m_renderable) {
                m_renderable->mouseOverSignal.create_connection([this](const glm::vec3&) { ++overs; }, &m_slot);
                m_renderable->clickSignal.create_connection([this](const glm::vec3&) { ++clicks; }, &m_slot);
                m_renderable->missedClickSignal.create_connection([this] { ++missed; }, &m_slot);
            }
        });
    }
    ~RenderableEars()
    {
        onRenderThread([this] {
            m_slot.disconnect_all();
            m_renderable.reset();
        });
    }
    bool valid() const { return m_renderable != nullptr; }
    // Whether it is hovered and drawn highlighted, as the render thread sees it.
    bool highlighted()
    {
        bool shown = false;
        onRenderThread([this, &shown] { shown = m_renderable->isMouseOver() && m_renderable->isHighlightable(); });
        return shown;
    }

    std::atomic<int> overs{0};
    std::atomic<int> clicks{0};
    std::atomic<int> missed{0};

private:
    void onRenderThread(const std::function<void()>& function)
    {
        auto done = std::make_shared<vistrel::Event>();
        m_window.enqueueLambdaCommand(function, done);
        done->waitForN(1);
    }

    RenderWindow& m_window;
    std::shared_ptr<rl::auxrenderables::AuxRenderable> m_renderable;
    lsignal::slot m_slot;
};

// Orange pixels (the outline's colour) within 15 pixels of `centre`.
int orangeNear(const std::vector<glm::vec3>& pixels, glm::vec2 centre)
{
    int count = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const glm::vec3& p = pixels[i];
        const glm::vec2 pixel(float(i % Width), float(i / Width));
        const bool orange = p.r > 0.8f && p.g > 0.3f && p.g < 0.6f && p.b < 0.2f;
        count += orange && glm::length(pixel - centre) <= 15.0f ? 1 : 0;
    }
    return count;
}

// As a person uses it: the pointer over the placeholder hovers and highlights it; pressing,
// releasing and clicking there reach its renderable and name the placeholder to the
// application's click callback, which selects it by asking for its highlight (the default
// effect): it shows outlined. A click beside it is a missed one and leaves it unhovered.
TEST_F(PlaceholderPhysics, AClickOnAPlaceholderReachesItsRenderableAndNamesItForItsSelection)
{
    using input::MouseInteractionHandler;
    const std::vector<glm::vec3> plain = picture();
    const std::optional<glm::vec2> shown = centreOf(plain, Width, yellow);
    ASSERT_TRUE(shown.has_value()) << "the placeholder is drawn";
    const glm::vec2 on = glm::round(*shown);
    // A loaded machine's physics worker may answer a button's ray late.
    console("phys_raycastTimeout 500");
    console("sel_sceneInteractionMode 1");
    const std::shared_ptr<editing::placement::AssetInteractionLayer> layer = window->getAssetInteractionLayer();
    ASSERT_NE(layer, nullptr);
    const std::shared_ptr<MouseInteractionHandler> interaction = window->getMouseInteractionHandler();
    ASSERT_NE(interaction, nullptr);
    forgetHeard();
    interaction->setAuxInteractionEventCallback(&hear, MouseInteractionHandler::AllGroups,
                                                MouseInteractionHandler::Click);
    RenderableEars ears(*window, instance);
    ASSERT_TRUE(ears.valid()) << "the placeholder has its renderable";

    pointerTo(on, false);
    // A ray is cast a frame and looked at in a later one.
    for (int frames = 0; frames < 200 && ears.overs.load() == 0; frames += 2) {
        ASSERT_TRUE(window->waitForNumFramesRendered(2));
    }
    EXPECT_GT(ears.overs.load(), 0) << "hovered";
    EXPECT_TRUE(ears.highlighted()) << "and highlighted";

    const auto clickAt = [this](glm::vec2 pixel) {
        const glm::vec2 uv = pixel / (glm::vec2(Width, Height) - glm::vec2(1.0f));
        std::lock_guard gui(window->getGuiMutex());
        window->getInput()->handleMouseDown(input::MouseCode::Left, true, false, false, uv, pixel);
        window->getInput()->handleMouseRelease(input::MouseCode::Left, false, false, false, uv, pixel);
        window->getInput()->handleMouseClick(input::MouseCode::Left, false, false, false, uv, pixel);
    };
    clickAt(on);
    for (int frames = 0; frames < 200 && (ears.clicks.load() == 0 || heardSoFar().empty()); frames += 2) {
        ASSERT_TRUE(window->waitForNumFramesRendered(2));
    }
    EXPECT_EQ(ears.clicks.load(), 1) << "the click reached the placeholder's renderable";
    EXPECT_EQ(ears.missed.load(), 0);
    ASSERT_EQ(heardSoFar().size(), 1u);
    EXPECT_EQ(heardSoFar().front(), std::make_tuple(MouseInteractionHandler::AuxObject, uint32_t(instance.getShortId()),
                                                    uint32_t(instance.getInstanceId()), MouseInteractionHandler::Click))
        << "and named the placeholder to the application";

    // The application selects what the click named.
    const auto named = heardSoFar().front();
    const world::EntityId clicked(world::EntityIDType::Api, std::get<1>(named), std::get<2>(named));
    EXPECT_EQ(orangeNear(plain, on), 0) << "nothing orange before";
    ASSERT_EQ(layer->setAuxHighlightEffect(clicked, {rl::selection::EntityVisualEffects::Highlight,
                                                     editing::placement::detail::defaultEffectParams()}),
              OK);
    const auto outlined = [&](const std::vector<glm::vec3>& p) { return orangeNear(p, on) > 10; };
    EXPECT_TRUE(outlined(pictureShowing(outlined))) << "selected: outlined in orange";

    // Beside it, in the sky above.
    const glm::vec2 beside(on.x, 5.0f);
    pointerTo(beside, false);
    ASSERT_TRUE(window->waitForNumFramesRendered(2));
    clickAt(beside);
    for (int frames = 0; frames < 200 && ears.missed.load() == 0; frames += 2) {
        ASSERT_TRUE(window->waitForNumFramesRendered(2));
    }
    EXPECT_EQ(ears.missed.load(), 1) << "a click beside it is a missed one";
    EXPECT_EQ(ears.clicks.load(), 1);
    for (int frames = 0; frames < 200 && ears.highlighted(); frames += 2) {
        ASSERT_TRUE(window->waitForNumFramesRendered(2));
    }
    EXPECT_FALSE(ears.highlighted()) << "and it is no longer hovered";

    interaction->setAuxInteractionEventCallback(nullptr, MouseInteractionHandler::AllGroups,
                                                MouseInteractionHandler::Click);
    console("sel_sceneInteractionMode 0");
}

} // namespace placeholderphysicstest
} // namespace vistrel::renderer::system::testing
