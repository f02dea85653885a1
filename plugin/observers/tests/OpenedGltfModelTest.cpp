// A glTF model of one's own opened in the stand-in host (the host tests' lit room: glass panes, a
// bulb, a metal plate, a point and a spot light): the plug-in's own readers take the material
// records and light components the host made of it, and the material parser sends the renderer
// its glass see-through, its bulb emissive and its plate metal.
#include "ExportPipeline.h"
#include "RubyTestSupport.h"

#include "attributes/SketchupMaterialAttributeSerializer.h"
#include "lights/SketchupLightAttributesSerializer.h"
#include "lights/SketchupPointLight.h"
#include "lights/SketchupSpotLight.h"
#include "records/ExportedMaterial.h"
#include "rubyimpl/ComponentDefinition.h"
#include "rubyimpl/Material.h"
#include "rubyimpl/Wrap.h"

#include <TestEnvironment.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace Vistrel;
using namespace Vistrel::Sketchup::Plugin::Export;
using Sketchup::Testing::Eval;
namespace RubyImpl = Vistrel::Sketchup::SketchupApi::RubyImpl;

// The room is opened once for the suite and the tests only read from it, while gtest builds new
// readers and empty logs for each test.
class OpenedGltfModel : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const std::string file = (vistrel::testing::runRoot() / "OpenedGltfModel" / "room.glb").string();
        // The fixture script is found from the source file of Sketchup.open_file, so that method
        // has to be written in Ruby. The folder is made before write_glb writes into it. The path
        // is pasted into single-quoted Ruby strings and must not contain a single quote.
        Eval("require File.join(File.dirname(Sketchup.method(:open_file).source_location[0]), 'tests', "
             "'gltf_fixtures')\n"
             "FileUtils.mkdir_p(File.dirname('"
             + file
             + "'))\n"
               "Sketchup.open_file(GltfFixtures.lit_room.write_glb('"
             + file + "'))");
    }

    // Looks the name up in whichever model is active, so the opened room has to stay active during
    // the suite.
    std::shared_ptr<Sketchup::SketchupApi::IMaterial> material(const std::string& name)
    {
        return RubyImpl::Wrap<RubyImpl::Material, Sketchup::SketchupApi::IMaterial>(
            Eval("Sketchup.active_model.materials['" + name + "']"));
    }

    std::shared_ptr<SketchupLight> light(const std::string& name)
    {
        const auto definition =
            RubyImpl::Wrap<RubyImpl::ComponentDefinition, Sketchup::SketchupApi::IComponentDefinition>(
                Eval("Sketchup.active_model.definitions['" + name + "']"));
        return lights.ReadFrom(*definition);
    }

    ExportTesting::ExportPipeline pipeline{(vistrel::testing::runRoot() / "OpenedGltfModel" / "textures").string()};
    ExportTesting::RecordingLogger logger;
    SketchupMaterialAttributeSerializer records{logger};
    std::ostringstream lightReport;
    SketchupLightAttributesSerializer lights{lightReport};
    // Members are built in declaration order, so the parser comes last: it is given the pipeline's
    // parts, the records reader and the logger.
    SketchupMaterialParser parser{pipeline.alphaMasks,   pipeline.files, pipeline.ids, pipeline.textureParser, records,
                                  pipeline.textureCache, logger};
};

TEST_F(OpenedGltfModel, ThePluginSendsTheFilesGlassEmissionAndMetalToTheRenderer)
{
    struct Case {
        const char* material;
        float opacity;
        float roughness;
        float metallic;
        float refraction;
        float emissiveStrength;
    };
    // Only the clear glass departs from 1.5, which is glTF's default index of refraction, and only
    // the bulb has an emissive strength above zero.
    const Case cases[] = {
        {"Clear glass", 0.1f, 0.02f, 0.0f, 1.52f, 0.0f}, {"Blended glass", 0.2f, 0.05f, 0.0f, 1.5f, 0.0f},
        {"Bulb", 1.0f, 1.0f, 1.0f, 1.5f, 20000.0f},      {"Plate", 1.0f, 1.0f, 1.0f, 1.5f, 0.0f},
        {"Parquet", 1.0f, 0.6f, 0.0f, 1.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material);
        const auto host = material(c.material);
        // Checked first, so that a missing record ends the test here instead of showing up as
        // several wrong numbers below.
        ASSERT_TRUE(records.ReadFrom(*host)) << "the host keeps a record the plug-in reads";
        const RendererApi::MaterialParameter p = parser.ParseMaterial(*host, false)->Parameters;
        EXPECT_NEAR(c.opacity, p.opacity, 1e-5);
        EXPECT_NEAR(c.roughness, p.roughness, 1e-5);
        EXPECT_NEAR(c.metallic, p.metallic, 1e-5);
        EXPECT_NEAR(c.refraction, p.refraction, 1e-5);
        // Near 20000 neighbouring float values lie about 0.002 apart, so the 1e-5 used above would
        // demand exact equality; 1e-2 leaves about five steps.
        EXPECT_NEAR(c.emissiveStrength, p.emissiveStrength, 1e-2);
    }
    const RendererApi::MaterialParameter bulb = parser.ParseMaterial(*material("Bulb"), false)->Parameters;
    EXPECT_EQ(RendererApi::MaterialType::Generic, bulb.materialType);
    EXPECT_NEAR(1.0f, bulb.emissiveColorR, 1e-5);
    EXPECT_NEAR(188.0f / 255.0f, bulb.emissiveColorG, 1e-5);
    EXPECT_NEAR(0.0f, bulb.emissiveColorB, 1e-5);
    const RendererApi::MaterialParameter glass = parser.ParseMaterial(*material("Clear glass"), false)->Parameters;
    EXPECT_NEAR(0xF3 / 255.0f, glass.tintColorR, 1e-5) << "glass tinted by its colour";
    // The message is evaluated only when the check fails, and then there is a first line to read.
    EXPECT_TRUE(logger.lines.empty()) << logger.lines.front();
}

TEST_F(OpenedGltfModel, ItsLightsAreThePluginsLights)
{
    // The cast gives null both for a missing light and for one of another kind; the report then
    // goes into the failure message.
    const auto point = std::dynamic_pointer_cast<SketchupPointLight>(light("Ceiling light"));
    ASSERT_TRUE(point) << lightReport.str();
    // glTF gives a point light's intensity in candela; over the full sphere of 4 pi steradians,
    // 100 candela make about 1256.6 lumens.
    EXPECT_NEAR(100.0 * 4.0 * M_PI, point->Luminosity, 1e-6);
    const auto spot = std::dynamic_pointer_cast<SketchupSpotLight>(light("Reading spot"));
    ASSERT_TRUE(spot) << lightReport.str();
    EXPECT_NEAR(500.0, spot->Luminosity, 1e-9);
    // glTF measures a cone angle from the axis to the edge, so a full cone of 1.0 radian
    // corresponds to 0.5 in that format.
    EXPECT_NEAR(1.0, spot->BeamAngle, 1e-9) << "the full cone";
    EXPECT_TRUE(lightReport.str().empty()) << lightReport.str();
}
