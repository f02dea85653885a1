// Mouse and keyboard input as the application hands it over: events through the exported
// functions move the viewer in the running render loop (a drag turns it, held keys move it, the
// wheel dollies it), a walking viewer stops at a wall of the world fed through the world
// update interface, the key callbacks run for their keys, a click in single asset placement
// places the placeholder model where the pointer meets the scene, and a gizmo's drag holds the
// pointer for itself, leaving the viewer alone.

#include "ApiTestSupport.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

namespace vistrel::api_testing {
namespace {

// The renderer's key codes the tests press.
constexpr unsigned short KeyW = 13;
constexpr unsigned short KeySpace = 49;
constexpr unsigned short KeyEscape = 53;
constexpr unsigned short KeyPageDown = 121;
constexpr unsigned short MouseLeft = 1;

// The application's pointer lock, as its window keeps it.
std::atomic<bool> g_mouseLocked{false};
std::atomic<int> g_keyCalls{0};
std::vector<int> g_callOrder;

// What the selection reported, in order: (model, instance, status, position z).
struct SelectionReport {
    int model;
    int instance;
    int status;
    float z;
};
std::mutex g_reportsMutex;
std::vector<SelectionReport> g_reports;

// A running engine without a display whose window keeps the pointer lock it is asked for.
class InputThroughTheInterface : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(api.module, nullptr) << api.error;
        installation = makeInstallation(::testing::UnitTest::GetInstance()->current_test_info()->name());
        const wchar_t* commands[] = {L"r_vkEnableValidationLayers 1", SmallViewCommands[0], SmallViewCommands[1],
                                     SmallViewCommands[2], SmallViewCommands[3]};
        ASSERT_EQ(api.Vistrel_Initialize_WithRawInitParams(&handle, 0, installation.wstring().c_str(), commands,
                                                           static_cast<int>(std::size(commands))),
                  OK);
        g_mouseLocked = false;
        const int width = 64;
        const int height = 48;
        const float ratio = 1.0f;
        void (*const setMouseLocked)(void*, bool) = [](void*, bool locked) { g_mouseLocked = locked; };
        bool (*const getMouseLocked)(void*) = [](void*) { return g_mouseLocked.load(); };
        float (*const getDpi)(void*) = nullptr;
        void (*const setCaption)(void*, const wchar_t*, unsigned long long) = nullptr;
        void (*const getPosition)(void*, int&, int&) = nullptr;
        VistrelExternalWindow headless;
        ASSERT_EQ(api.Vistrel_StartAsyncRendering_IntoExternalWindow(handle, nullptr, nullptr, &headless, &width,
                                                                     &height, &ratio, &setMouseLocked, &getMouseLocked,
                                                                     &getDpi, &setCaption, &getPosition),
                  OK);
        standAt(0.0f, 1.7f, 0.0f);
    }
    void TearDown() override
    {
        if (handle != nullptr) {
            EXPECT_EQ(api.Vistrel_Uninitialize(&handle), OK);
        }
    }

