/*
 * Sets the physics material manager's root under the data folder and preloads the material of each
 * listed actor type. Any failures become a single message that is both logged and handed back to
 * the caller.
 */
#include "gamelogic/PhysicsMaterials.h"

#include <vector>

#include "gamelogic/ActorTypes.h"
#include "physics/PhysMaterialMan.h"
#include "util/HtmlLog.h"

namespace GameLogicView {

bool LoadPhysicsMaterials(const std::string& dataFolder, std::string& message) {
    Physics::PhysMaterialMan& materials = Physics::PhysMaterialMan::Get();
    materials.SetRoot(dataFolder + "/Config/Physics/");
    std::vector<std::string> names;
    // Only these seven actor types are preloaded.
    for (const ActorType* type :
         {&ActorTypes::Box(), &ActorTypes::MasslessBox(), &ActorTypes::Solid(), &ActorTypes::Flag(),
          &ActorTypes::Bot(), &ActorTypes::Character(), &ActorTypes::Plane()}) {
        names.emplace_back(type->name);
    }
    const std::vector<std::string> failed = materials.Preload(names);
    if (failed.empty()) return true;
    message = "Vumba cannot read the physics materials";
    for (std::size_t i = 0; i < failed.size(); ++i) {
        // The first failed path follows a space and later ones a comma: with two failures the text
        // reads "...materials P1, P2.", where each P is the material path of a failed name.
        message += (i == 0 ? " " : ", ") + materials.MaterialPath(failed[i]);
    }
    message += ". Every actor type needs a complete material file in Config/Physics/.";
    Utility::GfxLog().Write(Utility::LOG_ERROR, "%s", message.c_str());
    return false;
}

}  // namespace GameLogicView
