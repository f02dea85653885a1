#include "rl/bvh/MeshletId.h"

#include "foundation/Log.h"
#include "foundation/text/StringUtils.h"

#include <sstream>

namespace vistrel::renderer::rl::bvh {

namespace detail {
std::uint64_t hashMeshletKey(const world::EntityId& entityId, std::uint32_t meshletIndex) noexcept
{
    const std::uint64_t h = entityId.getFullId();
    const std::uint64_t i = meshletIndex;
    return h ^ (i + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}
} // namespace detail

std::string MeshletId::toString() const
{
    std::ostringstream text;
    text << unsigned(entityId.getIdType()) << '/' << entityId.getShortId() << '/' << entityId.getInstanceId() << '.'
         << meshletIndex;
    return text.str();
}

std::string MeshletId::toFriendlyString() const
{
    std::ostringstream text;
    text << entityId.getShortId() << '/' << entityId.getInstanceId() << '.' << meshletIndex;
    return text.str();
}

MeshletId MeshletId::FromString(const std::string& text)
{
    const auto parts = util::SplitString(text, ".");
    if (parts.size() != 2) {
        return {};
    }
    const auto idParts = util::SplitString(parts[0], "/");
    if (idParts.size() != 3) {
        return {};
    }
    const unsigned long type = std::stoul(idParts[0]);
    const unsigned long shortId = std::stoul(idParts[1]);
    const unsigned long instanceId = std::stoul(idParts[2]);
    const unsigned long index = std::stoul(parts[1]);
    MeshletId id;
    id.entityId = world::EntityId(static_cast<world::EntityIDType>(type & 0xFFu), static_cast<std::uint32_t>(shortId),
                                  static_cast<std::uint32_t>(instanceId));
    id.meshletIndex = static_cast<std::uint32_t>(index);
    return id;
}

namespace {
MeshletId asMeshletId(const MeshletInstanceId& id)
{
    return MeshletId{id.entityId, id.meshletIndex};
}
} // namespace

std::ostream& operator<<(std::ostream& stream, const MeshletId& id)
{
    return stream << id.toFriendlyString();
}

std::ostream& operator<<(std::ostream& stream, const MeshletInstanceId& id)
{
    return stream << asMeshletId(id).toFriendlyString();
}

plog::Record& operator<<(plog::Record& record, const MeshletId& id)
{
    return record << id.toFriendlyString();
}

plog::Record& operator<<(plog::Record& record, const MeshletInstanceId& id)
{
    return record << asMeshletId(id).toFriendlyString();
}

} // namespace vistrel::renderer::rl::bvh
