// The JSON null that tolerant lookups answer with when nothing is found.
#include "json/SafeJsonRead.h"

namespace Vistrel {

nlohmann::json const json_undefined;

} // namespace Vistrel
