// Annotations and entity groups through the exported functions: the main paths of a running
// engine, the bounding box answered in the frame after the request, and the refusals of missing
// engines, missing records and values that are not numbers.

#include "ApiTestSupport.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <vector>

namespace vistrel::api_testing {
namespace {

class AnnotationsAndGroups : public RunningEngine {};

vistrel::api::Annotation marker(int id)
{
    vistrel::api::Annotation a;
    a.id = id;
    a.position[2] = 1.5f;
    a.color[0] = 1.0f;
    return a;
}

TEST_F(AnnotationsAndGroups, AnnotationsAreQueuedAndApplied)
{
    const vistrel::api::Annotation first = marker(1);
    const vistrel::api::Annotation second = marker(2);
    EXPECT_EQ(api.Vistrel_AddAnnotation(handle, &first), OK);
    EXPECT_EQ(api.Vistrel_AddAnnotation(handle, &second), OK);
    EXPECT_EQ(api.Vistrel_RemoveAnnotation(handle, 1), OK);
    EXPECT_EQ(api.Vistrel_RemoveAnnotation(handle, 99), OK) << "an unknown identifier";
    EXPECT_EQ(api.Vistrel_RegisterAnnotationSelectionChangedCallback(handle, [](int, SelectionStatusChange) {}), OK);
    EXPECT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 2), OK);
    EXPECT_EQ(api.Vistrel_RemoveAllAnnotations(handle), OK);
    EXPECT_EQ(api.Vistrel_RegisterAnnotationSelectionChangedCallback(handle, nullptr), OK) << "unregisters";
    EXPECT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 2), OK);
}

struct BadAnnotation {
    const char* name;
    int axis;
    bool color;
    float value;
};

// The test's name in listings and in ctest (stable from run to run, unlike the record's bytes).
void PrintTo(const BadAnnotation& fault, std::ostream* os)
{
    *os << fault.name;
}

class RefusedAnnotation : public AnnotationsAndGroups, public ::testing::WithParamInterface<BadAnnotation> {};

TEST_P(RefusedAnnotation, IsAnsweredWithInvalidParameter)
{
    vistrel::api::Annotation a = marker(3);
    (GetParam().color ? a.color : a.position)[GetParam().axis] = GetParam().value;
    EXPECT_EQ(api.Vistrel_AddAnnotation(handle, &a), INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "Nan in annotation position or color.");
}

INSTANTIATE_TEST_SUITE_P(
    NotANumber, RefusedAnnotation,
    ::testing::Values(BadAnnotation{"PositionNaN", 0, false, std::numeric_limits<float>::quiet_NaN()},
                      BadAnnotation{"PositionInfinite", 2, false, std::numeric_limits<float>::infinity()},
                      BadAnnotation{"ColorNaN", 1, true, std::numeric_limits<float>::quiet_NaN()}),
    [](const ::testing::TestParamInfo<BadAnnotation>& info) { return std::string(info.param.name); });

struct BoxAnswer {
    int group;
    bool valid;
};
std::mutex g_boxMutex;
std::condition_variable g_boxAnswered;
std::vector<BoxAnswer> g_boxes;

