#pragma once

// What the tests of placeholders in the render window share: a box placeholder 0.4 m wide
// standing on its base, where the pixels of one colour lie, and a drag with the left button
// through the window's input as a person makes it (point, press, move in four steps, release).

#include "system/RenderWindow.h"

#include "input/InputBase.h"
#include "world/WorldDataManager.h"
#include "world/models/ModelLoaderProcedural.h"

#include <gtest/gtest.h>

#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

namespace vistrel::renderer::system::testing {

inline void addBoxPlaceholderModel(world::WorldDataManager& world, const world::EntityId& model)
{
    const VertexBufferApi vertices[8] = {{-0.2f, 0, -0.2f}, {0.2f, 0, -0.2f}, {0.2f, 0.4f, -0.2f}, {-0.2f, 0.4f, -0.2f},
                                         {-0.2f, 0, 0.2f},  {0.2f, 0, 0.2f},  {0.2f, 0.4f, 0.2f},  {-0.2f, 0.4f, 0.2f}};
    const IndexBufferApi indices[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 4, 7, 0, 7, 3,
                                        1, 2, 6, 1, 6, 5, 3, 7, 6, 3, 6, 2, 0, 1, 5, 0, 5, 4};
    PlaceholderGeometryParams box;
    box.vertexBuffer = vertices;
    box.vertexBufferSize = 8;
    box.indexBuffer = indices;
    box.indexBufferSize = 36;
    ASSERT_EQ(world.createPlaceholderModel(model, box), world::WorldResult::OK);
}

// An instance of the box at (x, 0, 0), upright, in `colour`.
inline void addBoxPlaceholder(world::WorldDataManager& world, const world::EntityId& instance, float x,
                              vistrel::api::Vec<4, float> colour)
{
    PlaceholderInstanceParams at{};
    for (int i = 0; i < 3; ++i) {
        at.rotationScale.at(size_t(i), size_t(i)) = 1.0f;
    }
    at.translation = vistrel::api::Vec<3, float>{{x, 0.0f, 0.0f}};
    at.firstColor = colour;
    ASSERT_EQ(world.addPlaceholderInstance(instance, at), world::WorldResult::OK);
}

// A box from `corner` of `size` in one material of `colour` named `materialName`: model `model`,
// instance 1 of it, upright at the origin.
inline void addBoxModel(world::WorldDataManager& world, const world::EntityId& model, const glm::vec3& corner,
                        const glm::vec3& size, const char* materialName, const Color& colour)
{
    world::MaterialParams params;
    params.albedoColor = colour;
    world.addMaterial(world::Material::GenerateMaterialId(materialName), params, {});
    world::ModelDataRaw box = world::ModelLoaderProcedural::CreateBox(
        corner, glm::vec3(size.x, 0, 0), glm::vec3(0, size.y, 0), glm::vec3(0, 0, size.z), 1);
    box.mesh.materialIndexGroups.clear();
    box.mesh.materialIndexGroups.push_back(
        {0, uint32_t(box.mesh.indices.size()), false, materialName, LevelOfDetail(0, 2)});
    ASSERT_EQ(world.createModelFromRawData(model, box), world::WorldResult::OK);
    ASSERT_EQ(world.addModelInstance(world::EntityId(model.getIdType(), model.getShortId(), 1), glm::mat3(1.0f),
                                     glm::vec3(0.0f)),
              world::WorldResult::OK);
}

// A white ground 100 m wide and 1 m thick whose top is at 0: model `model`, instance 1 of it,
// material `materialName`.
inline void addWhiteGround(world::WorldDataManager& world, const world::EntityId& model, const char* materialName)
{
    addBoxModel(world, model, glm::vec3(-50.0f, -1.0f, -50.0f), glm::vec3(100.0f, 1.0f, 100.0f), materialName,
                Color(1.0f, 1.0f, 1.0f));
}

// The placeholders' yellow (the sky is blue or grey, the haze beige, the gizmos' arrows red,
// green and blue, the corner's indicator orange).
inline bool yellow(const glm::vec3& p)
{
    return p.r > 0.6f && p.g > 0.6f && p.b < 0.3f && std::abs(p.r - p.g) < 0.25f;
}

// The translation gizmo's red X arrow (the orange of the corner's indicator is no red: its green
// is far above its blue).
inline bool red(const glm::vec3& p)
{
    return p.r > 0.6f && p.g < 0.6f * p.r && p.b < 0.6f * p.r && std::abs(p.g - p.b) < 0.15f;
}

// The mean pixel of those `select` accepts in the columns [from, to) of a picture `width` wide;
// none when there are none.
template <typename Select>
std::optional<glm::vec2> centreOf(const std::vector<glm::vec3>& pixels, int width, Select select, int from = 0,
                                  int to = -1)
{
    const int height = int(pixels.size()) / width;
    to = to < 0 ? width : to;
    glm::vec2 sum(0.0f);
    int count = 0;
    for (int row = 0; row < height; ++row) {
        for (int column = from; column < to; ++column) {
            if (select(pixels[size_t(row) * size_t(width) + size_t(column)])) {
                sum += glm::vec2(column, row);
                ++count;
            }
        }
    }
    if (count == 0) {
        return std::nullopt;
    }
    return sum / float(count);
}

// The foot of what `select` accepts: its mean column, its lowest row; none when nothing is.
template <typename Select>
std::optional<glm::vec2> footOf(const std::vector<glm::vec3>& pixels, int width, Select select)
{
    const std::optional<glm::vec2> centre = centreOf(pixels, width, select);
    if (!centre) {
        return std::nullopt;
    }
    int lowest = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (select(pixels[i])) {
            lowest = std::max(lowest, int(i / size_t(width)));
        }
    }
    return glm::vec2(std::round(centre->x), float(lowest));
}

