#include "GltfFileLoader.h"

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_USE_CPP14
#include <tiny_gltf.h>

#include <filesystem>
#include <fstream>

namespace tinygltf {

// The library names its image hooks even without its image code: images stay undecoded.
bool LoadImageData(Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*)
{
    return true;
}

bool WriteImageData(const std::string*, const std::string*, const Image*, bool, std::string*, void*)
{
    return false;
}

} // namespace tinygltf

namespace Vistrel::Host {

namespace {

namespace fs = std::filesystem;

// What the file callbacks check every read against.
struct Reading {
    fs::path folder;
    GltfFileLimits limits;
};

bool inside(const fs::path& folder, const fs::path& file)
{
    const fs::path normal = file.lexically_normal();
    const auto [end, unused] = std::mismatch(folder.begin(), folder.end(), normal.begin(), normal.end());
    return end == folder.end();
}

bool fileExists(const std::string& path, void* user)
{
    const auto& reading = *static_cast<const Reading*>(user);
    std::error_code error;
    return inside(reading.folder, path) && fs::is_regular_file(path, error);
}

std::string expandPath(const std::string& path, void*)
{
    return path;
}

bool readWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user)
{
    const auto& reading = *static_cast<const Reading*>(user);
    std::error_code error;
    if (!inside(reading.folder, path)) {
        *err += "names a file outside its folder (" + path + ")\n";
        return false;
    }
    const auto size = fs::file_size(path, error);
    if (error) {
        *err += "cannot read " + path + " (" + error.message() + ")\n";
        return false;
    }
    if (size > reading.limits.fileBytes) {
        *err += path + " is larger than " + std::to_string(reading.limits.fileBytes >> 20) + " MiB\n";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    out->resize(static_cast<std::size_t>(size));
    if (!file.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(size))) {
        *err += "cannot read " + path + "\n";
        return false;
    }
    return true;
}

bool writeWholeFile(std::string* err, const std::string&, const std::vector<unsigned char>&, void*)
{
    *err += "the loader writes nothing\n";
    return false;
}

// Keeps an image's bytes as they are, within the bound.
bool keepImage(tinygltf::Image* image, const int, std::string* err, std::string*, int, int, const unsigned char* bytes,
               int size, void* user)
{
    const auto& reading = *static_cast<const Reading*>(user);
    if (size < 0 || static_cast<std::size_t>(size) > reading.limits.imageBytes) {
        *err += "has an image larger than " + std::to_string(reading.limits.imageBytes >> 20) + " MiB\n";
        return false;
    }
    image->image.assign(bytes, bytes + size);
    image->as_is = true;
    return true;
}

bool isBinary(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    char magic[4] = {};
    return file.read(magic, 4) && std::string(magic, 4) == "glTF";
}

} // namespace

bool LoadGltfFile(const std::string& path, const GltfFileLimits& limits, GltfFileContent& content,
                  std::string& error) noexcept
{
    try {
        Reading reading{fs::absolute(path).parent_path().lexically_normal(), limits};
        std::error_code sizeError;
        const auto size = fs::file_size(path, sizeError);
        if (sizeError || size > limits.fileBytes) {
            error = sizeError ? "cannot be read (" + sizeError.message() + ")"
                              : "is larger than " + std::to_string(limits.fileBytes >> 20) + " MiB";
            return false;
        }
        tinygltf::TinyGLTF loader;
        loader.SetFsCallbacks({&fileExists, &expandPath, &readWholeFile, &writeWholeFile, &reading});
        loader.SetImageLoader(&keepImage, &reading);
        tinygltf::Model model;
        std::string warnings;
        const std::string absolute = fs::absolute(path).string();
        const bool loaded = isBinary(path) ? loader.LoadBinaryFromFile(&model, &error, &warnings, absolute)
                                           : loader.LoadASCIIFromFile(&model, &error, &warnings, absolute);
        if (!loaded) {
            if (error.empty()) {
                error = "cannot be read by the glTF library";
            }
            return false;
        }
        std::size_t total = 0;
        for (tinygltf::Buffer& buffer : model.buffers) {
            total += buffer.data.size();
            if (total > limits.bufferBytes) {
                error = "has buffers larger than " + std::to_string(limits.bufferBytes >> 20) + " MiB together";
                return false;
            }
            content.buffers.emplace_back(buffer.data.begin(), buffer.data.end());
        }
        for (const tinygltf::Image& image : model.images) {
            content.images.emplace_back(image.bufferView < 0 ? std::string(image.image.begin(), image.image.end())
                                                             : std::string());
        }
        content.warnings = warnings;
        return true;
    } catch (const std::exception& failure) {
        error = std::string("cannot be read by the glTF library (") + failure.what() + ")";
    } catch (...) {
        error = "cannot be read by the glTF library";
    }
    return false;
}

} // namespace Vistrel::Host
