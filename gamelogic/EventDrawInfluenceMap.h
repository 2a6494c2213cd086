#pragma once
// "VtLDrawInfluenceMap": a debugging aid of the bots that asks the logic for
// a marker actor at a position. It never leaves the machine.
#include "events/CatalogueEvent.h"
#include "util/GeometryVector.h"

namespace EventTypes {

struct EventDrawInfluenceMapData : EventSystem::IEventData {
    EventDrawInfluenceMapData() = default;
    explicit EventDrawInfluenceMapData(const Geometry::Vector3& position) : position(position) {}

    Geometry::Vector3 position;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.position);
    }
};

class EventDrawInfluenceMap
    : public CatalogueEvent<EventDrawInfluenceMap, EventDrawInfluenceMapData, false> {
public:
    static constexpr char kName[] = "VtLDrawInfluenceMap";
    EventDrawInfluenceMap() = default;
    explicit EventDrawInfluenceMap(const Geometry::Vector3& position)
        : CatalogueEvent(std::make_shared<DataType>(position)) {}
};

}  // namespace EventTypes
