#include "Communication/CadHandShakeData.h"

#include "Include/Shared/Serialisation/CerealSerialisableImpl.h"

#include <cereal/types/string.hpp>

namespace Vistrel {

template <class Archive>
void serialize(Archive& archive, CadHandShakeData& data)
{
    archive(CEREAL_NVP_("protocolVersion", data.protocolVersion), CEREAL_NVP_("hostName", data.hostName),
            CEREAL_NVP_("hostVersion", data.hostVersion));
}

std::size_t CadHandShakeData::getSizeOfAllContents() const
{
    return detail::PayloadSize(*this);
}

void CadHandShakeData::serialise(char** cursor) const
{
    detail::WritePayload(*this, cursor);
}

void CadHandShakeData::deSerialise(char** cursor, unsigned long size)
{
    detail::ReadPayload(*this, cursor, size);
}

} // namespace Vistrel
