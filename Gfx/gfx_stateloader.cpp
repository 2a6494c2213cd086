/*
 * Parses the STATES_START to STATES_END section word by word. ReadKeyword turns each keyword and
 * its number into one field of the state being built. Load stores that state in the StateMan under
 * its tag once the next name or the section end arrives. Asset tags resolve through StateMan's
 * Request calls, so a tag not yet loaded leaves its field unset.
 */
#include "Gfx/gfx_stateloader.h"

#include "Gfx/gfx_stateman.h"

namespace Gfx {

namespace {

// Reads the keyword's value into the state; false when the word is no keyword.
bool ReadKeyword(const std::string& word, std::istream& in, StateMan& states, GfxState& state) {
    if (word == "ALPHA") {
        in >> state.alpha;
        return true;
    }
    if (word == "FLAGS") {
        in >> state.flags;
        return true;
    }
    int tag = 0;
    if (word == "MODEL") {
        if (in >> tag) states.RequestModel(tag, state.model);
    } else if (word == "TEXTURE") {
        if (in >> tag) states.RequestTexture(tag, state.texture);
    } else if (word == "TECHNIQUE") {
        if (in >> tag) states.RequestTechnique(tag, state.technique);
    } else if (word == "EFFECT") {
        if (in >> tag) states.RequestEffect(tag, state.effect);
    } else if (word == "MATERIAL") {
        if (in >> tag) states.RequestMaterial(tag, state.material);
    } else {
        return false;
    }
    return true;
}

}  // namespace

void GfxStateLoader::Load(StateMan& states) {
    if (!SkipToSection("STATES_START")) return;
    // Keywords before the first name fill a state that is never stored.
    bool named = false;
    int tag = 0;
    GfxState state;
    std::string word;
    while (in >> word && word != "STATES_END") {
        if (ReadKeyword(word, in, states, state)) {
            // A keyword without a readable number ends the load, and the state being built is
            // dropped.
            if (in.fail()) return;
            continue;
        }
        if (named) states.AddState(tag, state);
        if (!(in >> tag)) return;
        named = true;
        state = GfxState();
    }
    if (named) states.AddState(tag, state);
}

}  // namespace Gfx
