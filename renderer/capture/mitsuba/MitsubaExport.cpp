/*
 * Builds a Mitsuba scene description as an XML tree in memory and writes it out as one file.
 * exportCurrentScene() runs the steps in a fixed order: names and folder first, then the document
 * with its scene element, then camera, lights and models, and the file last. The steps share the
 * document and find the scene element again through sceneOf(). Small writer methods create the
 * typed elements, and a node belongs to its parent once linked. Numbers take one of two text
 * forms, fixed decimals or the shorter stream form.
 */
#include "capture/mitsuba/MitsubaExport.h"

#include "control/spectator/ISpectator.h"
#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/filesystem/FileUtils.h"
#include "foundation/math/XForm.h"
#include "world/time/TimeOfDay.h"

#include <tinyxml.h>

#include <cstdio>
#include <sstream>

namespace vistrel::renderer::capture {

namespace {

std::string joinStream(const glm::vec3& v)
{
    return MitsubaExport::streamFormat(v.x) + "," + MitsubaExport::streamFormat(v.y) + ","
           + MitsubaExport::streamFormat(v.z);
}

// Uses the fixed form, so a component below half a millionth is written as zero.
void setXyz(TiXmlElement* element, const glm::vec3& value)
{
    element->SetAttribute("x", MitsubaExport::fixedFormat(value.x));
    element->SetAttribute("y", MitsubaExport::fixedFormat(value.y));
    element->SetAttribute("z", MitsubaExport::fixedFormat(value.z));
}

// The document frees the element through its parent; the returned pointer is for adding to it and
// must not be deleted.
TiXmlElement* valueElement(TiXmlElement* parent, const char* tag, const char* name, const std::string& value)
{
    auto* element = new TiXmlElement(tag);
    element->SetAttribute("name", name);
    element->SetAttribute("value", value);
    return MitsubaExport::append(parent, element);
}

// The usual join: a separator unless the folder is empty or ends in one.
std::filesystem::path joined(const std::filesystem::path& folder, const std::string& file)
{
    return folder / std::filesystem::path(file);
}

} // namespace

MitsubaExport::MitsubaExport(const world::MaterialDataManagerBase& materials, const world::ISpectator& spectator,
                             FilesystemBase& filesystem, const world::LightManagerBase* lights,
                             const CubemapManager* cubemaps, const CVarRegistry& cvars)
    : m_materials(materials)
    , m_spectator(spectator)
    , m_filesystem(filesystem)
    , m_lights(lights)
    , m_cubemaps(cubemaps)
    , m_cvars(cvars)
{
}

MitsubaExport::~MitsubaExport() = default;

std::string MitsubaExport::exportCurrentScene(const std::filesystem::path& target,
                                              const std::vector<std::shared_ptr<world::ModelEntity>>& models,
                                              glm::uvec2 resolution, const world::TimeOfDay& time,
                                              const std::shared_ptr<rhi::Texture2D>& sunOcclusion,
                                              rhi::RenderExecutor& executor, const ExportConfig& config)
{
    // Has to come first: startExport() creates the folder chosen here, and the scene file's path
    // is built from both names.
    setNames(target);
    // Emptied so that entries from an earlier export, perhaps into another folder, are not reused
    // for this one.
    for (auto& cache : m_textureFileCache) {
        cache.clear();
    }
    std::unique_ptr<TiXmlDocument> document = startExport(time, config);
    exportCameraPosition(*document, resolution, config);
    const glm::vec3 occlusion = getSunOcclusion(sunOcclusion, executor);
    exportLights(*document, time, occlusion, config, executor);
    exportModels(*document, models, config);
    writeExportToFile(*document);
    // The same path as writeExportToFile() uses. It is returned whatever the outcome of the write,
    // which is reported in the log.
    return joined(m_exportDirectory, m_fileBaseName + ".xml").string();
}

// For "out/room.xml" the folder is "out" and the base name "room"; a bare "room.xml" goes to the
// default folder. The target's extension is dropped, since the scene file gets ".xml" anyway:
// "room.v2.xml" keeps "room.v2".
void MitsubaExport::setNames(const std::filesystem::path& target)
{
    if (target.empty()) {
        m_exportDirectory = DEFAULT_DIRECTORY;
        m_fileBaseName = DEFAULT_BASE_NAME;
        return;
    }
    m_fileBaseName = target.stem().string();
    m_exportDirectory = target.has_parent_path() ? target.parent_path() : std::filesystem::path(DEFAULT_DIRECTORY);
}

// Returns a document that already holds the scene element, which the later steps rely on when they
// call sceneOf().
std::unique_ptr<TiXmlDocument> MitsubaExport::startExport(const world::TimeOfDay& time, const ExportConfig& config)
{
    // One level only: a missing parent is the caller's error.
    std::filesystem::create_directory(m_exportDirectory);

    auto document = std::make_unique<TiXmlDocument>();
    document->LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    auto* scene = new TiXmlElement("scene");
    scene->SetAttribute("version", "0.6.0");
    document->LinkEndChild(scene);
    // Records the view in the file itself, in console variable form, so that the same camera and
    // hour can be set again.
    const std::string comment = "Created by Vistrel Mitsuba exporter for camera position 'r_camera "
                                + m_spectator.getCamera().getCameraCVarString() + "' and time of day 'g_hour "
                                + streamFormat(time.getHour()) + "'.";
    scene->LinkEndChild(new TiXmlComment(comment.c_str()));
    TiXmlElement* integrator = append(scene, getMitsubaXMLElementOfType("integrator", "path"));
    addMitsubaIntegerXMLElement(integrator, "maxDepth", config.maxDepth);
    return document;
}

void MitsubaExport::exportCameraPosition(TiXmlDocument& document, glm::uvec2 resolution, const ExportConfig& config)
{
    TiXmlElement* sensor = append(sceneOf(document), getMitsubaXMLElementOfType("sensor", "perspective"));
    addMitsubaFloatXMLElement(sensor, "farClip", m_cvars.r_farClippingDistance.value);
    addMitsubaFloatXMLElement(sensor, "nearClip", 0.05f);
    // The field of view is tied to the image's x axis by the fovAxis entry below, so it is a
    // horizontal angle whatever the resolution's aspect.
    addMitsubaFloatXMLElement(sensor, "fov", m_cvars.r_fov.value);
    addMitsubaStringXMLElement(sensor, "fovAxis", "x");

    // Mitsuba's camera looks down +Z, ours down -Z: half a turn about +Y, as glm turns it in
    // single precision (cos pi = -1, sin pi = -e).
    glm::mat4 toWorld = m_spectator.getSpectatorTransformation().getMat4();
    constexpr float e = 8.742278e-08f;
    // Both columns are copied first, because each new column mixes the two old ones. From an
    // identity matrix the first column becomes (-1, 0, e) and the third (-e, 0, -1). The second
    // and fourth columns are untouched, so the up axis and the camera's position stay.
    const glm::vec4 c0 = toWorld[0];
    const glm::vec4 c2 = toWorld[2];
    toWorld[0] = -c0 + e * c2;
    toWorld[2] = -e * c0 - c2;
    addMitsubaTransformXMLElement(sensor, "toWorld", toWorld);

    TiXmlElement* sampler = append(sensor, getMitsubaXMLElementOfType("sampler", "ldsampler"));
    addMitsubaIntegerXMLElement(sampler, "sampleCount", config.sampleCount);
    TiXmlElement* film = append(sensor, getMitsubaXMLElementOfType("film", "hdrfilm"));
    addMitsubaIntegerXMLElement(film, "height", resolution.y);
    addMitsubaIntegerXMLElement(film, "width", resolution.x);
    append(film, getMitsubaXMLElementOfType("rfilter", "box"));
}

void MitsubaExport::writeExportToFile(TiXmlDocument& document)
{
    const std::string file = joined(m_exportDirectory, m_fileBaseName + ".xml").string();
    // The whole text is produced in memory before the file is touched, and its length is passed
    // along with it.
    TiXmlPrinter printer;
    document.Accept(&printer);
    // Replaced whole: a failed write keeps an earlier export's scene file.
    std::string reason;
    if (!util::filesystem::WriteToFile(file, printer.Size(), printer.CStr(), reason)) {
        PLOG_ERROR << "The Mitsuba scene " << file << " could not be written: " << reason;
    }
}

// ---- XML element writers ---------------------------------------------------------------------

std::string MitsubaExport::fixedFormat(float value)
{
    // Six decimals: 0.05 becomes "0.050000" and 8.7e-08 becomes "0.000000". The largest float
    // needs 39 digits before the point, 48 characters with sign, decimals and terminator, so 64
    // are enough.
    char text[64];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
    return text;
}

std::string MitsubaExport::streamFormat(float value)
{
    std::ostringstream stream;
    // Default stream formatting keeps six significant digits and switches to an exponent for very
    // small or large values: 13.5 stays "13.5" and 8.742278e-08 becomes "8.74228e-08". Tiny matrix
    // entries therefore survive, where fixedFormat() would write zero.
    stream << value;
    return stream.str();
}

void MitsubaExport::addMitsubaIntegerXMLElement(TiXmlElement* parent, const char* name, std::int64_t value)
{
    valueElement(parent, "integer", name, std::to_string(value));
}

void MitsubaExport::addMitsubaFloatXMLElement(TiXmlElement* parent, const char* name, float value)
{
    valueElement(parent, "float", name, fixedFormat(value));
}

void MitsubaExport::addMitsubaStringXMLElement(TiXmlElement* parent, const char* name, const std::string& value)
{
    valueElement(parent, "string", name, value);
}

void MitsubaExport::addMitsubaSpectrumXMLElement(TiXmlElement* parent, const char* name, float value)
{
    valueElement(parent, "spectrum", name, fixedFormat(value));
}

void MitsubaExport::addMitsubaRGBXMLElement(TiXmlElement* parent, const char* name, const Color& color)
{
    // One attribute holds the three channels, separated by commas without spaces, such as
    // "1.000000,0.500000,0.000000".
    valueElement(parent, "rgb", name, fixedFormat(color.r) + "," + fixedFormat(color.g) + "," + fixedFormat(color.b));
}

// Does not go through valueElement(), because the components are separate x, y and z attributes
// instead of one value.
void MitsubaExport::addMitsubaVectorXMLElement(TiXmlElement* parent, const char* name, const glm::vec3& value)
{
    auto* element = new TiXmlElement("vector");
    element->SetAttribute("name", name);
    setXyz(element, value);
    append(parent, element);
}

void MitsubaExport::addMitsubaPointXMLElement(TiXmlElement* parent, const char* name, const glm::vec3& value)
{
    auto* element = new TiXmlElement("point");
    element->SetAttribute("name", name);
    setXyz(element, value);
    append(parent, element);
}

void MitsubaExport::addMitsubaTransformXMLElement(TiXmlElement* parent, const char* name, const glm::mat4& matrix)
{
    auto* transform = new TiXmlElement("transform");
    transform->SetAttribute("name", name);
    std::string value;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // glm indexes the column first, while the text is written row by row, hence the
            // swapped indices. A pure shift by 5 along x starts "1 0 0 5 ", with the shift as the
            // fourth number; swapping the loops would write the transpose.
            value += streamFormat(matrix[column][row]) + " ";
        }
    }
    auto* element = new TiXmlElement("matrix");
    element->SetAttribute("value", value);
    transform->LinkEndChild(element);
    append(parent, transform);
}

