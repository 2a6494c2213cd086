/*
 * Loads the view's tunables from an INI file into a ViewTunables value and keeps one process-wide
 * copy behind Get. Read starts from the struct's defaults and lets each listed key set its field.
 * Get reads Config/Config.ini on its first call. Override swaps in a given copy, and Reset drops
 * the copy so that the next Get reads the file again.
 */
#include "gameviews/ViewTunables.h"

#include <algorithm>
#include <memory>

#include "INI/IniFile.h"

namespace GameLogicView {

namespace {

// A function-local static is built on first use, whatever order other statics start in; it stays
// empty until Get or Override fills it.
std::unique_ptr<ViewTunables>& Current() {
    static std::unique_ptr<ViewTunables> current;
    return current;
}

}  // namespace

ViewTunables ViewTunables::Read(const std::string& configPath) {
    const Utility::IniFile file(configPath);
    ViewTunables t;
    // The logic and the HUD pouch read the same PouchSize; one default for all.
    file.GetValue("LOGIC", "PouchSize", t.pouchSize);
    file.GetValue("LOGIC", "RespawnDelay", t.respawnDelayMs);
    file.GetValue("LOGIC", "Invincible", t.invincibleMs);
    file.GetValue("LOGIC", "UnitBlockFadeTime", t.unitBlockFadeTimeMs);
    file.GetValue("VIEW", "DeadPlayerDelayFadeTime", t.deadPlayerDelayFadeTimeMs);
    file.GetValue("VIEW", "DeadPlayerFadeTime", t.deadPlayerFadeTimeMs);
    file.GetValue("VIEW", "InvincibleFlickerTime", t.invincibleFlickerTimeMs);
    file.GetValue("VIEW", "InvincibleTransparency", t.invincibleTransparency);
    file.GetValue("BlockPicker", "Distance", t.pickDistance);
    file.GetValue("BlockPicker", "SphereIncrease", t.pickSphereIncrease);
    file.GetValue("BlockPicker", "zOffset", t.pickZOffset);
    file.GetValue("FLAGMAN", "RespawnTime", t.flagRespawnTimeMs);
    file.GetValue("FLAGMAN", "RespawnDispTime", t.flagRespawnDispTimeMs);
    file.GetValue("FLAGMAN", "NumFlags", t.numFlags);
    // The logic plays to at least one capture.
    t.numFlags = std::max(1, t.numFlags);
    return t;
}

const ViewTunables& ViewTunables::Get() {
    if (!Current()) Current() = std::make_unique<ViewTunables>(Read("Config/Config.ini"));
    return *Current();
}

// This destroys the previous copy, so a reference that an earlier Get returned must not be used
// after Override or Reset.
void ViewTunables::Override(const ViewTunables& tunables) {
    Current() = std::make_unique<ViewTunables>(tunables);
}

void ViewTunables::Reset() {
    Current().reset();
}

}  // namespace GameLogicView
