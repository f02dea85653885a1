#pragma once

// What the views model calls on its one registered handler (the main window): the projection
// to show, and whether the projection and navigation may be changed (not while the renderer
// follows the host's camera).

namespace Vistrel::ViewModel {

class IProjectionNavigationHandler {
public:
    // 0 perspective, 1 two-point, 2 orthographic; other values change nothing.
    virtual void setProjection(int state) = 0;
    virtual void enableProjectionNavigation(bool enable) = 0;

protected:
    ~IProjectionNavigationHandler() = default;
};

} // namespace Vistrel::ViewModel