    // Looking level along -z.
    void standAt(float x, float y, float z)
    {
        CameraParams view;
        view.position[0] = x;
        view.position[1] = y;
        view.position[2] = z;
        view.orientation[3] = 1.0f;
        view.setFields = CameraParams::POSITION | CameraParams::ORIENTATION;
        ASSERT_EQ(api.Vistrel_SetCamera(handle, &view, CAMERA_TRANSITION_NONE, nullptr), OK);
        frames(2);
    }
    void frames(int count) { ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, count), OK); }
    // Five frames and at least a twentieth of a second: the viewer's motion goes by time, and the
    // frames of an empty world under the loading screen take a millisecond each.
    void settlingStep()
    {
        const auto start = std::chrono::steady_clock::now();
        frames(5);
        std::this_thread::sleep_until(start + std::chrono::milliseconds(50));
    }
    // The viewer's z once it has come to rest: unchanged over a settling step, within 100 steps.
    float restingZ()
    {
        float last = camera().position[2];
        for (int i = 0; i < 100; ++i) {
            settlingStep();
            const float now = camera().position[2];
            if (std::abs(now - last) < 1e-3f) {
                return now;
            }
            last = now;
        }
        ADD_FAILURE() << "the viewer did not come to rest";
        return last;
    }
    // The camera once its orientation has come to rest: unchanged over a settling step, within 100.
    CameraParams restingCamera()
    {
        CameraParams last = camera();
        for (int i = 0; i < 100; ++i) {
            settlingStep();
            const CameraParams now = camera();
            if (std::abs(now.orientation[1] - last.orientation[1]) < 1e-4f) {
                return now;
            }
            last = now;
        }
        ADD_FAILURE() << "the viewer did not come to rest";
        return last;
    }
    CameraParams camera()
    {
        CameraParams read;
        EXPECT_EQ(api.Vistrel_GetCamera(handle, &read), OK);
        return read;
    }
    void addBox(unsigned id, const float lo[3], const float hi[3])
    {
        const BoxGeometry box(lo, hi);
        const ModelGeometryParams record = box.record();
        ASSERT_EQ(api.Vistrel_CreateModelFromGeometry(handle, id, &record), OK);
        const ModelInstanceParams placement;
        ASSERT_EQ(api.Vistrel_AddModelInstance(handle, id, 1, &placement), OK);
    }
    // Waits up to `frameCount` frames (200: some ten seconds) for the condition, checked under the
    // reports' mutex.
    template <typename Condition>
    bool waitFor(Condition condition, int frameCount = 200)
    {
        for (int i = 0; i < frameCount; ++i) {
            {
                std::lock_guard lock(g_reportsMutex);
                if (condition()) {
                    return true;
                }
            }
            if (api.Vistrel_WaitForNumFramesRendered(handle, 1) != OK) {
                return false;
            }
        }
        return false;
    }
    // A wall 5 m ahead of the viewer at the origin, as model `id` with instance 1, in the world.
    void addWallAhead(unsigned id)
    {
        const float wallLo[3] = {-20.0f, 0.0f, -6.0f};
        const float wallHi[3] = {20.0f, 4.0f, -5.0f};
        ASSERT_EQ(api.Vistrel_BeginUpdateWorld(handle), OK);
        addBox(id, wallLo, wallHi);
        ASSERT_EQ(api.Vistrel_UpdateWorld(handle, nullptr), OK);
        ASSERT_EQ(api.Vistrel_EndUpdateWorld(handle), OK);
        frames(3);
    }
    // Placeholder model `id`: a right triangle with legs of `size` along x and y.
    void createTrianglePlaceholderModel(unsigned id, float size)
    {
        const VertexBufferApi vertices[3] = {{0, 0, 0}, {size, 0, 0}, {0, size, 0}};
        const IndexBufferApi indices[3] = {0, 1, 2};
        PlaceholderGeometryParams triangle;
        triangle.vertexBuffer = vertices;
        triangle.vertexBufferSize = 3;
        triangle.indexBuffer = indices;
        triangle.indexBufferSize = 3;
        ASSERT_EQ(api.Vistrel_CreatePlaceholderModel(handle, id, &triangle), OK);
    }
    // Instance 1 of placeholder model 9, a yellow triangle of legs `size`, its corner 5 m
    // straight ahead of the viewer's eye, in the world.
    void addTrianglePlaceholderAhead(float size)
    {
        ASSERT_NO_FATAL_FAILURE(createTrianglePlaceholderModel(9, size));
        PlaceholderInstanceParams params;
        for (size_t i = 0; i < 3; ++i) {
            params.rotationScale.at(i, i) = 1.0f;
        }
        params.translation = {{0.0f, 1.7f, -5.0f}};
        params.firstColor = {{1.0f, 0.9f, 0.0f, 1.0f}};
        const ModelInstanceIdApi id{9, 1};
        ASSERT_EQ(api.Vistrel_AddPlaceholderInstances(handle, 1, &id, &params, nullptr), OK);
        ASSERT_EQ(api.Vistrel_UpdateWorld(handle, nullptr), OK);
        frames(2);
    }
    void key(unsigned short code, bool down)
    {
        ASSERT_EQ(down ? api.Vistrel_HandleKeyDown(handle, code, false, L'\0') : api.Vistrel_HandleKeyUp(handle, code),
                  OK);
    }

    Library& api = Library::get();
    std::filesystem::path installation;
    IVistrel* handle = nullptr;
};

TEST_F(InputThroughTheInterface, ADragWithTheLeftButtonTurnsTheViewer)
{
    const CameraParams before = camera();
    ASSERT_EQ(api.Vistrel_HandleMouseDown(handle, MouseLeft, true, false, false, 0.5f, 0.5f, 32.0f, 24.0f), OK);
    // The first movement asks the window for the pointer lock, at once, and turns already.
    ASSERT_EQ(api.Vistrel_AddMouseDelta(handle, 20, 0, true, false, false, 0.5f, 0.5f, 32.0f, 24.0f, true), OK);
    ASSERT_TRUE(g_mouseLocked.load()) << "the drag locked the pointer";
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(api.Vistrel_AddMouseDelta(handle, 20, 0, true, false, false, 0.5f, 0.5f, 32.0f, 24.0f, true), OK);
    }
    // The smoothing hands the turn out over frames; all of it arrives, however the frames fall:
    // 21 x 20 pixels at 1.2 milliradians a pixel (the orbit's rate) turn the viewer by 0.50
    // radians about the vertical, 0.25 in the orientation's y.
    const CameraParams after = restingCamera();
    EXPECT_NEAR(std::abs(after.orientation[1] - before.orientation[1]), 0.25f, 0.03f) << "turned about the vertical";
    EXPECT_NEAR(after.position[0], before.position[0], 1e-4f) << "a turn does not move";
    ASSERT_EQ(api.Vistrel_HandleMouseRelease(handle, MouseLeft, false, false, false, 0.5f, 0.5f, 32.0f, 24.0f), OK);
    EXPECT_FALSE(g_mouseLocked.load()) << "the release gives the pointer back";
}

