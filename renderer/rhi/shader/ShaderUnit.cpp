/*
 * Loads the files of one shader variant, identifies the variant by a hash and remains a usable
 * object when loading fails. The constructor builds one ShaderSourceDynamic per file in order, so
 * m_sources[i] belongs to m_files[i], and numbers the source files across the unit so that
 * lookupSourceStringById can turn such a number back into a name. Reflection results are added
 * later and ordered by finalizeShaderReflection; setValid drops them when the unit turns invalid.
 * setError and setErrorRaw report to the error state, or to the log without one.
 */
#include "rhi/shader/ShaderUnit.h"

#include "foundation/Log.h"
#include "foundation/text/StringUtils.h"
#include "rhi/HashCombine.h"

#include <algorithm>
#include <functional>

namespace vistrel::renderer::rhi::shader {

namespace detail {

// The result depends on the order of the files and on the order in which the parts are combined,
// so a change to either gives every variant a new hash.
uint64_t hashShaderKey(const ShaderFileList& files, std::string_view code, uint32_t typeMask,
                       const glm::ivec3& groupSize)
{
    const std::hash<std::string_view> textHash;
    uint64_t hash = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        const ShaderProgramFileIdentifier& file = files[i];
        const uint64_t pathHash = std::filesystem::hash_value(util::foldCase(file.path));
        if (i == 0) {
            hash = pathHash;
            hash = hashCombine(hash, static_cast<uint64_t>(file.type));
        } else {
            hash = hashCombine(hash, static_cast<uint64_t>(file.type));
            hash = hashCombine(hash, pathHash);
        }
        hash = hashCombine(hash, textHash(file.entryPoint));
    }
    hash = hashCombine(hash, typeMask);
    hash = hashCombine(hash, textHash(code));
    for (int axis = 0; axis < 3; ++axis) {
        // Widening through int64_t extends the sign, so an unset axis of -1 enters as a value with
        // all 64 bits set.
        hash = hashCombine(hash, static_cast<uint64_t>(static_cast<int64_t>(groupSize[axis])));
    }
    return hash;
}

} // namespace detail

ShaderUnit::ShaderUnit(const ShaderFileList& files, const UberParams& params, const glm::ivec3& groupSize,
                       uint32_t typeMask, RendererErrorState* errorState, ShaderLoadFlags loadFlags)
    : m_files(files)
    , m_uberParams(params)
    , m_groupSize(groupSize)
    , m_hash(CalculateHash(files, params, typeMask, groupSize))
    , m_errorState(errorState)
{
    const GraphicsApiMode mode = errorState != nullptr ? errorState->getGraphicsApiMode() : GraphicsApiMode::NONE;
    const bool namedLines = loadFlags.isSet(ShaderLoadFlagsBits::eFileNamesInLineDirectives);
    // Each source starts where the previous one ended: files with 3, 2 and 4 source files get the
    // bases 0, 3 and 5. With named lines no bases are stored and each source is given 0.
    uint64_t nextSourceNumber = 0;
    for (const ShaderProgramFileIdentifier& file : m_files) {
        try {
            m_sources.push_back(std::make_unique<ShaderSourceDynamic>(file, params, typeMask, nextSourceNumber,
                                                                      groupSize, loadFlags, mode));
            if (!namedLines) {
                m_baseIds.push_back(nextSourceNumber);
                nextSourceNumber += m_sources.back()->getSourceFileCount();
            }
            m_valid = true;
        } catch (const std::exception& exception) {
            PLOG_ERROR << "Shader loading failed: " << exception.what();
            // Loading stops at the first failure, so m_sources can be shorter than m_files
            // afterwards.
            setValid(false);
            return;
        }
    }
    // Binary sources hold no stage text and must be accepted separately. An empty file list also
    // ends here, since any_of is false for an empty range.
    const bool holdsStage = std::any_of(m_sources.begin(), m_sources.end(),
                                        [](const auto& source) { return source->hasAnyType() || source->isBinary(); });
    if (!holdsStage) {
        PLOG_ERROR << "Shader loading failed: No shader type in buffer.";
        setValid(false);
    }
}

ShaderUnit::~ShaderUnit() = default;

