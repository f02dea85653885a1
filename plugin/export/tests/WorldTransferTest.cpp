// A house built in the stand-in host is parsed and sent through the world transfer view to a
// recording world interface: whole, then as differences after edits, with live updates on and
// off; bad geometry and unwritable textures give warnings and never stop the send.
#include "ExportPipeline.h"
#include "RubyTestSupport.h"

#include "records/ExportedFace.h"
#include "records/ExportedIesLight.h"
#include "records/ExportedGeometry.h"
#include "records/ExportedMaterial.h"
#include "records/ExportedModelDefinition.h"
#include "records/ExportedModelInstance.h"
#include "records/ExportedPointLight.h"
#include "transfer/EvaluatedEntityPath.h"

#include "io/IesLightCache.h"
#include "rubyimpl/Sketchup.h"

#include <TestEnvironment.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>

using namespace Vistrel;
using namespace Vistrel::ExportTesting;
using Sketchup::Testing::Eval;

namespace {

// Inches, z up. The door component is placed twice; the lamp is a light definition; the roof
// lies in a group; one face is hidden and one sits on a hidden layer; "Wood" is used by nothing.
constexpr const char* HouseSource = R"(
  m = Sketchup.new_model('House', '/models/house.skp')
  brick = m.materials.add('Brick')
  brick.color = Sketchup::Color.new(200, 100, 50)
  brick.texture = ['/textures/brick.png', 100.0, 50.0]
  grass = m.materials.add('Short grass')
  grass.color = Sketchup::Color.new(40, 160, 40)
  grass.texture = ['/textures/lawn.jpg', 200.0, 200.0]
  glass = m.materials.add('Window glass')
  glass.alpha = 0.3
  tiles = m.materials.add('Roof tiles')
  tiles.color = Sketchup::Color.new(150, 30, 30)
  m.materials.add('Wood')
  floor = m.entities.add_face([0, 0, 0], [200, 0, 0], [200, 100, 0], [0, 100, 0])
  floor.material = brick
  ground = m.entities.add_face([-1000, -1000, -1], [1000, -1000, -1], [1000, 1000, -1], [-1000, 1000, -1])
  ground.material = grass
  wall = m.entities.add_face([0, 0, 0], [200, 0, 0], [200, 0, 100], [0, 0, 100])
  wall.material = brick
  window = m.entities.add_face([0, 100, 20], [50, 100, 20], [50, 100, 60], [0, 100, 60])
  window.material = glass
  hidden = m.entities.add_face([0, 0, 200], [10, 0, 200], [10, 10, 200])
  hidden.visible = false
  furniture = m.layers.add('Furniture')
  furniture.visible = false
  table = m.entities.add_face([50, 50, 30], [60, 50, 30], [60, 60, 30])
  table.layer = furniture
  door = m.definitions.add('Door')
  door.entities.add_face([0, 0, 0], [40, 0, 0], [40, 0, 80], [0, 0, 80])
  $door1 = m.entities.add_instance(door, Geom::Transformation.new([20, 0, 0]))
  $door2 = m.entities.add_instance(door, Geom::Transformation.new([120, 0, 0]))
  lamp = m.definitions.add('Lamp')
  lamp.set_attribute('Vistrel.Light', 'Intensity', '800')
  lamp.set_attribute('Vistrel.Light', 'Radius', '2')
  m.entities.add_instance(lamp, Geom::Transformation.new([100, 50, 90]))
  roof = m.entities.add_group
  roof.entities.add_face([0, 0, 100], [200, 0, 100], [200, 100, 150], [0, 100, 150]).material = tiles
  m.pages.add('Front')
)";

} // namespace

// GoogleTest builds a new fixture for each test, so the pipeline, its tree and its recorder start
// fresh each time. The Ruby interpreter is not part of the fixture: globals and patched classes
// last beyond a test, and only the model is built anew.
class HouseExport : public testing::Test {
protected:
    // Parses the house but sends nothing, so each test chooses its own first send. If the model is
    // missing, the failed ASSERT keeps the test body from running.
    void SetUp() override
    {
        Eval(HouseSource);
        model = host.ActiveModel();
        ASSERT_TRUE(model);
        pipeline.parse(model);
    }

