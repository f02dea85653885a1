// The interface's camera record: the mask that setters keep, merging, comparison within the
// relative tolerance, the changed fields and the text form.

#include "api/public/CameraParams.h"
#include "api/public/TimeData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(CameraRecord, SettersSetTheirBitsAndResolutionIsARecordOfItsOwn)
{
    CameraParams params = CameraParams::Resolution(1920, 1080);
    EXPECT_EQ(params.getSetFields(), CameraParams::RESOLUTION);
    EXPECT_EQ(params.toString().substr(0, params.toString().find('\n')), "\tFields: res");
    params.setOrientationQuat(1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(params.getOrientationQuat()[3], 1.0f) << "stored x, y, z, w";
    params.setOrthoWindow(1, 2, 3, 4);
    EXPECT_EQ(params.getSetFields(), CameraParams::RESOLUTION | CameraParams::ORIENTATION | CameraParams::ORTHO_WINDOW);
    params.reset();
    EXPECT_EQ(params.getSetFields(), 0);
    EXPECT_EQ(params.getOrthoWindow()[2], 3.0f) << "reset keeps the values";
}

TEST(CameraRecord, UpdateFromCopiesOnlyTheSetFields)
{
    CameraParams first;
    first.setPosition(1, 2, 3);
    first.setFieldOfView(CameraParams::VERTICAL, 0.5f);
    CameraParams second;
    second.setPosition(4, 5, 6);
    CameraParams merged;
    merged.updateFrom(first);
    merged.updateFrom(second);
    EXPECT_EQ(merged.getPosition()[0], 4.0f);
    EXPECT_EQ(merged.getFieldOfView(), 0.5f);
    EXPECT_EQ(merged.getFieldOfViewType(), CameraParams::VERTICAL);
    EXPECT_EQ(merged.getSetFields(), CameraParams::POSITION | CameraParams::FIELD_OF_VIEW);
}

TEST(CameraRecord, EqualityUsesTheRelativeToleranceOnSetFieldsOnly)
{
    CameraParams a;
    a.setExposure(1.0f);
    CameraParams b = a;
    b.setExposure(1.0005f);
    EXPECT_EQ(a, b);
    b.setExposure(1.01f);
    EXPECT_NE(a, b);
    b = a;
    b.setPosition(0, 0, 0);
    EXPECT_NE(a, b) << "the masks differ";
    CameraParams c;
    CameraParams d;
    d.exposure = 9.0f;
    EXPECT_EQ(c, d) << "fields without their bit are not compared";
}

TEST(CameraRecord, TheOlderRecordEqualsWithinTheRelativeToleranceOnEveryValue)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        size_t index;
        float left;
        float right;
        bool equal;
    };
    const Case cases[] = {
        {"the same", 0, 2.0f, 2.0f, true},
        {"within a thousandth", 1, 1000.0f, 1000.9f, true},
        {"beyond a thousandth", 2, 1000.0f, 1001.1f, false},
        {"relative to the larger", 3, -5.0f, -5.004f, true},
        {"zero against a tiny value", 4, 0.0f, 1e-30f, false},
        {"both zero", 5, 0.0f, -0.0f, true},
        {"the last value counts", 5, 1.0f, 2.0f, false},
        {"a NaN equals nothing", 0, nan, nan, false},
    };
    for (const Case& c : cases) {
        CameraParamsDeprecated left;
        CameraParamsDeprecated right;
        for (size_t i = 0; i < 6; ++i) {
            left.values[i] = right.values[i] = float(i) + 0.5f;
        }
        left.values[c.index] = c.left;
        right.values[c.index] = c.right;
        EXPECT_EQ(left == right, c.equal) << c.name;
        EXPECT_EQ(left != right, !c.equal) << c.name;
        EXPECT_EQ(right == left, c.equal) << c.name << " (either way)";
    }
}

TEST(CameraRecord, ChangedFieldsKeepOnlyWhatDiffers)
{
    CameraParams older;
    older.setPosition(1, 2, 3);
    older.setFieldOfView(CameraParams::HORIZONTAL, 1.0f);
    CameraParams newer = older;
    newer.setFieldOfView(CameraParams::VERTICAL, 1.0f);
    newer.setExposure(older.exposure);
    newer.setAutoexposure(!older.autoExposure);
    EXPECT_EQ(older.getChangedFields(newer).getSetFields(), CameraParams::AUTO_EXPOSURE)
        << "a new field-of-view type alone is no change";
    newer.setExposure(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(older.getChangedFields(newer).getSetFields() & CameraParams::EXPOSURE) << "a NaN is never equal";
}

TEST(CameraRecord, TheDefaultRecordPrintsItsDefaults)
{
    const std::string text = CameraParams().toString();
    EXPECT_NE(text.find("GlobalBBoxView=-1"), std::string::npos);
    EXPECT_NE(text.find("ProjectionType=perspective"), std::string::npos);
    EXPECT_NE(text.find("FovType=h"), std::string::npos);
}

TEST(CameraRecord, PitchYawRollRoundTrips)
{
    CameraParams params;
    params.setPitchYawRoll(0.3f, -0.7f, 0.1f);
    float pitch = 0;
    float yaw = 0;
    float roll = 0;
    params.getPitchYawRoll(pitch, yaw, roll);
    EXPECT_NEAR(pitch, 0.3f, 1e-5f);
    EXPECT_NEAR(yaw, -0.7f, 1e-5f);
    EXPECT_NEAR(roll, 0.1f, 1e-5f);
}

TEST(TimeRecord, EqualsByteForByte)
{
    TimeData a;
    TimeData b;
    EXPECT_EQ(a, b);
    b.sunDirection[2] = -0.0f;
    EXPECT_NE(a, b) << "minus zero differs in its bytes";
}

} // namespace
