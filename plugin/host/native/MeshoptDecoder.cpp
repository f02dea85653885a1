#include "MeshoptDecoder.h"

#include <meshoptimizer.h>

namespace Vistrel::Host {

bool DecodeMeshopt(const std::string& compressed, std::size_t count, std::size_t stride, const std::string& mode,
                   const std::string& filter, std::string& out, std::string& error) noexcept
{
    try {
        const auto* bytes = reinterpret_cast<const unsigned char*>(compressed.data());
        const bool attributes = mode == "ATTRIBUTES";
        const bool indices = mode == "TRIANGLES" || mode == "INDICES";
        if (!attributes && !indices) {
            error = "has a compressed buffer view of an unknown mode " + mode;
            return false;
        }
        // meshoptimizer's bounds: vertices of 4 to 256 bytes in fours, indices of 2 or 4 bytes,
        // triangles in threes.
        const bool strideFits =
            attributes ? stride % 4 == 0 && stride >= 4 && stride <= 256 : stride == 2 || stride == 4;
        if (!strideFits || (mode == "TRIANGLES" && count % 3 != 0)) {
            error = "has a compressed buffer view of " + std::to_string(count) + " elements of "
                    + std::to_string(stride) + " bytes, which its mode does not take";
            return false;
        }
        out.assign(count * stride, '\0');
        int result = -1;
        if (attributes) {
            result = meshopt_decodeVertexBuffer(out.data(), count, stride, bytes, compressed.size());
        } else if (mode == "TRIANGLES") {
            result = meshopt_decodeIndexBuffer(out.data(), count, stride, bytes, compressed.size());
        } else {
            result = meshopt_decodeIndexSequence(out.data(), count, stride, bytes, compressed.size());
        }
        if (result != 0) {
            error = "has a compressed buffer view that does not decode (" + std::to_string(result) + ")";
            return false;
        }
        if (filter == "OCTAHEDRAL" && attributes && (stride == 4 || stride == 8)) {
            meshopt_decodeFilterOct(out.data(), count, stride);
        } else if (filter == "QUATERNION" && attributes && stride == 8) {
            meshopt_decodeFilterQuat(out.data(), count, stride);
        } else if (filter == "EXPONENTIAL" && attributes) {
            meshopt_decodeFilterExp(out.data(), count, stride);
        } else if (filter != "NONE") {
            error =
                "has a compressed buffer view of an unknown filter or one its stride does not take (" + filter + ")";
            return false;
        }
        return true;
    } catch (const std::exception& failure) {
        error = std::string("has a compressed buffer view that does not decode (") + failure.what() + ")";
    }
    return false;
}

} // namespace Vistrel::Host
