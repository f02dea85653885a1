#include "DracoDecoder.h"

#include <draco/compression/decode.h>

namespace Vistrel::Host {

bool DecodeDraco(const std::string& compressed, const std::vector<DracoAttribute>& wanted, std::size_t maxVertices,
                 DracoMesh& mesh, std::string& error) noexcept
{
    try {
        draco::DecoderBuffer buffer;
        buffer.Init(compressed.data(), compressed.size());
        draco::Decoder decoder;
        auto decoded = decoder.DecodeMeshFromBuffer(&buffer);
        if (!decoded.ok()) {
            error = "has a compressed mesh that does not decode (" + decoded.status().error_msg_string() + ")";
            return false;
        }
        const std::unique_ptr<draco::Mesh> source = std::move(decoded).value();
        const std::size_t points = source->num_points();
        if (points > maxVertices) {
            error = "has a compressed mesh of more than " + std::to_string(maxVertices) + " vertices";
            return false;
        }
        mesh.indices.reserve(source->num_faces() * 3);
        for (draco::FaceIndex face(0); face < source->num_faces(); ++face) {
            for (const draco::PointIndex& corner : source->face(face)) {
                mesh.indices.push_back(corner.value());
            }
        }
        for (const DracoAttribute& attribute : wanted) {
            const draco::PointAttribute* values = source->GetAttributeByUniqueId(attribute.id);
            if (values == nullptr || attribute.width < 1 || attribute.width > 4) {
                error = "has a compressed mesh without its attribute " + std::to_string(attribute.id);
                return false;
            }
            std::vector<float> out(points * static_cast<std::size_t>(attribute.width), 0.0f);
            for (draco::PointIndex point(0); point < static_cast<std::uint32_t>(points); ++point) {
                values->ConvertValue<float>(values->mapped_index(point), static_cast<std::int8_t>(attribute.width),
                                            &out[point.value() * static_cast<std::size_t>(attribute.width)]);
            }
            mesh.attributes.push_back(std::move(out));
        }
        return true;
    } catch (const std::exception& failure) {
        error = std::string("has a compressed mesh that does not decode (") + failure.what() + ")";
    }
    return false;
}

} // namespace Vistrel::Host
