// Placeholders through the exported functions: the minimal scale and the rotation snapping
// are run as console commands the console accepts (an integer variable takes whole degrees only), the checks come in their order, and the calls that need the
// placeholder collections say that they are not available instead of claiming success.

#include "ApiTestSupport.h"

#include <limits>
#include <vector>

namespace vistrel::api_testing {
namespace {

class Placeholders : public RunningEngine {};

struct Snapping {
    float degrees;
    VistrelResult result;
};

TEST_F(Placeholders, RotationSnappingIsCutToWholeDegreesAndRangeChecked)
{
    const std::vector<Snapping> cases = {
        {15.7f, OK},
        {0.0f, OK},
        {359.0f, OK},
        {360.0f, INVALID_PARAMETER},
        {-1.0f, INVALID_PARAMETER},
        {std::numeric_limits<float>::quiet_NaN(), INVALID_PARAMETER},
    };
    for (const Snapping& c : cases) {
        EXPECT_EQ(api.Vistrel_SetPlaceholderRotationSnapping(handle, c.degrees), c.result) << c.degrees;
    }
    EXPECT_EQ(api.Vistrel_SetMinimalPlaceholderScale(handle, 0.25f), OK);
    EXPECT_EQ(api.Vistrel_SetMinimalPlaceholderScale(handle, std::numeric_limits<float>::infinity()),
              INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_SetMinimalPlaceholderScale(handle, std::numeric_limits<float>::quiet_NaN()),
              INVALID_PARAMETER);
}

TEST_F(Placeholders, ChecksComeBeforeTheAnswerThatPlaceholdersAreNotAvailable)
{
    const ModelInstanceIdApi id{1, 1};
    const PlaceholderInstanceParams params;
    EXPECT_EQ(api.Vistrel_AddPlaceholderInstances(nullptr, 1, &id, nullptr, nullptr), INVALID_PARAMETER)
        << "the parameter array is checked before the handle";
    EXPECT_EQ(api.Vistrel_AddPlaceholderInstances(nullptr, 1, &id, &params, nullptr), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(api.Vistrel_AddPlaceholderInstances(handle, 1, nullptr, &params, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "placeholderInstances are NULL");
    EXPECT_EQ(api.Vistrel_RemovePlaceholderInstances(handle, 1, nullptr, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "placeholderInstances are NULL");

    EXPECT_EQ(api.Vistrel_CreatePlaceholderModel(handle, 1, nullptr), INVALID_PARAMETER);
    PlaceholderGeometryParams empty;
    EXPECT_EQ(api.Vistrel_CreatePlaceholderModel(handle, 1, &empty), INVALID_PARAMETER);

    vistrel::api::Mat<4, 4, float> transform;
    EXPECT_EQ(api.Vistrel_GetPlaceholderTransformation(handle, 1, 1, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_GetPlaceholderTransformation(handle, 1, 1, &transform), INSTANCE_DOES_NOT_EXIST);
    EXPECT_EQ(api.Vistrel_CancelCurrentPlaceholderTransformation(handle, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_CancelCurrentPlaceholderTransformation(handle, &transform), INVALID_OPERATION)
        << "no edit active";
    EXPECT_EQ(api.Vistrel_ClearMultiPlacementPlaceholders(), NOT_IMPLEMENTED);

    using Call = VistrelResult (*)(Library&, IVistrel*);
    const std::vector<Call> unavailable = {
        [](Library& a, IVistrel* h) {
            const VertexBufferApi v{0, 0, 0};
            PlaceholderGeometryParams g;
            g.vertexBuffer = &v;
            g.vertexBufferSize = 1;
            return a.Vistrel_CreatePlaceholderModel(h, 1, &g);
        },
        [](Library& a, IVistrel* h) { return a.Vistrel_RemovePlaceholderModel(h, 1); },
        [](Library& a, IVistrel* h) { return a.Vistrel_RemoveAllPlaceholders(h); },
        [](Library& a, IVistrel* h) {
            const ModelInstanceIdApi i{1, 1};
            const PlaceholderInstanceParams p;
            return a.Vistrel_AddPlaceholderInstances(h, 1, &i, &p, nullptr);
        },
        [](Library& a, IVistrel* h) {
            const ModelInstanceIdApi i{1, 1};
            return a.Vistrel_RemovePlaceholderInstances(h, 1, &i, nullptr);
        },
        [](Library& a, IVistrel* h) { return a.Vistrel_SetOnPlaceholderTransformedCallback(h, nullptr); },
        [](Library& a, IVistrel* h) {
            return a.Vistrel_SetOnPlaceholderTransformationStatusChangedCallback(h, nullptr);
        },
        [](Library& a, IVistrel* h) { return a.Vistrel_EnterPlaceholderEditMode(h, 1, 1, 1); },
        [](Library& a, IVistrel* h) { return a.Vistrel_LeavePlaceholderEditMode(h); },
    };
    int bogus = 0;
    for (const Call call : unavailable) {
        EXPECT_EQ(call(api, handle), NOT_IMPLEMENTED);
        EXPECT_NE(lastError().find("placeholders are not available"), std::string::npos) << lastError();
        EXPECT_EQ(call(api, nullptr), ENGINE_NOT_INITIALIZED);
        EXPECT_EQ(call(api, reinterpret_cast<IVistrel*>(&bogus)), ENGINE_NOT_INITIALIZED);
    }

    ASSERT_EQ(api.Vistrel_ExecuteConsoleCommand(handle, L"sel_singleAssetEditMode 2", true), OK);
    EXPECT_EQ(api.Vistrel_CancelCurrentPlaceholderTransformation(handle, &transform), NOT_IMPLEMENTED)
        << "an edit is active, but there is no placeholder manager to cancel it";
}

} // namespace
} // namespace vistrel::api_testing
