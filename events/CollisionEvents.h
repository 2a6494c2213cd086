#pragma once
// The two classes that travel under the name "LtVCollision": the physics
// report of a new contact, and the logic's smaller copy of a fast impact for
// the views and the remote clients. Every listener of the name receives both
// and acts only on the class whose record it reads (GetDataAs<...>() gives
// null for the other).
#include <cstdint>
#include <memory>

#include "events/CatalogueEvent.h"
#include "util/GeometryVector.h"

namespace EventTypes {

inline constexpr char kCollisionEventName[] = "LtVCollision";

// ---- records ---------------------------------------------------------------

struct EventUpdateCollisionData : EventSystem::IEventData {
    EventUpdateCollisionData() = default;
    EventUpdateCollisionData(uint32_t contactKind, float impactSpeed,
                             const Geometry::Vector3& contactPoint,
                             const Geometry::Vector3& contactNormal, uint16_t actorIdA, float massA,
                             uint16_t actorIdB, float massB)
        : contactKind(contactKind),
          impactSpeed(impactSpeed),
          contactPoint(contactPoint),
          contactNormal(contactNormal),
          actorIdA(actorIdA),
          massA(massA),
          actorIdB(actorIdB),
          massB(massB) {}

    uint32_t contactKind = 0;  // 0 impact, 1 touch
    float impactSpeed = 0.0f;  // signed normal speed
    Geometry::Vector3 contactPoint;
    Geometry::Vector3 contactNormal;  // from actor B towards actor A
    // Actor A has the lower id. The type names are for local listeners only.
    uint16_t actorIdA = 0;
    const char* typeNameA = nullptr;
    uint32_t typeIdA = 0;
    float massA = 0.0f;
    uint16_t actorIdB = 0;
    const char* typeNameB = nullptr;
    uint32_t typeIdB = 0;
    float massB = 0.0f;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.actorIdA);
        c(r.actorIdB);
        c(r.massA);
        c(r.massB);
        c(r.typeIdA);
        c(r.typeIdB);
        c(r.contactPoint);
        c(r.contactNormal);
        c(r.impactSpeed);
        c(r.contactKind);
    }
};

struct EventUpdateCollisionToClientData : EventSystem::IEventData {
    EventUpdateCollisionToClientData() = default;
    // Everything of the physics report but the contact kind and the masses.
    explicit EventUpdateCollisionToClientData(const EventUpdateCollisionData& report)
        : impactSpeed(report.impactSpeed),
          contactPoint(report.contactPoint),
          contactNormal(report.contactNormal),
          actorIdA(report.actorIdA),
          typeNameA(report.typeNameA),
          typeIdA(report.typeIdA),
          actorIdB(report.actorIdB),
          typeNameB(report.typeNameB),
          typeIdB(report.typeIdB) {}

    float impactSpeed = 0.0f;
    Geometry::Vector3 contactPoint;
    Geometry::Vector3 contactNormal;
    uint16_t actorIdA = 0;
    const char* typeNameA = nullptr;
    uint32_t typeIdA = 0;
    uint16_t actorIdB = 0;
    const char* typeNameB = nullptr;
    uint32_t typeIdB = 0;

    template <class Record, class Codec>
    static void Fields(Record& r, Codec& c) {
        c(r.actorIdA);
        c(r.actorIdB);
        c(r.typeIdA);
        c(r.typeIdB);
        c(r.contactPoint);
        c(r.contactNormal);
        c(r.impactSpeed);
    }
};

// ---- events ----------------------------------------------------------------

// Raised by the physics for each new contact. The type names and ids start
// empty; the physics fills them from the two actors before queueing.
class EventUpdateCollision
    : public CatalogueEvent<EventUpdateCollision, EventUpdateCollisionData, false> {
public:
    static constexpr const char* kName = kCollisionEventName;
    EventUpdateCollision() = default;
    // The fields of the physics contact, in the physics' own order.
    EventUpdateCollision(uint32_t contactKind, float impactSpeed,
                         const Geometry::Vector3& contactPoint,
                         const Geometry::Vector3& contactNormal, uint16_t actorIdA, float massA,
                         uint16_t actorIdB, float massB)
        : CatalogueEvent(std::make_shared<DataType>(contactKind, impactSpeed, contactPoint,
                                                    contactNormal, actorIdA, massA, actorIdB,
                                                    massB)) {}
};

// The wire class of "LtVCollision": a client only ever sees this one.
class EventUpdateCollisionToClient
    : public CatalogueEvent<EventUpdateCollisionToClient, EventUpdateCollisionToClientData, false> {
public:
    static constexpr const char* kName = kCollisionEventName;
    // Slower impacts, and touches, are not worth showing or sending.
    static constexpr float kMinImpactSpeed = 7.5f;

    EventUpdateCollisionToClient() = default;
    explicit EventUpdateCollisionToClient(const EventUpdateCollisionData& report)
        : CatalogueEvent(std::make_shared<DataType>(report)) {}

    // The client copy of a physics report: only an impact (contact kind 0)
    // whose speed exceeds kMinImpactSpeed in size gets one; null otherwise.
    static std::shared_ptr<EventUpdateCollisionToClient> MakeClientCopy(
        const EventUpdateCollisionData& report);
};

}  // namespace EventTypes
