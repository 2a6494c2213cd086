#pragma once
// Objects/objects.ini: which level object each special code of the spawn
// bitmap places. One lives for one level load.
#include <cstdint>
#include <string>

#include "INI/IniFile.h"

namespace GameLogicView {

class VumbaGameLogic;

class ObjectsFile {
public:
    // Opens folder + "objects.ini". owner may be null: the files are read but
    // no actor is made.
    explicit ObjectsFile(VumbaGameLogic* owner, const std::string& folder = "Objects/");

    // Places the object of code at cell (X, Z) on top of a column of height T.
    // A code without an entry is skipped with a log line.
    void SpawnObject(int code, int Z, int X, int T);

    VumbaGameLogic* GetOwner() const { return owner; }
    const std::string& GetFolder() const { return folder; }
    // Each definition file that names a paletteChoice sets it; one that does
    // not uses the choice left by the file before it.
    int32_t GetPaletteChoice() const { return paletteChoice; }
    void SetPaletteChoice(int32_t choice) { paletteChoice = choice; }

private:
    Utility::IniFile file;
    std::string sectionName = "Objects";
    VumbaGameLogic* owner;
    int32_t paletteChoice = 0;
    std::string folder;
};

}  // namespace GameLogicView