TEST_F(InputThroughTheInterface, AHeldKeyMovesTheFlyingViewerAndTheWheelDolliesIt)
{
    // The flight goes by time: W is held until the viewer has flown a tenth of a metre, however
    // fast the frames of the empty world under the loading screen go, within a bounded wait.
    key(KeyW, true);
    for (int step = 0; step < 100 && camera().position[2] > -0.1f; ++step) {
        settlingStep();
    }
    key(KeyW, false);
    EXPECT_LT(camera().position[2], -0.1f) << "W moves forward, along -z";
    // The flight slows down over time, not frames: it comes to rest within a bounded wait.
    const float moved = restingZ();
    frames(10);
    EXPECT_NEAR(camera().position[2], moved, 0.05f) << "and stops once released";

    ASSERT_EQ(api.Vistrel_AddWheelDelta(handle, 120, false, false, false, 0.5f, 0.5f, 32.0f, 24.0f), OK);
    // A notch dollies a third of a metre, handed out over the frames however fast they go.
    const float dollied = restingZ();
    EXPECT_NEAR(dollied, moved - 0.334f, 0.05f) << "the wheel dollies forward";
}

TEST_F(InputThroughTheInterface, AWalkingViewerStopsAtAWallOfTheWorld)
{
    const float floorLo[3] = {-20.0f, -1.0f, -20.0f};
    const float floorHi[3] = {20.0f, 0.0f, 20.0f};
    const float wallLo[3] = {-20.0f, 0.0f, -6.0f};
    const float wallHi[3] = {20.0f, 4.0f, -5.0f};
    ASSERT_EQ(api.Vistrel_BeginUpdateWorld(handle), OK);
    addBox(1, floorLo, floorHi);
    addBox(2, wallLo, wallHi);
    ASSERT_EQ(api.Vistrel_UpdateWorld(handle, nullptr), OK);
    ASSERT_EQ(api.Vistrel_EndUpdateWorld(handle), OK);
    frames(3);
    // Three metres before the wall's face: a walk of about a second.
    standAt(0.0f, 1.7f, -2.0f);

    key(KeySpace, true);
    key(KeySpace, false);
    frames(10);
    key(KeyW, true);
    // Walking speed is a few metres a second: far enough to reach the wall 3 m ahead.
    for (int i = 0; i < 40 && camera().position[2] > -4.5f; ++i) {
        frames(10);
    }
    frames(30);
    const CameraParams stopped = camera();
    key(KeyW, false);
    EXPECT_LT(stopped.position[2], -4.0f) << "walked up to the wall";
    EXPECT_GT(stopped.position[2], -5.0f) << "and not through it";
    EXPECT_NEAR(stopped.position[1], 1.7f, 0.15f) << "at eye height above the floor";
}

