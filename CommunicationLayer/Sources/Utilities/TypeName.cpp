// Readable type names and the text of a failed formatting.
#include <cstdlib>
#include <memory>

#include <cxxabi.h>

#include "base/TypeName.h"
#include "text/Format.h"

namespace Vistrel {

String GetTypeDisplayName(std::type_info const& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    if (status == 0 && demangled) {
        return String(demangled.get());
    }
    return String(type.name());
}

String FormatErrorText(std::exception const& error)
{
    String text = GetTypeDisplayName(typeid(error));
    text += ":";
    text += error.what();
    return text;
}

} // namespace Vistrel
