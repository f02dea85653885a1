// The records of one auxiliary renderable: its matrices follow its transform (a flattening one
// leaves its normals as they are instead of spoiling them), the places a rebuild gives it and
// its data's draws are kept per index group its data has and ignored beyond, and a 64-bit
// texture field reaches the shader as two words, the low one first. The manager's factories
// give every index group a material (the model file's colours where asked) and initialise
// what they make unless told not to. A data knows the renderables a manager holds, and the two
// never keep each other alive once the manager lets them go.

#include "rl/auxrenderables/AnnotationIcon.h"
#include "rl/auxrenderables/AuxRenderable.h"
#include "rl/auxrenderables/AuxRenderableData.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"
#include "rl/auxrenderables/BillboardAuxRenderable.h"
#include "rl/auxrenderables/PathRenderable.h"
#include "rl/auxrenderables/PathRenderableGeometry.h"

#include "control/camera/Camera.h"
#include "world/materials/Material.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_set>

namespace vistrel::renderer::rl::testing {
namespace auxrenderabletest {

using auxrenderables::AuxMaterial;
using auxrenderables::AuxRenderable;
using auxrenderables::AuxRenderableData;
using auxrenderables::AuxRenderableDrawElementData;
using auxrenderables::AuxRenderablePtr;
using auxrenderables::AuxRenderablesManager;

// The parameter is a reference to an array, so sizeof(values) is the full 64 bytes; a pointer
// would shrink it to the pointer's own size. glm stores columns one after another, so values[4 *
// column + row] is read back as matrix[column][row], and values[12] to values[14] become the
// translation in matrix[3].
glm::mat4 matrixOf(const float (&values)[16])
{
    glm::mat4 matrix;
    std::memcpy(&matrix[0][0], values, sizeof(values));
    return matrix;
}

// Each addQuad starts an index group of its own, so this data has groups 0 and 1, and 2 is the
// first index beyond them. The tests below use group 2 for what has to be ignored.
std::shared_ptr<AuxRenderableData> twoQuads()
{
    auto data = std::make_shared<AuxRenderableData>();
    data->addQuad({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0});
    data->addQuad({0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1});
    return data;
}

TEST(AuxRenderableRecord, TheMatricesFollowTheTransformAndAFlatteningOneKeepsTheNormals)
{
    // What normals are turned by: the upper 3x3 of the normals' matrix.
    struct Case {
        const char* name;
        glm::vec3 scale;
        // The expected matrix is the inverse of the scale: a stretch by 2 along x turns normals by
        // 0.5 along x. A scale with a 0 in it has no inverse, and then the identity is expected.
        glm::mat4 normal;
    };
    const Case cases[] = {
        {"stretched along x", {2.0f, 1.0f, 1.0f}, glm::scale(glm::mat4(1.0f), {0.5f, 1.0f, 1.0f})},
        {"flattened along z", {1.0f, 1.0f, 0.0f}, glm::mat4(1.0f)},
        {"shrunk to a point", {0.0f, 0.0f, 0.0f}, glm::mat4(1.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AuxRenderable renderable(twoQuads(), {});
        // The translation is not zero, so that the model matrix's fourth column is compared with
        // something too.
        const XForm xform(glm::mat3(glm::scale(glm::mat4(1.0f), c.scale)), {1.0f, 2.0f, 3.0f});
        renderable.setXForm(xform);
        const auto& matrices = renderable.getModelMatrices();
        const glm::mat4 model = matrixOf(matrices.model);
        const glm::mat4 normal = matrixOf(matrices.normal);
        for (int column = 0; column < 4; ++column) {
            for (int row = 0; row < 4; ++row) {
                EXPECT_FLOAT_EQ(model[column][row], xform.getMat4()[column][row]);
                // Inverting a flattened matrix divides by a determinant of 0. The check runs over
                // all sixteen entries, so an infinity or NaN outside the 3x3 part compared below
                // would show as well.
                EXPECT_TRUE(std::isfinite(normal[column][row]));
                if (column < 3 && row < 3) {
                    EXPECT_NEAR(normal[column][row], c.normal[column][row], 1e-6f);
                }
            }
        }
    }
}

TEST(AuxRenderableRecord, PlacesAndDrawsAreKeptForTheGroupsItsDataHasOnly)
{
    // Made without materials: places, material indices and draws are counted by the data's index
    // groups, not by a material list.
    AuxRenderable renderable(twoQuads(), {});
    ASSERT_EQ(renderable.getIndexCollectorsCount(), 2u);
    EXPECT_FALSE(renderable.hasValidDrawElementEntityData());
    // Group 1 is set before group 0 has been, and index 2 lies one past the end. Setting 1 has to
    // make an entry for 0, which then reads as 0, while setting 2 must not grow the list.
    renderable.setEntityOffsetForIndexCollector(1, 7);
    renderable.setEntityOffsetForIndexCollector(2, 9);
    renderable.setMaterialIndexForIndexgroup(1, 5);
    renderable.setMaterialIndexForIndexgroup(2, 6);
    EXPECT_TRUE(renderable.hasValidDrawElementEntityData()) << "group 0 is made as group 1 is set";
    EXPECT_EQ(renderable.getEntityOffsetForIndexCollector(0), 0u);
    EXPECT_EQ(renderable.getEntityOffsetForIndexCollector(1), 7u);
    EXPECT_EQ(renderable.getEntityOffsetForIndexCollector(2), 0u) << "its data has no group 2";
    EXPECT_EQ(renderable.getMaterialIndexForIndexgroup(1), 5u);
    EXPECT_EQ(renderable.getMaterialIndexForIndexgroup(2), 0u);
    // Clearing brings back the state before the first setter call, in which no place counts as
    // valid.
    renderable.clearDrawElementEntityData();
    EXPECT_FALSE(renderable.hasValidDrawElementEntityData());

    AuxRenderableData& data = *renderable.getData();
    // The same pattern as for the places: setting group 1 first makes a default record for group
    // 0, and the record for group 2 is dropped, which leaves two entries.
    data.setDrawElementDataForIndexgroup(1, {6, 6, 2, 1, 4});
    data.setDrawElementDataForIndexgroup(2, {1, 2, 3, 4, 5});
    EXPECT_EQ(data.drawElementData.size(), 2u);
    EXPECT_EQ(data.getDrawElementDataForIndexgroup(0), (AuxRenderableDrawElementData{}));
    EXPECT_EQ(data.getDrawElementDataForIndexgroup(1), (AuxRenderableDrawElementData{6, 6, 2, 1, 4}));
    // Reading a group the data does not have gives a default record instead of reaching past the
    // end of the list.
    EXPECT_EQ(data.getDrawElementDataForIndexgroup(2), (AuxRenderableDrawElementData{}));
}

// Counts the calls of initialize(), which tells the factories apart. It inherits the base's
// constructors, so a factory can make it from the same arguments as a plain renderable.
class Initialised : public AuxRenderable {
public:
    using AuxRenderable::AuxRenderable;
    void initialize() override { ++initialisations; }
    int initialisations = 0;
};

TEST(AuxRenderableRecord, TheFactoriesGiveEveryGroupAMaterialAndInitialiseWhatTheyMakeWhenAsked)
{
    const auto data = twoQuads();
    world::MaterialParams fromFile;
    fromFile.albedoColor = Color(0.2f, 0.4f, 0.6f, 1.0f);
    fromFile.roughness = 0.9f;
    fromFile.specular = 0.1f;
    // Set in the file's material to show that it is not taken over: the coloured renderable must
    // keep the default emissive colour although the file has another.
    fromFile.emissiveColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    auto material = std::make_shared<world::Material>();
    material->setParams(fromFile);
    // One material for two groups. Group 0 takes its colour, roughness and specular from it, and
    // group 1, having no counterpart, falls back to the default material.
    data->setDefaultMaterials({material});

    const auto plain = AuxRenderablesManager::InstantiateWithoutInitialization<Initialised>(data);
    const auto initialised = AuxRenderablesManager::Instantiate<Initialised>(data);
    const auto coloured = AuxRenderablesManager::InstantiateWithDefaultMaterials<Initialised>(data);
    EXPECT_EQ(plain->initialisations, 0);
    EXPECT_EQ(initialised->initialisations, 1);
    EXPECT_EQ(coloured->initialisations, 1);
    for (size_t group = 0; group < 2; ++group) {
        SCOPED_TRACE(group);
        EXPECT_EQ(plain->getMaterial(group).color, AuxMaterial().color) << "set, not the file's";
        EXPECT_EQ(initialised->getMaterial(group).roughness, AuxMaterial().roughness);
    }
    EXPECT_EQ(coloured->getMaterial(0).color, fromFile.albedoColor);
    EXPECT_EQ(coloured->getMaterial(0).roughness, 0.9f);
    EXPECT_EQ(coloured->getMaterial(0).specular, 0.1f);
    EXPECT_EQ(coloured->getMaterial(0).emissiveColor, AuxMaterial().emissiveColor) << "only the three";
    EXPECT_EQ(coloured->getMaterial(1).color, AuxMaterial().color) << "the file gave no second material";
}

// A kind made from its own arguments after the data, its look put on when it is initialised.
class Tinted : public AuxRenderable {
public:
    // The tint is copied into the member because initialize() needs it after the constructor has
    // returned. In tint(tint) the outer name is the member and the inner one the parameter.
    Tinted(std::shared_ptr<AuxRenderableData> data, const Color& tint)
        : AuxRenderable(std::move(data))
        , tint(tint)
    {
    }
    // Changes group 1 alone, so that group 0 shows what the factory gave. This holds only if the
    // factory sets its default materials before it calls initialize(); the other way round the
    // default would cover the tint.
    void initialize() override
    {
        AuxMaterial material;
        material.color = tint;
        setMaterialForIndexgroup(material, 1);
    }
    Color tint;
};

TEST(AuxRenderableRecord, AKindMadeFromItsOwnArgumentsKeepsTheLookItsInitialisationGivesAndStartsHidden)
{
    const auto data = twoQuads();
    const Color red(1.0f, 0.0f, 0.0f, 1.0f);
    const auto made = AuxRenderablesManager::Instantiate<Tinted>(data, red);
    EXPECT_EQ(made->getData(), data);
    EXPECT_EQ(made->getMaterial(1).color, red);
    EXPECT_EQ(made->getMaterial(0).color, AuxMaterial().color);
    // Without the initialisation the tint is stored in the object but not yet in a material, so
    // group 1 still has the default.
    EXPECT_EQ(AuxRenderablesManager::InstantiateWithoutInitialization<Tinted>(data, red)->getMaterial(1).color,
              AuxMaterial().color);
    EXPECT_FALSE(made->isVisible()) << "hidden until its owner shows it";
    EXPECT_TRUE(made->hasPendingVisibilityUpdate()) << "its first update takes its visibility";
}

TEST(AuxRenderableRecord, ADataKnowsTheRenderablesAManagerHoldsAndEveryWayOfLettingThemGoFreesThem)
{
    using Manager = std::unique_ptr<AuxRenderablesManager>;
    struct Case {
        const char* name;
        // Takes the owning pointer itself by reference, so that one of the cases can destroy the
        // manager and not just call it.
        std::function<void(Manager&, const AuxRenderablePtr&, const AuxRenderablePtr&)> letGo;
    };
    const world::Camera camera(ProjectionType::Perspective);
    const Case cases[] = {
        {"each removed",
         [](Manager& m, const AuxRenderablePtr& a, const AuxRenderablePtr& b) {
             // One removal passes false and the other true: the renderable has to be let go with
             // either value.
             m->removeRenderableInstance(a, false);
             m->removeRenderableInstance(b, true);
         }},
        {"their data removed", [](Manager& m, const AuxRenderablePtr& a,
                                  const AuxRenderablePtr&) { m->removeRenderableDataAndAllInstances(a->getData()); }},
        {"each flagged",
         [&camera](Manager& m, const AuxRenderablePtr& a, const AuxRenderablePtr& b) {
             // Flagging marks the renderables without removing them, so the draw-list update that
             // follows is part of this way of letting go.
             a->flagToBeRemoved();
             b->flagToBeRemoved();
             m->updateToDrawList(camera);
         }},
        {"their data flagged",
         [&camera](Manager& m, const AuxRenderablePtr& a, const AuxRenderablePtr&) {
             a->getData()->flagToBeRemoved();
             m->updateToDrawList(camera);
         }},
        {"all unloaded", [](Manager& m, const AuxRenderablePtr&, const AuxRenderablePtr&) { m->uninitializeAll(); }},
        {"the manager gone", [](Manager& m, const AuxRenderablePtr&, const AuxRenderablePtr&) { m.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto manager = std::make_unique<AuxRenderablesManager>();
        // Weak pointers, declared outside the inner scope, watch the three objects without owning
        // them. While managed, the data holds its renderables in a set and they hold the data; if
        // that ring were left closed, the pointers would not expire once the scope's own
        // references are gone.
        std::weak_ptr<AuxRenderableData> data;
        std::weak_ptr<AuxRenderable> first;
        std::weak_ptr<AuxRenderable> second;
        {
            const std::shared_ptr<AuxRenderableData> shared = twoQuads();
            data = shared;
            const AuxRenderablePtr a = AuxRenderablesManager::Instantiate<AuxRenderable>(shared);
            const AuxRenderablePtr b = AuxRenderablesManager::Instantiate<AuxRenderable>(shared);
            first = a;
            second = b;
            manager->add(a);
            manager->add(b);
            // Added a second time on purpose: the set must still name it once, and a single
            // removal must be enough to free it.
            manager->add(a);
            EXPECT_EQ(shared->getManagedInstances(), (std::unordered_set<AuxRenderablePtr>{a, b}));
            shared->removeManagedInstance(nullptr);
            EXPECT_EQ(shared->getManagedInstances().size(), 2u) << "dropping one it does not hold does nothing";
            // The local references are still held here, so the data outlives the call and its
            // emptied set can be looked at. What is left is destroyed at the end of the scope,
            // before the weak pointers are checked.
            c.letGo(manager, a, b);
            EXPECT_TRUE(shared->getManagedInstances().empty());
        }
        EXPECT_TRUE(first.expired());
        EXPECT_TRUE(second.expired());
        EXPECT_TRUE(data.expired()) << "nothing keeps the data and its renderables alive but their owners";
    }
}

// A `T` through the factory that initialises it, or through the one that does not.
template <typename T, typename... Args>
AuxRenderablePtr instantiate(bool initialise, const Args&... args)
{
    // A run-time flag chooses between two templates, so both are compiled for each T used here,
    // and T must be constructible through either of them.
    if (initialise) {
        return AuxRenderablesManager::Instantiate<T>(args...);
    }
    return AuxRenderablesManager::InstantiateWithoutInitialization<T>(args...);
}

TEST(AuxRenderableRecord, EachKindPutsOnItsLookWhenInitialisedOverTheDefaultTheFactoryGaveEveryGroup)
{
    const meshes::Sphere none(glm::vec3(0.0f), 0.0f);
    const std::vector<glm::vec3> path{glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f)};
    const std::shared_ptr<rhi::Texture2D> noPicture;
    const Color red(1.0f, 0.0f, 0.0f, 1.0f);
    struct Case {
        const char* name;
        std::function<AuxRenderablePtr(bool initialise)> make;
        // The emitted colour of its look, group by group.
        std::vector<Color> glow;
    };
    const Case cases[] = {
        {"a picture billboard",
         [&](bool initialise) {
             return instantiate<auxrenderables::BillboardAuxRenderable>(initialise, noPicture, 1.0f, glm::vec3(0.0f));
         },
         {Color(1.0f, 1.0f, 1.0f, 1.0f)}},
        {"a path's tube",
         [&](bool initialise) {
             return instantiate<auxrenderables::PathRenderable>(
                 initialise, std::make_shared<auxrenderables::PathRenderableGeometry>(path, none, none), noPicture);
         },
         {Color(0.3f, 0.3f, 0.3f, 1.0f), Color(0.3f, 0.3f, 0.3f, 1.0f)}},
        {"an annotation's icon",
         [&](bool initialise) {
             return instantiate<auxrenderables::AnnotationIcon>(initialise, noPicture, red, glm::vec2(0.0f, 1.0f));
         },
         {red}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same arguments go through both factories, so a difference between the two
        // renderables comes from initialize() alone.
        const AuxRenderablePtr bare = c.make(false);
        const AuxRenderablePtr initialised = c.make(true);
        // An assertion rather than an expectation: the loop below takes its group count from the
        // expected list, so the two have to agree before materials are read by group.
        ASSERT_EQ(initialised->getIndexCollectorsCount(), c.glow.size());
        for (size_t group = 0; group < c.glow.size(); ++group) {
            SCOPED_TRACE(group);
            EXPECT_EQ(bare->getMaterial(group).emissiveColor, AuxMaterial().emissiveColor)
                << "uninitialised: the factory's default alone";
            EXPECT_EQ(initialised->getMaterial(group).emissiveColor, c.glow[group]) << "its look";
        }
    }
}

TEST(AuxRenderableRecord, ASixtyFourBitValueReachesTheShaderLowWordFirst)
{
    // Digits that all differ make a swap visible: the lower 32 bits, 0x89ABCDEF, go to the first
    // word and the upper 32, 0x01234567, to the second. GLSL's 64-bit unpacking uses the same
    // order, with the least significant half first.
    const auto words = auxrenderables::detail::packUint64ToUvec2(0x0123456789ABCDEFull);
    EXPECT_EQ(words[0], 0x89ABCDEFu);
    EXPECT_EQ(words[1], 0x01234567u);
}

} // namespace auxrenderabletest
} // namespace vistrel::renderer::rl::testing
