#pragma once
// The graphic object state of an actor and the assets it names. The views draw
// an actor from these tags; the create-actor event carries them to the views.
#include <cstdint>

namespace GameLogicView {

// Eight 32-bit words, in this order. An asset tag of -1 and an alpha of -1.0
// mean "not set": the object state table or the creation request fills them.
struct ObjectStateTags {
    static constexpr int32_t kUnsetTag = -1;
    static constexpr float kUnsetAlpha = -1.0f;

    uint32_t stateTag = 0;             // word 0
    uint32_t flags = 0;                // word 1, a bit set
    int32_t modelTag = kUnsetTag;      // word 2
    int32_t materialTag = kUnsetTag;   // word 3
    int32_t effectTag = kUnsetTag;     // word 4
    int32_t textureTag = kUnsetTag;    // word 5
    int32_t techniqueTag = kUnsetTag;  // word 6
    float alpha = kUnsetAlpha;         // word 7
};

static_assert(sizeof(ObjectStateTags) == 32, "ObjectStateTags is eight 32-bit words");

}  // namespace GameLogicView
