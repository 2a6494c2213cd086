#pragma once
// A level object's definition file: [CONFIG] names the object palette, the
// palette list and the actor type; every section after the second names an
// instance file whose sections are the object's parts.
#include <string>

#include "gamelogic/ActorTypes.h"
#include "tools/levelloader/ObjectFiles.h"

namespace GameLogicView {

class ObjectsFile;

class ObjectDef {
public:
    // Places the object of the definition file at cell (X, Z), height T.
    // A file that cannot be read, names no instance files, or whose palette
    // cannot be read or has no list paletteChoice places nothing (logged).
    static bool Load(ObjectsFile& objects, const std::string& path, int X, int Z, int T);

    // Reads the object palette at path into out; false (logged) when the file
    // cannot be read.
    static bool ReadPalette(const std::string& path, ObjectPalette& out);

    // Makes one actor per section of the instance file. A part whose color is
    // outside the palette list, or whose scale is not above 0, is skipped
    // with a log line.
    static void ReadInstances(ObjectsFile& objects, const std::string& path, int X, int T, int Z,
                              const ActorType& actorType, const ObjectPalette& palette);
};

}  // namespace GameLogicView
