#include "control/automatic/ExposureControl.h"

#include "world/time/TimeOfDay.h"
#include "cvars/CVarRegistry.h"

namespace vistrel::renderer::world {

ExposureControl::ExposureControl(const CVarRegistry& registry, TimeOfDay& timeOfDay)
{
    const auto request = [this]() { m_instantAdjustmentRequested = true; };
    const CVarBase* changes[] = {
        &registry.r_cloudDensity,   &registry.r_skyBoxRotation, &registry.r_skyBoxFromFile,
        &registry.g_sunPower,       &registry.sys_spec,         &registry.r_skyboxBrightnessCorrection,
        &registry.r_paperModelMode, &registry.r_polystyrolMode, &registry.r_lightView,
        &registry.r_rtxGI,          &registry.r_rtxSunLight,    &registry.r_rtxArtificialLights};
    for (const CVarBase* variable : changes) {
        variable->getChangedSignal().create_connection(request, m_signals.obtainSlot());
    }
    registry.r_skyBoxFile.getTriggeredSignal().create_connection([request](const CVarBase&) { request(); },
                                                                 m_signals.obtainSlot());
    timeOfDay.sunChangedSignal.create_connection(request, m_signals.obtainSlot());
}

ExposureUpdateMode ExposureControl::getCurrentUpdateMode(const ExposureCaptureState& capture)
{
    switch (capture.process) {
    case 5:
        return capture.videoFrameFinished ? ExposureUpdateMode::Gradual : ExposureUpdateMode::Instant;
    case 4:
        return ExposureUpdateMode::Frozen;
    case 2:
    case 3:
        if (!capture.vrCapture) {
            return ExposureUpdateMode::Instant;
        }
        break;
    default:
        break;
    }
    return getCurrentUpdateMode();
}

ExposureUpdateMode ExposureControl::getCurrentUpdateMode()
{
    if (m_instantAdjustmentRequested) {
        m_instantAdjustmentRequested = false;
        return ExposureUpdateMode::Instant;
    }
    return ExposureUpdateMode::Gradual;
}

} // namespace vistrel::renderer::world
