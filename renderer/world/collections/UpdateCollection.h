#pragma once

// A double-buffered collection of one kind of world entity. Edits from any thread only record
// pending changes stamped with the current generation; the owner's commit freezes everything
// recorded so far as one batch, and its switch (render thread) hands exactly that batch, in
// recording order per id, to the single observer. A clear is recorded in the same stream: the
// observer first hears onClearAll and then only what was added after the clear.
//
// Locks: `changeLock` guards the observer, the pending changes, the clear generations and the
// three counters; `idLock` guards the future ids. Edits take both together; existence checks
// only `idLock`; the apply holds `changeLock` for the whole batch, observer calls included.

#include "foundation/Log.h"
#include "world/collections/CollectionEntity.h"
#include "world/collections/CollectionObserver.h"

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>

template <typename Id, typename T>
class UpdateCollection {
public:
    using Observer = vistrel::renderer::world::CollectionObserver<Id, T>;
    using Change = vistrel::renderer::world::CollectionEntity<T>;
    using State = vistrel::renderer::world::CollectionEntityState;

    explicit UpdateCollection(std::string name)
        : m_name(std::move(name))
    {
    }
    virtual ~UpdateCollection() = default;
    UpdateCollection(const UpdateCollection&) = delete;
    UpdateCollection& operator=(const UpdateCollection&) = delete;

    // Records an addition; an id that already exists gets a second addition.
    void addEntity(const Id& id, std::shared_ptr<T> entity)
    {
        std::scoped_lock lock(m_changeLock, m_idLock);
        m_pendingChanges[id].push_back(Change{std::move(entity), State::Added, m_currentGeneration});
        m_futureIds.insert(id);
    }

    // Records a removal, whether the id exists or not.
    void removeEntity(const Id& id)
    {
        std::scoped_lock lock(m_changeLock, m_idLock);
        m_pendingChanges[id].push_back(Change{nullptr, State::Removed, m_currentGeneration});
        m_futureIds.erase(id);
    }

    // Records a modification of an id of the future world; does nothing for any other id.
    void modifyEntity(const Id& id, std::shared_ptr<T> entity)
    {
        if (!existsInFutureWorld(id)) {
            return;
        }
        std::lock_guard lock(m_changeLock);
        m_pendingChanges[id].push_back(Change{std::move(entity), State::Modified, m_currentGeneration});
    }

    // Adds when the id is not in the future world; answers whether it did.
    bool addNewEntityIfNotExistent(const Id& id, const std::shared_ptr<T>& entity)
    {
        if (existsInFutureWorld(id)) {
            return false;
        }
        addEntity(id, entity);
        return true;
    }

    virtual void clearCollection()
    {
        std::scoped_lock lock(m_changeLock, m_idLock);
        m_futureIds.clear();
        m_clearGenerations.insert(m_currentGeneration);
        ++m_currentGeneration;
    }

    // Forgets every recorded change that was not applied yet, clears included; the future ids
    // become `appliedIds` (what the observer holds now).
    template <typename Ids>
    void discardPendingChanges(const Ids& appliedIds)
    {
        std::scoped_lock lock(m_changeLock, m_idLock);
        m_pendingChanges.clear();
        m_clearGenerations.clear();
        m_futureIds.clear();
        for (const auto& id : appliedIds) {
            m_futureIds.insert(id);
        }
    }

    bool existsInFutureWorld(const Id& id) const
    {
        std::lock_guard lock(m_idLock);
        return m_futureIds.count(id) != 0;
    }

    // Replaces the only observer; null unregisters.
    void setObserver(Observer* observer)
    {
        std::lock_guard lock(m_changeLock);
        m_observer = observer;
    }

    // The owner's commit: everything recorded so far becomes one batch.
    void commit()
    {
        std::lock_guard lock(m_changeLock);
        m_committedGeneration = m_currentGeneration;
        ++m_currentGeneration;
    }

    // The owner's first switch step, done under its own lock: the next apply delivers up to the
    // last commit.
    void setApplyLimitToCommitted()
    {
        std::lock_guard lock(m_changeLock);
        m_applyGeneration = m_committedGeneration;
    }

    // Delivers the committed batch to the observer (render thread).
    void applyChanges()
    {
        std::lock_guard lock(m_changeLock);
        if (m_observer == nullptr) {
            PLOG_ERROR << "UpdateCollection has no observer: " << m_name;
            m_pendingChanges.clear();
            return;
        }
        m_observer->onStart();
        const std::int32_t lastClear = lastAppliedClear();
        if (lastClear != -1) {
            m_observer->onClearAll();
        }
        for (auto it = m_pendingChanges.begin(); it != m_pendingChanges.end();) {
            applyChangesOf(it->first, it->second, lastClear);
            it = it->second.empty() ? m_pendingChanges.erase(it) : std::next(it);
        }
        m_observer->onFinished();
        m_clearGenerations.erase(m_clearGenerations.begin(), m_clearGenerations.upper_bound(m_applyGeneration));
    }

    const std::string& getName() const noexcept { return m_name; }

    // The number of ids with pending changes (tests and statistics).
    std::size_t pendingIdCount() const
    {
        std::lock_guard lock(m_changeLock);
        return m_pendingChanges.size();
    }

private:
    std::int32_t lastAppliedClear() const
    {
        auto it = m_clearGenerations.upper_bound(m_applyGeneration);
        if (it == m_clearGenerations.begin()) {
            return -1;
        }
        return *std::prev(it);
    }

    // Delivers the committed front of one id's list; a change recorded before the last applied
    // clear is dropped silently. Stops at the first change of a later generation.
    void applyChangesOf(const Id& id, std::list<Change>& changes, std::int32_t lastClear)
    {
        while (!changes.empty() && changes.front().generation <= m_applyGeneration) {
            const Change& change = changes.front();
            if (change.generation > lastClear) {
                notify(id, change);
            }
            changes.pop_front();
        }
    }

    void notify(const Id& id, const Change& change)
    {
        switch (change.state) {
        case State::None:
            return;
        case State::Added:
            m_observer->onEntityAdded(id, change.entity);
            return;
        case State::Removed:
            m_observer->onEntityRemoved(id);
            return;
        case State::Modified:
            m_observer->onEntityModified(id, change.entity);
            return;
        }
        throw std::runtime_error("Unknown CollectionEntityState");
    }

    Observer* m_observer = nullptr;
    std::unordered_map<Id, std::list<Change>> m_pendingChanges;
    mutable std::mutex m_idLock;
    std::unordered_set<Id> m_futureIds;
    std::string m_name;
    mutable std::mutex m_changeLock;
    std::set<std::int32_t> m_clearGenerations;
    std::int32_t m_currentGeneration = 0;
    // Nothing is committed before the first commit: a switch then (the render loop's first frame
    // switches whatever was committed) hands on none of the edits recorded so far, which may be
    // the start of an update still being recorded (a model's instances without the model).
    std::int32_t m_committedGeneration = -1;
    std::int32_t m_applyGeneration = -1;
};