TEST_F(InputThroughTheInterface, KeyCallbacksRunForTheirKeysInRegistrationOrder)
{
    g_keyCalls = 0;
    g_callOrder.clear();
    ASSERT_EQ(api.Vistrel_RegisterKeyDownCallback(handle, KeyPageDown, [] { g_callOrder.push_back(1); }), OK);
    ASSERT_EQ(api.Vistrel_RegisterKeyDownCallback(handle, KeyPageDown, [] { g_callOrder.push_back(2); }), OK);
    ASSERT_EQ(api.Vistrel_RegisterKeyUpCallback(handle, KeyEscape, [] { ++g_keyCalls; }), OK);
    key(KeyPageDown, true);
    key(KeyPageDown, false);
    EXPECT_EQ(g_callOrder, (std::vector<int>{1, 2})) << "both, the earlier first, on the key going down";
    key(KeyEscape, true);
    EXPECT_EQ(g_keyCalls.load(), 0) << "a key-up callback waits for the key to go up";
    key(KeyEscape, false);
    EXPECT_EQ(g_keyCalls.load(), 1);

    EXPECT_EQ(api.Vistrel_RegisterKeyUpCallback(handle, KeyEscape, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_RegisterInputDeviceChangeCallback(handle, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_RegisterInputDeviceChangeCallback(handle, [](VistrelInputDevice) {}), OK);
}

TEST_F(InputThroughTheInterface, AClickSelectsTheInstanceUnderThePointer)
{
    addWallAhead(2);
    {
        std::lock_guard lock(g_reportsMutex);
        g_reports.clear();
    }
    ASSERT_EQ(api.Vistrel_RegisterEntitySelectionStatusChangeCallback(
                  handle,
                  [](int32_t model, int32_t instance, SceneEntityType, SelectionStatusChange status,
                     vistrel::api::Vec<3, float> position) {
                      std::lock_guard lock(g_reportsMutex);
                      g_reports.push_back({model, instance, status, position[2]});
                  }),
              OK);
    ASSERT_EQ(api.Vistrel_SetSelectionModeEnabled(handle, true), OK);
    // The pointer rests in the middle of the window, over the wall.
    ASSERT_EQ(api.Vistrel_AddMouseDelta(handle, 1, 0, false, false, false, 0.5f, 0.5f, 32.0f, 24.0f, true), OK);
    frames(6);
    ASSERT_EQ(api.Vistrel_HandleMouseDown(handle, MouseLeft, true, false, false, 0.5f, 0.5f, 32.0f, 24.0f), OK);
    ASSERT_EQ(api.Vistrel_HandleMouseRelease(handle, MouseLeft, false, false, false, 0.5f, 0.5f, 32.0f, 24.0f), OK);
    ASSERT_EQ(api.Vistrel_HandleMouseClick(handle, MouseLeft, false, false, false, 0.5f, 0.5f, 32.0f, 24.0f), OK);
    frames(2);
    std::vector<SelectionReport> reports;
    {
        std::lock_guard lock(g_reportsMutex);
        reports = g_reports;
    }
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.front().model, 2) << "the wall is hovered first";
    EXPECT_EQ(reports.front().status, 0);
    const SelectionReport& selected = reports.back();
    EXPECT_EQ(selected.model, 2);
    EXPECT_EQ(selected.instance, 1);
    EXPECT_EQ(selected.status, 1) << "then selected";
    EXPECT_NEAR(selected.z, -5.0f, 0.01f) << "where the ray met the wall's face";
    EXPECT_EQ(api.Vistrel_DeactivateSelectionEffect(handle, 2, 1), OK) << "the click's selection effect";
    EXPECT_EQ(api.Vistrel_ActivateSelectionEffect(handle, 2, 1), OK) << "a known instance";
    EXPECT_EQ(api.Vistrel_ActivateSelectionEffect(handle, 9, 1), INSTANCE_DOES_NOT_EXIST);
}

// What the entity interaction callback heard, in order: (type, model, instance, kind, button).
struct InteractionReport {
    SceneEntityType type;
    uint32_t model;
    uint32_t instance;
    EntityInteractionEventKind kind;
    uint32_t button;
    bool operator==(const InteractionReport&) const = default;
};
std::vector<InteractionReport> g_interactions;

TEST_F(InputThroughTheInterface, SceneInteractionTellsTheEntityUnderThePointer)
{
    addWallAhead(4);
    {
        std::lock_guard lock(g_reportsMutex);
        g_interactions.clear();
    }
    const EntityInteractionCallback callback = [](SceneEntityType type, uint32_t id, uint32_t instance,
                                                  EntityInteractionEventKind kind,
                                                  EntityMouseInteractionParams* params) {
        std::lock_guard lock(g_reportsMutex);
        g_interactions.push_back({type, id, instance, kind, params != nullptr ? params->button : 0u});
    };
    ASSERT_EQ(api.Vistrel_SetOnEntityInteractionCallback(handle, 0, 2147483647, 1 | 4, callback), OK);
    ASSERT_EQ(api.Vistrel_AddMouseDelta(handle, 1, 0, false, false, false, 0.5f, 0.5f, 32.0f, 24.0f, true), OK);
    frames(6);
    {
        std::lock_guard lock(g_reportsMutex);
        EXPECT_TRUE(g_interactions.empty()) << "nothing is told outside scene interaction";
    }
    ASSERT_EQ(api.Vistrel_EnterSceneInteractionMode(handle), OK);
    EXPECT_TRUE(waitFor([] { return !g_interactions.empty(); })) << "the wall is entered";
    ASSERT_EQ(api.Vistrel_HandleMouseDown(handle, MouseLeft, true, false, false, 0.5f, 0.5f, 32.0f, 24.0f), OK);
    ASSERT_EQ(api.Vistrel_HandleMouseRelease(handle, MouseLeft, false, false, false, 0.5f, 0.5f, 32.0f, 24.0f), OK);
    ASSERT_EQ(api.Vistrel_HandleMouseClick(handle, MouseLeft, false, false, false, 0.5f, 0.5f, 32.0f, 24.0f), OK);
    EXPECT_TRUE(waitFor([] { return g_interactions.size() >= 2; }));
    {
        std::lock_guard lock(g_reportsMutex);
        EXPECT_EQ(g_interactions, (std::vector<InteractionReport>{{0, 4, 1, 1, 0}, {0, 4, 1, 4, 1}}))
            << "enter, then a left click on the wall";
    }
    ASSERT_EQ(api.Vistrel_LeaveSceneInteractionMode(handle), OK);
    ASSERT_EQ(api.Vistrel_SetOnEntityInteractionCallback(handle, 0, 2147483647, 1 | 4, nullptr), OK);
    EXPECT_EQ(api.Vistrel_SetOnEntityInteractionCallback(handle, 2, 0, 1, callback), INVALID_PARAMETER);
}

// Where the placement callback placed which model: (model, x, y, z).
struct Placement {
    uint32_t model;
    float x;
    float y;
    float z;
};
std::vector<Placement> g_placements;

TEST_F(InputThroughTheInterface, AClickInSingleAssetPlacementPlacesTheModelOnTheWall)
{
    addWallAhead(4);
    {
        std::lock_guard lock(g_reportsMutex);
        g_placements.clear();
    }
    ASSERT_NO_FATAL_FAILURE(createTrianglePlaceholderModel(9, 1.0f));
    ASSERT_EQ(api.Vistrel_UpdateWorld(handle, nullptr), OK);
    // The model is placed once the world has taken the update.
    frames(2);
    const PlaceholderPlacedCallback placed = [](uint32_t model, uint32_t count,
                                                const PlaceholderTransformation* transformations) {
        std::lock_guard lock(g_reportsMutex);
        for (uint32_t i = 0; i < count; ++i) {
            const float* t = transformations[i].translation;
            g_placements.push_back({model, t[0], t[1], t[2]});
        }
    };
    ASSERT_EQ(api.Vistrel_SetOnPlaceholderPlacedCallback(handle, placed), OK);
    ASSERT_EQ(api.Vistrel_EnterSingleAssetPlacementMode(handle, 9), OK);
    // Placement starts with the next frame; the cursor follows the pointer from then on (until
    // the pointer moves it looks from the window's corner, where there is no wall).
    frames(2);
    // The pointer rests on the middle of the window, then clicks.
    ASSERT_EQ(api.Vistrel_AddMouseDelta(handle, 0, 0, false, false, false, 0.5f, 0.5f, 32.0f, 24.0f, true), OK);
    frames(4);
    // A click waits briefly for the physics world's ray; a loaded machine may keep the physics
    // worker longer, and then a later frame places the model with the ray's answer. Here the
    // click does not wait at all, so the later frame places it.
    ASSERT_EQ(api.Vistrel_ExecuteConsoleCommand(handle, L"phys_raycastTimeout 0", true), OK);
    ASSERT_EQ(api.Vistrel_HandleMouseDown(handle, MouseLeft, true, false, false, 0.5f, 0.5f, 32.0f, 24.0f), OK);
    ASSERT_EQ(api.Vistrel_HandleMouseRelease(handle, MouseLeft, false, false, false, 0.5f, 0.5f, 32.0f, 24.0f), OK);
    ASSERT_EQ(api.Vistrel_HandleMouseClick(handle, MouseLeft, false, false, false, 0.5f, 0.5f, 32.0f, 24.0f), OK);
    const bool placedByAClick = waitFor([] { return !g_placements.empty(); });
    ASSERT_TRUE(placedByAClick) << "the click placed the model";
    {
        std::lock_guard lock(g_reportsMutex);
        ASSERT_EQ(g_placements.size(), 1u);
        EXPECT_EQ(g_placements[0].model, 9u);
        EXPECT_NEAR(g_placements[0].z, -5.0f, 1e-3f) << "on the wall's face";
        // Where the cursor's hot spot points, 3 view pixels right of and below the pointer: the
        // view, 64 pixels square with a field of 90 degrees, fills the 64 x 48 window stretched
        // to its width, so 5 m ahead the spot lies 0.625 m right and 0.469 m below the eye.
        EXPECT_NEAR(g_placements[0].x, 0.625f, 0.05f);
        EXPECT_NEAR(g_placements[0].y, 1.7f - 0.469f, 0.05f) << "below the viewer's eye height";
    }
    ASSERT_EQ(api.Vistrel_LeaveSingleAssetPlacementMode(handle), OK);
    frames(1);
    ASSERT_EQ(api.Vistrel_HandleMouseClick(handle, MouseLeft, false, false, false, 0.5f, 0.5f, 32.0f, 24.0f), OK);
    frames(2);
    std::lock_guard lock(g_reportsMutex);
    EXPECT_EQ(g_placements.size(), 1u) << "no placement after leaving the mode";
}

// The edit statuses the placeholder callback reported, in order.
std::vector<int> g_editStatuses;

// A drag on a gizmo's handle takes the application's pointer lock for the gizmo, not for the
// viewer's navigation: the handle resizes the placeholder while the viewer stays as it looks, and
// the release gives the pointer back; so does a quick press-and-drag that comes before a frame
// has taken the press.
TEST_F(InputThroughTheInterface, AGizmosDragLocksThePointerForTheGizmoAndLeavesTheViewerAlone)
{
    {
        std::lock_guard lock(g_reportsMutex);
        g_editStatuses.clear();
    }
    ASSERT_NO_FATAL_FAILURE(addTrianglePlaceholderAhead(0.2f));
    const PlaceholderTransformationStatusChangedCallback status = [](uint32_t, uint32_t, int change) {
        std::lock_guard lock(g_reportsMutex);
        g_editStatuses.push_back(change);
    };
    ASSERT_EQ(api.Vistrel_SetOnPlaceholderTransformationStatusChangedCallback(handle, status), OK);
    // The scale gizmo, whose centre faces the viewer in the middle of the window.
    ASSERT_EQ(api.Vistrel_EnterPlaceholderEditMode(handle, 9, 1, 3), OK);
    frames(3);
    ASSERT_EQ(api.Vistrel_AddMouseDelta(handle, 0, 0, false, false, false, 0.5f, 0.5f, 32.0f, 24.0f, true), OK);
    const CameraParams before = restingCamera();
    // The gizmo's handles reach the physics world some frames after the edit starts: a person
    // presses again when the first press took nothing.
    bool started = false;
    for (int press = 0; press < 5 && !started; ++press) {
        ASSERT_EQ(api.Vistrel_HandleMouseDown(handle, MouseLeft, true, false, false, 0.5f, 0.5f, 32.0f, 24.0f), OK);
        started = waitFor([] { return !g_editStatuses.empty() && g_mouseLocked.load(); }, 20);
        if (!started) {
            ASSERT_EQ(api.Vistrel_HandleMouseRelease(handle, MouseLeft, false, false, false, 0.5f, 0.5f, 32.0f, 24.0f),
                      OK);
            frames(2);
        }
    }
    ASSERT_TRUE(started) << "the press on the gizmo's centre started a drag holding the pointer";
    // Four moves 10 pixels up: 0.15 each, as much again as the placeholder's size.
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(api.Vistrel_AddMouseDelta(handle, 0, -10, true, false, false, 0.5f, 0.5f, 32.0f, 24.0f, true), OK);
    }
    EXPECT_TRUE(g_mouseLocked.load()) << "the pointer stays locked through the drag";
    vistrel::api::Mat<4, 4, float> transform;
    const auto resized = [&] {
        return api.Vistrel_GetPlaceholderTransformation(handle, 9, 1, &transform) == OK
               && std::abs(transform.at(0, 0) - 1.6f) < 1e-3f;
    };
    EXPECT_TRUE(waitFor(resized)) << "the drag resized the placeholder: " << transform.at(0, 0);
    const CameraParams after = restingCamera();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(after.orientation[i], before.orientation[i], 1e-4f) << "the viewer did not turn";
    }
    ASSERT_EQ(api.Vistrel_HandleMouseRelease(handle, MouseLeft, false, false, false, 0.5f, 0.5f, 32.0f, 24.0f), OK);
    EXPECT_TRUE(waitFor([] { return g_editStatuses.size() >= 2 && !g_mouseLocked.load(); }))
        << "the release confirms the drag and gives the pointer back";

    // Pressed again and dragged at once, before a frame has taken the press: the centre, still
    // under the pointer, takes the whole drag and the viewer stays as it looks.
    const CameraParams beforeQuick = restingCamera();
    ASSERT_EQ(api.Vistrel_HandleMouseDown(handle, MouseLeft, true, false, false, 0.5f, 0.5f, 32.0f, 24.0f), OK);
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(api.Vistrel_AddMouseDelta(handle, 0, -10, true, false, false, 0.5f, 0.5f, 32.0f, 24.0f, true), OK);
    }
    const CameraParams afterQuick = restingCamera();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(afterQuick.orientation[i], beforeQuick.orientation[i], 1e-4f) << "the quick drag did not turn";
    }
    ASSERT_EQ(api.Vistrel_HandleMouseRelease(handle, MouseLeft, false, false, false, 0.5f, 0.5f, 32.0f, 24.0f), OK);
    EXPECT_TRUE(waitFor([] { return g_editStatuses.size() >= 4 && !g_mouseLocked.load(); }));
    // Reported at the confirmation: as much again as the size it had.
    const auto resizedAgain = [&] {
        return api.Vistrel_GetPlaceholderTransformation(handle, 9, 1, &transform) == OK
               && std::abs(transform.at(0, 0) - 1.6f * 1.6f) < 1e-3f;
    };
    EXPECT_TRUE(waitFor(resizedAgain)) << "the quick drag resized the placeholder: " << transform.at(0, 0);
    ASSERT_EQ(api.Vistrel_SetOnPlaceholderTransformationStatusChangedCallback(handle, nullptr), OK);
    std::lock_guard lock(g_reportsMutex);
    EXPECT_EQ(g_editStatuses, (std::vector<int>{0, 1, 0, 1})) << "started, confirmed, twice";
}

