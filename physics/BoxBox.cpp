#include "physics/BoxBox.h"

#include <algorithm>

namespace Physics {

namespace {

constexpr float kSlack = 1e-6f;
constexpr int kMaxClipped = 8;
constexpr int kMaxPerRound = 6;
constexpr float kCornerRounding = 1e-5f;
// The twelve edges of a box as pairs of corners (corner c has sign bit k set for -h along axis
// k), each from its lower corner, in the order of the lower corner and then of the axis.
constexpr int kBoxEdges[12][2] = {{0, 1}, {0, 2}, {0, 4}, {1, 3}, {1, 5}, {2, 3},
                                  {2, 6}, {3, 7}, {4, 5}, {4, 6}, {5, 7}, {6, 7}};
// A face lying on a face is held by this many clipped points besides the reference point.
constexpr int kFaceContactPoints = 4;
static_assert(1 + kFaceContactPoints <= PhysContact::kMaxPoints, "a face contact fits its record");

// The clipped points of one contact, merged when they lie close together.
struct ClipList {
    Vector3 points[kMaxClipped];
    int count = 0;
    float mergeDistanceSq = 0.0f;

    void Add(const Vector3& p) {
        for (int i = 0; i < count; ++i) {
            if (LengthSq3(Minus(points[i], p)) < mergeDistanceSq) {
                points[i] = Times(Plus(points[i], p), 0.5f);
                return;
            }
        }
        if (count < kMaxClipped) points[count++] = p;
    }

