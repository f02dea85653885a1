#pragma once

// The views model: the application's end of the plug-in's views interface. It follows the
// host's camera, projection and sun into the renderer (through the visual handler) and keeps the
// host-sync flag and the viewport's aspect ratio. The host's documents, saved views and visual
// presets are not kept yet: those tasks are reported and ignored.

#include <optional>
#include <string>

#include "link/IViewManagementPLUGIN.h"
#include "link/IViewManagementVISTREL.h"
#include "views/IVisualHandler.h"

namespace Vistrel {
class ViewportInformationProvider;
namespace Settings {
class VisualSettings;
}
} // namespace Vistrel

namespace Vistrel::ViewModel {

class ViewManagement final : public Vistrel::ViewManagement::IViewManagementVISTREL {
public:
    // commLayer: none without a link; visualHandler: none without a renderer.
    ViewManagement(Vistrel::ViewManagement::IViewManagementPLUGIN* commLayer, IVisualHandler* visualHandler,
                   Settings::VisualSettings* settings, ViewportInformationProvider* viewportInfo);

    // The camera, projection and sun of the host. A value that is no camera or sun (a number
    // that is not finite, an orientation of zero length, a time beyond the calendar) is refused
    // with a warning and changes nothing.
    void syncCameraPose(Vistrel::ViewManagement::CameraPose const& pose) override;
    // A default Camera stands for the renderer's current projection.
    void syncCameraProjection(Vistrel::ViewManagement::Camera const& camera) override;
    void syncSunPosition(Vistrel::ViewManagement::SunPosition const& sun) override;
    void setSyncHostAppToVistrelRequested(bool const& requested) override;
    void setViewPortAspectRatio(Vistrel::ViewManagement::ViewAspectRatio const& ratio) override;

    void addPreset(Vistrel::ViewManagement::VisualPreset const& preset) override;
    void addView(Vistrel::ViewManagement::View const& view) override;
    void modifyView(Vistrel::ViewManagement::View const& view) override;
    void selectView(std::string const& id) override;
    void selectDocument(std::string const& id) override;
    void syncPreset(std::string const& id) override;
    void clear() override;
    void addDocument(Vistrel::ViewManagement::Document const& document) override;
    void modifyDocument(Vistrel::ViewManagement::Document const& document) override;
    void deleteDocument(std::string const& id) override;
    void deleteView(std::string const& id) override;
    void createDefaultPreset() override;

    // Asked from the renderer; the defaults without a visual handler.
    Vistrel::ViewManagement::CameraPose currentCameraPose() const;
    Vistrel::ViewManagement::Camera currentCameraProjection() const;
    // The visual handler, for those that read and restore the renderer's state; none without one.
    IVisualHandler* handleVisual() const noexcept { return m_visual; }
    bool hostSyncRequested() const noexcept { return m_hostSync; }
    ViewportInformationProvider* viewportInformationProvider() const noexcept { return m_viewport; }

private:
    void notKept(char const* operation) const;
    // Logs what the renderer reports after a change.
    void logRendererCamera(char const* operation) const;

    Vistrel::ViewManagement::IViewManagementPLUGIN* m_plugin;
    IVisualHandler* m_visual;
    Settings::VisualSettings* m_settings;
    ViewportInformationProvider* m_viewport;
    bool m_presetApplied = false;
    bool m_hostSync = false;
};

} // namespace Vistrel::ViewModel
