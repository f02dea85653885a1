#pragma once

// The toolbar's panorama capture: reads the camera, has the renderer write a 360° image, shows
// the capture in the progress monitor, and when the image is written records the usage action
// and stores the image as a new panorama entry with the host document's name and the camera
// pose read at the click. A refused or failed capture adds nothing. Main thread.

#include <memory>

#include "settings/IVistrelInstance.h"
#include "windows/uploads/Command.h"

class QWidget;
class IVistrel;

namespace Vistrel::Sketchup::Plugin::Commands {

class CapturePanoramaCommand : public Vistrel::Commands::Command {
public:
    class Executor : public Vistrel::Commands::CommandExecutor {
    public:
        Executor(std::shared_ptr<IVistrel> renderer, RendererApi::IVistrelInstance* instance, bool stereo)
            : m_renderer(std::move(renderer))
            , m_instance(instance)
            , m_stereo(stereo)
        {
        }
        void Execute() override;

    private:
        std::shared_ptr<IVistrel> m_renderer;
        RendererApi::IVistrelInstance* m_instance;
        bool m_stereo;
    };

    CapturePanoramaCommand(QWidget* parent, std::shared_ptr<IVistrel> renderer, RendererApi::IVistrelInstance* instance,
                           bool stereo);
    void SetAvailability() {}
};

class CapturePanoramaMonoCommand : public CapturePanoramaCommand {
public:
    CapturePanoramaMonoCommand(QWidget* parent, std::shared_ptr<IVistrel> renderer,
                               RendererApi::IVistrelInstance* instance)
        : CapturePanoramaCommand(parent, std::move(renderer), instance, false)
    {
    }
};

class CapturePanoramaStereoCommand : public CapturePanoramaCommand {
public:
    CapturePanoramaStereoCommand(QWidget* parent, std::shared_ptr<IVistrel> renderer,
                                 RendererApi::IVistrelInstance* instance)
        : CapturePanoramaCommand(parent, std::move(renderer), instance, true)
    {
    }
};

} // namespace Vistrel::Sketchup::Plugin::Commands