    // Keeps the four points that span the widest patch: the point furthest from the middle, the
    // one furthest from that, and the two furthest out on either side of the line between them.
    // Four corners hold a face as well as eight do, for half the solver's work.
    void KeepWidest(const Vector3& normal, const Vector3& middle) {
        if (count <= kFaceContactPoints) return;
        auto furthestFrom = [&](const Vector3& from) {
            int best = 0;
            float bestSq = -1.0f;
            for (int i = 0; i < count; ++i) {
                const float sq = LengthSq3(Minus(points[i], from));
                if (sq > bestSq) {
                    bestSq = sq;
                    best = i;
                }
            }
            return best;
        };
        const int first = furthestFrom(middle);
        const int second = furthestFrom(points[first]);
        const Vector3 line = Minus(points[second], points[first]);
        int left = -1;
        int right = -1;
        float mostLeft = 0.0f;
        float mostRight = 0.0f;
        for (int i = 0; i < count; ++i) {
            const float side = Dot3(normal, Cross3(line, Minus(points[i], points[first])));
            if (side > mostLeft) {
                mostLeft = side;
                left = i;
            } else if (side < mostRight) {
                mostRight = side;
                right = i;
            }
        }
        Vector3 kept[kFaceContactPoints];
        int keptCount = 0;
        for (const int index : {first, left, second, right}) {
            if (index >= 0) kept[keptCount++] = points[index];
        }
        for (int i = 0; i < keptCount; ++i) points[i] = kept[i];
        count = keptCount;
    }
};

// One clipping round: the edges of box other, taken in the frame of box ref, are cut by the six
// face planes of ref; every cut that lies within its face is added in world coordinates. The
// planes are visited from the face that looks most towards the other box, so that the round's
// few points go to the faces that actually touch. towardsOther points from ref to other;
// axis[k][i] is other's axis k, scaled by its half-extent, along ref's axis i.
void ClipRound(const BoxShape& ref, const BoxShape& other, const Vector3& towardsOther,
               const float axis[3][3], ClipList& list) {
    const float rh[3] = {ref.halfExtents.x, ref.halfExtents.y, ref.halfExtents.z};

    // The other box's centre in ref's frame.
    const Vector3 d = Minus(other.centre, ref.centre);
    float centre[3];
    float facing[3];
    for (int i = 0; i < 3; ++i) {
        centre[i] = Dot3(d, ref.axes[i]);
        facing[i] = Dot3(towardsOther, ref.axes[i]);
    }
    // Corner c has sign bit k set for -h along axis k. The sums run in the order
    // centre + s0 a0 + s1 a1 + s2 a2 (a sign flip is exact), shared between the corners.
    float corner[8][3];
    for (int i = 0; i < 3; ++i) {
        const float x0[2] = {centre[i] + axis[0][i], centre[i] - axis[0][i]};
        for (int s0 = 0; s0 < 2; ++s0) {
            const float x1[2] = {x0[s0] + axis[1][i], x0[s0] - axis[1][i]};
            for (int s1 = 0; s1 < 2; ++s1) {
                const int c = s0 | (s1 << 1);
                corner[c][i] = x1[s1] + axis[2][i];
                corner[c | 4][i] = x1[s1] - axis[2][i];
            }
        }
    }
    // Which slabs of ref each corner lies beyond: bit 2i above +h, bit 2i+1 below -h. An edge
    // whose two corners lie beyond the same slab cannot cut a face within it.
    const float limit[3] = {rh[0] + kSlack, rh[1] + kSlack, rh[2] + kSlack};
    unsigned outside[8];
    for (int c = 0; c < 8; ++c) {
        unsigned code = 0;
        for (int i = 0; i < 3; ++i) {
            code |= (corner[c][i] > limit[i] ? 1u : 0u) << (2 * i);
            code |= (corner[c][i] < -limit[i] ? 1u : 0u) << (2 * i + 1);
        }
        outside[c] = code;
    }
    int edges[12][2];
    int edgeCount = 0;
    for (const auto& edge : kBoxEdges) {
        if ((outside[edge[0]] & outside[edge[1]]) == 0) {
            edges[edgeCount][0] = edge[0];
            edges[edgeCount][1] = edge[1];
            ++edgeCount;
        }
    }
    if (edgeCount == 0) return;

    // Planes (axis, side) from the most facing to the least.
    int planes[6];
    float score[6];
    for (int p = 0; p < 6; ++p) {
        planes[p] = p;
        score[p] = (p & 1 ? -1.0f : 1.0f) * facing[p >> 1];
    }
    for (int p = 1; p < 6; ++p) {
        for (int q = p; q > 0 && score[planes[q]] > score[planes[q - 1]]; --q) {
            std::swap(planes[q], planes[q - 1]);
        }
    }

    int produced = 0;
    auto emit = [&](const float p[3], int plane) {
        for (int m = 0; m < 3; ++m) {
            if (m != plane && std::fabs(p[m]) > rh[m] + kSlack) return;
        }
        Vector3 world = ref.centre;
        for (int i = 0; i < 3; ++i) world = PlusScaled(world, ref.axes[i], p[i]);
        list.Add(world);
        ++produced;
    };

    // How far the other box reaches along each of ref's axes: a plane that no corner reaches or
    // passes can be neither cut nor touched by an edge. The margin covers the rounding of the
    // corners, which are summed in another order.
    float low[3];
    float high[3];
    for (int i = 0; i < 3; ++i) {
        const float reach = std::fabs(axis[0][i]) + std::fabs(axis[1][i]) + std::fabs(axis[2][i]);
        low[i] = centre[i] - reach;
        high[i] = centre[i] + reach;
    }

    for (int p = 0; p < 6; ++p) {
        const int plane = planes[p] >> 1;
        const float side = planes[p] & 1 ? -1.0f : 1.0f;
        const float nearest = side > 0.0f ? low[plane] : -high[plane];
        const float furthest = side > 0.0f ? high[plane] : -low[plane];
        const float margin = kSlack + kCornerRounding * (std::fabs(centre[plane]) + rh[plane]);
        if (furthest < rh[plane] - margin || nearest > rh[plane] + margin) continue;
        for (int e = 0; e < edgeCount; ++e) {
            const float* p0 = corner[edges[e][0]];
            const float* p1 = corner[edges[e][1]];
            // Signed distances outside the face plane side * x[plane] = h.
            const float d0 = side * p0[plane] - rh[plane];
            const float d1 = side * p1[plane] - rh[plane];
            if (d0 * d1 < -kSlack) {
                const float t = -d0 / (d1 - d0);
                const float cut[3] = {p0[0] + t * (p1[0] - p0[0]), p0[1] + t * (p1[1] - p0[1]),
                                      p0[2] + t * (p1[2] - p0[2])};
                emit(cut, plane);
            } else {
                if (std::fabs(d0) < kSlack) emit(p0, plane);
                if (produced < kMaxPerRound && std::fabs(d1) < kSlack) emit(p1, plane);
            }
            if (produced >= kMaxPerRound) return;
        }
    }
}

}  // namespace

bool BoxBox(const BoxShape& a, const BoxShape& b, PhysContact& out, bool makeContacts,
            float tolerance) {
    const float ha[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
    const float hb[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};
    const Vector3 d = Minus(b.centre, a.centre);

    // c[i][j] = a_i . b_j, and its absolute value.
    float c[3][3];
    float absC[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            c[i][j] = Dot3(a.axes[i], b.axes[j]);
            absC[i][j] = std::fabs(c[i][j]);
        }
    }

    float bestDepth = 1e7f;
    int bestAxis = -1;
    Vector3 bestNormal;

    // Tests one axis with the projected radii ra, rb and the centre offset along it; false when
    // the axis separates the boxes.
    auto testAxis = [&](int index, const Vector3& axis, float length, float ra, float rb,
                        float offset) {
        // Apart when the gap along the axis exceeds the tolerance, on whichever side of b the
        // box a lies: the sign of a box axis or of a cross product says nothing about where the
        // boxes stand, so the tolerance must not depend on it (offset is (cb - ca) . axis).
        if (std::fabs(offset) > ra + rb + tolerance + kSlack) return false;
        const float overlap = (ra + rb - std::fabs(offset)) / length;
        if (overlap < bestDepth) {
            bestDepth = overlap;
            bestAxis = index;
            bestNormal = Times(axis, 1.0f / length);
        }
        return true;
    };

    for (int i = 0; i < 3; ++i) {
        const float rb = hb[0] * absC[i][0] + hb[1] * absC[i][1] + hb[2] * absC[i][2];
        if (!testAxis(i, a.axes[i], 1.0f, ha[i], rb, Dot3(d, a.axes[i]))) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ha[0] * absC[0][j] + ha[1] * absC[1][j] + ha[2] * absC[2][j];
        if (!testAxis(3 + j, b.axes[j], 1.0f, ra, hb[j], Dot3(d, b.axes[j]))) return false;
    }
    // The other two indices of each axis, in turn.
    constexpr int kNext[3] = {1, 2, 0};
    constexpr int kAfterNext[3] = {2, 0, 1};
    for (int i = 0; i < 3; ++i) {
        const int i1 = kNext[i];
        const int i2 = kAfterNext[i];
        for (int j = 0; j < 3; ++j) {
            const Vector3 axis = Cross3(a.axes[i], b.axes[j]);
            const float lengthSq = LengthSq3(axis);
            if (lengthSq < 1e-6f) continue;  // parallel edges
            const int j1 = kNext[j];
            const int j2 = kAfterNext[j];
            // |a_k . (a_i x b_j)| = |a_m . b_j| for the third index m, and likewise for b.
            const float ra = ha[i1] * absC[i2][j] + ha[i2] * absC[i1][j];
            const float rb = hb[j1] * absC[i][j2] + hb[j2] * absC[i][j1];
            const float offset = Dot3(d, axis);
            if (std::fabs(offset) > ra + rb + tolerance + kSlack) return false;
            // The axis is shorter than 1, so a non-negative overlap only grows when divided by
            // its length: such an axis cannot beat the best one so far, and needs no root.
            const float overlap = ra + rb - std::fabs(offset);
            if (overlap >= 0.0f && overlap >= bestDepth) continue;
            testAxis(6 + 3 * i + j, axis, std::sqrt(lengthSq), ra, rb, offset);
        }
    }

    Vector3 n = bestNormal;
    if (Dot3(n, d) > 0.0f) n = Times(n, -1.0f);
    out.normal = n;
    out.pointCount = 0;
    if (!makeContacts) return true;

    float depth = bestDepth;
    out.trialDepth = bestDepth;
    ClipList clipped;
    if (depth > -kSlack) {
        const float smallest = std::min({ha[0], ha[1], ha[2], hb[0], hb[1], hb[2]});
        const float merge = 0.1f * smallest;
        clipped.mergeDistanceSq = merge * merge;
        // The axes of each box in the other's frame are the cosines the axis tests used (a
        // product of two floats does not depend on their order).
        float bInA[3][3];
        float aInB[3][3];
        for (int i = 0; i < 3; ++i) {
            for (int k = 0; k < 3; ++k) {
                bInA[k][i] = c[i][k] * hb[k];
                aInB[k][i] = c[k][i] * ha[k];
            }
        }
        ClipRound(a, b, Times(n, -1.0f), bInA, clipped);
        ClipRound(b, a, n, aInB, clipped);
    }

    Vector3 reference;
    if (bestAxis < 3) {
        reference = PlusScaled(b.SupportPoint(n), n, -0.5f * depth);
    } else if (bestAxis < 6) {
        reference = PlusScaled(a.SupportPoint(Times(n, -1.0f)), n, 0.5f * depth);
    } else {
        const int i = (bestAxis - 6) / 3;
        const int j = (bestAxis - 6) % 3;
        const Vector3 pA = a.SupportPoint(Times(n, -1.0f));
        const Vector3 pB = b.SupportPoint(n);
        const Vector3 cn = Cross3(n, b.axes[j]);
        const float along = Dot3(a.axes[i], cn);
        if (std::fabs(along) < kSlack) return false;
        const float s = Dot3(Minus(pB, pA), cn) / along;
        reference = PlusScaled(PlusScaled(pA, a.axes[i], s), n, 0.5f * depth);
    }

    // Depth as it stood at the start of the step, before the trial move.
    depth += Dot3(n, Minus(Minus(a.centre, a.positionCopy), Minus(b.centre, b.positionCopy)));

    auto setPoint = [&](ContactPoint& point, const Vector3& p, float pointDepth) {
        point.rA = Minus(p, a.centre);
        point.rB = Minus(p, b.centre);
        point.depth = pointDepth;
        point.worldPoint = p;
    };
    const float clippedDepth = depth > 0.0f ? depth * 0.8f : depth;
    // The reference point (with the full depth) steadies a pile: four corners alone let stacks
    // rock.
    clipped.KeepWidest(n, reference);
    setPoint(out.points[0], reference, depth);
    for (int k = 0; k < clipped.count; ++k) {
        setPoint(out.points[1 + k], clipped.points[k], clippedDepth);
    }
    out.pointCount = 1 + clipped.count;
    out.referencePoint = reference;
    out.depth = depth;
    return true;
}

}  // namespace Physics