void MitsubaExport::addMitsubaTransformXMLElement(TiXmlElement* parent, const char* name, const glm::vec3& origin,
                                                  const glm::vec3& target, const std::optional<glm::vec3>& up,
                                                  const std::optional<glm::vec3>& scale)
{
    auto* transform = new TiXmlElement("transform");
    transform->SetAttribute("name", name);
    if (scale) {
        // Mitsuba applies the children of a transform in the order they appear, so the scale has
        // to be linked before the lookat: it then acts in the object's own space and leaves the
        // origin where it was given.
        auto* element = new TiXmlElement("scale");
        setXyz(element, *scale);
        transform->LinkEndChild(element);
    }
    auto* lookat = new TiXmlElement("lookat");
    lookat->SetAttribute("origin", joinStream(origin));
    lookat->SetAttribute("target", joinStream(target));
    // Without an up vector the attribute is left out altogether, not written as zeros.
    if (up) {
        lookat->SetAttribute("up", joinStream(*up));
    }
    transform->LinkEndChild(lookat);
    append(parent, transform);
}

// The new element has no owner yet. The caller has to link it into the tree, usually by wrapping
// the call in append(), or it leaks.
TiXmlElement* MitsubaExport::getMitsubaXMLElementOfType(const char* tag, const char* type)
{
    auto* element = new TiXmlElement(tag);
    element->SetAttribute("type", type);
    return element;
}

TiXmlElement* MitsubaExport::getMitsubaXMLElementOfTypeWithId(const char* tag, const char* type, const std::string& id)
{
    TiXmlElement* element = getMitsubaXMLElementOfType(tag, type);
    element->SetAttribute("id", id);
    return element;
}

TiXmlElement* MitsubaExport::getNamedMitsubaXMLElementOfType(const char* tag, const char* type, const char* name)
{
    TiXmlElement* element = getMitsubaXMLElementOfType(tag, type);
    element->SetAttribute("name", name);
    return element;
}

// Handing back the child lets a call create, link and keep an element in one expression, as the
// sensor and film are built.
TiXmlElement* MitsubaExport::append(TiXmlElement* parent, TiXmlElement* child)
{
    parent->LinkEndChild(child);
    return child;
}

// Looks among the document's direct children and passes over the XML declaration. The result is
// null for a document without a scene element, so startExport() has to have run.
TiXmlElement* MitsubaExport::sceneOf(TiXmlDocument& document)
{
    return document.FirstChildElement("scene");
}

} // namespace vistrel::renderer::capture
