#include "foundation/math/Color.h"
#include "foundation/math/LevelOfDetail.h"
#include "foundation/math/NdcConverter.h"
#include "foundation/math/PackedUnitVec3.h"
#include "foundation/math/SectionPlaneState.h"
#include "foundation/math/TPlane.h"
#include "foundation/math/XForm.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

namespace {

TEST(ColorTest, ConstructorsAndConversions)
{
    EXPECT_EQ(Color(0.5f), Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(Color(0.1f, 0.2f, 0.3f).a, 1.0f);
    EXPECT_EQ(Color(glm::vec3(0.1f, 0.2f, 0.3f)), Color(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(glm::vec3(Color(0.1f, 0.2f, 0.3f, 0.4f)), glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(2.0f * Color(0.1f, 0.2f, 0.3f, 0.4f), Color(0.2f, 0.4f, 0.6f, 0.8f));
    EXPECT_EQ(Color(1.0f, 2.0f, 3.0f, 4.0f) / 2.0f, Color(0.5f, 1.0f, 1.5f, 2.0f));
    EXPECT_FLOAT_EQ(Color(1.0f, 0.0f, 0.0f).getLuma(), 0.2126f);
    EXPECT_FLOAT_EQ(Color(0.0f, 1.0f, 0.0f).getLuma(), 0.7152f);
    EXPECT_FLOAT_EQ(Color(0.5f, 0.5f, 0.5f, 0.3f).getLinear().r, std::pow(0.5f, 2.2f));
    EXPECT_EQ(Color(0.5f, 0.5f, 0.5f, 0.3f).getLinear().a, 0.3f);
}

TEST(ColorTest, PacksClampedTruncatedBytesRedFirst)
{
    EXPECT_EQ(Color(1.0f, 0.0f, 0.0f, 0.0f).toUnsignedByte(), 0x000000FFu);
    EXPECT_EQ(Color(0.0f, 0.0f, 1.0f, 1.0f).toUnsignedByte(), 0xFFFF0000u);
    // 0.5 * 255 = 127.5 truncates to 127; out-of-range and NaN channels clamp.
    EXPECT_EQ(Color(0.5f, 2.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()).toUnsignedByte(), 0x0000FF7Fu);
}

TEST(ColorTest, CorrectNanZeroesNonFiniteAndDenormalChannels)
{
    Color c(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), FLT_MIN / 4.0f, 0.25f);
    c.correctNan();
    EXPECT_EQ(c, Color(0.0f, 0.0f, 0.0f, 0.25f));
    Color s(-1.0f, 0.5f, 3.0f, 1.5f);
    s.saturate();
    EXPECT_EQ(s, Color(0.0f, 0.5f, 1.0f, 1.0f));
}

TEST(ColorTest, YCoCgToRgb)
{
    EXPECT_EQ(YCoCgxToRgb(Color(0.5f, 0.25f, 0.125f, 0.0f)), Color(0.625f, 0.625f, 0.125f, 1.0f));
}

TEST(XFormTest, RoundTripsThroughMat4)
{
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, -2.0f, 3.0f));
    m = glm::rotate(m, 0.7f, glm::normalize(glm::vec3(1.0f, 2.0f, 0.5f)));
    m = glm::scale(m, glm::vec3(2.0f, 3.0f, 0.5f));
    const XForm xform(m);
    EXPECT_EQ(xform.getMat4(), m);
    EXPECT_EQ(xform.getTranslation(), glm::vec3(1.0f, -2.0f, 3.0f));
    EXPECT_EQ(XForm(xform.getMat4()), xform);
    EXPECT_EQ(xform.getMat4()[0][3], 0.0f);
    EXPECT_EQ(xform.getMat4()[3][3], 1.0f);

    const glm::vec3 scale = xform.getScale();
    EXPECT_NEAR(scale.x, 2.0f, 1e-5f);
    EXPECT_NEAR(scale.y, 3.0f, 1e-5f);
    EXPECT_NEAR(scale.z, 0.5f, 1e-5f);
    const glm::mat3 rotation = xform.getRotationMat();
    EXPECT_NEAR(glm::determinant(rotation), 1.0f, 1e-5f);
    const glm::mat3 fromQuat = glm::mat3_cast(xform.getRotation());
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(glm::length(fromQuat[c] - rotation[c]), 0.0f, 1e-5f);
    }
    EXPECT_FALSE(xform.isMirrored());
    EXPECT_TRUE(XForm(glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f))).isMirrored());
}

TEST(XFormTest, DefaultIsIdentityAndNanDiffers)
{
    EXPECT_EQ(XForm().getMat4(), glm::mat4(1.0f));
    glm::mat4 m(1.0f);
    m[3][0] = std::numeric_limits<float>::quiet_NaN();
    const XForm withNan(m);
    EXPECT_TRUE(withNan != withNan);
}

struct PackCase {
    glm::vec3 direction;
    std::uint32_t packed;
};

class PackedUnitVec3KnownValuesTest : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackedUnitVec3KnownValuesTest, PacksToTheKnownWord)
{
    EXPECT_EQ(PackedUnitVec3(GetParam().direction).getPacked(), GetParam().packed);
}

constexpr float NotANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float Infinite = std::numeric_limits<float>::infinity();

