// The house crosses the link: the plug-in's link end sends it to an application end in its own
// process, which decodes every world task; what arrives is, call for call, what was sent. Its
// hedge's leaves, a TGA picture cut out by its alpha, arrive masked by that alpha.
#include "AlphaPictures.h"
#include "ApplicationEndProcess.h"
#include "ExportPipeline.h"
#include "RubyTestSupport.h"

#include "Include/Shared/Link/IPlugin.h"
#include "link/HostVersionReader.h"
#include "link/VistrelLink_CAD.h"
#include "rubyimpl/Sketchup.h"

#include <TestEnvironment.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace Vistrel;
using namespace Vistrel::ExportTesting;

namespace {

// Sends every world call both to the link and to the recording interface.
class Both final : public RendererApi::IVistrelWorldApi {
public:
    // Both targets are borrowed by reference, so they have to outlive this object. In
    // exportAcrossTheLink it lives only for the block around one Export call.
    Both(IVistrelWorldApi& link, IVistrelWorldApi& record)
        : m_link(link)
        , m_record(record)
    {
    }
// The link is called first and the recorder second. A call that throws on the link is therefore
// not recorded as sent.
#define VISTREL_BOTH(name)                                                                                             \
    void name() override                                                                                               \
    {                                                                                                                  \
        m_link.name();                                                                                                 \
        m_record.name();                                                                                               \
    }
// The type is written without its class, since the record types are members of the base interface
// and are found in class scope. Both targets get the same const reference, so neither can receive
// an altered record.
#define VISTREL_BOTH_DATA(name, type)                                                                                  \
    void name(const type& data) override                                                                               \
    {                                                                                                                  \
        m_link.name(data);                                                                                             \
        m_record.name(data);                                                                                           \
    }
    // A new pure virtual call in the interface needs a line here, or Both stays abstract and no
    // longer compiles. The override in the macros likewise turns a changed signature into a
    // compile error.
    VISTREL_BOTH(BeginUpdateWorld)
    VISTREL_BOTH(EndUpdateWorld)
    VISTREL_BOTH(UpdateWorld)
    VISTREL_BOTH(ClearWorld)
    VISTREL_BOTH_DATA(CreateModelFromAssetFile, CreateModelFromAssetFileData)
    VISTREL_BOTH_DATA(CreateModelFromGeometry, CreateModelFromGeometryData)
    VISTREL_BOTH_DATA(RemoveModel, RemoveModelData)
    VISTREL_BOTH_DATA(AddModelInstance, AddModelInstanceData)
    VISTREL_BOTH_DATA(RemoveModelInstance, RemoveModelInstanceData)
    VISTREL_BOTH_DATA(AddMaterial, AddMaterialData)
    VISTREL_BOTH_DATA(RemoveMaterial, RemoveMaterialData)
    VISTREL_BOTH_DATA(AddLight, AddLightData)
    VISTREL_BOTH_DATA(RemoveLight, RemoveLightData)
    VISTREL_BOTH_DATA(WaitForNumFramesRendered, unsigned long long)
#undef VISTREL_BOTH
#undef VISTREL_BOTH_DATA
private:
    IVistrelWorldApi& m_link;
    IVistrelWorldApi& m_record;
};

// Sends the parsed model through the plug-in's link end (and to `record`, when given) to an
// application end in its own process, closes the link and gives what that end reported.
std::vector<std::string> exportAcrossTheLink(ExportPipeline& pipeline, const std::string& reportName,
                                             RendererApi::IVistrelWorldApi* record = nullptr)
{
    // Both ends are given this same text, which is what brings them together. It is declared
    // before them because locals are destroyed in reverse order, so the pointer from data() stays
    // valid until both are gone.
    std::string channelText = channelOfThisProcess(static_cast<unsigned>(getpid()));
    NoHandlers plugin;
    const Sketchup::Plugin::HostVersionReader version("21.0.391");
    VistrelLink_CAD glue(channelText.data(), &plugin, version);
    ApplicationEndProcess application(channelText.data(), reportName);
    if (!application.started()) {
        // ADD_FAILURE with a return is used because the ASSERT macros only work in functions
        // returning void. The caller gets an empty list, which cannot equal an expected list
        // ending in "closed".
        ADD_FAILURE() << "the application end did not start";
        return {};
    }
    // Both branches send the same tree and materials; only the receiver differs. With a recorder,
    // each call passes through Both, so the recorded order is the order in which the link got
    // them.
    if (record != nullptr) {
        Both both(*glue.VistrelWorldApi(), *record);
        pipeline.view.Export(pipeline.tree.RootInstance(), pipeline.materials.AllMaterials(), both);
    } else {
        pipeline.view.Export(pipeline.tree.RootInstance(), pipeline.materials.AllMaterials(), *glue.VistrelWorldApi());
    }
    // The close goes out before the wait, because the application end reports it: the first test
    // expects "closed" as the last line of the report.
    glue.WindowManagement()->close();
    const std::optional<int> ended = application.waitForEnd();
    // An end without a status, by a signal or with a nonzero exit code all count as failure; the
    // has_value test comes first because the others dereference. The message prints the raw wait
    // status, so on Linux exit code 1 appears as 256, and -1 means there was no status.
    if (!ended.has_value() || !WIFEXITED(*ended) || WEXITSTATUS(*ended) != 0) {
        ADD_FAILURE() << "the application end did not finish well (" << (ended ? *ended : -1) << ")";
        return {};
    }
    return application.reportLines();
}

} // namespace

