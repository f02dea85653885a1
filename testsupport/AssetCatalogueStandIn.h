#pragma once

// The asset web service as the tests meet it: a small catalogue of our own (a chair, a tree and a
// lamp, each a coloured box as a glTF model with its outline and thumbnail, in one category each,
// with tags) served by a local HTTPS server on 127.0.0.1: "v1/icons", "v1/categories",
// "v1/tags", POST "v1/assets/query", "v1/assets/render-data/<guid>" and the files the catalogue
// names. The render-data archives are made with the zip helper into the given folder. Any path
// can be made to fail. Runs on the calling thread's event loop.

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <minizip/zip.h>
#include <nlohmann/json.hpp>

#include "LocalHttpsServer.h"

namespace Vistrel::testsupport {

class AssetCatalogueStandIn {
public:
    struct Asset {
        std::string guid;
        std::string name;
        std::string category;
        std::vector<std::string> tags;
        QColor color;
        double size;
    };

    // folder: where the archives are made (created).
    explicit AssetCatalogueStandIn(std::filesystem::path const& folder)
        : m_folder(folder)
        , m_server([this](HttpTestRequest const& request) { return handle(request); })
    {
        std::filesystem::create_directories(folder);
        for (Asset const& asset : Assets()) {
            serveFilesOf(asset);
        }
    }

    // A chair (red), a tree (green) and a lamp (yellow).
    static std::vector<Asset> const& Assets()
    {
        static std::vector<Asset> const assets{
            {"a1c0ffee-0000-4000-8000-000000000001",
             "Chair",
             "c-furniture",
             {"t-indoor", "t-wood"},
             QColor(220, 30, 30),
             0.5},
            {"a1c0ffee-0000-4000-8000-000000000002", "Tree", "c-plants", {"t-outdoor"}, QColor(30, 200, 40), 1.0},
            {"a1c0ffee-0000-4000-8000-000000000003", "Lamp", "c-furniture", {"t-indoor"}, QColor(240, 220, 20), 0.3},
        };
        return assets;
    }

    std::string origin() const { return m_server.origin(); }
    // The authority a client in another process must trust (PEM).
    QByteArray certificatePem() const { return m_server.certificatePem(); }
    std::vector<HttpTestRequest> const& requests() const { return m_server.requests(); }
    // The requests, as "<method> <path>", in order.
    std::vector<std::string> requestLines() const
    {
        std::vector<std::string> lines;
        for (HttpTestRequest const& request : m_server.requests()) {
            lines.push_back(request.method + " " + request.path);
        }
        return lines;
    }
    // Every request whose path begins with the prefix gets this reply.
    void failPath(std::string const& prefix, HttpTestResponse reply) { m_failures[prefix] = std::move(reply); }
    // Replaces a served file (an archive, a thumbnail, an outline) by other bytes.
    void setFile(std::string const& path, std::string bytes) { m_files[path] = std::move(bytes); }
    // Names an asset's render data by this guid instead (for unsafe guids).
    void addAsset(Asset asset) { m_extra.push_back(std::move(asset)); }
    // Adds a box asset of the catalogue's own kind, its render data, thumbnail and outline
    // served as theirs (the guid names a folder: letters, digits and "-" only).
    void addServedAsset(Asset asset)
    {
        serveFilesOf(asset);
        m_extra.push_back(std::move(asset));
    }

    // A box of the colour, edge `size`, standing on z = 0, as a glTF document with its buffer
    // inline.
    static std::string BoxGltf(QColor const& color, double size)
    {
        float const s = static_cast<float>(size);
        std::vector<float> const positions{0, 0, 0, s, 0, 0, s, s, 0, 0, s, 0, 0, 0, s, s, 0, s, s, s, s, 0, s, s};
        std::vector<std::uint16_t> const indices{0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                                 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
        std::string bytes(reinterpret_cast<char const*>(positions.data()), positions.size() * sizeof(float));
        bytes.append(reinterpret_cast<char const*>(indices.data()), indices.size() * sizeof(std::uint16_t));
        QByteArray const base64 = QByteArray::fromStdString(bytes).toBase64();
        nlohmann::json const gltf{
            {"asset", {{"version", "2.0"}}},
            {"scene", 0},
            {"scenes", {{{"nodes", {0}}}}},
            {"nodes", {{{"mesh", 0}}}},
            {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}, {"indices", 1}, {"material", 0}}}}}}},
            {"materials",
             {{{"pbrMetallicRoughness",
                {{"baseColorFactor", {color.redF(), color.greenF(), color.blueF(), 1.0}},
                 {"metallicFactor", 0.0},
                 {"roughnessFactor", 1.0}}},
               {"doubleSided", true}}}},
            {"buffers",
             {{{"byteLength", bytes.size()}, {"uri", "data:application/octet-stream;base64," + base64.toStdString()}}}},
            {"bufferViews",
             {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", positions.size() * sizeof(float)}, {"target", 34962}},
              {{"buffer", 0},
               {"byteOffset", positions.size() * sizeof(float)},
               {"byteLength", indices.size() * sizeof(std::uint16_t)},
               {"target", 34963}}}},
            {"accessors",
             {{{"bufferView", 0},
               {"componentType", 5126},
               {"count", 8},
               {"type", "VEC3"},
               {"min", {0, 0, 0}},
               {"max", {s, s, s}}},
              {{"bufferView", 1}, {"componentType", 5123}, {"count", indices.size()}, {"type", "SCALAR"}}}},
        };
        return gltf.dump();
    }

    // A zip archive of these (name, content) entries, deflated.
    static void WriteZip(std::filesystem::path const& file,
                         std::vector<std::pair<std::string, std::string>> const& entries)
    {
        zipFile archive = zipOpen64(file.c_str(), APPEND_STATUS_CREATE);
        if (archive == nullptr) {
            throw std::runtime_error("cannot write " + file.string());
        }
        for (auto const& [name, content] : entries) {
            zip_fileinfo info{};
            zipOpenNewFileInZip64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, 0);
            zipWriteInFileInZip(archive, content.data(), static_cast<unsigned>(content.size()));
            zipCloseFileInZip(archive);
        }
        zipClose(archive, nullptr);
    }

