#pragma once
// Reads the drawing states of a state file into the asset states:
//   STATES_START
//   Name tag  MODEL m  TEXTURE t  EFFECT e  TECHNIQUE q  MATERIAL n  ALPHA a  FLAGS f
//   ...
//   STATES_END
// Any word that is not one of the seven keywords names a new state, whose
// tag follows; the keywords after it fill that state from the default. The
// tags name assets an asset file registered before. A later state of a tag
// replaces the earlier one.
#include <string>

#include "Gfx/gfx_asciifileinput.h"

namespace Gfx {

class StateMan;

class GfxStateLoader : public AsciiFileInput {
public:
    explicit GfxStateLoader(const std::string& path) : AsciiFileInput(path) {}

    void Load(StateMan& states);
};

}  // namespace Gfx
