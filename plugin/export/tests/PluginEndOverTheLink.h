#pragma once

// The plug-in's end of the link in the test process, for the tests that talk to an application
// end in its own process: the host, the link glue on this process's channel with the handlers a
// test gives, the renderer instance over it and the shared states a set of rendered models needs.

#include "ExportTestSupport.h"

#include "link/HostVersionReader.h"
#include "link/VistrelLink_CAD.h"
#include "rubyimpl/Sketchup.h"
#include "state/CameraSyncState.h"
#include "state/LiveUpdatesState.h"
#include "state/VistrelInstance.h"

#include <string>
#include <unistd.h>

namespace Vistrel::ExportTesting {

struct PluginEndOverTheLink {
    Sketchup::SketchupApi::RubyImpl::Sketchup host;
    std::string channel = channelOfThisProcess(static_cast<unsigned>(getpid()));
    RecordingLogger logger;
    Renderer::CameraSyncState cameraSync;
    WorldTransfer::LiveUpdatesState liveUpdates;
    GivenHandlers plugin;
    Sketchup::Plugin::HostVersionReader version{"21.0.391"};
    VistrelLink_CAD glue{channel, &plugin, version};
    RendererApi::VistrelInstance instance{&glue};
};

} // namespace Vistrel::ExportTesting
