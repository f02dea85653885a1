#pragma once

// The draw calls that a light data manager prepares for its light passes: the shader file (none
// for a null name) and the macros each pass sets, sorted by name.

#include "rhi/DrawCall.h"
#include "world/lights/LightDataManagerBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vistrel::renderer::world::testing {

struct PassShaderCase {
    LightType type;
    LightDataManagerBase::LightPass pass;
    const char* shader;
    std::vector<std::string> macros;
};

// `make(type)` answers a manager of that light type.
template <typename MakeManager>
void expectPassShaders(const std::vector<PassShaderCase>& cases, MakeManager make)
{
    for (const PassShaderCase& c : cases) {
        SCOPED_TRACE(std::string(toString(c.type)) + " pass " + std::to_string(int(c.pass)));
        auto& manager = make(c.type);
        rhi::shader::UberParams params;
        const rhi::DrawCall call = manager.getDrawCall(c.pass, params);
        std::vector<std::string> macros;
        for (const auto& macro : params.getMacros()) {
            macros.push_back(macro.first);
        }
        std::sort(macros.begin(), macros.end());
        EXPECT_EQ(macros, c.macros);
        if (c.shader == nullptr) {
            EXPECT_TRUE(call.shaderPrograms.empty());
        } else {
            ASSERT_EQ(call.shaderPrograms.size(), 1u);
            EXPECT_EQ(call.shaderPrograms[0].file, c.shader);
        }
    }
}

} // namespace vistrel::renderer::world::testing
