#pragma once

// The full identity of a pipeline request, as a byte string: the pipeline caches keep it beside
// each pipeline and compare it on a hit, so that two requests whose 64-bit keys collide never
// share a pipeline. Values are appended in a fixed width, texts with their length.

#include "rhi/shader/ShaderProgramIdentifier.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vistrel::renderer::vulkan {

class PipelineKey {
public:
    template <typename T>
    requires std::is_trivially_copyable_v<T> PipelineKey& add(const T& value)
    {
        const auto* bytes = reinterpret_cast<const char*>(&value);
        m_bytes.append(bytes, sizeof(T));
        return *this;
    }
    PipelineKey& addText(std::string_view text)
    {
        add(static_cast<uint64_t>(text.size()));
        m_bytes.append(text);
        return *this;
    }
    // Every program entry: type, file, entry point and group.
    PipelineKey& addPrograms(const std::vector<rhi::shader::ShaderProgramIdentifier>& programs);

    const std::string& bytes() const noexcept { return m_bytes; }
    bool operator==(const PipelineKey& other) const noexcept = default;

private:
    std::string m_bytes;
};

} // namespace vistrel::renderer::vulkan
