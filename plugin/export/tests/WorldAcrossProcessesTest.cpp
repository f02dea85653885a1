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
    Both(IVistrelWorldApi& link, IVistrelWorldApi& record)
        : m_link(link)
        , m_record(record)
    {
    }
#define VISTREL_BOTH(name)                                                                                             \
    void name() override                                                                                               \
    {                                                                                                                  \
        m_link.name();                                                                                                 \
        m_record.name();                                                                                               \
    }
#define VISTREL_BOTH_DATA(name, type)                                                                                  \
    void name(const type& data) override                                                                               \
    {                                                                                                                  \
        m_link.name(data);                                                                                             \
        m_record.name(data);                                                                                           \
    }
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

} // namespace

TEST(WorldAcrossProcesses, TheHouseArrivesAtTheApplicationEndCallForCall)
{
    const auto pictures = vistrel::testing::runRoot() / "pictures-across";
    std::filesystem::create_directories(pictures);
    const auto leaves = AlphaPictures::picture(FIF_TARGA, 32, 255, 0);
    std::ofstream(pictures / "leaves.tga", std::ios::binary)
        .write(reinterpret_cast<const char*>(leaves.data()), static_cast<std::streamsize>(leaves.size()));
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
    ExportPipeline pipeline((vistrel::testing::runRoot() / "textures-across").string());
    pipeline.parse(host.ActiveModel());

    std::string channelText = channelOfThisProcess(static_cast<unsigned>(getpid()));
    char* channel = channelText.data();
    NoHandlers plugin;
    const Sketchup::Plugin::HostVersionReader version("21.0.391");
    VistrelLink_CAD glue(channel, &plugin, version);

    ApplicationEndProcess application(channel, "across-report.txt");
    ASSERT_TRUE(application.started());

    RecordingWorld sent;
    Both both(*glue.VistrelWorldApi(), sent);
    pipeline.view.Export(pipeline.tree.RootInstance(), pipeline.materials.AllMaterials(), both);
    glue.WindowManagement()->close();

    const std::optional<int> ended = application.waitForEnd();
    ASSERT_TRUE(ended.has_value()) << "the application end did not finish";
    const int status = *ended;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

    std::vector<std::string> expected = sent.calls;
    expected.push_back("closed");
    EXPECT_EQ(expected, application.reportLines());
    EXPECT_EQ(2u, sent.models.size());
    EXPECT_EQ(3u, sent.instances.size());
    EXPECT_EQ(1u, sent.lights.size());
    const std::vector<std::string> arrived = application.reportLines();
    const auto hedge = std::find_if(arrived.begin(), arrived.end(), [](const std::string& line) {
        return line.rfind("AddMaterial ", 0) == 0 && line.find("leaves") != std::string::npos;
    });
    ASSERT_NE(arrived.end(), hedge) << testing::PrintToString(arrived);
    EXPECT_NE(std::string::npos, hedge->find("leaves.tga from=6")) << "masked by its alpha: " << *hedge;
}
