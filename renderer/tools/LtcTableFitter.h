#pragma once

// Fits the tables of linearly transformed cosines that the light passes shade area lights with:
// for each roughness and view angle, the 3 x 3 matrix M whose transformed clamped cosine best
// matches the GGX reflection (height-correlated Smith masking, no Fresnel) times the cosine,
// and the reflection's amplitude terms.
//
// Table layout (N x N cells, row-major): column i holds roughness r = i / (N - 1) (GGX alpha =
// r^2, at least MinAlpha), row j holds the view with sqrt(1 - cos(theta)) = j / (N - 1). The
// light passes sample a cell's centre at ((r, sqrt(1 - cos)) * (N - 1) + 0.5) / N.
// - matrix texel: the four entries (0,0), (0,2), (2,0), (2,2) of M^-1 scaled so that its (1,1)
//   entry is 1; the others are 0 in the frame whose x axis is the view's tangent direction and
//   z the normal;
// - amplitude texel: (A - B, B, 0, 1), where A is the directional albedo of the reflection and B
//   its share weighted by (1 - v.h)^5, so that Schlick's Fresnel with reflectance F0 gives
//   F0 * (A - B) + B.
//
// Each cell is fitted by a Nelder-Mead search started from its neighbour's result, with the error
// estimated from a fixed set of samples of both distributions, so the tables are reproducible.
// Columns are fitted on several threads.

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <vector>

namespace vistrel::renderer::tools {

class LtcTableFitter {
public:
    static constexpr double MinAlpha = 1e-3;

    struct Cell {
        // Maps the clamped cosine's directions to the fitted distribution's, in the view frame.
        glm::dmat3 m{1.0};
        double albedo = 0.0;
        double fresnelWeighted = 0.0;
        // The search's parameters (log a, log c, s) of M's columns a X, c Y, a s X + Z in the
        // frame of the reflection's average direction Z; the next cell starts from them.
        std::array<double, 3> parameters{};
    };

    // `samples` per side of each sample set (a side of 16 takes 256 samples per distribution).
    explicit LtcTableFitter(int size = 64, int samplesPerSide = 8);

    int getSize() const noexcept { return m_size; }
    static double AlphaOfRoughness(double roughness) noexcept;
    double roughnessOfColumn(int column) const noexcept;
    double cosThetaOfRow(int row) const noexcept;

    // All cells, row-major, fitted on `threads` threads (at least one).
    std::vector<Cell> fit(unsigned threads) const;

    // The reflection times the cosine of the light direction, with Fresnel 1; both directions in
    // the frame whose z axis is the normal. Zero below the horizon.
    static double GgxTimesCosine(const glm::dvec3& view, const glm::dvec3& light, double alpha) noexcept;
    // The density of the transformed clamped cosine for direction `light` (unit), given M^-1.
    static double LtcDensity(const glm::dmat3& inverseM, const glm::dvec3& light) noexcept;
    // The albedo A and the (1 - v.h)^5-weighted share B of the reflection for this view.
    static std::array<double, 2> Amplitudes(const glm::dvec3& view, double alpha, int samplesPerSide) noexcept;

    static std::array<float, 4> MatrixTexel(const Cell& cell);
    static std::array<float, 4> AmplitudeTexel(const Cell& cell);

private:
    Cell fitCell(double alpha, double cosTheta, const Cell* start) const;

    int m_size;
    int m_samplesPerSide;
};

} // namespace vistrel::renderer::tools