// The group drag's reports, in order.
std::vector<int> g_groupStates;

// A drag on a placeholder of a group being translated holds the application's pointer for the
// group, not for the viewer's navigation: the group's offset follows the pointer while the viewer
// stays as it looks, and the release gives the pointer back.
TEST_F(InputThroughTheInterface, AGroupsDragLocksThePointerForTheGroupAndLeavesTheViewerAlone)
{
    {
        std::lock_guard lock(g_reportsMutex);
        g_groupStates.clear();
    }
    // A triangle of 1 m legs to the right of and above the middle of the view.
    ASSERT_NO_FATAL_FAILURE(addTrianglePlaceholderAhead(1.0f));
    ASSERT_EQ(api.Vistrel_CreateEntityGroup(handle, 4), OK);
    const IdInstancePair member{9, 1};
    int result = -1;
    ASSERT_EQ(api.Vistrel_AddPlaceholderInstancesToEntityGroup(handle, 4, 1, &member, &result), OK);
    const GroupTranslationUpdateCallback reported = [](GroupDragState state, vistrel::api::Vec<3, float>*) {
        std::lock_guard lock(g_reportsMutex);
        g_groupStates.push_back(state);
    };
    ASSERT_EQ(api.Vistrel_SetGroupTranslationCallback(handle, reported), OK);
    ASSERT_EQ(api.Vistrel_EnterGroupTranslationMode(handle, 4), OK);
    // Inside the triangle, a little right of and above the middle.
    const float u = 0.55f;
    const float v = 0.45f;
    const float px = u * 63.0f;
    const float py = v * 47.0f;
    ASSERT_EQ(api.Vistrel_AddMouseDelta(handle, 0, 0, false, false, false, u, v, px, py, true), OK);
    frames(3);
    const CameraParams before = restingCamera();
    // A person presses again when the first press took nothing (the placeholder's body reaches
    // the physics world some frames after it is added).
    bool started = false;
    for (int press = 0; press < 5 && !started; ++press) {
        ASSERT_EQ(api.Vistrel_HandleMouseDown(handle, MouseLeft, true, false, false, u, v, px, py), OK);
        started = waitFor([] { return !g_groupStates.empty() && g_mouseLocked.load(); }, 20);
        if (!started) {
            ASSERT_EQ(api.Vistrel_HandleMouseRelease(handle, MouseLeft, false, false, false, u, v, px, py), OK);
            frames(2);
        }
    }
    ASSERT_TRUE(started) << "the press on the group's placeholder started a drag holding the pointer";
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(api.Vistrel_AddMouseDelta(handle, 5, 0, true, false, false, u, v, px, py, true), OK);
    }
    EXPECT_TRUE(g_mouseLocked.load()) << "the pointer stays locked through the drag";
    const CameraParams after = restingCamera();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(after.orientation[i], before.orientation[i], 1e-4f) << "the viewer did not turn";
    }
    ASSERT_EQ(api.Vistrel_HandleMouseRelease(handle, MouseLeft, false, false, false, u, v, px, py), OK);
    EXPECT_TRUE(waitFor([] { return !g_groupStates.empty() && g_groupStates.back() == 2 && !g_mouseLocked.load(); }))
        << "the release ends the drag and gives the pointer back";
    ASSERT_EQ(api.Vistrel_LeaveGroupTranslationMode(handle), OK);
    ASSERT_EQ(api.Vistrel_SetGroupTranslationCallback(handle, nullptr), OK);
    std::lock_guard lock(g_reportsMutex);
    ASSERT_FALSE(g_groupStates.empty());
    EXPECT_EQ(g_groupStates.front(), 0) << "started";
}

