/*
 * Turns a spawn-bitmap code into a level object through the [Objects] section of objects.ini. The
 * entry's value names a definition file inside the folder, which is handed to ObjectDef::Load
 * together with this ObjectsFile and the cell position.
 */
#include "tools/levelloader/ObjectsFile.h"

#include "tools/levelloader/ObjectDef.h"
#include "tools/levelloader/RegularFile.h"
#include "util/HtmlLog.h"

namespace GameLogicView {

namespace {

std::string ObjectsIniPath(const std::string& folder) {
    return folder + "objects.ini";
}

}  // namespace

// The path is checked before the IniFile sees it, so a missing objects.ini, or a folder of that
// name, is never opened; the IniFile then gets an empty path instead.
ObjectsFile::ObjectsFile(VumbaGameLogic* owner, const std::string& folder)
    : file(IsRegularFile(ObjectsIniPath(folder)) ? ObjectsIniPath(folder) : std::string()),
      owner(owner),
      folder(folder) {}

void ObjectsFile::SpawnObject(int code, int Z, int X, int T) {
    // The code's decimal text is the key, so code 12 looks up key "12".
    const std::string name = file.GetString(sectionName, std::to_string(code));
    if (name.empty()) {
        Utility::GfxLog().Write(Utility::LOG_ERROR,
                                "ObjectsFile::SpawnObject: %s names no object for code %d",
                                ObjectsIniPath(folder).c_str(), code);
        return;
    }
    // Load takes X before Z, the reverse of this method's parameters; a value "crate.ini" with the
    // default folder loads "Objects/crate.ini".
    ObjectDef::Load(*this, folder + name, X, Z, T);
}

}  // namespace GameLogicView
