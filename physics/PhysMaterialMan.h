#pragma once
// Cache of physics materials by name. Each name is read once from
// <root> + name + "/Physics.ini", section "PhysMaterial"; the game sets the root to its data
// folder's Config/Physics/ at start-up, so the working directory does not matter.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "physics/PhysMaterial.h"

namespace Physics {

class PhysMaterialMan {
public:
    // Materials are read from root + name + "/Physics.ini".
    explicit PhysMaterialMan(std::string root = "Config/Physics/");

    // The one manager of the program, created on first use.
    static PhysMaterialMan& Get();

    // Where the material folders are from now on; materials read from the old root are
    // forgotten. A root without a trailing '/' gets one.
    void SetRoot(const std::string& folder);
    const std::string& Root() const { return root; }

    // Copies the named material into out, loading and caching it on first request.
    void GetMaterial(const std::string& name, PhysMaterial& out);

    // Reads the material file into record and caches it under name. A missing file gives the
    // built-in test material (no friction) and a missing or unusable key that key's test value,
    // each an error in the log. Returns false when the file or any key could not be read.
    bool LoadMaterial(const std::string& name, PhysMaterial& record);

    // Loads every named material; returns the names that could not be read completely.
    std::vector<std::string> Preload(const std::vector<std::string>& names);

    std::string MaterialPath(const std::string& name) const;

private:
    std::string root;
    std::map<std::string, PhysMaterial> materials;
};

}  // namespace Physics
