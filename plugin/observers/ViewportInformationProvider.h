#pragma once

// Sends the width-to-height ratio of the host's viewport to the views panel when it changes
// (polled by the rendered model's timer), only while enabled; a ratio is sent again only when it
// differs from the last one sent. Main thread only.

#include "ViewObserver.h"

#include "api/ISketchup.h"

namespace Vistrel::Sketchup::Plugin::Observers {

class ViewportInformationProvider {
public:
    ViewportInformationProvider(SketchupApi::ISketchup& host, ViewObserver::Sender sender)
        : m_host(host)
        , m_sender(std::move(sender))
    {
    }

    void UpdateAspectRatio();
    void SetEnabled(bool enabled) { m_enabled = enabled; }

private:
    double m_lastAspectRatio = 0.0;
    SketchupApi::ISketchup& m_host;
    ViewObserver::Sender m_sender;
    bool m_enabled = false;
};

} // namespace Vistrel::Sketchup::Plugin::Observers
