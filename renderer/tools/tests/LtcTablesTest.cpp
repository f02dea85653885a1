// The area lights' tables as the build wrote them: both files read through our DDS reader, the
// fitted matrices behave as the lobes they stand for (isotropic and as wide as the roughness at
// normal incidence, close to the plain cosine at roughness 1), the amplitudes are the GGX
// reflection's albedo (checked against a quadrature of the reflection over the hemisphere), and
// the fitted distribution times the amplitude carries the reflection's energy over a grid of cells.

#include "TestEnvironment.h"

#include "textures/DdsFile.h"
#include "tools/LtcTableFitter.h"

#include <gtest/gtest.h>

#include <glm/gtc/packing.hpp>
#include <glm/matrix.hpp>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace vistrel::renderer::tools {
namespace {

using TextureUtils::DdsFile;

constexpr int Size = 64;
constexpr double Pi = 3.14159265358979323846;

std::filesystem::path tableFolder()
{
    return ::vistrel::testing::binaryDir() / "lib" / "SystemData" / "Textures" / "Vistrel" / "Common";
}

// The texels of a table file, four floats each, row-major.
std::vector<float> readTable(const char* name)
{
    std::ifstream in(tableFolder() / name, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    const std::optional<DdsFile> dds = DdsFile::parse(bytes, error);
    EXPECT_TRUE(dds) << name << ": " << error;
    if (!dds) {
        return {};
    }
    EXPECT_EQ(dds->getLayout(), DdsFile::Layout::RGBA16F) << name;
    EXPECT_EQ(dds->getTextureFormat(), rhi::TextureFormat::RGBA_16F) << name;
    EXPECT_EQ(dds->getResolution(), glm::uvec2(Size)) << name;
    EXPECT_EQ(dds->getLevelCount(), 1u) << name;
    std::vector<float> texels(std::size_t(Size) * Size * 4);
    if (dds->getData().size() < texels.size() * 2) {
        ADD_FAILURE() << name << " holds too few texels";
        return {};
    }
    for (std::size_t i = 0; i < texels.size(); ++i) {
        uint16_t half = 0;
        std::memcpy(&half, dds->getData().data() + i * 2, 2);
        texels[i] = glm::unpackHalf1x16(half);
    }
    return texels;
}

class LtcTablesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        matrices = readTable("ltc_mat64.dds");
        amplitudes = readTable("ltc_amp64.dds");
    }

    void SetUp() override { ASSERT_FALSE(matrices.empty() || amplitudes.empty()) << "the build writes both tables"; }

    static glm::vec4 matrixAt(int row, int column)
    {
        const float* t = &matrices[(std::size_t(row) * Size + column) * 4];
        return {t[0], t[1], t[2], t[3]};
    }
    // The inverse matrix a shader builds from the texel.
    static glm::dmat3 inverseAt(int row, int column)
    {
        const glm::vec4 t = matrixAt(row, column);
        return glm::dmat3(glm::dvec3(t.x, 0.0, t.z), glm::dvec3(0.0, 1.0, 0.0), glm::dvec3(t.y, 0.0, t.w));
    }
    static double albedoAt(int row, int column)
    {
        const float* t = &amplitudes[(std::size_t(row) * Size + column) * 4];
        return double(t[0]) + double(t[1]);
    }
    static double fresnelShareAt(int row, int column) { return amplitudes[(std::size_t(row) * Size + column) * 4 + 1]; }
    static glm::dvec3 viewOfRow(int row)
    {
        const double cosTheta = LtcTableFitter(Size).cosThetaOfRow(row);
        return {std::sqrt(1.0 - cosTheta * cosTheta), 0.0, cosTheta};
    }
    static double alphaOfColumn(int column)
    {
        return LtcTableFitter::AlphaOfRoughness(LtcTableFitter(Size).roughnessOfColumn(column));
    }

    // Midpoint quadrature over the sphere in (cos theta, phi): the integrals of the reflection
    // times the cosine, of the fitted distribution above the horizon, and of the absolute
    // difference between the amplitude-scaled distribution and the reflection.
    struct Integrals {
        double reflection = 0.0;
        double fittedAboveHorizon = 0.0;
        double difference = 0.0;
    };
    static Integrals integrate(int row, int column, int steps)
    {
        const glm::dvec3 view = viewOfRow(row);
        const double alpha = alphaOfColumn(column);
        const glm::dmat3 inverse = inverseAt(row, column);
        const double albedo = albedoAt(row, column);
        Integrals out;
        const double cell = (2.0 / steps) * (2.0 * Pi / steps);
        for (int i = 0; i < steps; ++i) {
            const double z = -1.0 + (i + 0.5) * 2.0 / steps;
            const double r = std::sqrt(1.0 - z * z);
            for (int j = 0; j < steps; ++j) {
                const double phi = (j + 0.5) * 2.0 * Pi / steps;
                const glm::dvec3 light(r * std::cos(phi), r * std::sin(phi), z);
                const double reflection = LtcTableFitter::GgxTimesCosine(view, light, alpha);
                const double fitted = LtcTableFitter::LtcDensity(inverse, light);
                out.reflection += reflection * cell;
                out.fittedAboveHorizon += (z > 0.0 ? fitted : 0.0) * cell;
                out.difference += std::abs(albedo * fitted - reflection) * cell;
            }
        }
        return out;
    }

