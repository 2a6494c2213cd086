/*
 * Hands out contact records from chunks of chunkSize; freed records go on a free list and are
 * reused last in first out, and no chunk is released before the pool.
 */
#include "physics/ContactPool.h"

namespace Physics {

// Zero becomes 1, so every new chunk holds a record.
ContactPool::ContactPool(std::size_t chunkSize) : chunkSize(chunkSize == 0 ? 1 : chunkSize) {}

PhysContact* ContactPool::Allocate() {
    if (freeList.empty()) {
        chunks.emplace_back(new PhysContact[chunkSize]);
        PhysContact* chunk = chunks.back().get();
        // Hand out the new chunk front to back.
        for (std::size_t i = chunkSize; i-- > 0;) freeList.push_back(&chunk[i]);
    }
    PhysContact* contact = freeList.back();
    freeList.pop_back();
    return contact;
}

void ContactPool::Free(PhysContact* contact) {
    freeList.push_back(contact);
}

}  // namespace Physics
