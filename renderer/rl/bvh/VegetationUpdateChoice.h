#pragma once

// Which copies of animated vegetation a frame sways when it may sway only some of them: the
// nearest first (a few of those the camera sees, then a few that matter for the traced light),
// then a round-robin walk on from where the last frame's walk stopped, so that every copy is
// reached in turn.

#include <cstddef>
#include <vector>

namespace vistrel::renderer::rl::bvh {

struct VegetationCandidate {
    // Up to date with the wind, gone, or without its structure: never chosen.
    bool skipped = false;
    // Its box is not culled by the camera's frustum.
    bool inFrustum = true;
    // It passes the relevance test (it may shadow or light what the camera sees).
    bool relevant = true;
    // From the camera.
    float distanceSquared = 0.0f;
};

// The candidates to sway, each once, in the order chosen. With `limit` -1 every relevant one,
// walked from the start; otherwise at most `limit`: below the number of candidates, first (with a
// limit of 8 or more) up to limit / 8 of the `limit` nearest that the frustum holds, then of
// those nearest the relevant ones up to limit / 4 in all; then, for any limit, the walk from
// `cursor` (taken modulo the count) on to the end of the list. `cursor` is left where the walk
// stopped, 0 when it reached the end.
std::vector<size_t> ChooseVegetationUpdates(const std::vector<VegetationCandidate>& candidates, int limit,
                                            size_t& cursor);

} // namespace vistrel::renderer::rl::bvh