TEST(WorldAcrossProcesses, TheHouseArrivesAtTheApplicationEndCallForCall)
{
    const auto pictures = vistrel::testing::runRoot() / "pictures-across";
    std::filesystem::create_directories(pictures);
    const auto leaves = AlphaPictures::picture(FIF_TARGA, 32, 255, 0);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the host is told to use it as a texture.
    std::ofstream(pictures / "leaves.tga", std::ios::binary)
        .write(reinterpret_cast<const char*>(leaves.data()), static_cast<std::streamsize>(leaves.size()));
    // The raw string below cannot take in a C++ value, so the path is handed over in a Ruby global
    // first.
    Sketchup::Testing::Eval("$leaves_picture = '" + (pictures / "leaves.tga").string() + "'");
    Sketchup::Testing::Eval(R"(
      m = Sketchup.new_model('Across', '')
      hedge = m.materials.add('Hedge')
      hedge.texture = $leaves_picture
      m.entities.add_face([0, 200, 0], [100, 200, 0], [100, 200, 50], [0, 200, 50]).material = hedge
      red = m.materials.add('Red plastic')
      red.color = Sketchup::Color.new(255, 0, 0)
      red.texture = ['/textures/red.png', 10.0, 10.0]
      m.entities.add_face([0, 0, 0], [100, 0, 0], [100, 100, 0], [0, 100, 0]).material = red
      door = m.definitions.add('Door')
      door.entities.add_face([0, 0, 0], [40, 0, 0], [40, 0, 80], [0, 0, 80])
      m.entities.add_instance(door, Geom::Transformation.new([20, 0, 0]))
      m.entities.add_instance(door, Geom::Transformation.new([60, 0, 0]))
      lamp = m.definitions.add('Lamp')
      lamp.set_attribute('Vistrel.Light', 'Intensity', '500')
      m.entities.add_instance(lamp, Geom::Transformation.new([50, 50, 90]))
    )");
    Sketchup::SketchupApi::RubyImpl::Sketchup host;
    // The texture folder has a name of its own, so files written here do not mix with those of the
    // other pipelines in these tests.
    ExportPipeline pipeline((vistrel::testing::runRoot() / "textures-across").string());
    pipeline.parse(host.ActiveModel());

    RecordingWorld sent;
    const std::vector<std::string> arrived = exportAcrossTheLink(pipeline, "across-report.txt", &sent);
    std::vector<std::string> expected = sent.calls;
    // Closing the link is not a world call and never reaches the recorder, so its line is added by
    // hand before the lists are compared.
    expected.push_back("closed");
    EXPECT_EQ(expected, arrived);
    // These counts keep the comparison from passing on two nearly empty lists. The models are the
    // top level and the one door definition; the instances are the top level and two doors. The
    // lamp has no faces and counts only as a light.
    EXPECT_EQ(2u, sent.models.size());
    EXPECT_EQ(3u, sent.instances.size());
    EXPECT_EQ(1u, sent.lights.size());
    // The search runs over what arrived, not over what was sent. rfind with position 0 tests for a
    // prefix only, without looking further along the line.
    const auto hedge = std::find_if(arrived.begin(), arrived.end(), [](const std::string& line) {
        return line.rfind("AddMaterial ", 0) == 0 && line.find("leaves") != std::string::npos;
    });
    ASSERT_NE(arrived.end(), hedge) << testing::PrintToString(arrived);
    // describe writes the mask's file directly before " from=", so this text is found only if the
    // mask, and not just the diffuse texture, is leaves.tga and its source is 6.
    EXPECT_NE(std::string::npos, hedge->find("leaves.tga from=6")) << "masked by its alpha: " << *hedge;
}