uint64_t ShaderUnit::CalculateHash(const ShaderFileList& files, const UberParams& params, uint32_t typeMask,
                                   const glm::ivec3& groupSize)
{
    return detail::hashShaderKey(files, params.getPreprocessorCode(), typeMask, groupSize);
}

void ShaderUnit::setValid(bool valid)
{
    // Only a change of state has effects, so repeated calls do not log the error again.
    if (valid == m_valid) {
        return;
    }
    m_valid = valid;
    if (valid) {
        return;
    }
    if (m_errorState != nullptr) {
        m_errorState->logLastError();
    }
    // The sources stay, so getShaderCode can still return the stage texts of an invalid unit.
    m_uniformSets.clear();
    m_inputs = ShaderInterfaceSpecification();
    m_outputs = ShaderInterfaceSpecification();
    m_fixedGroupSize.reset();
}

bool ShaderUnit::hasShaderType(Type type) const
{
    if (!m_valid || m_files.empty()) {
        return false;
    }
    for (size_t i = 0; i < m_sources.size(); ++i) {
        // A binary source is matched by the type declared for the file at the same index.
        if (m_sources[i]->hasType(type) || (m_sources[i]->isBinary() && m_files[i].type == type)) {
            return true;
        }
    }
    return false;
}

std::string ShaderUnit::getShaderCode(Type type) const
{
    for (const auto& source : m_sources) {
        if (source->hasType(type)) {
            return source->getBufferByType(type);
        }
    }
    return std::string();
}

std::string ShaderUnit::lookupSourceStringById(size_t id) const
{
    if (m_sources.empty()) {
        return std::to_string(id);
    }
    // Without stored bases the id goes unchanged to the first source.
    if (m_baseIds.empty()) {
        return m_sources.front()->getSourceName(id);
    }
    // The owner is the source before the first base above id, or the last source if there is no
    // such base. With bases 0, 3 and 5, id 4 stops at base 5, picks source 1 and asks it for local
    // number 4 - 3 = 1; id 7 falls to source 2 with local number 2.
    size_t owner = m_baseIds.size() - 1;
    for (size_t i = 0; i < m_baseIds.size(); ++i) {
        if (m_baseIds[i] > id) {
            owner = i == 0 ? 0 : i - 1;
            break;
        }
    }
    return m_sources[owner]->getSourceName(id - m_baseIds[owner]);
}

// Variables are kept as they are added; call finalizeShaderReflection once all inputs and outputs
// are in.
void ShaderUnit::addShaderInput(UniformType type, const std::string& name, uint32_t location, uint64_t count)
{
    m_inputs.addVariable(InterfaceVariable{name, location, type, count});
}

void ShaderUnit::addShaderOutput(UniformType type, const std::string& name, uint32_t location, uint64_t count)
{
    m_outputs.addVariable(InterfaceVariable{name, location, type, count});
}

void ShaderUnit::finalizeShaderReflection()
{
    m_outputs.sort();
    m_inputs.sort();
}

Uniform* ShaderUnit::lookupUniform(std::string_view name)
{
    for (const auto& set : m_uniformSets) {
        if (Uniform* uniform = set->lookupUniform(name)) {
            return uniform;
        }
    }
    return nullptr;
}

const Uniform* ShaderUnit::lookupUniform(std::string_view name) const
{
    for (const auto& set : m_uniformSets) {
        // A const unique_ptr still gives access to a mutable object, so as_const is needed to
        // select the const overload.
        if (const Uniform* uniform = std::as_const(*set).lookupUniform(name)) {
            return uniform;
        }
    }
    return nullptr;
}

void ShaderUnit::setError(RendererErrorState::ErrorStateType type, std::string_view message) const
{
    // The first file names the unit; with an empty list the message begins "Shader '': ".
    const std::string fileName =
        m_files.empty() ? std::string() : util::convertToUtf8String(m_files.front().path.filename());
    setErrorRaw(type, "Shader '" + fileName + "': " + std::string(message));
}

void ShaderUnit::setErrorRaw(RendererErrorState::ErrorStateType type, std::string_view text) const
{
    if (m_errorState == nullptr) {
        PLOG_ERROR << text;
        return;
    }
    m_errorState->setLastError(type, std::string(text));
}

} // namespace vistrel::renderer::rhi::shader