// A lit centre handle's (or scale handle's) orange: at rest the handles are faint.
inline bool litOrange(const glm::vec3& p)
{
    return p.r > 0.9f && p.g > 0.5f && p.g < 0.7f && p.b < 0.15f;
}

// What `lit` accepts within `radius` pixels of `at`.
template <typename Select>
int countNear(const std::vector<glm::vec3>& pixels, int width, glm::vec2 at, float radius, Select lit)
{
    int count = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const glm::vec2 pixel(float(i % size_t(width)), float(i / size_t(width)));
        count += lit(pixels[i]) && glm::length(pixel - at) <= radius ? 1 : 0;
    }
    return count;
}

// Points at `pixel` as a person does at a faint handle, and takes pictures (`picture`) until one
// shows more than 8 pixels that `lit` accepts within `radius` of it (the handle under the pointer
// in its full colour), for up to 300 pictures; the last picture.
template <typename Picture, typename Select>
std::vector<glm::vec3> pointAtHandleUntilLit(RenderWindow& window, glm::vec2 pixel, glm::vec2 size, int width,
                                             float radius, Select lit, Picture picture)
{
    {
        const glm::vec2 uv = pixel / (size - glm::vec2(1.0f));
        std::lock_guard gui(window.getGuiMutex());
        window.getInput()->addMouseDelta(0, 0, false, false, false, uv, pixel, true);
    }
    std::vector<glm::vec3> pixels = picture();
    // Each picture lets a few frames pass; as many as a window test waits for any change to show.
    for (int pictures = 0; countNear(pixels, width, pixel, radius, lit) <= 8 && pictures < 300; ++pictures) {
        pixels = picture();
    }
    return pixels;
}

// Points at `grab` (in pixels), presses the left button, drags to `drop` in four steps and
// releases, letting frames pass between.
inline void drag(RenderWindow& window, glm::vec2 grab, glm::vec2 drop, glm::vec2 size)
{
    const auto uvOf = [size](glm::vec2 pixel) { return pixel / (size - glm::vec2(1.0f)); };
    {
        std::lock_guard gui(window.getGuiMutex());
        window.getInput()->addMouseDelta(0, 0, false, false, false, uvOf(grab), grab, true);
    }
    ASSERT_TRUE(window.waitForNumFramesRendered(2));
    {
        std::lock_guard gui(window.getGuiMutex());
        window.getInput()->handleMouseDown(input::MouseCode::Left, true, false, false, uvOf(grab), grab);
    }
    ASSERT_TRUE(window.waitForNumFramesRendered(2));
    const glm::vec2 step = (drop - grab) / 4.0f;
    for (int i = 1; i <= 4; ++i) {
        const glm::vec2 to = grab + step * float(i);
        std::lock_guard gui(window.getGuiMutex());
        window.getInput()->addMouseDelta(int(step.x), int(step.y), true, false, false, uvOf(to), to, true);
    }
    ASSERT_TRUE(window.waitForNumFramesRendered(2));
    std::lock_guard gui(window.getGuiMutex());
    window.getInput()->handleMouseRelease(input::MouseCode::Left, false, false, false, uvOf(drop), drop);
}

inline void dragRight(RenderWindow& window, glm::vec2 grab, float dragged, glm::vec2 size)
{
    drag(window, grab, grab + glm::vec2(dragged, 0.0f), size);
}

} // namespace vistrel::renderer::system::testing
