#include "ApplicationEnd/VistrelLink_VISTREL.h"

VistrelLink_VISTREL::VistrelLink_VISTREL(std::string const& channelId, Vistrel::IVistrelApplication* application)
    : VistrelLink<Vistrel::IVistrelApplication>(application)
    , m_viewManagement(impl())
    , m_customObjects(impl())
    , m_windowManagement(impl())
    , m_materials(impl())
    , m_assets(impl())
{
    registerConsumerMethods();
    startAsVistrel(channelId);
}

VistrelLink_VISTREL::~VistrelLink_VISTREL() = default;
