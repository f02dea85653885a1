#pragma once

// The target model of a proxy definition: the dictionary "Vistrel.Proxy" with the key
// "FileName", absolute or relative to the folder of the definition's own file or of the host
// model's file. Only read; nothing of the plug-in writes it. Main thread only.

#include "transactions/IProxyAttributeReader.h"

#include <optional>
#include <string>
#include <vector>

namespace FileSystem {
class IFileSystemProvider;
}
namespace Vistrel::Sketchup::SketchupApi {
class IComponentDefinition;
}

namespace Vistrel::Sketchup::Plugin::Export {

class SketchupProxyAttributesSerializer final : public IProxyAttributeReader {
public:
    static constexpr const char* DictionaryName = "Vistrel.Proxy";
    static constexpr const char* FileNameKey = "FileName";

    explicit SketchupProxyAttributesSerializer(FileSystem::IFileSystemProvider& files)
        : m_files(files)
    {
    }

    // The stored name resolved against the candidate folders when a file exists there; the
    // stored name unchanged when it is rooted, holds an invalid path character or is found
    // nowhere; none without the dictionary or the name.
    std::optional<std::string> ReadFrom(const SketchupApi::IComponentDefinition& definition) const override;
    // The definition's own file and its model's file, in this order; either may be empty.
    static std::vector<std::string> GetRelativeTargetPaths(const SketchupApi::IComponentDefinition& definition);

private:
    std::string resolve(const SketchupApi::IComponentDefinition& definition, const std::string& name) const;

    FileSystem::IFileSystemProvider& m_files;
};

} // namespace Vistrel::Sketchup::Plugin::Export
