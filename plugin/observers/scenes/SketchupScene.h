#pragma once

// The plug-in's record of one host page (scene): its identity on the link, its name, its
// document, and the camera and sun last read from it. It can reread the page and tell whether
// anything changed. Held by shared pointer; main thread only.

#include "scenes/ICadDocument.h"

#include "SketchupViewParser.h"

#include "Include/Shared/ViewManagement/SunPosition.h"
#include "api/IPage.h"
#include "io/Guid.h"
#include "state/ICameraSyncState.h"

#include <memory>
#include <string>

namespace Vistrel::Sketchup::Plugin::Export {

class SketchupScene {
public:
    using Camera = Observers::SketchupViewParser::SyncedCamera;

    // Reads the page once.
    SketchupScene(const Renderer::ICameraSyncState& cameraSync, const XSystem::Guid& identifier,
                  std::shared_ptr<SketchupApi::IPage> page, std::shared_ptr<Cad::Documents::ICadDocument> document);

    // Rereads name, camera and sun; true when any of them changed (all three are brought up to date).
    bool UpdateSketchupScene(bool raw);
    // The page's camera; without raw and while the application does not follow the host camera,
    // without its roll.
    Camera GetCameraAsync(bool raw) const;
    ViewManagement::SunPosition GetSunPositionAsync() const;

    const std::shared_ptr<SketchupApi::IPage>& Page() const { return m_page; }
    const XSystem::Guid& Identifier() const { return m_identifier; }
    void SetIdentifier(const XSystem::Guid& identifier) { m_identifier = identifier; }
    const std::string& Name() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const std::shared_ptr<Cad::Documents::ICadDocument>& Document() const { return m_document; }

    static bool SameCamera(const Camera& a, const Camera& b);
    static bool SameSun(const ViewManagement::SunPosition& a, const ViewManagement::SunPosition& b);

private:
    const Renderer::ICameraSyncState& m_cameraSync;
    std::shared_ptr<SketchupApi::IPage> m_page;
    XSystem::Guid m_identifier;
    std::string m_name;
    std::shared_ptr<Cad::Documents::ICadDocument> m_document;
    Camera m_camera{};
    ViewManagement::SunPosition m_sun = ViewManagement::ExplicitSunPosition{};
};

} // namespace Vistrel::Sketchup::Plugin::Export
