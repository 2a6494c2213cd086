/*
 * Modal screens whose buttons and single background image come from the same INI file. The
 * background takes its object id at construction and is created at the window's centre, one unit
 * behind [CONFIG] depth. It moves with the stack's depth offset together with the buttons, and the
 * destructor removes it.
 */
#include "Screens/MenuScreen.h"

#include <memory>

#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_stateman.h"
#include "INI/IniFile.h"

namespace GameLogicView {

// Every menu passes modal true to IScreen; order only decides whether the buttons load before or
// after the background.
MenuScreen::MenuScreen(const std::string& iniPath, bool placeCursor, Order order)
    : IScreen(iniPath, true, placeCursor), backgroundId(Gfx::Spatial::NextObjectId()) {
    if (order == Order::ButtonsFirst) buttons.Load(iniPath);
    LoadBackground();
    if (order == Order::BackgroundFirst) buttons.Load(iniPath);
}

MenuScreen::~MenuScreen() {
    DestroyBackground();
}

void MenuScreen::LoadBackground() {
    const Utility::IniFile ini(name);
    float depth = 0.0f;
    int image = 0;
    ini.GetValue("CONFIG", "depth", depth);
    ini.GetValue("CONFIG", "bgImage", image);
    Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance();
    // Without a draw screen or spatial nothing is created and hasBackground stays false, so
    // OnDepthOffset and DestroyBackground leave the background alone.
    if (screen == nullptr || screen->GetSpatial() == nullptr) return;
    Gfx::GfxState look;
    look.alpha = 1.0f;
    if (Gfx::GfxEngine* engine = Gfx::GfxEngine::Instance()) {
        if (Gfx::StateMan* states = engine->GetStateMan()) states->RequestState(image, look);
    }
    std::shared_ptr<Gfx::IDrawObj> object;
    // backgroundDepth keeps the depth without the band: depth 0.2 gives 1.2, and the current
    // offset is added at creation and again in OnDepthOffset.
    backgroundDepth = depth + 1.0f;
    Gfx::Spatial::CreateObject(*screen, object, static_cast<int32_t>(backgroundId),
                               {0.5f, 0.5f, backgroundDepth + GetDepthOffset()},
                               {1.0f, 1.0f, 1.0f}, look);
    hasBackground = true;
}

void MenuScreen::OnDepthOffset(float offset) {
    // The buttons move even when there is no background.
    buttons.SetDepthOffset(offset);
    if (!hasBackground) return;
    Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance();
    if (screen && screen->GetSpatial()) {
        screen->GetSpatial()->SetUIObjectTransform(static_cast<int32_t>(backgroundId),
                                                   {0.5f, 0.5f, backgroundDepth + offset},
                                                   {1.0f, 1.0f, 1.0f});
    }
}

void MenuScreen::DestroyBackground() {
    if (!hasBackground) return;
    // The flag is cleared first, so a second call does nothing.
    hasBackground = false;
    Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance();
    if (screen && screen->GetSpatial()) {
        screen->GetSpatial()->DestroyUIObject(static_cast<int32_t>(backgroundId));
    }
}

void MenuScreen::Update(uint32_t /*elapsedMs*/, bool /*isTop*/) {
    buttons.Update();
}

bool MenuScreen::OnEvent(const EventSystem::IEvent& event) {
    return buttons.OnEvent(event);
}

}  // namespace GameLogicView
