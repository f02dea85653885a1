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

    // A quad a, b, c, d (counter-clockwise seen from the front), in metres, y up.
    void quad(VertexBufferApi a, VertexBufferApi b, VertexBufferApi c, VertexBufferApi d)
    {
        float const ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
        float const vx = d.x - a.x, vy = d.y - a.y, vz = d.z - a.z;
        NormalBufferApi n{uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
        float const length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        n = {n.x / length, n.y / length, n.z / length};
        auto const first = static_cast<IndexBufferApi>(positions.size());
        for (VertexBufferApi const& p : {a, b, c, d}) {
            positions.push_back(p);
            normals.push_back(n);
        }
        uvs.insert(uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
};

// The sample house of the main job (plugin/host/samples/SampleHouse.rb) in the renderer's frame:
// metres, y up, the host's north (+y) towards -z; walls, floor, roof, the two doors, the ground.
inline Mesh sampleHouse()
{
    auto const p = [](double x, double y, double z) {
        return VertexBufferApi{float(x * 0.0254), float(z * 0.0254), float(-y * 0.0254)};
    };
    double const w = 400, d = 300, h = 250, r = 380;
    Mesh mesh;
    mesh.quad(p(-1000, -1000, 0), p(1400, -1000, 0), p(1400, 1300, 0), p(-1000, 1300, 0));
    mesh.quad(p(0, 0, 1), p(w, 0, 1), p(w, d, 1), p(0, d, 1));
    mesh.quad(p(0, 0, 0), p(w, 0, 0), p(w, 0, h), p(0, 0, h));
    mesh.quad(p(w, 0, 0), p(w, d, 0), p(w, d, h), p(w, 0, h));
    mesh.quad(p(w, d, 0), p(0, d, 0), p(0, d, h), p(w, d, h));
    mesh.quad(p(0, d, 0), p(0, 0, 0), p(0, 0, h), p(0, d, h));
    mesh.quad(p(0, -20, h - 10), p(w / 2, -20, r), p(w / 2, d + 20, r), p(0, d + 20, h - 10));
    mesh.quad(p(w / 2, -20, r), p(w, -20, h - 10), p(w, d + 20, h - 10), p(w / 2, d + 20, r));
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