private:
    void serveFilesOf(Asset const& asset)
    {
        std::filesystem::path const source = m_folder / asset.guid;
        std::filesystem::create_directories(source);
        WriteZip(source / "renderdata.zip", {{asset.guid + ".gltf", BoxGltf(asset.color, asset.size)}});
        m_files["/files/" + asset.guid + ".zip"] = ReadAll(source / "renderdata.zip");
        m_files["/files/" + asset.guid + ".jpg"] = Thumbnail(asset.color);
        m_files["/files/" + asset.guid + ".outline.json"] = nlohmann::json{
            {"Points",
             {{{"x", 0}, {"y", 0}, {"z", 0}},
              {{"x", asset.size}, {"y", 0}, {"z", 0}},
              {{"x", asset.size}, {"y", asset.size}, {"z", 0}}}},
            {"Indices", {0, 1, 2}}}.dump();
    }

    static std::string ReadAll(std::filesystem::path const& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    static std::string Thumbnail(QColor const& color)
    {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        return bytes.toStdString();
    }

    static HttpTestResponse Json(nlohmann::json const& body)
    {
        return HttpTestResponse{200, "OK", {{"Content-Type", "application/json; charset=utf-8"}}, body.dump()};
    }

    nlohmann::json assetJson(Asset const& asset) const
    {
        std::string const files = origin() + "/files/" + asset.guid;
        return {{"guid", asset.guid},
                {"revision", 1},
                {"name", {{"en-US", asset.name}, {"de-DE", asset.name + " (de)"}}},
                {"description", {{"en-US", "A " + asset.name + " of our own"}}},
                {"categoryGuid", asset.category},
                {"tagGuids", asset.tags},
                {"thumbnailUrl", files + ".jpg"},
                {"outlineUrl", files + ".outline.json"}};
    }

    HttpTestResponse handle(HttpTestRequest const& request)
    {
        std::string const path = request.path.substr(0, request.path.find('?'));
        for (auto const& [prefix, reply] : m_failures) {
            if (path.rfind(prefix, 0) == 0) {
                return reply;
            }
        }
        // The service's base may carry a version folder ("/v5/"): the catalogue's paths follow it.
        std::string const route = path.find("/v1/") != std::string::npos ? path.substr(path.find("/v1/")) : path;
        std::vector<Asset> all = Assets();
        all.insert(all.end(), m_extra.begin(), m_extra.end());
        if (route == "/v1/icons") {
            return Json({{{"guid", "i-chair"}, {"iconUrl", origin() + "/files/icon.png"}}});
        }
        if (route == "/v1/categories") {
            return Json({{{"guid", "c-furniture"}, {"name", {{"en-US", "Furniture"}}}, {"iconGuid", "i-chair"}},
                         {{"guid", "c-plants"}, {"name", {{"en-US", "Plants"}}}}});
        }
        if (route == "/v1/tags") {
            return Json({{{"guid", "t-indoor"}, {"name", {{"en-US", "indoor"}}}},
                         {{"guid", "t-outdoor"}, {"name", {{"en-US", "outdoor"}}}},
                         {{"guid", "t-wood"}, {"name", {{"en-US", "wood"}}}}});
        }
        if (route == "/v1/assets/query" && request.method == "POST") {
            nlohmann::json const body = nlohmann::json::parse(request.body, nullptr, false);
            std::size_t const page = body.is_object() && body.value("pageSize", 0) > 0 ? body.value("pageSize", 0) : 0;
            nlohmann::json values = nlohmann::json::array();
            for (std::size_t i = 0; i < all.size() && i < page; ++i) {
                values.push_back(assetJson(all[i]));
            }
            return Json({{"totalCount", all.size()}, {"values", values}});
        }
        std::string const renderData = "/v1/assets/render-data/";
        if (route.rfind(renderData, 0) == 0) {
            return Json({{"renderDataUrl", origin() + "/files/" + route.substr(renderData.size()) + ".zip"}});
        }
        auto const file = m_files.find(path);
        if (file != m_files.end()) {
            return HttpTestResponse{200, "OK", {{"Content-Type", "application/octet-stream"}}, file->second};
        }
        return HttpTestResponse{404, "Not Found", {}, ""};
    }

    std::filesystem::path m_folder;
    std::map<std::string, std::string> m_files;
    std::map<std::string, HttpTestResponse> m_failures;
    std::vector<Asset> m_extra;
    LocalHttpsServer m_server;
};

} // namespace Vistrel::testsupport