    // Tests clear this recorder after the first send, so that the calls they examine come from the
    // second one alone.
    RecordingWorld& world() { return pipeline.application.world; }

    Sketchup::SketchupApi::RubyImpl::Sketchup host;
    std::shared_ptr<Sketchup::SketchupApi::IModel> model;
    // The texture folder is fixed when the pipeline is built. Tests that need another folder
    // therefore build a second pipeline and parse the model again.
    ExportPipeline pipeline{(vistrel::testing::runRoot() / "textures").string()};
};

namespace {

// Gives the index of the first call with this prefix, or calls.size() if there is none, so a
// missing call counts as later than every other. Prefixes should end in a space: "AddMaterial 2"
// would also match material 25.
std::size_t position(const std::vector<std::string>& calls, const std::string& prefix)
{
    const auto found =
        std::find_if(calls.begin(), calls.end(), [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    return static_cast<std::size_t>(found - calls.begin());
}

} // namespace

TEST_F(HouseExport, TheWholeHouseArrivesAsModelsInstancesMaterialsAndALight)
{
    pipeline.sendWhole();
    const auto& calls = world().calls;
    // The checks below index from both ends of the list, so a shorter one must stop the test here.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ("BeginUpdateWorld", calls[0]);
    EXPECT_EQ("ClearWorld", calls[1]);
    // rfind gives 0 when the call begins with this text and npos otherwise.
    EXPECT_EQ(0u, calls[2].rfind("AddMaterial 1 ", 0)) << "the default material first";
    EXPECT_EQ("UpdateWorld", calls[calls.size() - 2]);
    EXPECT_EQ("EndUpdateWorld", calls.back());

    ASSERT_EQ(3u, world().models.size()) << "the top level, the door (shared by both doors) and the roof group";
    // The top level, two doors and the roof group. The lamp's placement is sent as a light and so
    // is missing here.
    ASSERT_EQ(4u, world().instances.size());
    EXPECT_EQ(world().instances[1].modelId, world().instances[2].modelId) << "both doors use one model";
    EXPECT_EQ("1", world().instances[1].instanceId);
    EXPECT_EQ("2", world().instances[2].instanceId);

    const auto& top = world().models[0].modelDataParams;
    // Four faces of two triangles with three indices each make 24. One more triangle, such as the
    // hidden face or the table, would make 27.
    EXPECT_EQ(4u * 2u * 3u, top.indexBuffer.size())
        << "floor, ground, wall and window; the hidden face and the hidden layer stay out";
    EXPECT_EQ(top.vertexBuffer.size(), top.uvBuffer.size());
    EXPECT_EQ(top.vertexBuffer.size(), top.normalBuffer.size());

    // World space: metres, y up. The top level is placed by inches-to-metres and the axis turn.
    const auto& root = world().instances[0].modelInstanceParams;
    // Each group of three is where one host axis goes: x stays x, y becomes -z and z becomes y,
    // all scaled by 0.0254 metres to the inch.
    const std::array<float, 9> turn{0.0254f, 0, 0, 0, 0, -0.0254f, 0, 0.0254f, 0};
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(turn[i], root.rotationScale[i], 1e-7) << i;
    }
    // The doors stand at x = 20 and x = 120 inches: 20 * 0.0254 = 0.508 and 120 * 0.0254 = 3.048.
    // The x axis is not affected by the turn.
    EXPECT_NEAR(0.508f, world().instances[1].modelInstanceParams.translation[0], 1e-6);
    EXPECT_NEAR(3.048f, world().instances[2].modelInstanceParams.translation[0], 1e-6);

    ASSERT_EQ(1u, world().lights.size());
    const auto& lamp = world().lights[0].lightParams;
    // The lamp hangs at (100, 50, 90) inches. Its height of 90 becomes y = 2.286, and its depth of
    // 50 becomes z = -1.27.
    EXPECT_NEAR(2.54f, lamp.x, 1e-5);
    EXPECT_NEAR(2.286f, lamp.y, 1e-5);
    EXPECT_NEAR(-1.27f, lamp.z, 1e-5);
    EXPECT_FLOAT_EQ(800.0f, lamp.intensity);
    // The Radius attribute of 2 inches is sent doubled and in metres: 2 * 2 * 0.0254 = 0.1016.
    EXPECT_NEAR(2 * 2 * 0.0254f, lamp.shapeParam1, 1e-6);
}

// Numbers are given in order of first use: default 1, brick 2, grass 3, glass 4, tiles 5. The
// expectations below rely on this order.
TEST_F(HouseExport, MaterialsArriveWhenFirstUsedAndOnlyThen)
{
    pipeline.sendWhole();
    const auto& calls = world().calls;
    // Default, brick, grass, glass (the top level), tiles (the roof); "Wood" is used by nothing.
    ASSERT_EQ(5u, world().materials.size());
    // A material has to be known before the model whose ranges name its number. The tiles also
    // come after model 2, the door, which shows that materials are not all sent up front.
    EXPECT_LT(position(calls, "AddMaterial 2 "), position(calls, "CreateModelFromGeometry 1 "));
    EXPECT_LT(position(calls, "AddMaterial 5 "), position(calls, "CreateModelFromGeometry 3 "));
    EXPECT_GT(position(calls, "AddMaterial 5 "), position(calls, "CreateModelFromGeometry 2 "));
    const auto& brick = world().materials[1];
    EXPECT_NEAR(200 / 255.0f, brick.mparams.diffuseColorR, 1e-6);
    EXPECT_FALSE(brick.texParams.DiffuseTexture.File.empty()) << "the host texture was written to a file";
    EXPECT_TRUE(std::filesystem::exists(brick.texParams.DiffuseTexture.File));
    EXPECT_EQ(1, static_cast<int>(world().materials[2].mparams.materialType)) << "a grass keyword makes grass";
    EXPECT_FLOAT_EQ(0.3f, world().materials[3].mparams.opacity);
    // The top-level faces name their materials; a side without one takes the default.
    const auto& groups = world().models[0].modelDataParams.materialIndexBuffer;
    // The wall is brick like the floor, but the ground lies between them, so the two are not
    // joined and each of the four faces has its own range.
    ASSERT_EQ(4u, groups.size());
    EXPECT_EQ(2, groups[0].frontFaceMaterialID);
    EXPECT_EQ(1, groups[0].backFaceMaterialID);
    EXPECT_EQ(3, groups[1].frontFaceMaterialID);
    EXPECT_EQ(4, groups[3].frontFaceMaterialID);
    // The floor's two triangles fill indices 0 to 5, so the ground's range starts at 6.
    EXPECT_EQ(6u, groups[1].startIndex);
}

TEST_F(HouseExport, MovingOneDoorResendsOnlyThatInstance)
{
    pipeline.sendWhole();
    world().clear();
    auto& tree = pipeline.tree;
    // The host's entityID is the key under which parsing filed the instance, which is how a Ruby
    // object leads to its record in the tree.
    const auto door =
        tree.GetInstance(ExportId(static_cast<std::int64_t>(Sketchup::Testing::EvalLong("$door2.entityID"))));
    // The edit goes into a copy that Replace then swaps in, so the record held in `door` keeps its
    // old placement.
    auto moved = door->CreateShallowCopy();
    // Column 3 is the translation, still in host inches; the change to metres comes with the send.
    moved->Transformation[3][0] += 10.0;
    tree.Replace(door, moved);
    pipeline.sendDifference();
    const auto& calls = world().calls;
    // Exactly five calls means that neither geometry nor materials were sent again.
    ASSERT_EQ(5u, calls.size()) << testing::PrintToString(calls);
    EXPECT_EQ("BeginUpdateWorld", calls[0]);
    EXPECT_EQ("RemoveModelInstance 2 2", calls[1]);
    // The moved door stays with model 2 but gets the fresh number 3; the number 2 just removed is
    // not used again.
    EXPECT_EQ(0u, calls[2].rfind("AddModelInstance 2 3 ", 0)) << calls[2];
    EXPECT_EQ("UpdateWorld", calls[3]);
    EXPECT_EQ("EndUpdateWorld", calls[4]);
}

TEST_F(HouseExport, HidingTheDoorDefinitionsLastUseRemovesItsModel)
{
    pipeline.sendWhole();
    world().clear();
    auto& tree = pipeline.tree;
    // Both uses have to go: while one door is visible, its model is still needed. Only the tree's
    // records change here, not the host's objects.
    for (const char* name : {"$door1", "$door2"}) {
        const auto door = tree.GetInstance(
            ExportId(static_cast<std::int64_t>(Sketchup::Testing::EvalLong(std::string(name) + ".entityID"))));
        auto hidden = door->CreateShallowCopy();
        hidden->IsVisible = false;
        tree.Replace(door, hidden);
    }
    pipeline.sendDifference();
    // The order matters as well as the content: both instances are removed before the model they
    // refer to.
    EXPECT_EQ((std::vector<std::string>{"BeginUpdateWorld", "RemoveModelInstance 2 1", "RemoveModelInstance 2 2",
                                        "RemoveModel 2", "UpdateWorld", "EndUpdateWorld"}),
              world().calls);
}

TEST_F(HouseExport, WithLiveUpdatesOffTheNewestDifferenceWaitsAndGoesOutOnce)
{
    pipeline.sendWhole();
    world().clear();
    pipeline.liveUpdates.SetAreLiveUpdatesRequested(false);
    auto& tree = pipeline.tree;
    const ExportId doorId(static_cast<std::int64_t>(Sketchup::Testing::EvalLong("$door1.entityID")));
    for (double step : {5.0, 7.0}) {
        // The record is fetched again in each round, because Replace has put a new one in its
        // place; the second step then adds to the first.
        const auto door = tree.GetInstance(doorId);
        auto moved = door->CreateShallowCopy();
        moved->Transformation[3][1] += step;
        tree.Replace(door, moved);
        pipeline.sendDifference();
    }
    EXPECT_TRUE(world().calls.empty());
    // Switching on sends the waiting difference by itself, with no further call to sendDifference.
    pipeline.liveUpdates.SetAreLiveUpdatesRequested(true);
    // One removal and one addition show that the two differences were not queued and played back
    // one after the other.
    ASSERT_EQ(1u, world().named("RemoveModelInstance").size());
    ASSERT_EQ(1u, world().instances.size());
    // The moves add up to 5 + 7 = 12 inches along the host's y, which is -z in the renderer: -12 *
    // 0.0254 = -0.3048.
    EXPECT_NEAR((0.0 + 12.0) * 0.0254 * -1, world().instances[0].modelInstanceParams.translation[2], 1e-6)
        << "both moves, relative to what was sent";
}

TEST_F(HouseExport, AChangedMaterialIsResentUnderItsNumberAndRecoloursTheLightsBelowIt)
{
    pipeline.sendWhole();
    world().clear();
    const ExportId brickId(static_cast<std::int64_t>(
        Sketchup::Testing::EvalLong("$house_brick = Sketchup.active_model.materials['Brick']; $house_brick.entityID")));
    // The record is copied before it is changed, and Add then files the copy under the same id in
    // place of the old one.
    auto changed = std::make_shared<ExportedMaterial>(*pipeline.materials.AllMaterials().at(brickId));
    changed->Parameters.diffuseColorR = 0.0f;
    pipeline.materials.Add(brickId, changed);
    pipeline.sendDifference();
    EXPECT_EQ(1u, world().named("AddMaterial").size());
    // The material keeps number 2, so the ranges of models already sent still point to it. That is
    // why no geometry has to follow, as checked below.
    EXPECT_EQ(0u, world().calls[1].rfind("AddMaterial 2 ", 0)) << world().calls[1];
    EXPECT_TRUE(world().named("AddLight").empty()) << "the lamp has no brick above it";
    EXPECT_TRUE(world().named("CreateModelFromGeometry").empty());
}

TEST_F(HouseExport, AMaterialRemovedFromTheModelIsRemovedFromTheRenderer)
{
    pipeline.sendWhole();
    world().clear();
    const ExportId glassId(static_cast<std::int64_t>(
        Sketchup::Testing::EvalLong("Sketchup.active_model.materials['Window glass'].entityID")));
    const ExportId woodId(
        static_cast<std::int64_t>(Sketchup::Testing::EvalLong("Sketchup.active_model.materials['Wood'].entityID")));
    pipeline.materials.Remove(glassId);
    // Wood was never used and so never sent. Removing it must produce no call, since the renderer
    // has no number to remove it by.
    pipeline.materials.Remove(woodId);
    pipeline.sendDifference();
    EXPECT_EQ((std::vector<std::string>{"RemoveMaterial 4"}), world().named("RemoveMaterial"))
        << "Wood never had a number";
}

TEST_F(HouseExport, WithoutARunningApplicationNothingIsSentAndTheNextSendStartsFromScratch)
{
    pipeline.instance.Stop();
    // A send that goes nowhere must not be remembered as sent; otherwise the difference below
    // would be empty and the renderer would stay without a house.
    pipeline.sendWhole();
    EXPECT_TRUE(world().calls.empty());
    pipeline.instance.Start();
    pipeline.sendDifference();
    EXPECT_EQ(3u, world().models.size()) << "nothing had been sent, so everything is added";
}

TEST_F(HouseExport, TheSectionPlaneIsSentAsASetting)
{
    // The sign of -0.0 is kept in the text, and a missing plane is sent as four zeros rather than
    // by leaving the setting alone.
    pipeline.view.ApplySectionPlane(std::array<double, 4>{0, -1, -0.0, 2.54});
    pipeline.view.ApplySectionPlane(std::nullopt);
    EXPECT_EQ(
        (std::vector<std::string>{"r_sectionPlane=0.000000 -1.000000 -0.000000 2.540000", "r_sectionPlane=0 0 0 0"}),
        pipeline.application.settings.values);
}

// ---- bad host geometry -------------------------------------------------------------------------

TEST_F(HouseExport, FacesWithBadCoordinatesOrNoAreaAreSkippedWithAWarning)
{
    // Each face fails in its own way. The first gets its NaN after it was built, and the second
    // has all its points on one line. The third has finite points, but 1e300 * 1e300 exceeds the
    // largest double, so its area overflows.
    Eval(R"(
      m = Sketchup.active_model
      $bad = m.entities.add_face([0, 0, 0], [10, 0, 0], [0, 10, 0])
      # A host that hands out a point that is not a number.
      $bad.vertices[1].x = Float::NAN
      $flat = m.entities.add_face([0, 0, 0], [10, 0, 0], [20, 0, 0])
      $huge = m.entities.add_face([0, 0, 0], [1e300, 0, 0], [0, 1e300, 0])
    )");
    // The fixture has already parsed the house, so a second parse is needed to bring in the new
    // faces.
    pipeline.parse(model);
    pipeline.sendWhole();
    EXPECT_TRUE(pipeline.logger.contains("Face " + std::to_string(Sketchup::Testing::EvalLong("$bad.entityID"))
                                         + " is skipped: a point is not a finite number."));
    EXPECT_TRUE(pipeline.logger.contains("Face " + std::to_string(Sketchup::Testing::EvalLong("$flat.entityID"))
                                         + " is skipped: all its triangles have zero area."));
    // Only the start of the message is checked here, so the test does not fix which reason is
    // given for the overflowing face.
    EXPECT_TRUE(pipeline.logger.contains("Face " + std::to_string(Sketchup::Testing::EvalLong("$huge.entityID"))
                                         + " is skipped"));
    EXPECT_EQ(4u * 2u * 3u, world().models.at(0).modelDataParams.indexBuffer.size()) << "the good faces still arrive";
}

TEST_F(HouseExport, ATextureThatCannotBeWrittenLeavesItsMaterialWithoutAFile)
{
    const auto blocked = vistrel::testing::runRoot() / "blocked";
    std::filesystem::remove_all(blocked);
    {
        // A plain file now has the name of the parent folder, so "blocked/textures" cannot be
        // created whatever rights the test runs with. The temporary stream closes it at the end of
        // the statement.
        std::ofstream(blocked.string()) << "a file where the texture folder should be";
    }
    ExportPipeline unwritable((blocked / "textures").string());
    unwritable.parse(model);
    unwritable.sendWhole();
    EXPECT_TRUE(unwritable.logger.contains("The texture of material 'Brick' could not be written"));
    // All five materials still arrive. Brick loses only its texture file, and the models that use
    // it are sent as usual.
    ASSERT_EQ(5u, unwritable.application.world.materials.size());
    EXPECT_TRUE(unwritable.application.world.materials[1].texParams.DiffuseTexture.File.empty());
    EXPECT_EQ(3u, unwritable.application.world.models.size());
}

// ---- faults guarded ------------------------------------------------------------------------------

TEST_F(HouseExport, AMaterialChangeRecoloursOnlyTheLightsWithoutAColourOfTheirOwn)
{
    // Both new lamps carry brick. The first has a Red attribute of its own; the plain one has no
    // colour and takes that of its material. The lamp already in the house has no material and
    // must stay untouched.
    Eval(R"(
      m = Sketchup.active_model
      red = m.definitions.add('Red lamp')
      red.set_attribute('Vistrel.Light', 'Intensity', '100')
      red.set_attribute('Vistrel.Light', 'Red', '1')
      plain = m.definitions['Lamp']
      brick = m.materials['Brick']
      [red, plain].each_with_index do |d, i|
        lamp = m.entities.add_instance(d, Geom::Transformation.new([10 * i, 0, 50]))
        lamp.material = brick
      end
    )");
    pipeline.parse(model);
    pipeline.sendWhole();
    world().clear();
    const ExportId brickId(
        static_cast<std::int64_t>(Sketchup::Testing::EvalLong("Sketchup.active_model.materials['Brick'].entityID")));
    auto changed = std::make_shared<ExportedMaterial>(*pipeline.materials.AllMaterials().at(brickId));
    changed->Parameters.diffuseColorG = 0.5f;
    pipeline.materials.Add(brickId, changed);
    pipeline.sendDifference();
    // A changed light is removed and added again, so one removal together with one light means
    // that only one of the three lamps was affected.
    ASSERT_EQ(1u, world().named("RemoveLight").size()) << testing::PrintToString(world().calls);
    ASSERT_EQ(1u, world().lights.size());
    // The new green value identifies the light as the plain lamp, which follows the brick.
    EXPECT_EQ(0.5f, world().lights[0].lightParams.green);
}

TEST_F(HouseExport, APlacementThatIsNotFiniteIsSkippedAndReportedInTheResult)
{
    // Elements 12 to 14 of the array are the translation, so element 13 makes the y position
    // infinite while the group's face stays good.
    Eval(R"(
      g = Sketchup.active_model.entities.add_group
      g.entities.add_face([0, 0, 0], [10, 0, 0], [10, 10, 0])
      t = g.transformation.to_a
      t[13] = Float::INFINITY
      g.transformation = Geom::Transformation.new(t)
    )");
    pipeline.parse(model);
    // The view is called directly because the test needs the result object, which carries the
    // errors.
    const auto result =
        pipeline.view.SendNewModel(pipeline.tree.RootInstance(), pipeline.materials.AllMaterials(), true);
    ASSERT_TRUE(result->HasError());
    EXPECT_NE(std::string::npos, result->GetErrors()[0].find("is skipped: its placement is not a finite matrix."));
    // The top level, the door and the roof. The skipped group has a face of its own, so it would
    // have been the fourth model.
    EXPECT_EQ(3u, world().models.size()) << "everything else still arrives";
}

TEST_F(HouseExport, ATextureTheHostDoesNotWriteLeavesItsMaterialWithoutAFile)
{
    // The patched write reports success but creates nothing, so its return value alone cannot
    // reveal the missing image.
    Eval("class Sketchup::Texture; alias_method :real_write, :write; def write(*) = true; end");
    ExportPipeline silent((vistrel::testing::runRoot() / "silent-textures").string());
    silent.parse(model);
    // Textures are written during parse, so the real method can come back before the send. It has
    // to come back, because the patched class would otherwise serve the later tests in this
    // process.
    Eval("class Sketchup::Texture; alias_method :write, :real_write; end");
    silent.sendWhole();
    EXPECT_TRUE(silent.logger.contains("The host wrote no image for texture '/textures/brick.png'"));
    EXPECT_TRUE(silent.application.world.materials.at(1).texParams.DiffuseTexture.File.empty());
}

TEST_F(HouseExport, ALightWhoseAxesCollapseGetsAFiniteOrientation)
{
    ExportedPointLight light;
    const ExportId material;
    // The path below holds this id by reference, so it must be a named object that outlives the
    // path, not a temporary.
    WorldExport::EvaluatedEntityPath flat{glm::dmat4(1.0), std::cref(material), 0};
    // The x axis becomes a zero vector. Dividing it by its length would be 0 / 0, which gives NaN
    // in the rotation.
    flat.Transformation[0] = glm::dvec4(0.0);
    const auto params = pipeline.view.AdjustLight(light, flat);
    for (float value : params.rotation) {
        EXPECT_TRUE(std::isfinite(value));
    }
}

TEST_F(HouseExport, LiveUpdatesSwitchedOnDuringASendWaitForItsEnd)
{
    pipeline.sendWhole();
    pipeline.liveUpdates.SetAreLiveUpdatesRequested(false);
    // With live updates off this leaves a difference waiting, although nothing has changed since
    // the first send. The clear that follows leaves an empty recorder.
    pipeline.sendDifference();
    world().clear();
    // A world interface that switches live updates on while the send is under way.
    class Switching final : public RendererApi::IVistrelWorldApi {
    public:
        explicit Switching(WorldTransfer::LiveUpdatesState& state)
            : m_state(state)
        {
        }
        // Switching on here falls in the middle of a send. If the waiting difference went out at
        // once, its calls would run inside the unfinished one.
        void BeginUpdateWorld() override { m_state.SetAreLiveUpdatesRequested(true); }
        void EndUpdateWorld() override {}
        void UpdateWorld() override {}
        void ClearWorld() override {}
        void CreateModelFromAssetFile(const CreateModelFromAssetFileData&) override {}
        void CreateModelFromGeometry(const CreateModelFromGeometryData&) override {}
        void RemoveModel(const RemoveModelData&) override {}
        void AddModelInstance(const AddModelInstanceData&) override {}
        void RemoveModelInstance(const RemoveModelInstanceData&) override {}
        void AddMaterial(const AddMaterialData&) override {}
        void RemoveMaterial(const RemoveMaterialData&) override {}
        void AddLight(const AddLightData&) override {}
        void RemoveLight(const RemoveLightData&) override {}
        void WaitForNumFramesRendered(const unsigned long long&) override {}

    private:
        WorldTransfer::LiveUpdatesState& m_state;
    } switching(pipeline.liveUpdates);
    // This send goes to the switching interface, so whatever the pipeline's recorder sees
    // afterwards can only be the difference that was waiting.
    pipeline.view.Export(pipeline.tree.RootInstance(), pipeline.materials.AllMaterials(), switching);
    EXPECT_EQ((std::vector<std::string>{"BeginUpdateWorld", "UpdateWorld", "EndUpdateWorld"}), world().calls)
        << "the held-back difference went out once the send had ended, with nothing left to change";
}

namespace {

// Profile files as written, or a refusal of every write.
class ProfileFiles final : public FileSystem::IFileSystemProvider {
public:
    std::vector<char> ReadAllBytes(const std::string&) override { return {}; }
    void WriteAllBytes(const std::string& path, const std::vector<char>& bytes) override
    {
        if (refuse) {
            // The exception stands for a failing disk. Since it is thrown before the line below, a
            // refused write leaves nothing in `written`.
            throw std::runtime_error("disk full");
        }
        written.emplace_back(path, bytes);
    }
    // The answer is no even after a write, so a second write that does not happen cannot be
    // explained by the file being found on disk.
    bool Exists(const std::string&) override { return false; }
    void Delete(const std::string&) override {}
    bool DirectoryExists(const std::string&) override { return true; }
    void CreateDirectory(const std::string&) override {}
    void DeleteDirectory(const std::string&, bool) override {}

