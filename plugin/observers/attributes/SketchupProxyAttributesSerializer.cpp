/*
 * Finds the file a proxy definition points to, without changing the definition. ReadFrom takes the
 * stored name from the attribute dictionary, and resolve tries it against the folders given by
 * GetRelativeTargetPaths, where the first existing file wins.
 */
#include "attributes/SketchupProxyAttributesSerializer.h"

#include "api/IAttributeDictionary.h"
#include "api/IComponentDefinition.h"
#include "api/IModel.h"
#include "io/IFileSystemProvider.h"
#include "io/Path.h"

#include <algorithm>

namespace Vistrel::Sketchup::Plugin::Export {

namespace {

bool holdsInvalidPathChar(const std::string& text)
{
    const auto& invalid = System::IO::Path::GetInvalidPathChars();
    return std::any_of(text.begin(), text.end(), [&](char c) { return invalid.count(c) != 0; });
}

} // namespace

std::vector<std::string>
SketchupProxyAttributesSerializer::GetRelativeTargetPaths(const SketchupApi::IComponentDefinition& definition)
{
    const auto model = definition.Model();
    // The order sets the priority: a file beside the definition's own file is taken before one
    // beside the model. A definition without a model contributes an empty path, which resolve
    // skips.
    return {definition.Path(), model ? model->Path() : std::string()};
}

std::optional<std::string>
SketchupProxyAttributesSerializer::ReadFrom(const SketchupApi::IComponentDefinition& definition) const
{
    const auto dictionary = definition.AttributeDictionary(DictionaryName);
    if (!dictionary) {
        return std::nullopt;
    }
    const auto name = dictionary->Key(FileNameKey);
    if (!name || name->empty()) {
        return std::nullopt;
    }
    try {
        return resolve(definition, *name);
    } catch (const std::exception&) {
        // A failure while resolving still yields the stored name, so the caller can tell it from a
        // definition without a target.
        return *name;
    }
}

std::string SketchupProxyAttributesSerializer::resolve(const SketchupApi::IComponentDefinition& definition,
                                                       const std::string& name) const
{
    // The character test comes first, so IsPathRooted is not called with an invalid name.
    if (holdsInvalidPathChar(name) || System::IO::Path::IsPathRooted(name)) {
        return name;
    }
    for (const std::string& candidate : GetRelativeTargetPaths(definition)) {
        if (candidate.empty() || holdsInvalidPathChar(candidate)) {
            continue;
        }
        const std::string folder = System::IO::Path::GetDirectoryName(candidate);
        if (folder.empty()) {
            continue;
        }
        const std::string full = System::IO::Path::Combine(folder, name);
        if (m_files.Exists(full)) {
            return full;
        }
    }
    return name;
}

} // namespace Vistrel::Sketchup::Plugin::Export
