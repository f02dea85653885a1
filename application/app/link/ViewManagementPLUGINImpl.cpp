#include "link/ViewManagementPLUGINImpl.h"

using namespace Vistrel::ViewManagement;

namespace {
constexpr char const* ViewsInterface = "ViewManagementPLUGIN";
}

void ViewManagementPLUGINImpl::addPreset(VisualPreset const& v)
{
    send(ViewsInterface, "addPreset", "Vistrel::ViewManagement::VisualPreset", v);
}
void ViewManagementPLUGINImpl::addView(Vistrel::ViewManagement::View const& v)
{
    send(ViewsInterface, "addView", "Vistrel::ViewManagement::View", v);
}
void ViewManagementPLUGINImpl::modifyView(Vistrel::ViewManagement::View const& v)
{
    send(ViewsInterface, "modifyView", "Vistrel::ViewManagement::View", v);
}
void ViewManagementPLUGINImpl::selectView(std::string const& v)
{
    send(ViewsInterface, "selectView", "Guid", v);
}
void ViewManagementPLUGINImpl::selectDocument(std::string const& v)
{
    send(ViewsInterface, "selectDocument", "Guid", v);
}
void ViewManagementPLUGINImpl::syncCameraPose(CameraPose const& v)
{
    send(ViewsInterface, "syncCameraPose", "Vistrel::ViewManagement::CameraPose", v);
}
void ViewManagementPLUGINImpl::syncCameraProjection(Camera const& v)
{
    send(ViewsInterface, "syncCameraProjection", "Vistrel::ViewManagement::Camera", v);
}
void ViewManagementPLUGINImpl::syncSunPosition(SunPosition const& v)
{
    send(ViewsInterface, "syncSunPosition", "Vistrel::ViewManagement::SunPosition", v);
}
void ViewManagementPLUGINImpl::syncPreset(std::string const& v)
{
    send(ViewsInterface, "syncPreset", "Guid", v);
}
void ViewManagementPLUGINImpl::modifyPreset(VisualPreset const& v)
{
    send(ViewsInterface, "modifyPreset", "Vistrel::ViewManagement::VisualPreset", v);
}
void ViewManagementPLUGINImpl::deletePreset(std::string const& v)
{
    send(ViewsInterface, "deletePreset", "Guid", v);
}
