// Placeholders through the exported functions: the minimal scale and the rotation snapping are
// run as console commands the console accepts (an integer variable takes whole degrees only);
// geometry and instances are checked and kept like models; the transform of a placed instance is
// answered by the frame after the world's update.

#include "ApiTestSupport.h"

#include <limits>
#include <vector>

namespace vistrel::api_testing {
namespace {

class Placeholders : public RunningEngine {};

// One row of the snapping table: the angle handed in and the answer it must get.
struct Snapping {
    float degrees;
    VistrelResult result;
};

TEST_F(Placeholders, RotationSnappingIsCutToWholeDegreesAndRangeChecked)
{
    // The accepted range is half-open: 0 and 359 pass, 360 and -1 do not. 15.7 is answered OK
    // because its fraction is dropped instead of refused. NaN needs a row of its own, since every
    // ordered comparison with it is false and a plain "below 0 or at least 360" test would let it
    // through.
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
    // A scale has to be a finite number, so infinity is refused as well as NaN.
    EXPECT_EQ(api.Vistrel_SetMinimalPlaceholderScale(handle, std::numeric_limits<float>::infinity()),
              INVALID_PARAMETER);
    EXPECT_EQ(api.Vistrel_SetMinimalPlaceholderScale(handle, std::numeric_limits<float>::quiet_NaN()),
              INVALID_PARAMETER);
}

// A unit cube's corners and two of its faces.
struct Cube {
    // Corners 0 to 3 go round the square at z = 0 and 4 to 7 round the one at z = 1, so adding 4
    // to an index gives the corner opposite.
    VertexBufferApi vertices[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                   {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    NormalBufferApi normals[8] = {};
    // Two triangles for each face, four in all. The highest index is 7, so all eight vertices are
    // needed for the list to be valid.
    IndexBufferApi indices[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};

    // The answer points into this cube's own arrays, so the cube must outlive it. The sizes count
    // elements, not bytes.
    PlaceholderGeometryParams params()
    {
        PlaceholderGeometryParams g;
        g.vertexBuffer = vertices;
        g.vertexBufferSize = 8;
        g.normalBuffer = normals;
        g.normalBufferSize = 8;
        g.indexBuffer = indices;
        g.indexBufferSize = 12;
        return g;
    }
};

PlaceholderInstanceParams placedAt(float x, float y, float z)
{
    PlaceholderInstanceParams p;
    // Only the diagonal is written: a uniform scale of 2 without rotation, which the transform
    // test reads back.
    for (int i = 0; i < 3; ++i) {
        p.rotationScale.at(size_t(i), size_t(i)) = 2.0f;
    }
    p.translation = {{x, y, z}};
    p.firstColor = {{1.0f, 0.5f, 0.0f, 0.5f}};
    return p;
}

TEST_F(Placeholders, GeometryIsCheckedAndKeptLikeAModelsAndRefusalsComeInTheirOrder)
{
    Cube cube;
    // Each row spoils one thing in otherwise valid geometry; a lambda without captures converts to
    // the plain function pointer.
    struct Case {
        const char* what;
        void (*spoil)(PlaceholderGeometryParams&);
        VistrelResult expected;
    };
    // The order of the rows matters. All of them use model id 1, and the refused ones must leave
    // it free, so that the row without normals can create the model and the last row then finds it
    // taken. With 6 vertices the valid indices end at 5, so the 6 in the second face is past them;
    // 11 indices leave two over after three triangles.
    const Case cases[] = {
        {"no vertices", [](PlaceholderGeometryParams& g) { g.vertexBufferSize = 0; }, INVALID_PARAMETER},
        {"an index past the vertices", [](PlaceholderGeometryParams& g) { g.vertexBufferSize = 6; }, INVALID_PARAMETER},
        {"a partial triangle", [](PlaceholderGeometryParams& g) { g.indexBufferSize = 11; }, INVALID_PARAMETER},
        {"fewer normals than vertices", [](PlaceholderGeometryParams& g) { g.normalBufferSize = 7; },
         INVALID_PARAMETER},
        {"no normals at all", [](PlaceholderGeometryParams& g) { g.normalBufferSize = 0; }, OK},
        {"the same model again", [](PlaceholderGeometryParams&) {}, MODEL_ALREADY_EXISTS},
    };
    for (const Case& c : cases) {
        // Fresh parameters for each row, so that one row's damage does not carry over into the
        // next.
        PlaceholderGeometryParams g = cube.params();
        c.spoil(g);
        EXPECT_EQ(api.Vistrel_CreatePlaceholderModel(handle, 1, &g), c.expected) << c.what;
    }
    // Model 1 exists by now, yet the answer is about the null geometry: the parameter is checked
    // before the id.
    EXPECT_EQ(api.Vistrel_CreatePlaceholderModel(handle, 1, nullptr), INVALID_PARAMETER);

    // Each id is a model and an instance. The second entry repeats the first within the same call,
    // the third names model 2, which was not created, and the fourth is another instance of model
    // 1.
    const ModelInstanceIdApi ids[] = {{1, 1}, {1, 1}, {2, 1}, {1, 2}};
    const PlaceholderInstanceParams params[] = {placedAt(1, 2, 3), placedAt(0, 0, 0), placedAt(0, 0, 0),
                                                placedAt(4, 5, 6)};
    VistrelResult results[4] = {};
    // The call is not all or nothing: entries after a refused one are still placed, and the return
    // value is the first refusal in array order.
    EXPECT_EQ(api.Vistrel_AddPlaceholderInstances(handle, 4, ids, params, results), INSTANCE_ALREADY_EXISTS)
        << "the first refusal";
    EXPECT_EQ(std::vector<VistrelResult>(results, results + 4),
              (std::vector<VistrelResult>{OK, INSTANCE_ALREADY_EXISTS, MODEL_DOES_NOT_EXIST, OK}));
    // Instances 1 and 2 hold the model although no world update has run yet.
    EXPECT_EQ(api.Vistrel_RemovePlaceholderModel(handle, 1), MODEL_STILL_IN_USE);
    EXPECT_EQ(api.Vistrel_RemovePlaceholderModel(handle, 7), MODEL_DOES_NOT_EXIST);

    const ModelInstanceIdApi id{1, 1};
    EXPECT_EQ(api.Vistrel_AddPlaceholderInstances(nullptr, 1, &id, nullptr, nullptr), INVALID_PARAMETER)
        << "the parameter array is checked before the handle";
    EXPECT_EQ(api.Vistrel_AddPlaceholderInstances(nullptr, 1, &id, params, nullptr), ENGINE_NOT_INITIALIZED);
    EXPECT_EQ(api.Vistrel_AddPlaceholderInstances(handle, 1, nullptr, params, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "placeholderInstances are NULL");
    EXPECT_EQ(api.Vistrel_RemovePlaceholderInstances(handle, 1, nullptr, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "placeholderInstances are NULL");
    EXPECT_EQ(api.Vistrel_ClearMultiPlacementPlaceholders(), NOT_IMPLEMENTED);

    const ModelInstanceIdApi both[] = {{1, 1}, {1, 2}};
    EXPECT_EQ(api.Vistrel_RemovePlaceholderInstances(handle, 2, both, nullptr), OK);
    // With a count of 1 only the first id is read, and that instance went with the call before.
    EXPECT_EQ(api.Vistrel_RemovePlaceholderInstances(handle, 1, both, nullptr), INSTANCE_DOES_NOT_EXIST);
    EXPECT_EQ(api.Vistrel_RemovePlaceholderModel(handle, 1), OK) << "no instance uses it any more";
    EXPECT_EQ(api.Vistrel_RemoveAllPlaceholders(handle), OK);
}

TEST_F(Placeholders, TheTransformOfAPlacedInstanceIsAnsweredByTheNextFrame)
{
    Cube cube;
    const PlaceholderGeometryParams g = cube.params();
    ASSERT_EQ(api.Vistrel_CreatePlaceholderModel(handle, 3, &g), OK);
    const ModelInstanceIdApi id{3, 1};
    const PlaceholderInstanceParams params = placedAt(1, 2, 3);
    ASSERT_EQ(api.Vistrel_AddPlaceholderInstances(handle, 1, &id, &params, nullptr), OK);

    vistrel::api::Mat<4, 4, float> transform;
    // ASSERT is used below where later checks depend on the step; this early query may fail
    // without ending the test.
    EXPECT_EQ(api.Vistrel_GetPlaceholderTransformation(handle, 3, 1, &transform), INSTANCE_DOES_NOT_EXIST)
        << "not in the world before its update";
    ASSERT_EQ(api.Vistrel_UpdateWorld(handle, nullptr), OK);
    ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 2), OK);
    ASSERT_EQ(api.Vistrel_GetPlaceholderTransformation(handle, 3, 1, &transform), OK);
    // Elements are addressed by row and column, with the translation in the last column. The
    // values are small whole numbers that a float holds exactly, so they can be compared for
    // equality.
    EXPECT_EQ(transform.at(0, 0), 2.0f);
    EXPECT_EQ(transform.at(2, 2), 2.0f);
    EXPECT_EQ(transform.at(0, 3), 1.0f);
    EXPECT_EQ(transform.at(1, 3), 2.0f);
    EXPECT_EQ(transform.at(2, 3), 3.0f);
    EXPECT_EQ(transform.at(3, 3), 1.0f);
    EXPECT_EQ(api.Vistrel_GetPlaceholderTransformation(handle, 3, 9, &transform), INSTANCE_DOES_NOT_EXIST);
    EXPECT_EQ(api.Vistrel_GetPlaceholderTransformation(handle, 3, 1, nullptr), INVALID_PARAMETER);

    // Edits are queued for the frame; with no renderable to edit, nothing becomes active.
    EXPECT_EQ(api.Vistrel_SetOnPlaceholderTransformedCallback(handle, nullptr), OK);
    EXPECT_EQ(api.Vistrel_SetOnPlaceholderTransformationStatusChangedCallback(handle, nullptr), OK);
    EXPECT_EQ(api.Vistrel_EnterPlaceholderEditMode(handle, 3, 1, 0), INVALID_PARAMETER) << "0 is no edit";
    EXPECT_EQ(api.Vistrel_EnterPlaceholderEditMode(handle, 3, 1, 4), INVALID_PARAMETER);
    // OK says only that the request was taken. The frame waited for below lets both requests be
    // handled before the cancel asks for an active edit.
    EXPECT_EQ(api.Vistrel_EnterPlaceholderEditMode(handle, 3, 1, 1), OK);
    EXPECT_EQ(api.Vistrel_LeavePlaceholderEditMode(handle), OK);
    ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 1), OK);
    EXPECT_EQ(api.Vistrel_CancelCurrentPlaceholderTransformation(handle, &transform), INVALID_OPERATION)
        << "no edit active";
    // The null output is reported ahead of the missing edit, which would give INVALID_OPERATION.
    EXPECT_EQ(api.Vistrel_CancelCurrentPlaceholderTransformation(handle, nullptr), INVALID_PARAMETER);

