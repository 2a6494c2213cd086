// Input files: the key and mouse bindings the game reads at start-up.
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "input/InputBinding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = FuzzSupport::WriteScratch("input", data, size);
    for (const Input::InputBinding& binding : Input::ReadBindings(path)) {
        Input::StepBinding(Input::StepBinding(binding.state, true), false);
    }
    return 0;
}