// A model of more triangles than the host once held (300,000), opened from its file as a person
// opens it, reaches the application end whole: as many triangles as the file holds, every tile
// one model placed once.
TEST(WorldAcrossProcesses, AModelOfThreeHundredThousandTrianglesOpenedFromItsFileArrivesWhole)
{
    const auto file = vistrel::testing::runRoot() / "floor-across.glb";
    const auto fixture = vistrel::testing::sourceDir() / "plugin" / "host" / "tests" / "triangle_model.rb";
    // The write call's result is kept in a global, so that the next check can compare the number
    // written with the number the opened model holds.
    Sketchup::Testing::Eval("require '" + fixture.string() + "'\n$floor_triangles = TriangleModel.write(300_800, '"
                            + file.string() + "')\nSketchup.open_file('" + file.string() + "')");
    ASSERT_EQ(300'800, Sketchup::Testing::EvalLong("$floor_triangles"));
    // Counting the faces after opening shows that the host read the whole file. Without this check
    // a loss in the host would look like a loss on the link.
    ASSERT_EQ(300'800, Sketchup::Testing::EvalLong(
                           "Sketchup.active_model.definitions.sum { |d| d.entities.grep(Sketchup::Face).length }"));
    Sketchup::SketchupApi::RubyImpl::Sketchup host;
    ExportPipeline pipeline((vistrel::testing::runRoot() / "textures-floor").string());
    pipeline.parse(host.ActiveModel());

    std::size_t indices = 0;
    std::size_t models = 0;
    std::size_t instances = 0;
    // No recorder is passed, so the totals come from the report alone. The returned vector lives
    // until the loop ends.
    for (const std::string& line : exportAcrossTheLink(pipeline, "floor-report.txt")) {
        if (line.rfind("CreateModelFromGeometry ", 0) == 0) {
            const std::size_t at = line.find(" i=");
            ASSERT_NE(std::string::npos, at) << line;
            // The length follows the three characters of " i=", and stoul stops at the '#' before
            // the hash. With 300,800 / 376 = 800 triangles per tile, a line holds " i=2400#" and
            // adds 2400.
            indices += std::stoul(line.substr(at + 3));
            ++models;
        } else if (line.rfind("AddModelInstance ", 0) == 0) {
            ++instances;
        }
    }
    // Three indices for each triangle give 902,400 in all. A tile lost or sent twice would change
    // this sum or one of the two counts below.
    EXPECT_EQ(3u * 300'800u, indices);
    EXPECT_EQ(376u, models);
    EXPECT_EQ(376u, instances);
}
