#pragma once

// Meshes the renderer benchmarks load through the exported interface: triangles with positions,
// normals and texture coordinates, and the main job's sample house built from them.

#include "Vistrel.h"

#include <cmath>
#include <cstdint>
#include <vector>

// Triangles with positions, normals and texture coordinates, as one model of the renderer.
struct Mesh {
    std::vector<VertexBufferApi> positions;
    std::vector<NormalBufferApi> normals;
    std::vector<UvBufferApi> uvs;
    std::vector<IndexBufferApi> indices;

    // A convex polygon (counter-clockwise seen from the front), in metres, y up, as a fan from its
    // first corner; `uv` gives each corner's texture coordinates.
    void polygon(std::vector<VertexBufferApi> const& corners, std::vector<UvBufferApi> const& uv)
    {
        VertexBufferApi const a = corners[0], b = corners[1], d = corners.back();
        float const ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
        float const vx = d.x - a.x, vy = d.y - a.y, vz = d.z - a.z;
        NormalBufferApi n{uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
        float const length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        n = {n.x / length, n.y / length, n.z / length};
        auto const first = static_cast<IndexBufferApi>(positions.size());
        for (VertexBufferApi const& p : corners) {
            positions.push_back(p);
            normals.push_back(n);
        }
        uvs.insert(uvs.end(), uv.begin(), uv.end());
        for (IndexBufferApi i = 1; i + 1 < corners.size(); ++i) {
            indices.insert(indices.end(), {first, first + i, first + i + 1});
        }
    }

    void quad(VertexBufferApi a, VertexBufferApi b, VertexBufferApi c, VertexBufferApi d)
    {
        polygon({a, b, c, d}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    }
};

// The sample house of the main job (plugin/host/samples/SampleHouse.rb) in the renderer's frame:
// metres, y up, the host's north (+y) towards -z; walls with their windows' panes, floor, gables,
// roof, the two doors, the ground, all in one material.
inline Mesh sampleHouse()
{
    auto const p = [](double x, double y, double z) {
        return VertexBufferApi{float(x * 0.0254), float(z * 0.0254), float(-y * 0.0254)};
    };
    double const w = 400, d = 300, h = 250, r = 380, overhang = 20, sill = 80, head = 170;
    double const eaves = h - overhang * (r - h) / (w / 2);
    Mesh mesh;
    mesh.quad(p(-1000, -1000, 0), p(1400, -1000, 0), p(1400, 1300, 0), p(-1000, 1300, 0));
    mesh.quad(p(0, 0, 1), p(w, 0, 1), p(w, d, 1), p(0, d, 1));
    // Each wall from its first corner along (dx, dy): a grid of quads around its openings (from
    // the sill to the head, at distances along the wall), the pane filling each opening.
    struct Wall {
        double x, y, dx, dy, length;
        std::vector<double> openings; // from, to, from, to, ...
    };
    for (Wall const& wall : {Wall{0, 0, 1, 0, w, {30, 120}}, Wall{w, 0, 0, 1, d, {80, 150, 200, 270}},
                             Wall{w, d, -1, 0, w, {}}, Wall{0, d, 0, -1, d, {50, 130, 170, 250}}}) {
        std::vector<double> columns{0};
        columns.insert(columns.end(), wall.openings.begin(), wall.openings.end());
        columns.push_back(wall.length);
        std::vector<double> const rows =
            wall.openings.empty() ? std::vector<double>{0, h} : std::vector<double>{0, sill, head, h};
        auto const at = [&](double s, double z) { return p(wall.x + wall.dx * s, wall.y + wall.dy * s, z); };
        for (size_t c = 0; c + 1 < columns.size(); ++c) {
            for (size_t k = 0; k + 1 < rows.size(); ++k) {
                mesh.quad(at(columns[c], rows[k]), at(columns[c + 1], rows[k]), at(columns[c + 1], rows[k + 1]),
                          at(columns[c], rows[k + 1]));
            }
        }
    }
    // The gables and the roof's two planes.
    mesh.polygon({p(0, 0, h), p(w, 0, h), p(w / 2, 0, r)}, {{0, 0}, {1, 0}, {0.5f, 1}});
    mesh.polygon({p(w, d, h), p(0, d, h), p(w / 2, d, r)}, {{0, 0}, {1, 0}, {0.5f, 1}});
    mesh.quad(p(-overhang, -overhang, eaves), p(w / 2, -overhang, r), p(w / 2, d + overhang, r),
              p(-overhang, d + overhang, eaves));
    mesh.quad(p(w / 2, -overhang, r), p(w + overhang, -overhang, eaves), p(w + overhang, d + overhang, eaves),
              p(w / 2, d + overhang, r));
    for (double y : {-0.5, d + 0.5}) {
        mesh.quad(p(150, y, 0), p(240, y, 0), p(240, y, 210), p(150, y, 210));
    }
    return mesh;
}

// The mesh as model `id` with its instance 1 where the model stands, recorded in the world
// update the caller holds open.
inline bool addModelWithInstance(IVistrel* handle, uint32_t id, Mesh const& mesh)
{
    MaterialIndexGroupApi const group{0, static_cast<uint32_t>(mesh.indices.size()), 1, 1, 0, 0xFFFFFFFF};
    ModelGeometryParams record;
    record.vertexBuffer = mesh.positions.data();
    record.vertexBufferSize = mesh.positions.size();
    record.normalBuffer = mesh.normals.data();
    record.normalBufferSize = mesh.normals.size();
    record.uvBuffer = mesh.uvs.data();
    record.uvBufferSize = mesh.uvs.size();
    record.indexBuffer = mesh.indices.data();
    record.indexBufferSize = mesh.indices.size();
    record.materialIndexBuffer = &group;
    record.materialIndexBufferSize = 1;
    ModelInstanceParams placement;
    return Vistrel_CreateModelFromGeometry(handle, id, &record) == OK
           && Vistrel_AddModelInstance(handle, id, 1, &placement) == OK;
}

// The mesh as one model with one instance in the renderer's world, in one world update.
inline bool addMesh(IVistrel* handle, Mesh const& mesh)
{
    return Vistrel_BeginUpdateWorld(handle) == OK && addModelWithInstance(handle, 1, mesh)
           && Vistrel_UpdateWorld(handle, nullptr) == OK && Vistrel_EndUpdateWorld(handle) == OK;
}