TEST_F(InputThroughTheInterface, PlacementAndGroupRequestsAreCheckedInTheirOrder)
{
    const HighlightColorParams colour;
    const IdInstancePair pair{1, 1};
    int results[1] = {-1};
    EXPECT_EQ(api.Vistrel_SetModelHighlights(nullptr, 1, &pair, 1, nullptr, results), INVALID_PARAMETER)
        << "missing parameters are refused before the handle";
    EXPECT_EQ(api.Vistrel_SetModelHighlights(nullptr, 1, &pair, 1, &colour, results), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(api.Vistrel_SetPlaceholderHighlights(handle, 1, nullptr, 0, nullptr, results), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_SetModelHighlights(handle, 1, &pair, 1, &colour, results), INVALID_STATE)
        << "scene interaction is off";
    EXPECT_EQ(api.Vistrel_RemovePlaceholderHighlights(handle, 1, &pair, results), INVALID_STATE);
    ASSERT_EQ(api.Vistrel_EnterSceneInteractionMode(handle), OK);
    EXPECT_EQ(api.Vistrel_RemoveModelHighlights(handle, 1, &pair, results), OK);
    EXPECT_EQ(results[0], INSTANCE_DOES_NOT_EXIST) << "no such model instance";
    EXPECT_EQ(api.Vistrel_SetPlaceholderHighlights(handle, 1, &pair, 4, &colour, results), INVALID_PARAMETER)
        << "an unknown effect";

    EXPECT_EQ(api.Vistrel_LeaveMultiAssetPlacementMode(handle), INVALID_OPERATION) << "not in multi placement";
    ASSERT_EQ(api.Vistrel_ExecuteConsoleCommand(handle, L"sel_mode 1", true), OK);
    EXPECT_EQ(api.Vistrel_EnterMultiAssetPlacementMode(handle), INVALID_OPERATION) << "BIM selection is on";
    EXPECT_EQ(api.Vistrel_SetAssetAreaSelectionMethod(handle, 0), INVALID_OPERATION);
    ASSERT_EQ(api.Vistrel_ExecuteConsoleCommand(handle, L"sel_mode 0", true), OK);
    EXPECT_EQ(api.Vistrel_EnterMultiAssetPlacementMode(handle), OK);
    EXPECT_EQ(api.Vistrel_SetAssetAreaSelectionMethod(handle, 0), OK);
    EXPECT_EQ(api.Vistrel_SetRectangleSelectionWidth(handle, -1.0f), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_SetRectangleSelectionWidth(handle, 0.0f), OK);
    const unsigned ids[2] = {1, 2};
    const AssetDistributionCallback distributed = [](uint32_t, const uint32_t*, const PlaceholderTransformation*) {};
    EXPECT_EQ(api.Vistrel_GenerateAssetDistribution(handle, 0, 0, ids, false, distributed, 0.5f, 1.0f),
              INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_GenerateAssetDistribution(handle, 0, 2, nullptr, false, distributed, 0.5f, 1.0f),
              INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_GenerateAssetDistribution(handle, 0, 2, ids, false, nullptr, 0.5f, 1.0f), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_GenerateAssetDistribution(handle, 0, 2, ids, false, distributed, 0.5f, 1.0f), OK);
    EXPECT_EQ(api.Vistrel_ClearSelectedAssetPlacementArea(handle), OK);
    EXPECT_EQ(api.Vistrel_SetOnAreaSelectionStateChangedCallback(handle, nullptr), OK);
    EXPECT_EQ(api.Vistrel_SetOnAreaSelectionChangedCallback(handle, nullptr), OK);
    EXPECT_EQ(api.Vistrel_LeaveMultiAssetPlacementMode(handle), OK);
    EXPECT_EQ(api.Vistrel_SetIsMultiAssetPlacementPreviewEnabled(nullptr, true), NOT_IMPLEMENTED);

    const vistrel::api::Vec<3, float> at{{1.0f, 2.0f, 3.0f}};
    EXPECT_EQ(api.Vistrel_ShowGroupRotationMarker(handle, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_ShowGroupRotationMarker(handle, &at), OK);
    EXPECT_EQ(api.Vistrel_HideGroupRotationMarker(handle), OK);
    EXPECT_EQ(api.Vistrel_SetGroupTranslationCallback(handle, nullptr), OK);
    EXPECT_EQ(api.Vistrel_EnterGroupTranslationMode(handle, 3), OK);
    EXPECT_EQ(api.Vistrel_SetGroupTranslationDirection(handle, 1), OK);
    EXPECT_EQ(api.Vistrel_CancelGroupTranslation(handle), OK);
    EXPECT_EQ(api.Vistrel_LeaveGroupTranslationMode(handle), OK);
    frames(2);
    EXPECT_EQ(api.Vistrel_EnterSingleAssetPlacementMode(nullptr, 1), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(api.Vistrel_SetOnPlaceholderPlacedCallback(nullptr, nullptr), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(api.Vistrel_EnterMultiAssetPlacementMode(nullptr), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(api.Vistrel_EnterGroupTranslationMode(nullptr, 1), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(api.Vistrel_ShowGroupRotationMarker(nullptr, &at), ENGINE_NOT_INITIALIZED);
}

TEST(InputExports, RefuseAMissingEngine)
{
    Library& api = Library::get();
    ASSERT_NE(api.module, nullptr) << api.error;
    EXPECT_EQ(api.Vistrel_AddMouseDelta(nullptr, 1, 1, false, false, false, 0, 0, 0, 0, true), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(api.Vistrel_AddWheelDelta(nullptr, 1, false, false, false, 0, 0, 0, 0), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(api.Vistrel_HandleMouseClick(nullptr, 1, false, false, false, 0, 0, 0, 0), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(api.Vistrel_HandleMouseDoubleclick(nullptr, 1, false, false, false, 0, 0, 0, 0), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(api.Vistrel_HandleKeyUp(nullptr, 1), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(api.Vistrel_RegisterKeyDownCallback(nullptr, 1, [] {}), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(api.Vistrel_EnterSceneInteractionMode(nullptr), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(api.Vistrel_LeaveSceneInteractionMode(nullptr), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(api.Vistrel_SetOnEntityInteractionCallback(nullptr, 0, 0, 1, nullptr), ENGINE_NOT_INITIALIZED);
}

} // namespace
} // namespace vistrel::api_testing
