#include "versioning/HostVersionReader.h"

#include "versioning/VersionReader.h"

namespace Vistrel {

template <>
Dependency<IHostVersionReader> Instantiate<IHostVersionReader>()
{
    // Until the plug-in's handshake names the host, and without a plug-in at all: the host this
    // application is made for, at the application's own version.
    class ProductHost final : public IHostVersionReader {
    public:
        std::string HostName() const override { return "SketchUp"; }
        std::string ReadHostVersion() const override { return m_versions->ReadProductVersion(); }

    private:
        Dependency<VersionReader> m_versions;
    };
    return Dependency<IHostVersionReader>(std::make_shared<ProductHost>());
}

} // namespace Vistrel
