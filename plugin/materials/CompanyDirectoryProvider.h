#pragma once

// The company folder "Vistrel" below a base folder.

#include "ICompanyDirectoryProvider.h"

#include "io/Path.h"

namespace Vistrel {

class CompanyDirectoryProvider final : public ICompanyDirectoryProvider {
public:
    std::string GetCompanyDirectory(const std::string& base) const override
    {
        return System::IO::Path::Combine(base, "Vistrel");
    }
};

} // namespace Vistrel
