#pragma once
// Fixed-size pool for contact records: one record per allocation, growing a chunk at a time, so
// the contacts rebuilt every step never touch the general heap once the pool has grown.
#include <cstddef>
#include <memory>
#include <vector>

#include "physics/PhysContact.h"

namespace Physics {

class ContactPool {
public:
    explicit ContactPool(std::size_t chunkSize = 32);
    ContactPool(const ContactPool&) = delete;
    ContactPool& operator=(const ContactPool&) = delete;

    PhysContact* Allocate();
    void Free(PhysContact* contact);

    std::size_t Capacity() const { return chunks.size() * chunkSize; }
    std::size_t InUse() const { return Capacity() - freeList.size(); }

private:
    std::size_t chunkSize;
    std::vector<std::unique_ptr<PhysContact[]>> chunks;
    std::vector<PhysContact*> freeList;
};

}  // namespace Physics
