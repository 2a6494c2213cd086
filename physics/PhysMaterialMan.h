#pragma once
// Cache of physics materials by name. Each name is read once from
// "Config/Physics/" + name + "/Physics.ini", section "PhysMaterial".
#include <map>
#include <memory>
#include <string>

#include "physics/PhysMaterial.h"

namespace Physics {

class PhysMaterialMan {
public:
    // Materials are read from root + name + "/Physics.ini".
    explicit PhysMaterialMan(std::string root = "Config/Physics/");

    // The one manager of the program, created on first use.
    static PhysMaterialMan& Get();

    // Copies the named material into out, loading and caching it on first request.
    void GetMaterial(const std::string& name, PhysMaterial& out);

    // Reads the material file into record and caches it under name. A missing file gives the
    // built-in test material and a missing or unreadable key that key's test value, each with a
    // warning in the log. Returns false when the file could not be read.
    bool LoadMaterial(const std::string& name, PhysMaterial& record);

    std::string MaterialPath(const std::string& name) const;

private:
    std::string root;
    std::map<std::string, PhysMaterial> materials;
};

}  // namespace Physics
