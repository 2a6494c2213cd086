/*
 * Parses two whitespace-separated text files into an ObjectStateTable: a states file of
 * keyword/number pairs grouped into records by state number, and an extents file giving three half
 * sizes per model tag. Each loader skips to its start word, stores records in the table as they
 * complete, and stops at the first bad word with a warning, keeping what it has already stored.
 * GetExtents joins the two maps, going from a state's model tag to that model's half-extents.
 */
#include "gamelogic/ObjectStateTable.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "util/HtmlLog.h"

namespace GameLogicView {

namespace {

// Whole-word number reads: a word with anything but the number in it counts as
// unreadable rather than as the number's leading part.
bool ParseUnsigned(const std::string& word, uint32_t& out) {
    // Ten digits cover UINT32_MAX (4294967295), and a uint64_t cannot overflow at ten digits.
    // Leading zeros count toward the ten, so "00000000001" is rejected.
    if (word.empty() || word.size() > 10) return false;
    uint64_t value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    // Example: "4294967296" has ten digits but exceeds UINT32_MAX, so it fails here.
    if (value > UINT32_MAX) return false;
    out = static_cast<uint32_t>(value);
    return true;
}

bool ParseFloat(const std::string& word, float& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    // strtof reports range errors only through errno, so errno is cleared first; a stale ERANGE
    // would otherwise reject a good number.
    errno = 0;
    const float value = std::strtof(word.c_str(), &end);
    // end must reach the word's end: "1.5x" stops at 'x' and fails. "inf" and "nan" parse but fail
    // isfinite, and an underflow that sets ERANGE is rejected too.
    if (end != word.c_str() + word.size() || errno == ERANGE || !std::isfinite(value)) {
        return false;
    }
    out = value;
    return true;
}

// Consumes words up to and including an exact, case-sensitive match; false when the stream runs
// out first.
bool SkipTo(std::istream& in, const char* startWord) {
    std::string word;
    while (in >> word) {
        if (word == startWord) return true;
    }
    return false;
}

// Every asset tag and alpha starts unset (-1), so a state names only the assets its keywords give.
ObjectStateTags NewRecord(uint32_t stateTag) {
    ObjectStateTags record;
    record.stateTag = stateTag;
    return record;
}

// The keywords that set one word of the record; FLAGS replaces, not ORs.
bool SetKeyword(const std::string& keyword, const std::string& value, ObjectStateTags& record,
                bool& isKeyword) {
    isKeyword = true;
    if (keyword == "ALPHA") return ParseFloat(value, record.alpha);
    uint32_t number = 0;
    int32_t* assetTag = nullptr;
    if (keyword == "MODEL") {
        assetTag = &record.modelTag;
    } else if (keyword == "MATERIAL") {
        assetTag = &record.materialTag;
    } else if (keyword == "EFFECT") {
        assetTag = &record.effectTag;
    } else if (keyword == "TEXTURE") {
        assetTag = &record.textureTag;
    } else if (keyword == "TECHNIQUE") {
        assetTag = &record.techniqueTag;
    } else if (keyword == "FLAGS") {
        return ParseUnsigned(value, record.flags);
    } else {
        // Not a keyword: nothing is parsed and success is reported, so the caller takes the word
        // as the opener of the next record.
        isKeyword = false;
        return true;
    }
    // Asset tags are read as unsigned numbers, so "-1" cannot be written in the file; an asset
    // keyword left out keeps -1 from NewRecord.
    if (!ParseUnsigned(value, number)) return false;
    *assetTag = static_cast<int32_t>(number);
    return true;
}

// Tells a dangling keyword from a dangling record opener at the end of the input, and rejects a
// keyword where a state number is expected.
bool IsKeyword(const std::string& word) {
    return word == "MODEL" || word == "MATERIAL" || word == "EFFECT" || word == "TEXTURE" ||
           word == "TECHNIQUE" || word == "ALPHA" || word == "FLAGS";
}

// Callers pass the word that came first, then the one that failed, so the message reads "'value'
// after 'word'".
void LogBadNumber(const std::string& after, const std::string& word, const std::string& name) {
    Utility::GfxLog().Write(Utility::LOG_WARNING,
                            "ObjectStateTable::LoadForLogic: '%s' after '%s' is not a number "
                            "in %s; the rest of the file is skipped",
                            word.c_str(), after.c_str(), name.c_str());
}

}  // namespace

bool ObjectStateTable::FindState(uint32_t stateTag, ObjectStateTags& out) const {
    const auto found = states.find(stateTag);
    if (found == states.end()) return false;
    out = found->second;
    return true;
}

bool ObjectStateTable::GetExtents(uint32_t stateTag, Extents& out) const {
    ObjectStateTags record;
    // Any negative model tag, the unset -1 included, means no model and is rejected before the
    // cast to an unsigned key.
    if (!FindState(stateTag, record) || record.modelTag < 0) return false;
    const auto found = extents.find(static_cast<uint32_t>(record.modelTag));
    if (found == extents.end()) return false;
    out = found->second;
    return true;
}

void ObjectStateTable::SetState(uint32_t stateTag, const ObjectStateTags& tags) {
    // A later record with the same state tag replaces the earlier one.
    states[stateTag] = tags;
}

void ObjectStateTable::SetExtents(uint32_t modelTag, const Extents& halfExtents) {
    extents[modelTag] = halfExtents;
}

bool LoadObjectStates(std::istream& in, const std::string& name, ObjectStateTable& table) {
    if (!SkipTo(in, "STATES_START")) {
        Utility::GfxLog().Write(Utility::LOG_WARNING,
                                "ObjectStateTable::LoadForLogic: no STATES_START in %s",
                                name.c_str());
        return false;
    }
    // Until the first record opens, keywords fill a record of state 0.
    ObjectStateTags record = NewRecord(0);
    std::string word;
    // Example: "ALPHA 0.5 S 3 MODEL 7 STATES_END" stores state 0 with alpha 0.5, then state 3 with
    // model 7.
    while (in >> word) {
        // STATES_END is recognised only where a word is expected, not in a value position.
        if (word == "STATES_END") break;
        std::string value;
        if (!(in >> value)) {
            // A record opening at the very end leaves the one in hand complete.
            if (!IsKeyword(word)) table.SetState(record.stateTag, record);
            Utility::GfxLog().Write(Utility::LOG_WARNING,
                                    "ObjectStateTable::LoadForLogic: %s ends after '%s'",
                                    name.c_str(), word.c_str());
            return false;
        }
        bool isKeyword = false;
        // A bad number for a keyword stops the file. Records already stored stay; the record in
        // hand is dropped.
        if (!SetKeyword(word, value, record, isKeyword)) {
            LogBadNumber(word, value, name);
            return false;
        }
        if (isKeyword) continue;
        // Any other word opens the next record; only the number after it
        // counts. The record in hand is complete now.
        table.SetState(record.stateTag, record);
        uint32_t stateTag = 0;
        if (IsKeyword(value) || !ParseUnsigned(value, stateTag)) {
            LogBadNumber(word, value, name);
            return false;
        }
        record = NewRecord(stateTag);
    }
    // Reached both at STATES_END and when the input ends after a complete pair, so a file without
    // STATES_END still returns true.
    table.SetState(record.stateTag, record);
    return true;
}

bool LoadModelExtents(std::istream& in, const std::string& name, ObjectStateTable& table) {
    if (!SkipTo(in, "EXTENT_START")) {
        Utility::GfxLog().Write(Utility::LOG_WARNING,
                                "ObjectStateTable::LoadForLogic: no EXTENT_START in %s",
                                name.c_str());
        return false;
    }
    std::string word;
    uint32_t count = 0;
    // After EXTENT_START comes a count, then that many entries, each a model tag and three half
    // sizes. For example, "EXTENT_START 1 7 0.5 1 0.5" gives model 7 the half-extents {0.5, 1,
    // 0.5}. A count of 0 stores nothing and succeeds.
    if (!(in >> word) || !ParseUnsigned(word, count)) {
        LogBadNumber("EXTENT_START", word, name);
        return false;
    }
    for (uint32_t entry = 0; entry < count; ++entry) {
        uint32_t modelTag = 0;
        // If the file holds fewer entries than the count, this read fails and the function returns
        // false.
        if (!(in >> word) || !ParseUnsigned(word, modelTag)) {
            LogBadNumber("an extents entry", word, name);
            return false;
        }
        ObjectStateTable::Extents halfExtents{};
        for (float& half : halfExtents) {
            // A negative half size would give the body a negative volume and mass.
            if (!(in >> word) || !ParseFloat(word, half) || half < 0.0f) {
                LogBadNumber("model " + std::to_string(modelTag), word, name);
                return false;
            }
        }
        // Entries are stored one at a time, so a later failure keeps the earlier models; a
        // repeated model tag overwrites its earlier entry.
        table.SetExtents(modelTag, halfExtents);
    }
    return true;
}

bool LoadForLogic(const std::string& statesPath, const std::string& extentsPath,
                  ObjectStateTable& table) {
    bool complete = true;
    std::ifstream states(statesPath);
    if (!states) {
        Utility::GfxLog().Write(Utility::LOG_WARNING,
                                "ObjectStateTable::LoadForLogic: cannot open %s",
                                statesPath.c_str());
        complete = false;
    } else if (!LoadObjectStates(states, statesPath, table)) {
        complete = false;
    }
    // The extents file is read even when the states file failed; complete only records whether
    // either file fell short.
    std::ifstream extentsFile(extentsPath);
    if (!extentsFile) {
        Utility::GfxLog().Write(Utility::LOG_WARNING,
                                "ObjectStateTable::LoadForLogic: cannot open %s",
                                extentsPath.c_str());
        complete = false;
    } else if (!LoadModelExtents(extentsFile, extentsPath, table)) {
        complete = false;
    }
    return complete;
}

}  // namespace GameLogicView
