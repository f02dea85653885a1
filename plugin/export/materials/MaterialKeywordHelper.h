#pragma once

// Sets the renderer parameters that a material name's keyword family calls for (the family found
// among the allowed ones); every other field keeps its value.

#include "materials/MaterialKeywords.h"

#include "Include/Shared/RendererApi/MaterialParameter.h"

#include <set>
#include <string>

namespace Vistrel::Materials::MaterialKeywordHelper {

void ApplyKeyWordParameters(RendererApi::MaterialParameter& parameters, const std::string& name,
                            const std::set<MaterialKeywordFamily>& families);

} // namespace Vistrel::Materials::MaterialKeywordHelper