// A coordinate that is NaN or infinite (a model file's normal) packs like the zero vector.
INSTANTIATE_TEST_SUITE_P(Table, PackedUnitVec3KnownValuesTest,
                         ::testing::Values(PackCase{{0, 0, 1}, 0u}, PackCase{{0, 0, -1}, 0x7FFF7FFFu},
                                           PackCase{{1, 0, 0}, 0x00007FFFu}, PackCase{{-1, 0, 0}, 0x00008001u},
                                           PackCase{{0, 0, 0}, 0u}, PackCase{{0, 3, 0}, 0x7FFF0000u},
                                           PackCase{{NotANumber, 0, 1}, 0u}, PackCase{{0, 0, -NotANumber}, 0u},
                                           PackCase{{Infinite, 0, 0}, 0u}, PackCase{{1, 0, -Infinite}, 0u},
                                           PackCase{{NotANumber, NotANumber, NotANumber}, 0u}));

TEST(PackedUnitVec3Test, RoundTripsWithinTolerance)
{
    float worstError = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        // Directions spread over the sphere, both hemispheres and the axes' neighbourhoods.
        const float z = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / 2000.0f;
        const float angle = static_cast<float>(i) * 2.39996323f;
        const float r = std::sqrt(1.0f - z * z);
        const glm::vec3 d(r * std::cos(angle), r * std::sin(angle), z);
        const glm::vec3 back = PackedUnitVec3(d * 3.0f).unpack();
        EXPECT_NEAR(glm::length(back), 1.0f, 1e-5f);
        worstError = std::max(worstError, glm::length(back - d));
    }
    // 16-bit octahedral coordinates: well within 0.01 degrees (1.7e-4 radians).
    EXPECT_LT(worstError, 1e-4f);
}

TEST(PackedUnitVec3Test, ArrayPackingEqualsElementPacking)
{
    std::vector<glm::vec3> directions = {{1, 2, 3}, {-1, 0.5f, -2}, {0, 0, 0}, {0.1f, -0.2f, 0.0f}, {5, 5, -5}};
    std::vector<PackedUnitVec3> packed(directions.size());
    PackedUnitVec3::PackArray(directions.data(), directions.size(), packed.data());
    for (std::size_t i = 0; i < directions.size(); ++i) {
        EXPECT_EQ(packed[i], PackedUnitVec3(directions[i])) << i;
    }
}

TEST(LevelOfDetailTest, RefusesOutOfRangeLevelsWithTheirTexts)
{
    const auto message = [](auto&& make) {
        try {
            make();
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string("no exception");
    };
    EXPECT_EQ(message([] { LevelOfDetail(3u); }), "LOD value is outside of bounds");
    EXPECT_EQ(message([] { LevelOfDetail(0u, 3u); }), "low LOD value is outside of bounds");
    EXPECT_EQ(message([] { LevelOfDetail(3u, 7u); }), "low LOD value is outside of bounds");
    EXPECT_EQ(message([] { LevelOfDetail(2u, 1u); }), "low LOD value is above high value");
    EXPECT_EQ(message([] { LevelOfDetail(1u, 2u); }), "no exception");
}

TEST(LevelOfDetailTest, CompareMergeAndOrder)
{
    const LevelOfDetail low(0u, 0u);
    const LevelOfDetail mid(1u);
    const LevelOfDetail wide(0u, 2u);
    EXPECT_EQ(low.compare(mid), 0);
    EXPECT_EQ(mid.compare(low), 2);
    EXPECT_EQ(wide.compare(mid), 1);
    EXPECT_EQ(LevelOfDetail(), wide);
    LevelOfDetail merged = low;
    merged.merge(LevelOfDetail(2u));
    EXPECT_EQ(merged, wide);
    EXPECT_LT(LevelOfDetail(0u, 1u), LevelOfDetail(0u, 2u));
    EXPECT_LT(LevelOfDetail(0u, 2u), LevelOfDetail(1u, 1u));
}

TEST(TPlaneTest, ThreePointsPointNormalAndLineHits)
{
    const TPlane<float> plane(glm::vec3(0, 1, 0), glm::vec3(1, 1, 0), glm::vec3(0, 1, -1));
    EXPECT_NEAR(glm::length(plane.normal - glm::vec3(0, 1, 0)), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(plane.dotCoords(glm::vec3(5, 3, 2)), 2.0f);

    const auto p = TPlane<float>::fromPointNormal(glm::vec3(0, 0, 2), glm::vec3(0, 0, 1));
    glm::vec3 hit(0.0f);
    ASSERT_TRUE(p.lineHitsPlane(glm::vec3(1, 1, 0), glm::vec3(1, 1, 1), hit));
    EXPECT_EQ(hit, glm::vec3(1, 1, 2));
    EXPECT_FALSE(p.lineHitsPlane(glm::vec3(0, 0, 0), glm::vec3(1, 0, 0), hit));
}

TEST(NdcConverterTest, TopOfTheScreenPerInterface)
{
    EXPECT_EQ(NdcConverter::OPENGL.convertY(0.0f), 1.0f);
    EXPECT_EQ(NdcConverter::OPENGL.convertY(1.0f), -1.0f);
    EXPECT_EQ(NdcConverter::VULKAN.convertY(0.0f), -1.0f);
    EXPECT_EQ(NdcConverter::VULKAN.convertY(0.25f), -0.5f);
}

TEST(SectionPlaneStateTest, EnabledOnlyWithANonZeroPlane)
{
    EXPECT_FALSE(SectionPlaneState().isEnabled());
    EXPECT_FALSE(SectionPlaneState().getPlaneIfEnabled().has_value());
    const SectionPlaneState plane(glm::vec4(0, 0, 0, 1));
    EXPECT_TRUE(plane.isEnabled());
    EXPECT_EQ(plane.getPlaneIfEnabled(), glm::vec4(0, 0, 0, 1));
}

} // namespace