    // Cleared with the world: the next frame no longer knows the instance.
    ASSERT_EQ(api.Vistrel_ClearWorld(handle), OK);
    ASSERT_EQ(api.Vistrel_UpdateWorld(handle, nullptr), OK);
    ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 2), OK);
    EXPECT_EQ(api.Vistrel_GetPlaceholderTransformation(handle, 3, 1, &transform), INSTANCE_DOES_NOT_EXIST);

    // The address of a plain int serves as a handle that belongs to no engine. It must be refused
    // like null, without being used as an engine object.
    int bogus = 0;
    for (IVistrel* stale : {static_cast<IVistrel*>(nullptr), reinterpret_cast<IVistrel*>(&bogus)}) {
        EXPECT_EQ(api.Vistrel_RemovePlaceholderModel(stale, 1), ENGINE_NOT_INITIALIZED);
        EXPECT_EQ(api.Vistrel_RemoveAllPlaceholders(stale), ENGINE_NOT_INITIALIZED);
        EXPECT_EQ(api.Vistrel_EnterPlaceholderEditMode(stale, 3, 1, 1), ENGINE_NOT_INITIALIZED);
        EXPECT_EQ(api.Vistrel_GetPlaceholderTransformation(stale, 3, 1, &transform), ENGINE_NOT_INITIALIZED);
    }
}

} // namespace
} // namespace vistrel::api_testing
