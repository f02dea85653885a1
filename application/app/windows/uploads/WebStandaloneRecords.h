#pragma once

// Reading the web-standalone service's records: one element of a list reply becomes an entry.

#include <nlohmann/json_fwd.hpp>

#include "windows/uploads/WebStandaloneData.h"

namespace Vistrel::WebStandalone {

// Members "id", "projectName", "viewLink" as text (empty unless a JSON string), "createTime"
// read as UTC "%Y-%m-%dT%H:%M:%S" (0 when it does not match). A null element gives an empty
// entry; an element that is neither an object nor null throws the JSON library's type error.
WebStandaloneData ReadRecord(nlohmann::json const& element, std::string const& userId);

} // namespace Vistrel::WebStandalone
