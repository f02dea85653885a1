#pragma once

// The application helpers' providers: XAML documents and fonts read from files below a folder,
// and textures decoded from the streams that a derived provider opens (PNG and the other image
// formats of the texture loader), premultiplied for the layer's blending.

#include "rl/gui/kit/Providers.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace NoesisApp {

class LocalXamlProvider : public Noesis::XamlProvider {
public:
    explicit LocalXamlProvider(const char* folder);
    Noesis::Ptr<Noesis::Stream> LoadXaml(const char* uri) override;

private:
    std::filesystem::path m_folder;
};

// The font files below a folder (".ttf", ".otf" and the collections ".ttc", ".otc", every face
// of them), matched by family name. A family that no file has may be served by another: the
// folder's "Fonts/families.txt" names them, a line "Family: Stand-in family" each ('#' starts a
// comment), and a line "*: Family" the one for every other name; without that, a family that no
// file has falls back to the first file found.
class LocalFontProvider : public Noesis::FontProvider {
public:
    explicit LocalFontProvider(const char* folder);
    Noesis::FontSource MatchFont(const char* baseUri, const char* familyName, Noesis::FontWeight& weight,
                                 Noesis::FontStretch& stretch, Noesis::FontStyle& style) override;
    bool FamilyExists(const char* baseUri, const char* familyName) override;
    std::string ResolveFamily(const char* familyName) override;

private:
    struct FontFile {
        std::string family;
        std::filesystem::path path;
        uint32_t faceIndex = 0;
    };
    const FontFile* find(const std::string& family) const;
    std::vector<FontFile> m_files;
    std::map<std::string, std::string> m_standIns;
};

class FileTextureProvider : public Noesis::TextureProvider {
public:
    Noesis::TextureInfo GetTextureInfo(const char* uri) override;
    Noesis::Ptr<Noesis::Texture> LoadTexture(const char* uri, Noesis::RenderDevice* device) override;

protected:
    virtual Noesis::Ptr<Noesis::Stream> OpenStream(const char* uri) const = 0;
};

} // namespace NoesisApp