TEST_F(AnnotationsAndGroups, AGroupIsBuiltAndItsBoxAnsweredInTheNextFrame)
{
    {
        std::lock_guard lock(g_boxMutex);
        g_boxes.clear();
    }
    const IdInstancePair items[] = {{7, 1}, {7, 2}};
    int results[2] = {-1, -1};
    EXPECT_EQ(api.Vistrel_CreateEntityGroup(handle, 7), OK);
    EXPECT_EQ(api.Vistrel_AddModelInstancesToEntityGroup(handle, 7, 2, items, results), OK);
    EXPECT_EQ(results[0], OK);
    EXPECT_EQ(results[1], OK);
    EXPECT_EQ(api.Vistrel_AddPlaceholderInstancesToEntityGroup(handle, 7, 1, items, nullptr), OK);
    EXPECT_EQ(api.Vistrel_RemovePlaceholderInstancesFromEntityGroup(handle, 7, 1, items, nullptr), OK);
    EXPECT_EQ(api.Vistrel_RemoveModelInstancesFromEntityGroup(handle, 7, 1, items + 1, nullptr), OK);
    EXPECT_EQ(api.Vistrel_GetEntityGroupBoundingBox(handle, 7,
                                                    [](int group, vistrel::api::Aabb box) {
                                                        std::lock_guard lock(g_boxMutex);
                                                        g_boxes.push_back({group, box.min[0] <= box.max[0]});
                                                        g_boxAnswered.notify_all();
                                                    }),
              OK);
    {
        std::unique_lock lock(g_boxMutex);
        ASSERT_TRUE(g_boxAnswered.wait_for(lock, std::chrono::seconds(60), [] { return !g_boxes.empty(); }))
            << "the callback ran on the render thread";
    }
    EXPECT_EQ(api.Vistrel_RemoveEntityGroup(handle, 7), OK);
    EXPECT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 2), OK);
    std::lock_guard lock(g_boxMutex);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].group, 7);
}

TEST_F(AnnotationsAndGroups, GroupArgumentsAreChecked)
{
    using Items = VistrelResult (*)(IVistrel*, int, unsigned, const IdInstancePair*, int*);
    const Items families[] = {
        api.Vistrel_AddModelInstancesToEntityGroup, api.Vistrel_RemoveModelInstancesFromEntityGroup,
        api.Vistrel_AddPlaceholderInstancesToEntityGroup, api.Vistrel_RemovePlaceholderInstancesFromEntityGroup};
    const IdInstancePair item{1, 1};
    for (const Items export_ : families) {
        EXPECT_EQ(export_(handle, 1, 1, nullptr, nullptr), INVALID_PARAMETER);
        EXPECT_EQ(lastError(), "modelInstances are NULL");
        EXPECT_EQ(export_(handle, 1, 0, &item, nullptr), OK) << "no items";
        EXPECT_EQ(export_(nullptr, 1, 1, &item, nullptr), ENGINE_NOT_INITIALIZED);
    }
    EXPECT_EQ(api.Vistrel_GetEntityGroupBoundingBox(handle, 1, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_AddAnnotation(handle, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "annotation is NULL");
}

// Every export of both families answers 6 for a missing or made-up engine.
TEST_F(AnnotationsAndGroups, MissingAndMadeUpEnginesAreRefused)
{
    int bogus = 0;
    IVistrel* const madeUp = reinterpret_cast<IVistrel*>(&bogus);
    const vistrel::api::Annotation a = marker(1);
    const IdInstancePair item{1, 1};
    for (IVistrel* const engine : {static_cast<IVistrel*>(nullptr), madeUp}) {
        EXPECT_EQ(api.Vistrel_AddAnnotation(engine, &a), ENGINE_NOT_INITIALIZED);
        EXPECT_EQ(api.Vistrel_RemoveAnnotation(engine, 1), ENGINE_NOT_INITIALIZED);
        EXPECT_EQ(api.Vistrel_RemoveAllAnnotations(engine), ENGINE_NOT_INITIALIZED);
        EXPECT_EQ(api.Vistrel_RegisterAnnotationSelectionChangedCallback(engine, nullptr), ENGINE_NOT_INITIALIZED);
        EXPECT_EQ(api.Vistrel_CreateEntityGroup(engine, 1), ENGINE_NOT_INITIALIZED);
        EXPECT_EQ(api.Vistrel_RemoveEntityGroup(engine, 1), ENGINE_NOT_INITIALIZED);
        EXPECT_EQ(api.Vistrel_AddModelInstancesToEntityGroup(engine, 1, 1, &item, nullptr), ENGINE_NOT_INITIALIZED);
        EXPECT_EQ(api.Vistrel_GetEntityGroupBoundingBox(engine, 1, [](int, vistrel::api::Aabb) {}),
                  ENGINE_NOT_INITIALIZED);
    }
}

} // namespace
} // namespace vistrel::api_testing
