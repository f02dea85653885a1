#pragma once

// One use of the application's own interfaces (the world and the settings interface), as the
// running application hands them out; the scope does not own them and must not outlive the
// application object that made it.

namespace Vistrel::RendererApi {

class IVistrelSettingsApi;
class IVistrelWorldApi;

class IVistrelApiScope {
public:
    virtual ~IVistrelApiScope() = default;
    // Stores the world interface (null when the renderer did not start) and answers true.
    virtual bool TryGetWorldApi(IVistrelWorldApi*& out) = 0;
    // Stores the settings interface and answers true.
    virtual bool TryGetSettingsApi(IVistrelSettingsApi*& out) = 0;
};

} // namespace Vistrel::RendererApi
