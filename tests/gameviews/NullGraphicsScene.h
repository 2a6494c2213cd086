#pragma once
// The graphics engine and draw screen on the null backend, so view code that
// draws texts and screen objects runs without a window. Font 3 is loaded.
#include <gtest/gtest.h>

#include <memory>

#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_textman.h"
#include "platform/gfx/NullGraphics.h"

namespace TestSupport {

class NullGraphicsScene {
public:
    NullGraphicsScene() {
        Gfx::CoreServices services;
        services.createSystem = [this] { return Platform::CreateNullGraphicsSystem(adapter); };
        services.sleep = [](unsigned) {};
        services.postQuit = [](int) {};
        Gfx::GfxEngine::Create(services);
        Gfx::GfxEngine::Instance()->Initialize(nullptr, Gfx::DisplaySettings{800, 600, 0, true});
        Gfx::DrawScreen::Create();
        Gfx::DrawScreen::Instance()->Initialize("Config/Config.ini");
        Texts()->LoadFont(3, "Config/Graphics/Fonts/DejaVuSans.ttf", "DejaVu Sans", 20, 0);
    }
    ~NullGraphicsScene() {
        Gfx::DrawScreen::Destroy();
        Gfx::GfxEngine::Destroy();
    }
    NullGraphicsScene(const NullGraphicsScene&) = delete;
    NullGraphicsScene& operator=(const NullGraphicsScene&) = delete;

    Gfx::TextMan* Texts() { return Gfx::DrawScreen::Instance()->GetSpatial()->GetTextMan(); }
    // The text of that id in the group, or null.
    Gfx::Text* Text(int groupId, int textId) {
        Gfx::Text* out = nullptr;
        return Texts()->GetText(out, textId, groupId) ? out : nullptr;
    }

    std::shared_ptr<Platform::NullAdapter> adapter = std::make_shared<Platform::NullAdapter>();
};

}  // namespace TestSupport
