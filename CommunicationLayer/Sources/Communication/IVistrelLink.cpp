#include "Communication/IVistrelLink.h"

#include "Communication/VistrelLink_Impl.h"

namespace Vistrel {

std::unique_ptr<IVistrelLink> IVistrelLink::create(ICommunicationMessages* messages)
{
    return std::make_unique<VistrelLink_Impl>(messages);
}

std::string IVistrelLink::createTaskBlockType(const std::string& interfaceName, const std::string& methodName)
{
    return interfaceName + "::" + methodName;
}

} // namespace Vistrel
