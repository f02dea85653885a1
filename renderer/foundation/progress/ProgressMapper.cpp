/*
 * Scales the progress of consecutive steps into the range of one parent report. The Step objects
 * hold the arithmetic and the parent pointer, so the parent must outlive the mapper.
 */
#include "foundation/progress/ProgressMapper.h"

namespace vistrel {

ProgressMapper::ProgressMapper(IProgressReport* parent, int steps)
    : m_parent(parent)
{
    // A negative count becomes 0; such a mapper sends no initial 0, but its destructor still
    // reports 1.
    const std::size_t count = steps > 0 ? static_cast<std::size_t>(steps) : 0;
    m_steps.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        m_steps.emplace_back(parent, i, count);
    }
    if (!m_steps.empty()) {
        m_steps.front().reportProgress(0.0f);
    }
}

ProgressMapper::~ProgressMapper()
{
    if (m_parent != nullptr) {
        m_parent->reportProgress(1.0f);
    }
}

IProgressReport* ProgressMapper::getStep(std::size_t index)
{
    if (index >= m_steps.size()) {
        return &GetNullListener();
    }
    // The pointer stays good because m_steps does not grow after the constructor.
    return &m_steps[index];
}

ProgressMapper::NullListener& ProgressMapper::GetNullListener() noexcept
{
    static NullListener listener;
    return listener;
}

void ProgressMapper::Step::reportProgress(float progress)
{
    if (m_parent != nullptr) {
        // Step 1 of 4 at 0.5 reports (1 + 0.5) / 4 = 0.375.
        m_parent->reportProgress((static_cast<float>(m_index) + progress) / static_cast<float>(m_count));
    }
}

void ProgressMapper::Step::enterZone(ZoneType zone)
{
    if (m_parent != nullptr) {
        m_parent->enterZone(zone);
    }
}

void ProgressMapper::Step::leaveZone(ZoneType zone)
{
    if (m_parent != nullptr) {
        m_parent->leaveZone(zone);
    }
}

} // namespace vistrel
