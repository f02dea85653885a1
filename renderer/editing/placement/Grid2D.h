#pragma once

// A uniform grid of cells over a plane, each cell a list of values filed by a world position,
// so that the values near a box are found without looking at all of them. Points outside the
// bounds it was built for are filed in its border cells. Not thread-safe: one user at a time.

#include "foundation/math/BoundingBox.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace vistrel::renderer::editing {

template <typename T>
class Grid2D {
public:
    // At most this many cells: a grid over a very long and thin plane widens its cells instead.
    static constexpr double MaxCells = double(1 << 20);

    struct Range {
        std::int32_t minColumn = 0;
        std::int32_t minRow = 0;
        std::int32_t maxColumn = 0;
        std::int32_t maxRow = 0;
    };

    // `bounds`: the lower and upper corner in plane coordinates (along the two axes). A cell
    // size that is not positive (bounds without area) makes one cell on the sides without
    // length.
    Grid2D(const glm::vec3& planeOrigin, const std::array<glm::vec3, 2>& planeAxes,
           const std::array<glm::vec2, 2>& bounds, float cellSize)
        : m_origin(planeOrigin + planeAxes[0] * bounds[0].x + planeAxes[1] * bounds[0].y)
        , m_axes(planeAxes)
        , m_cellSize(cellSize)
    {
        const glm::vec2 extent = glm::max(bounds[1] - bounds[0], glm::vec2(0.0f));
        if (!(m_cellSize > 0.0f) || !std::isfinite(m_cellSize) || !std::isfinite(extent.x)
            || !std::isfinite(extent.y)) {
            m_cellSize = 0.0f;
        }
        while (m_cellSize > 0.0f && count(extent.x) * count(extent.y) > MaxCells) {
            m_cellSize *= 2.0f;
        }
        m_columns = std::int32_t(count(extent.x));
        m_rows = std::int32_t(count(extent.y));
        m_cells.resize(std::size_t(m_columns) * std::size_t(m_rows));
    }

    std::int32_t getColumns() const noexcept { return m_columns; }
    std::int32_t getRows() const noexcept { return m_rows; }
    float getCellSize() const noexcept { return m_cellSize; }

    // Column and row of a world point, clamped into the grid.
    glm::ivec2 cellOf(const glm::vec3& position) const noexcept
    {
        const glm::vec3 offset = position - m_origin;
        return glm::ivec2(index(glm::dot(offset, m_axes[0]), m_columns), index(glm::dot(offset, m_axes[1]), m_rows));
    }

    void insert(const glm::vec3& position, const T& value) { cell(cellOf(position)).push_back(value); }

    // The cells that the box's eight corners fall in, and every cell between them.
    Range gridRangeForBoundingBox(const BoundingBox& box) const noexcept
    {
        Range range{m_columns - 1, m_rows - 1, 0, 0};
        for (const glm::vec3& corner : box.getPoints()) {
            const glm::ivec2 at = cellOf(corner);
            range.minColumn = std::min(range.minColumn, at.x);
            range.maxColumn = std::max(range.maxColumn, at.x);
            range.minRow = std::min(range.minRow, at.y);
            range.maxRow = std::max(range.maxRow, at.y);
        }
        return range;
    }

    // Hands each cell of the box's range to `visit` (column by column, row by row within a
    // column), which may change the cell's list; stops at the first that answers false.
    void iterate(const BoundingBox& box, const std::function<bool(std::vector<T>&)>& visit)
    {
        const Range range = gridRangeForBoundingBox(box);
        for (std::int32_t column = range.minColumn; column <= range.maxColumn; ++column) {
            for (std::int32_t row = range.minRow; row <= range.maxRow; ++row) {
                if (!visit(cell(glm::ivec2(column, row)))) {
                    return;
                }
            }
        }
    }

private:
    // Cells along a side of length `extent`: at least one.
    double count(float extent) const noexcept
    {
        return m_cellSize > 0.0f ? std::max(1.0, std::ceil(double(extent) / double(m_cellSize))) : 1.0;
    }
    std::int32_t index(float along, std::int32_t cells) const noexcept
    {
        const double at = m_cellSize > 0.0f ? std::floor(double(along) / double(m_cellSize)) : 0.0;
        // Not a number falls in the first cell.
        return std::int32_t(std::clamp(at >= 0.0 ? at : 0.0, 0.0, double(cells - 1)));
    }
    std::vector<T>& cell(const glm::ivec2& at)
    {
        return m_cells[std::size_t(at.x) + std::size_t(m_columns) * std::size_t(at.y)];
    }

    glm::vec3 m_origin;
    std::array<glm::vec3, 2> m_axes;
    float m_cellSize;
    std::int32_t m_columns = 1;
    std::int32_t m_rows = 1;
    std::vector<std::vector<T>> m_cells;
};

} // namespace vistrel::renderer::editing
