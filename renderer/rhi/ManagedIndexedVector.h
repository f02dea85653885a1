#pragma once

// A vector whose indices stay stable: adding reuses the smallest free index (overwriting that
// slot) or appends; removing resets the slot to a default value and records its index as free.
// The vector never shrinks.

#include <cstdint>
#include <set>
#include <vector>

namespace vistrel::renderer::rhi {

template <typename T>
class ManagedIndexedVector {
public:
    size_t add(const T& value)
    {
        if (!m_freeIndices.empty()) {
            const size_t index = *m_freeIndices.begin();
            m_freeIndices.erase(m_freeIndices.begin());
            m_entries[index] = value;
            return index;
        }
        m_entries.push_back(value);
        return m_entries.size() - 1;
    }

    void remove(size_t index)
    {
        if (!contains(index)) {
            return;
        }
        m_entries[index] = T();
        m_freeIndices.insert(index);
    }

    // True for an index that holds an entry (below the size and not free).
    bool contains(size_t index) const noexcept { return index < m_entries.size() && m_freeIndices.count(index) == 0; }

    T& operator[](size_t index) { return m_entries[index]; }
    const T& operator[](size_t index) const { return m_entries[index]; }
    size_t size() const noexcept { return m_entries.size(); }

    // The highest index in use, -1 when none.
    int64_t highestIndexInUse() const noexcept
    {
        for (size_t i = m_entries.size(); i > 0; --i) {
            if (m_freeIndices.count(i - 1) == 0) {
                return static_cast<int64_t>(i - 1);
            }
        }
        return -1;
    }

private:
    std::vector<T> m_entries;
    std::set<size_t> m_freeIndices;
};

} // namespace vistrel::renderer::rhi
