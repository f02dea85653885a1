#include "Communication/ICommunicationMessages.h"

namespace Vistrel {

void ICommunicationMessages::info(const std::string&) {}

void ICommunicationMessages::warning(const std::string&) {}

void ICommunicationMessages::critical(const std::string&) {}

bool ICommunicationMessages::infoEnabled() const
{
    return true;
}

} // namespace Vistrel
