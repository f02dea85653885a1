#pragma once

// Where the company's folders live below a base folder.

#include <string>

namespace Vistrel {

class ICompanyDirectoryProvider {
public:
    virtual ~ICompanyDirectoryProvider() = default;
    // base joined with the company folder name.
    virtual std::string GetCompanyDirectory(const std::string& base) const = 0;
};

} // namespace Vistrel
