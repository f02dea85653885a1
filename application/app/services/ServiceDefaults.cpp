// Services of the application created on first use when nothing registered them.

#include "services/ServiceDefaults.h"
#include "text/Translate.h"

namespace Vistrel {

// A new document named "Untitled" in the user's language.
template <>
Dependency<ViewManagement::Document> Instantiate<ViewManagement::Document>()
{
    auto document = std::make_shared<ViewManagement::Document>();
    document->Name = tr("Untitled");
    return Dependency<ViewManagement::Document>(document);
}

} // namespace Vistrel
