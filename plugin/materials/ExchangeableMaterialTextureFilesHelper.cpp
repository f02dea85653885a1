#include "ExchangeableMaterialTextureFilesHelper.h"

#include "io/Path.h"

#include <openssl/evp.h>

#include <algorithm>
#include <stdexcept>

namespace Vistrel::FileFormats::ExchangeableMaterials {

std::vector<std::string>
ExchangeableMaterialTextureFilesHelper::CollectTexturesFiles(const ExchangeableMaterial& material)
{
    std::vector<std::string> files;
    for (const auto* slot :
         {&material.DiffuseTexture, &material.MaskTexture, &material.BumpTexture, &material.RoughnessTexture}) {
        if (!slot->File.empty()) {
            files.push_back(slot->File);
        }
    }
    return files;
}

TextureFiles ExchangeableMaterialTextureFilesHelper::GetMaterialTextures(const ExchangeableMaterial& material)
{
    TextureFiles textures;
    for (const auto& path : CollectTexturesFiles(material)) {
        if (textures.count(path) == 0 && m_files.Exists(path)) {
            textures[path] = m_files.ReadAllBytes(path);
        }
    }
    return textures;
}

std::string ExchangeableMaterialTextureFilesHelper::HashTexture(const std::vector<char>& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha1(), nullptr) != 1 || length < 8) {
        throw std::runtime_error("SHA-1 digest of a texture failed");
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 8; ++i) {
        text += digits[digest[i] >> 4];
        text += digits[digest[i] & 15];
    }
    return text;
}

std::pair<std::string, std::string>
ExchangeableMaterialTextureFilesHelper::GetTexturePathAndHash(std::string folder, std::string name,
                                                              const std::vector<char>& bytes)
{
    auto hash = HashTexture(bytes);
    auto path = System::IO::Path::Combine(folder, hash, name);
    return {std::move(path), std::move(hash)};
}

void ExchangeableMaterialTextureFilesHelper::SetAbsoluteTexturePaths(ExchangeableMaterial& material, std::string name,
                                                                     std::string path)
{
    for (auto* slot :
         {&material.DiffuseTexture, &material.MaskTexture, &material.BumpTexture, &material.RoughnessTexture}) {
        if (!slot->File.empty() && System::IO::Path::GetFileName(slot->File) == name) {
            slot->File = path;
        }
    }
}

std::string ExchangeableMaterialTextureFilesHelper::TryWriteMaterialTexturesToTargetDirectory(
    std::string folder, ExchangeableMaterial& material, const TextureFiles& textures,
    const std::vector<std::string>& overwriteFiles)
{
    for (const auto& [name, bytes] : textures) {
        const auto [path, hash] = GetTexturePathAndHash(folder, name, bytes);
        if (m_files.Exists(path)) {
            if (HashTexture(m_files.ReadAllBytes(path)) != hash) {
                if (std::find(overwriteFiles.begin(), overwriteFiles.end(), path) == overwriteFiles.end()) {
                    return path;
                }
                m_files.Delete(path);
                m_files.WriteAllBytes(path, bytes);
            }
        } else {
            m_files.CreateDirectory(System::IO::Path::GetDirectoryName(path));
            m_files.WriteAllBytes(path, bytes);
        }
        SetAbsoluteTexturePaths(material, name, path);
    }
    return {};
}

} // namespace Vistrel::FileFormats::ExchangeableMaterials
