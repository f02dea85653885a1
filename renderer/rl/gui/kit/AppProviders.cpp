#include "rl/gui/kit/AppProviders.h"

#include "textures/ImageLoader.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <fstream>
#include <span>

namespace NoesisApp {

LocalXamlProvider::LocalXamlProvider(const char* folder)
    : m_folder(folder)
{
}

Noesis::Ptr<Noesis::Stream> LocalXamlProvider::LoadXaml(const char* uri)
{
    return Noesis::File::OpenStream((m_folder / uri).string().c_str());
}

namespace {

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// "Family: Stand-in family" lines; malformed lines are skipped.
std::map<std::string, std::string> readStandIns(const std::filesystem::path& file)
{
    std::map<std::string, std::string> standIns;
    std::ifstream stream(file);
    std::string line;
    while (std::getline(stream, line)) {
        const size_t colon = line.find(':');
        if (line.empty() || line.front() == '#' || colon == std::string::npos) {
            continue;
        }
        const std::string family = trimmed(line.substr(0, colon));
        const std::string standIn = trimmed(line.substr(colon + 1));
        if (!family.empty() && !standIn.empty()) {
            standIns.emplace(family, standIn);
        }
    }
    return standIns;
}

} // namespace

LocalFontProvider::LocalFontProvider(const char* folder)
{
    m_standIns = readStandIns(std::filesystem::path(folder) / "Fonts" / "families.txt");
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return;
    }
    std::error_code error;
    std::vector<std::filesystem::path> paths;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        std::string extension = it->path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (extension == ".ttf" || extension == ".otf" || extension == ".ttc" || extension == ".otc") {
            paths.push_back(it->path());
        }
    }
    std::sort(paths.begin(), paths.end());
    for (const std::filesystem::path& path : paths) {
        FT_Long faces = 1;
        for (FT_Long index = 0; index < faces; ++index) {
            FT_Face face = nullptr;
            if (FT_New_Face(library, path.string().c_str(), index, &face) != 0) {
                break;
            }
            faces = face->num_faces;
            m_files.push_back(
                FontFile{face->family_name != nullptr ? face->family_name : "", path, static_cast<uint32_t>(index)});
            FT_Done_Face(face);
        }
    }
    FT_Done_FreeType(library);
}

const LocalFontProvider::FontFile* LocalFontProvider::find(const std::string& family) const
{
    const auto match =
        std::find_if(m_files.begin(), m_files.end(), [&family](const FontFile& file) { return file.family == family; });
    return match != m_files.end() ? &*match : nullptr;
}

std::string LocalFontProvider::ResolveFamily(const char* familyName)
{
    const std::string family = familyName != nullptr ? familyName : "";
    if (find(family) != nullptr) {
        return family;
    }
    const auto standIn = m_standIns.find(family);
    if (standIn != m_standIns.end() && find(standIn->second) != nullptr) {
        return standIn->second;
    }
    const auto other = m_standIns.find("*");
    if (other != m_standIns.end() && find(other->second) != nullptr) {
        return other->second;
    }
    return m_files.empty() ? family : m_files.front().family;
}

Noesis::FontSource LocalFontProvider::MatchFont(const char*, const char* familyName, Noesis::FontWeight&,
                                                Noesis::FontStretch&, Noesis::FontStyle&)
{
    Noesis::FontSource source;
    if (m_files.empty()) {
        return source;
    }
    const FontFile* file = find(ResolveFamily(familyName));
    if (file == nullptr) {
        file = &m_files.front();
    }
    source.file = Noesis::File::OpenStream(file->path.string().c_str());
    source.faceIndex = file->faceIndex;
    return source;
}

bool LocalFontProvider::FamilyExists(const char*, const char* familyName)
{
    const std::string family = familyName != nullptr ? familyName : "";
    return find(family) != nullptr || (m_standIns.count(family) != 0 && find(m_standIns.at(family)) != nullptr);
}

Noesis::TextureInfo FileTextureProvider::GetTextureInfo(const char* uri)
{
    Noesis::TextureInfo info;
    const Noesis::Ptr<Noesis::Stream> stream = OpenStream(uri);
    if (!stream) {
        return info;
    }
    vistrel::renderer::TextureUtils::ImageLoader loader;
    if (loader.loadImage(std::span<const uint8_t>(stream->GetBytes()), uri,
                         vistrel::renderer::TextureUtils::ImageLoader::LoadOptions::HeaderOnly)) {
        info.width = loader.getResolution().x;
        info.height = loader.getResolution().y;
    }
    return info;
}

Noesis::Ptr<Noesis::Texture> FileTextureProvider::LoadTexture(const char* uri, Noesis::RenderDevice* device)
{
    const Noesis::Ptr<Noesis::Stream> stream = OpenStream(uri);
    if (!stream || device == nullptr) {
        return nullptr;
    }
    vistrel::renderer::TextureUtils::ImageLoader loader;
    if (!loader.loadImage(std::span<const uint8_t>(stream->GetBytes()), uri)
        || !loader.convertToPixelFormat(vistrel::renderer::TextureUtils::PixelFormat::PF_RGBA)) {
        return nullptr;
    }
    const glm::uvec2 size = loader.getResolution();
    const std::vector<uint8_t> bottomUp = loader.getTightlyPackedData();
    if (size.x == 0 || size.y == 0 || bottomUp.size() < size_t(size.x) * size.y * 4) {
        return nullptr;
    }
    // Rows top first, colours premultiplied by their alpha.
    std::vector<uint8_t> pixels(bottomUp.size());
    const size_t row = size_t(size.x) * 4;
    for (uint32_t y = 0; y < size.y; ++y) {
        const uint8_t* source = bottomUp.data() + (size.y - 1 - y) * row;
        uint8_t* target = pixels.data() + y * row;
        for (size_t x = 0; x < row; x += 4) {
            const unsigned alpha = source[x + 3];
            for (size_t c = 0; c < 3; ++c) {
                target[x + c] = static_cast<uint8_t>((source[x + c] * alpha + 127) / 255);
            }
            target[x + 3] = source[x + 3];
        }
    }
    Noesis::Ptr<Noesis::Texture> texture = device->CreateTexture(uri, size.x, size.y, 1, Noesis::TextureFormat::RGBA8);
    if (texture) {
        device->UpdateTexture(texture, 0, 0, 0, size.x, size.y, pixels.data());
    }
    return texture;
}

} // namespace NoesisApp
