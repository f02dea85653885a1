// The render window's handlers of console variables. They run on the thread that sets the
// variable: the render thread for console lines and command files.

#include "system/RenderWindow.h"

#include "capture/mitsuba/MitsubaExport.h"
#include "editing/placement/AssetInteractionLayer.h"
#include "rl/renderer/Renderer.h"
#include "rl/renderer/RendererWeb.h"
#include "system/SelectionHighlightProvider.h"

#include "cvars/CVarRegistry.h"
#include "control/spectator/Spectator.h"
#include "foundation/Log.h"
#include "foundation/crash/Crasher.h"
#include "foundation/filesystem/Filesystem.h"
#include "foundation/text/StringUtils.h"
#include "rhi/GpuMemoryTrackerBase.h"
#include "vulkan/device/Device.h"
#include "vulkan/surfaces/Swapchain.h"
#include "vulkan/device/VulkanInitializer.h"
#include "world/WorldDataManager.h"
#include "rl/renderer/Renderer.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/sky/AtmosphereRenderer.h"
#include "vulkan/executor/VulkanExecutor.h"
#include "world/scenes/TestScenes.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace vistrel::renderer::system {

namespace {

// `sel_mode` of the selection of model instances.
constexpr int BimSelectionMode = 1;
// With scene interaction on, this is the one mode that gets no asset interaction layer; the
// highlights then depend on the area mode.
constexpr int MultiAssetPlacementMode = 3;

// The decimal integer of a console parameter; nothing when it is missing or no number.
std::optional<long> parameter(const std::vector<std::string>& words, size_t index)
{
    // A missing word gives nothing instead of an error, so the caller can tell required parameters
    // from optional ones and supply its own default with value_or.
    if (index >= words.size()) {
        return std::nullopt;
    }
    // std::stol throws when the word holds no number and also when the number does not fit a long;
    // both end as nothing.
    try {
        size_t used = 0;
        const long value = std::stol(words[index], &used);
        // std::stol stops at the first character that is no digit, so the whole word must have
        // been used: "12abc" parses as 12 with 2 of 5 characters used and is rejected.
        return used == words[index].size() ? std::optional<long>(value) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

// Reads its parameters from word 1 on and replaces the world only after every range check has
// passed; a rejected line is logged and leaves the current world alone. With the words 1 to 2
// given as "2 1", the rest default to variation 0, shape 1 and count 10.
void RenderWindow::buildLightTest(const std::vector<std::string>& words)
{
    if (m_registry.r_lightRadiusAdjustment.value) {
        PLOG_ERROR << "Please disable light radius adjustment first!";
        return;
    }
    const std::optional<long> material = parameter(words, 1);
    const std::optional<long> light = parameter(words, 2);
    if (!material || !light) {
        PLOG_ERROR << "Please specify a material type and a light type!";
        return;
    }
    // An optional parameter that is no number counts as missing here, so "x" as variation gives 0
    // and no message.
    const long variation = parameter(words, 3).value_or(0);
    const long shape = parameter(words, 4).value_or(1);
    const long count = parameter(words, 5).value_or(10);
    // The cast turns a negative value into a huge one, so a single comparison rejects both sides:
    // -1 fails just as 5 does, and 0 to 4 pass. Variation and light type are checked the same way;
    // the shape counts from 1 and needs both bounds.
    if (static_cast<unsigned long>(*material) >= 5) {
        PLOG_ERROR << "Material type out of range.";
    } else if (shape < 1 || shape > 4) {
        PLOG_ERROR << "light shape out of range.";
    } else if (static_cast<unsigned long>(variation) >= 3) {
        PLOG_ERROR << "variation type out of range.";
    } else if (static_cast<unsigned long>(*light) > 2) {
        PLOG_ERROR << "light type out of range.";
    } else if (count < 0) {
        // Zero lights are accepted. A negative count has to stop here because the cast to unsigned
        // below would turn it into a very large one.
        PLOG_ERROR << "light count out of range.";
    } else {
        // The generated world takes over the current time of day, so the sun stays where the user
        // had set it.
        m_world.loadWorld(world::generateLightTest(
            m_world.getTimeOfDay(), static_cast<world::MaterialType>(*material), static_cast<world::LightType>(*light),
            static_cast<world::VariationType>(variation), static_cast<world::LightShape>(shape),
            static_cast<unsigned>(count)));
    }
}

// Connects each handler through a slot of the window's own signal container. Commands answer the
// triggered signal and read the variable or its console words; settings answer the value-changed
// signal, whose second argument is the new value.
void RenderWindow::initConsoleVariables()
{
    // "r_logNextFrame" shows the next frame's pass times once they are back (reportPassTimes).
    m_registry.r_logNextFrame.getTriggeredSignal().create_connection(
        [this](const CVarBase&) { m_passTimesAsked.store(true); }, obtainSlot());
    m_registry.addDataDir.getTriggeredSignal().create_connection(
        [this](const CVarBase&) {
            const std::filesystem::path folder = m_registry.addDataDir.value;
            // With an error code the check does not throw: a path that does not exist or cannot be
            // queried answers false and ends in the log line.
            std::error_code error;
            if (std::filesystem::is_directory(folder, error)) {
                m_filesystem.addAdditionalDataDirs({folder});
            } else {
                PLOG_ERROR << util::convertToUtf8String(folder) << " is not a directory.";
            }
        },
        obtainSlot());
    // A failed save throws on to the console line, which answers it as failed.
    m_registry.mapSave.getTriggeredSignal().create_connection(
        [this](const CVarBase&) {
            saveWorld(std::filesystem::path(m_registry.mapSave.value), world::StandaloneMode::Plain);
        },
        obtainSlot());
    // "r_mitsubaExport <file.xml>" writes the current scene as a Mitsuba scene (folder and base
    // name from the file; "MitsubaExports" when it has no folder).
    m_registry.r_mitsubaExport.getTriggeredSignal().create_connection(
        [this](const CVarBase&) {
            // Either frame renderer: both draw the scene side the export reads, with a sky of
            // their own.
            CubemapManager* cubemaps = m_renderer      ? &m_renderer->getCubemapManager()
                                       : m_webRenderer ? &m_webRenderer->getCubemapManager()
                                                       : nullptr;
            // Chosen in the same order as the cube maps, so both come from the same renderer.
            rl::AtmosphereRenderer* atmosphere = m_renderer      ? &m_renderer->getAtmosphere()
                                                 : m_webRenderer ? &m_webRenderer->getAtmosphere()
                                                                 : nullptr;
            // The command can arrive while the renderer or one of the other parts does not exist;
            // everything dereferenced below is checked here first.
            if (!cubemaps || !atmosphere || !m_frameRenderer || !m_sceneRendering || !m_spectator || !m_executor) {
                PLOG_ERROR << "Mitsuba export: no renderer";
                return;
            }
            // The export's settings are fixed; the console line only chooses the file.
            capture::MitsubaExport::ExportConfig config{};
            config.sampleCount = 256;
            config.greyReflectance = 0.5f;
            config.includeSun = true;
            config.sunIntensityScale = 1.0f;
            config.includeTransparent = true;
            config.includeLights = true;
            config.lightIntensityScale = 1.0f;
            config.includeSkybox = true;
            config.clampSkybox = true;
            config.maxDepth = 8;
            config.repairCoplanarNormals = true;
            // Unlike a failed mapSave, a failed export is caught and logged here, so the exception
            // does not reach the console line.
            try {
                capture::MitsubaExport exporter(m_sceneRendering->getMaterialDataManager(), *m_spectator, m_filesystem,
                                                &m_sceneRendering->getLightManager(), cubemaps, m_registry);
                const std::string file = exporter.exportCurrentScene(
                    std::filesystem::path(m_registry.r_mitsubaExport.value), m_sceneRendering->getModelEntities(),
                    m_frameRenderer->getWindowSize(), m_world.getTimeOfDay(), atmosphere->getSunOcclusion(),
                    *m_executor, config);
                PLOG_INFO << "Mitsuba scene written: " << file;
            } catch (const std::exception& error) {
                PLOG_ERROR << "Mitsuba export failed: " << util::formatException(error);
            }
        },
        obtainSlot());
    m_registry.map.getTriggeredSignal().create_connection(
        [this](const CVarBase&) { m_world.loadWorldData(std::filesystem::path(m_registry.map.value)); }, obtainSlot());
    m_registry.d_materialTest.getTriggeredSignal().create_connection(
        [this](const CVarBase& variable) {
            // The type comes from the console words, not from the variable's value. A missing type
            // gets the same message as one outside 0 to 4.
            const std::optional<long> type = parameter(variable.getConsoleParams(), 1);
            if (!type || static_cast<unsigned long>(*type) >= 5) {
                PLOG_ERROR << "Material type out of range.";
                return;
            }
            m_world.loadWorld(world::generateMaterialTest(m_world.getTimeOfDay(), glm::vec3(1.5f),
                                                          static_cast<world::MaterialType>(*type)));
        },
        obtainSlot());
    m_registry.d_lightTest.getTriggeredSignal().create_connection(
        [this](const CVarBase& variable) { buildLightTest(variable.getConsoleParams()); }, obtainSlot());
    m_registry.s_auralization.valueChangedSignal.create_connection(
        [this](bool, bool on) {
            if (on) {
                // The camera is handed over by address, so the spectator must exist when the
                // variable is turned on.
                m_world.getAuralization().initialize(&m_spectator->getCamera());
            } else {
                m_world.getAuralization().uninitialize();
            }
        },
        obtainSlot());
    // Only asks the loop to end. `stop` would go on to the joining of the render thread, which is
    // not wanted from a console handler.
    m_registry.exit.getTriggeredSignal().create_connection([this](const CVarBase&) { requestQuit(); }, obtainSlot());
    m_registry.crash.getTriggeredSignal().create_connection([](const CVarBase&) { Crasher::Crash(); }, obtainSlot());
    m_registry.r_windowResolution.valueChangedSignal.create_connection(
        [this](glm::ivec2, glm::ivec2 size) { triggerWindowResize(size); }, obtainSlot());
    m_registry.g_freezeAnimationTime.valueChangedSignal.create_connection(
        [this](bool, bool frozen) {
            // The reset runs on freezing and on unfreezing alike, before the new state is applied.
            m_timer.resetTotalElapsedAnimation();
            m_timer.setFreezeAnimationTime(frozen);
        },
        obtainSlot());
    // A value that the start commands or the start-up files gave, before this connection was made.
    m_timer.setFreezeAnimationTime(m_registry.g_freezeAnimationTime.value);
    m_registry.r_vsync.valueChangedSignal.create_connection(
        [this](bool, bool on) {
            // The variable may change before there is a device or a swapchain; the handler then
            // does nothing.
            if (m_vulkan && m_vulkan->getDevice()) {
                if (const std::shared_ptr<vulkan::Swapchain>& swapchain = m_vulkan->getDevice()->getSwapchain()) {
                    swapchain->changePresentMode(on);
                }
            }
        },
        obtainSlot());
    // The changed half comes from the signal and the other half from the registry; the scene
    // interaction handler below mirrors this.
    m_registry.sel_mode.valueChangedSignal.create_connection(
        [this](int, int mode) { updateSelectionHandlerDataProvider(m_registry.sel_sceneInteractionMode.value, mode); },
        obtainSlot());
    m_registry.sel_sceneInteractionMode.valueChangedSignal.create_connection(
        [this](bool, bool on) { updateSelectionHandlerDataProvider(on, m_registry.sel_mode.value); }, obtainSlot());
    // The area mode decides who provides the highlight in multi asset placement, so the provider
    // is chosen again with both modes as they stand.
    m_registry.sel_multiAssetAreaMode.getTriggeredSignal().create_connection(
        [this](const CVarBase&) {
            updateSelectionHandlerDataProvider(m_registry.sel_sceneInteractionMode.value, m_registry.sel_mode.value);
        },
        obtainSlot());
    m_registry.vram_logUsage.getTriggeredSignal().create_connection(
        [this](const CVarBase&) { logMemoryUsage("You", false); }, obtainSlot());
    m_registry.r_vmaDumpJson.getTriggeredSignal().create_connection(
        [this](const CVarBase&) {
            if (!m_vulkan || !m_vulkan->getDevice()) {
                return;
            }
            const std::filesystem::path file = m_filesystem.getDirectory(FileType::Log, DirType::Writable, true)
                                               / (L"VmaMemoryDump_" + GetCurrentTimeStamp() + L".json");
            std::ofstream stream(file, std::ios::trunc);
            // The statistics text is built only once the file has opened.
            if (stream) {
                stream << m_vulkan->getDevice()->getVmaStatsString();
            }
        },
        obtainSlot());
}

// Chooses the asset interaction layer and the highlight provider afresh on every call. With scene
// interaction on, mode 0 makes the new layer serve as both; mode 3 with area mode 2 leaves no
// layer and shows the selection handler's effects; mode 3 with another area mode shows the drawn
// area. A call that keeps the same modes still replaces the layer, and with it the highlights set
// on the old one.
void RenderWindow::updateSelectionHandlerDataProvider(bool sceneInteraction, int mode)
{
    // BIM selection ends scene interaction and placeholder editing.
    if (mode == BimSelectionMode) {
        // Emitting can run the handler connected in initConsoleVariables, which calls this method
        // again before this call continues. It must therefore happen before m_assetLayerMutex is
        // taken, as that mutex is not recursive.
        m_registry.sel_sceneInteractionMode.set(false, SignalingMode::Emit);
        m_registry.sel_singleAssetEditMode.set(0, SignalingMode::Emit);
        // The argument is a copy that the set above does not change; left true, mode 1 would still
        // create a layer below.
        sceneInteraction = false;
    }
    // In scene interaction outside multi asset placement a new, empty asset interaction layer
    // takes the application's highlights; in multi asset placement the drawn area outlines
    // itself (a flood fill shows the selection handler's surfaces); otherwise the views
    // highlight the selection handler's effects.
    constexpr int FloodFillAreaMode = 2;
    std::shared_ptr<editing::placement::AssetInteractionLayer> layer;
    if (sceneInteraction && mode != MultiAssetPlacementMode) {
        layer = std::make_shared<editing::placement::AssetInteractionLayer>(m_world, m_placeholderManager);
    }
    {
        // The layer is built before the lock, which covers just the exchange with readers on other
        // threads. Null is published too, and a thread that still holds the old layer keeps it
        // alive through its own share.
        std::lock_guard lock(m_assetLayerMutex);
        m_assetLayer = layer;
    }
    // Without a renderer or a selection handler only the layer is updated, and no provider is set.
    if ((m_renderer || m_webRenderer) && m_selection) {
        std::shared_ptr<rl::selection::SelectionHighlight::IDataProvider> provider = layer;
        if (sceneInteraction && mode == MultiAssetPlacementMode
            && m_registry.sel_multiAssetAreaMode.value != FloodFillAreaMode) {
            provider = m_placeholderManager.getAreaSelectionHighlightDataProvider();
        } else if (!provider) {
            // Reached without a layer: scene interaction is off, or multi asset placement uses the
            // flood fill.
            provider = std::make_shared<SelectionHighlightProvider>(m_selection);
        }
        if (m_renderer) {
            m_renderer->setSelectionHighlightProvider(provider);
        } else {
            // The outer condition guarantees the web renderer here, since the desktop one is
            // absent.
            m_webRenderer->setSelectionHighlightProvider(provider);
        }
    }
}

std::shared_ptr<editing::placement::AssetInteractionLayer> RenderWindow::getAssetInteractionLayer() const
{
    // The returned pointer is copied while the lock is still held, so it cannot collide with an
    // exchange; the caller gets its own share, or null.
    std::lock_guard lock(m_assetLayerMutex);
    return m_assetLayer;
}

} // namespace vistrel::renderer::system
