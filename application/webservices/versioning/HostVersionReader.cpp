#include "versioning/HostVersionReader.h"

namespace Vistrel {

template <>
Dependency<IHostVersionReader> Instantiate<IHostVersionReader>()
{
    class NoHost final : public IHostVersionReader {
    public:
        std::string HostName() const override { return {}; }
        std::string ReadHostVersion() const override { return {}; }
    };
    return Dependency<IHostVersionReader>(std::make_shared<NoHost>());
}

} // namespace Vistrel
