#include "foundation/progress/ProgressListener.h"
#include "foundation/progress/ProgressMapper.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using vistrel::IProgressReport;

struct RecordingReport : IProgressReport {
    std::vector<float> progress;
    std::vector<int> zones;
    void reportProgress(float p) override { progress.push_back(p); }
    void enterZone(ZoneType z) override { zones.push_back(z); }
    void leaveZone(ZoneType z) override { zones.push_back(-z); }
};

TEST(ProgressMapperTest, MapsStepsIntoTheirShareAndCompletesAtTheEnd)
{
    RecordingReport parent;
    {
        vistrel::ProgressMapper mapper(&parent, 4);
        mapper[1]->reportProgress(0.5f);
        mapper[3]->reportProgress(1.0f);
        mapper[2]->enterZone(IProgressReport::ZONE_IMAGE_LOADING);
        mapper[2]->leaveZone(IProgressReport::ZONE_IMAGE_LOADING);
        // Beyond the last step: ignored.
        mapper[4]->reportProgress(0.5f);
    }
    EXPECT_EQ(parent.progress, (std::vector<float>{0.0f, 0.375f, 1.0f, 1.0f}));
    EXPECT_EQ(parent.zones, (std::vector<int>{1, -1}));
}

TEST(ProgressMapperTest, NullParentAndZeroStepsReportNowhere)
{
    vistrel::ProgressMapper none(nullptr, 2);
    none[0]->reportProgress(0.5f);
    RecordingReport parent;
    {
        vistrel::ProgressMapper empty(&parent, 0);
        EXPECT_EQ(empty[0], &vistrel::ProgressMapper::GetNullListener());
    }
    EXPECT_EQ(parent.progress, (std::vector<float>{1.0f}));
}

TEST(ProgressListenerTest, ZonesAreAStackAndOnlyChangesAreHeard)
{
    std::vector<int> heard;
    std::vector<float> progress;
    vistrel::ProgressListener listener([&](float p) { progress.push_back(p); },
                                       [&](IProgressReport::ZoneType z) { heard.push_back(z); });
    listener.enterZone(IProgressReport::ZONE_IMAGE_LOADING);
    listener.enterZone(IProgressReport::ZONE_IMAGE_LOADING);
    listener.leaveZone(IProgressReport::ZONE_IMAGE_LOADING);
    listener.leaveZone(IProgressReport::ZONE_IMAGE_LOADING);
    listener.leaveZone(IProgressReport::ZONE_IMAGE_LOADING);
    listener.reportProgress(0.25f);
    EXPECT_EQ(heard, (std::vector<int>{1, 0}));
    EXPECT_EQ(progress, (std::vector<float>{0.25f}));

    vistrel::ProgressListener withoutCallbacks(nullptr, nullptr);
    withoutCallbacks.enterZone(IProgressReport::ZONE_IMAGE_LOADING);
    EXPECT_THROW(withoutCallbacks.reportProgress(0.5f), std::bad_function_call);
}

} // namespace
