#pragma once

// Where the layer reads its files: XAML documents, textures and fonts come through providers
// that the program installs (see GUI.h). A stream is the whole content of one opened file.

#include "rl/gui/kit/BaseComponent.h"
#include "rl/gui/kit/RenderDevice.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Noesis {

class Stream : public BaseComponent {
public:
    explicit Stream(std::vector<uint8_t> bytes, std::string path = {})
        : m_bytes(std::move(bytes))
        , m_path(std::move(path))
    {
    }
    const std::vector<uint8_t>& GetBytes() const noexcept { return m_bytes; }
    // The file the stream was read from (empty for a stream made in memory).
    const std::string& GetPath() const noexcept { return m_path; }

private:
    std::vector<uint8_t> m_bytes;
    std::string m_path;
};

namespace File {
// The whole file, or null when it cannot be opened or read.
Ptr<Stream> OpenStream(const char* path);
} // namespace File

class XamlProvider : public BaseComponent {
public:
    virtual Ptr<Stream> LoadXaml(const char* uri) = 0;
};

struct TextureInfo {
    uint32_t width = 0;
    uint32_t height = 0;
};

class TextureProvider : public BaseComponent {
public:
    virtual TextureInfo GetTextureInfo(const char* uri) = 0;
    virtual Ptr<Texture> LoadTexture(const char* uri, RenderDevice* device) = 0;
};

enum class FontWeight : int32_t { Normal = 400, Bold = 700 };
enum class FontStretch : int32_t { Normal = 5 };
enum class FontStyle : int32_t { Normal = 0, Italic = 2 };

struct FontSource {
    Ptr<Stream> file;
    uint32_t faceIndex = 0;
};

class FontProvider : public BaseComponent {
public:
    virtual FontSource MatchFont(const char* baseUri, const char* familyName, FontWeight& weight, FontStretch& stretch,
                                 FontStyle& style) = 0;
    virtual bool FamilyExists(const char* baseUri, const char* familyName) = 0;
    // The family a request for `familyName` is served with at this moment (a provider that
    // redirects names answers where the name goes now); the font cache keeps faces by it.
    virtual std::string ResolveFamily(const char* familyName) { return familyName != nullptr ? familyName : ""; }
};

} // namespace Noesis
