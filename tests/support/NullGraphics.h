#pragma once
// Graphics services on the null backend, for views and screens in tests that
// need no picture: the device comes up with pixel shaders, nothing is drawn,
// sleeping and quitting do nothing.
#include <memory>

#include "Gfx/gfx_d3d9core.h"
#include "platform/gfx/NullGraphics.h"

namespace TestSupport {

inline Gfx::CoreServices NullGraphics(
    std::shared_ptr<Platform::NullAdapter> adapter = std::make_shared<Platform::NullAdapter>()) {
    Gfx::CoreServices services;
    services.createSystem = [adapter] { return Platform::CreateNullGraphicsSystem(adapter); };
    services.sleep = [](unsigned) {};
    services.postQuit = [](int) {};
    return services;
}

}  // namespace TestSupport
