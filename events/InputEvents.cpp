/*
 * Gives the move-direction event a text form; writing falls back to a default-constructed record's
 * direction when the event has no record.
 */
#include "events/InputEvents.h"

#include <istream>
#include <ostream>

#include "util/GeometryText.h"

namespace Input {

void EventMoveDir::WriteText(std::ostream& out) const {
    const DataType defaults;
    const DataType* record = GetRecord();
    const Geometry::Vector3& d = (record != nullptr ? *record : defaults).direction;
    out << '(' << d.x << ',' << d.y << ',' << d.z << ')';
}

void EventMoveDir::ReadText(std::istream& in) {
    Geometry::Vector3 direction;
    if (Geometry::ReadVector3(in, direction)) {
        // Builds a new record instead of writing into the old one, so other copies of this event
        // keep their direction.
        SetData(std::make_shared<DataType>(direction));
    }
}

}  // namespace Input