    static inline std::vector<float> matrices;
    static inline std::vector<float> amplitudes;
};

TEST_F(LtcTablesTest, AtNormalIncidenceTheLobeIsRoundAndAsWideAsTheRoughness)
{
    for (int column = 0; column < Size; ++column) {
        const glm::vec4 t = matrixAt(0, column);
        const float alpha = float(alphaOfColumn(column));
        EXPECT_NEAR(t.x, 1.0f, 0.02f) << "column " << column << ": as wide across the view plane as along it";
        EXPECT_NEAR(t.y, 0.0f, 0.02f) << "column " << column << ": not tilted";
        EXPECT_NEAR(t.z, 0.0f, 0.02f) << "column " << column;
        if (alpha < 0.15f) {
            // The reflected directions tilt twice as far as the microfacets, whose slopes spread
            // as the cosine squeezed by alpha: a narrow lobe is the cosine squeezed by 2 alpha.
            EXPECT_NEAR(t.w, 2.0f * alpha, 0.1f * alpha + 0.002f) << "column " << column;
        }
    }
    // Roughness 1 is nearly the plain cosine.
    const glm::vec4 roughest = matrixAt(0, Size - 1);
    EXPECT_GT(roughest.w, 0.9f);
    EXPECT_LT(roughest.w, 1.3f);
}

TEST_F(LtcTablesTest, AmplitudesAreAtMostOneAndFallWithRoughness)
{
    for (int row = 0; row < Size; ++row) {
        for (int column = 0; column < Size; ++column) {
            EXPECT_LE(albedoAt(row, column), 1.002) << row << ", " << column;
            EXPECT_GE(fresnelShareAt(row, column), 0.0) << row << ", " << column;
            EXPECT_LE(fresnelShareAt(row, column), albedoAt(row, column) + 1e-3) << row << ", " << column;
        }
    }
    // Rougher surfaces lose more of the reflection to masking and shadowing.
    for (int column = 1; column < Size; ++column) {
        EXPECT_LE(albedoAt(0, column), albedoAt(0, column - 1) + 2e-3) << "column " << column;
        EXPECT_LE(albedoAt(Size / 2, column), albedoAt(Size / 2, column - 1) + 5e-3) << "column " << column;
    }
    EXPECT_NEAR(albedoAt(0, 1), 1.0, 0.01) << "a smooth surface reflects everything at normal incidence";
    EXPECT_LT(albedoAt(0, Size - 1), 0.5) << "the roughest loses more than half";
    // The Fresnel-weighted share grows towards grazing views.
    EXPECT_LT(fresnelShareAt(0, 16), 0.01);
    EXPECT_GT(fresnelShareAt(Size - 1, 16), 0.5);
}

// Cells whose lobes a fine grid over the sphere resolves.
class LtcTableCellTest : public LtcTablesTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(LtcTableCellTest, TheFittedDistributionCarriesTheReflectionsAlbedo)
{
    const auto [row, column] = GetParam();
    const Integrals integrals = integrate(row, column, 600);
    const double albedo = albedoAt(row, column);
    EXPECT_NEAR(albedo, integrals.reflection, 0.01 + 0.02 * integrals.reflection) << "the table's amplitude";
    EXPECT_NEAR(albedo * integrals.fittedAboveHorizon, integrals.reflection, 0.12 * integrals.reflection)
        << "the fitted lobe's energy above the horizon";
    EXPECT_LT(integrals.difference, 0.5 * integrals.reflection) << "the fitted lobe's shape";
}

INSTANTIATE_TEST_SUITE_P(Grid, LtcTableCellTest,
                         ::testing::Values(std::pair{0, 24}, std::pair{0, 40}, std::pair{0, 63}, std::pair{20, 24},
                                           std::pair{20, 63}, std::pair{40, 32}, std::pair{40, 63}, std::pair{55, 40},
                                           std::pair{60, 48}, std::pair{62, 63}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return "Row" + std::to_string(info.param.first) + "Column"
                                    + std::to_string(info.param.second);
                         });

} // namespace
} // namespace vistrel::renderer::tools
