#include "system/RenderWindowGui.h"

#include "system/CommandHandler.h"

#include "rl/gui/noesis/NoesisGuiLayer.h"

#include "capture/CaptureController.h"
#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/log/Logging.h"
#include "input/InputBase.h"

#include <exception>

namespace vistrel::renderer::system {

RenderWindowGui::RenderWindowGui(CVarRegistry& registry, CommandHandler& commands, capture::CaptureController& capture)
    : m_registry(registry)
    , m_commands(commands)
    , m_capture(capture)
{
    m_capture.getOnCaptureStarted().create_connection([this](capture::Process) { m_captureStarted(); },
                                                      m_signals.obtainSlot());
    m_capture.getOnCaptureFinished().create_connection([this](VistrelResult) { m_captureFinished(); },
                                                       m_signals.obtainSlot());
}

RenderWindowGui::~RenderWindowGui()
{
    uninitialize();
    m_signals.clearSlots();
}

void RenderWindowGui::initialize(const rhi::GPUResourceAllocatorPtr& allocator, rhi::RenderExecutor& executor,
                                 const FilesystemBase& filesystem, world::ViewDataManager* views,
                                 world::ISpectator* spectator, const std::shared_ptr<input::InputBase>& input,
                                 rl::overlay::MiniMapBase* miniMap)
{
    if (m_layer) {
        return;
    }
    if (m_localization.size() == 0) {
        m_localization.loadInstalledAndWrittenTables(filesystem);
    }
    m_localization.setAssertMissing(m_registry.r_assertLocalization.value);
    auto layer = std::make_unique<rl::gui::noesis::NoesisGuiLayer>();
    try {
        layer->init(m_registry, allocator, executor, m_localization, miniMap, views, spectator, filesystem, input,
                    *this, *this);
    } catch (const std::exception& error) {
        PLOG_ERROR << "The in-viewport UI could not start, the window runs without it: " << error.what();
        return;
    }
    m_layer = std::move(layer);
    m_input = input;
    if (m_input) {
        m_input->setGui(m_layer.get());
    }
}

void RenderWindowGui::uninitialize()
{
    if (!m_layer) {
        return;
    }
    if (m_input) {
        m_input->setGui(nullptr);
        m_input.reset();
    }
    m_layer->uninitialize();
    m_layer.reset();
}

void RenderWindowGui::update(double time, rhi::RenderExecutor& executor)
{
    if (m_layer) {
        m_layer->update(time, executor);
    }
}

void RenderWindowGui::setSize(glm::ivec2 size)
{
    if (m_layer && size.x > 0 && size.y > 0) {
        m_layer->setSize(size);
    }
}

bool RenderWindowGui::needsRedraw() const
{
    return m_layer && m_layer->needsRedraw();
}

void RenderWindowGui::enqueueLambda(const std::function<void()>& function)
{
    m_commands.enqueueLambda(function, nullptr, CommandHandler::QueueType::AfterPresent);
}

bool RenderWindowGui::isCaptureActive() const
{
    return m_capture.isCaptureActive();
}

} // namespace vistrel::renderer::system
