#pragma once
// The logic's copy of the graphic object states: the asset tags of each state
// (sent to the views when an actor is created) and the half-extents of each
// model (the size of the actor's physics body).
#include <array>
#include <cstdint>
#include <istream>
#include <map>
#include <string>

#include "gamelogic/ObjectStateTags.h"

namespace GameLogicView {

class ObjectStateTable {
public:
    using Extents = std::array<float, 3>;

    // True and the record copied out when the state tag is known; otherwise
    // false and `out` untouched.
    bool FindState(uint32_t stateTag, ObjectStateTags& out) const;

    // The half-extents of the state's model. False and `out` untouched when
    // the state is unknown, names no model, or its model has no extents.
    bool GetExtents(uint32_t stateTag, Extents& out) const;

    // Stores (or replaces) one state or one model's extents.
    void SetState(uint32_t stateTag, const ObjectStateTags& tags);
    void SetExtents(uint32_t modelTag, const Extents& extents);

    size_t StateCount() const { return states.size(); }
    size_t ExtentsCount() const { return extents.size(); }

private:
    std::map<uint32_t, ObjectStateTags> states;
    std::map<uint32_t, Extents> extents;
};

// Reads the object states file, then the model extents file, into `table`;
// entries already in the table stay unless a file replaces them. A missing
// file, a file without its start word, or a word that is not the number
// expected there is logged and ends the reading of that file; what was read
// before stays. Returns true when both files were read to their end.
bool LoadForLogic(const std::string& statesPath, const std::string& extentsPath,
                  ObjectStateTable& table);

// The two halves of LoadForLogic, for one file each.
bool LoadObjectStates(std::istream& in, const std::string& name, ObjectStateTable& table);
bool LoadModelExtents(std::istream& in, const std::string& name, ObjectStateTable& table);

}  // namespace GameLogicView
