/*
 * Builds and caches physics materials by name. The constructor and SetRoot put the built-in test
 * material in the cache under "TEST" and "TEST_STATIC". GetMaterial returns a cached copy, or
 * otherwise calls LoadMaterial. LoadMaterial reads each key of the "PhysMaterial" section through
 * ReadKey, substitutes the test value for a missing or bad key, and caches the result even when it
 * is incomplete. Preload runs LoadMaterial over a list of names and returns the names that did not
 * read completely.
 */
#include "physics/PhysMaterialMan.h"

#include <cmath>

#include "INI/IniFile.h"
#include "util/HtmlLog.h"

namespace Physics {

// No friction. Both drags are zero, so negating them after a fallback changes nothing.
PhysMaterial TestMaterial() {
    PhysMaterial m;
    m.density = 800.0f;
    m.staticFriction = 0.0f;
    m.kineticFriction = 0.0f;
    m.coRestitution = 0.3f;
    m.angDrag = 0.0f;
    m.linDrag = 0.0f;
    m.slowCoeff = 10.0f;
    m.switchCoeff = 10.0f;
    m.moveTime = 0.1f;
    m.airAccel = 0.1f;
    m.minAirAccelSpeed = -10.0f;
    m.maxAirAccelSpeed = -100.0f;
    m.allowAngMoCorrection = true;
    return m;
}

PhysMaterialMan::PhysMaterialMan(std::string root) : root(std::move(root)) {
    materials["TEST"] = TestMaterial();
    materials["TEST_STATIC"] = TestMaterial();
}

PhysMaterialMan& PhysMaterialMan::Get() {
    // A function-local static is created on the first call, and that initialisation is thread-safe
    // in C++11. It uses the default root "Config/Physics/".
    static const std::shared_ptr<PhysMaterialMan> instance = std::make_shared<PhysMaterialMan>();
    return *instance;
}

void PhysMaterialMan::SetRoot(const std::string& folder) {
    root = folder;
    if (!root.empty() && root.back() != '/') root += '/';
    // After the clear, the test names are added again so that they still answer without a file.
    materials.clear();
    materials["TEST"] = TestMaterial();
    materials["TEST_STATIC"] = TestMaterial();
}

std::vector<std::string> PhysMaterialMan::Preload(const std::vector<std::string>& names) {
    std::vector<std::string> failed;
    for (const std::string& name : names) {
        PhysMaterial record;
        // Only the return value is used. LoadMaterial still rereads and recaches a name that is
        // already cached.
        if (!LoadMaterial(name, record)) failed.push_back(name);
    }
    return failed;
}

std::string PhysMaterialMan::MaterialPath(const std::string& name) const {
    // A root of "Config/Physics/" and the name "Wood" give "Config/Physics/Wood/Physics.ini". No
    // separator is added between root and name, so the root must end in '/'.
    return root + name + "/Physics.ini";
}

void PhysMaterialMan::GetMaterial(const std::string& name, PhysMaterial& out) {
    const auto found = materials.find(name);
    if (found != materials.end()) {
        out = found->second;
        return;
    }
    // The result is ignored. On failure, out still receives the test values.
    LoadMaterial(name, out);
}

namespace {

const char* const kSection = "PhysMaterial";

// One float key: the file's value when present, a finite number and not below minimum, else the
// test value. False when the key was missing or unusable.
bool ReadKey(const Utility::IniFile& file, const char* key, float fallback, float& target,
             float minimum = -INFINITY) {
    std::string text;
    float value = 0.0f;
    if (!file.GetValue(kSection, key, text)) {
        Utility::GfxLog().Write(Utility::LOG_ERROR,
                                "PhysMaterialMan::LoadMaterial: %s has no key %s, using %g",
                                file.GetPath().c_str(), key, fallback);
        target = fallback;
        return false;
    }
    // NaN and infinity fail isfinite. A density of -5 against a minimum of 0 falls back to 800.
    if (!Utility::IniFile::ConvertValue(text, value) || !std::isfinite(value) || value < minimum) {
        Utility::GfxLog().Write(
            Utility::LOG_ERROR,
            "PhysMaterialMan::LoadMaterial: %s key %s has no usable value (%s), "
            "using %g",
            file.GetPath().c_str(), key, text.c_str(), fallback);
        target = fallback;
        return false;
    }
    target = value;
    return true;
}

}  // namespace

bool PhysMaterialMan::LoadMaterial(const std::string& name, PhysMaterial& record) {
    const Utility::IniFile file(MaterialPath(name));
    const PhysMaterial test = TestMaterial();
    if (!file.IsLoaded()) {
        Utility::GfxLog().Write(Utility::LOG_ERROR,
                                "PhysMaterialMan::LoadMaterial: cannot read %s; bodies of "
                                "material \"%s\" get the built-in test material (no friction)",
                                file.GetPath().c_str(), name.c_str());
        // Caching the fallback under name means later GetMaterial calls neither retry the file nor
        // log again.
        record = test;
        materials[name] = record;
        return false;
    }
    // The results are combined with &= rather than &&, so every key is still read and logged after
    // an earlier one fails.
    bool complete = ReadKey(file, "density", test.density, record.density, 0.0f);
    complete &= ReadKey(file, "staticFriction", test.staticFriction, record.staticFriction);
    complete &= ReadKey(file, "kineticFriction", test.kineticFriction, record.kineticFriction);
    complete &= ReadKey(file, "coRestitution", test.coRestitution, record.coRestitution);
    complete &= ReadKey(file, "angDrag", test.angDrag, record.angDrag);
    complete &= ReadKey(file, "linDrag", test.linDrag, record.linDrag);
    complete &= ReadKey(file, "slowCoeff", test.slowCoeff, record.slowCoeff);
    complete &= ReadKey(file, "switchCoeff", test.switchCoeff, record.switchCoeff);
    // The drive divides by moveTime.
    complete &= ReadKey(file, "moveTime", test.moveTime, record.moveTime, 1e-3f);
    complete &= ReadKey(file, "airAccel", test.airAccel, record.airAccel);
    complete &= ReadKey(file, "minAirAccelSpeed", test.minAirAccelSpeed, record.minAirAccelSpeed);
    complete &= ReadKey(file, "maxAirAccelSpeed", test.maxAirAccelSpeed, record.maxAirAccelSpeed);
    // The negation comes after the reads, so a fallback value is negated too.
    record.angDrag = -record.angDrag;
    record.linDrag = -record.linDrag;
    record.allowAngMoCorrection = true;
    // The result of this read is ignored, and this key never makes the material incomplete.
    file.GetValue(kSection, "allowAngMoCorrection", record.allowAngMoCorrection);
    materials[name] = record;
    return complete;
}

}  // namespace Physics