    bool refuse = false;
    std::vector<std::pair<std::string, std::vector<char>>> written;
};

} // namespace

TEST_F(HouseExport, AnIesLightSendsItsProfileAsAFileOfTheProfileCacheWrittenOnce)
{
    auto logger = std::make_shared<RecordingLogger>();
    auto files = std::make_shared<ProfileFiles>();
    IO::IesLightCache profiles(logger, files);
    // The view gets a bare pointer to the cache, which is declared earlier and therefore destroyed
    // later than the view.
    WorldTransfer::VistrelView view{pipeline.instance, pipeline.liveUpdates, pipeline.logger, &profiles};
    const std::vector<char> bytes{'I', 'E', 'S', 'N', 'A', '9', '1'};
    ExportedIesLight street;
    street.OriginalIesFile = "C:\\profiles\\street.ies";
    street.IesData = std::make_shared<const std::vector<char>>(bytes);
    const ExportId material;
    const WorldExport::EvaluatedEntityPath here{glm::dmat4(1.0), std::cref(material), 0};

    // The expected path comes from the cache's own function, computed from the bytes and the
    // original name, so the test does not fix how the name is formed.
    const std::string expected = IO::IesLightCache::GetIesTempFilePath(bytes, street.OriginalIesFile);
    EXPECT_EQ(expected, view.AdjustLight(street, here).lightProfilePath);
    EXPECT_EQ(expected, view.AdjustLight(street, here).lightProfilePath) << "the same profile, the same file";
    ASSERT_EQ(1u, files->written.size()) << "written once";
    EXPECT_EQ(expected, files->written[0].first);
    EXPECT_EQ(bytes, files->written[0].second);

    // A profile that cannot be written is logged and its path sent all the same.
    ExportedIesLight other = street;
    // The copy gets a new block of bytes, while `street` keeps its own. They have to differ: the
    // first profile is already written, so sending it again would not reach the refusing write.
    other.IesData = std::make_shared<const std::vector<char>>(std::vector<char>{'o', 't', 'h', 'e', 'r'});
    files->refuse = true;
    EXPECT_EQ(IO::IesLightCache::GetIesTempFilePath(*other.IesData, street.OriginalIesFile),
              view.AdjustLight(other, here).lightProfilePath);
    EXPECT_TRUE(logger->contains("Exception on writing ies file to '")) << testing::PrintToString(logger->lines);

    // Without the profile's bytes the light names the file it was made from.
    ExportedIesLight bare;
    // IesData is left unset here, so there is nothing to write and the original path is passed on
    // unchanged.
    bare.OriginalIesFile = "/profiles/bare.ies";
    EXPECT_EQ("/profiles/bare.ies", view.AdjustLight(bare, here).lightProfilePath);
}

// Faces in a row with the same front and back materials make one range of their model's indices
// (the renderer keeps one collector per range); a face of another material starts a new one, and
// the same material after it another again.
TEST_F(HouseExport, ARunOfFacesWithTheSameMaterialsIsOneRangeOfItsModel)
{
    Eval(R"(
      m = Sketchup.new_model('Strips', '')
      red = m.materials.add('Red')
      blue = m.materials.add('Blue')
      [red, red, blue, red, red].each_with_index do |material, i|
        m.entities.add_face([i * 10, 0, 0], [i * 10 + 10, 0, 0], [i * 10 + 10, 10, 0], [i * 10, 10, 0]).material = material
      end
      m.entities.to_a.grep(Sketchup::Face).last.back_material = blue
    )");
    // The script has made a new model, so the active one is asked for again; the fixture's `model`
    // was fetched when the house was active.
    pipeline.parse(host.ActiveModel());
    pipeline.sendWhole();
    ASSERT_EQ(1u, world().models.size());
    const auto& params = world().models[0].modelDataParams;
    ASSERT_EQ(5u * 6u, params.indexBuffer.size());
    std::vector<std::array<std::int64_t, 4>> ranges;
    for (const auto& range : params.materialIndexBuffer) {
        ranges.push_back({range.startIndex, range.numIndices, range.frontFaceMaterialID, range.backFaceMaterialID});
    }
    // The numbers are read from the result instead of being written down, so the test depends on
    // which ranges share a material and not on the numbering.
    const std::int64_t red = ranges.at(0)[2];
    const std::int64_t blue = ranges.at(1)[2];
    const std::int64_t none = ranges.at(0)[3];
    // Without this check, equal numbers for red and blue would make the expected list below say
    // nothing about where the material changes.
    EXPECT_NE(red, blue);
    // Each face has 6 indices, so the first two red faces form one range of 12. The last two are
    // also both red in front, but the fifth has a blue back, which splits them at index 24.
    const std::vector<std::array<std::int64_t, 4>> expected{
        {0, 12, red, none}, {12, 6, blue, none}, {18, 6, red, none}, {24, 6, red, blue}};
    EXPECT_EQ(expected, ranges);
}
