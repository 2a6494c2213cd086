#pragma once
// The curve the HUD's pouch blocks slide along: a natural cubic spline in the
// plane through the points P0 ... Pn-1 (point i at parameter i), kept as one
// cubic Bezier segment per unit interval and a table of short straight pieces
// with their lengths, so that a point at a given arc length is one walk of
// the table.
//
// Degenerate input never divides by zero: no points gives a curve at (0, 0),
// one point (or points that all coincide) a curve of length 0 at the first
// point; points with a coordinate that is not finite are left out.
#include <array>
#include <string>
#include <vector>

#include "util/GeometryVector.h"

namespace GameLogicView {

class PouchCurve {
public:
    using Point = Geometry::Vector2;
    using Segment = std::array<Point, 4>;  // Bezier control points

    struct Piece {
        size_t segment = 0;
        float t0 = 0.0f, t1 = 0.0f;  // parameter range within the segment
        Point start, end;
        float length = 0.0f;
    };

    // Pieces are halved until they are this flat and this short.
    static constexpr float kFlatness = 0.01f;
    static constexpr float kMaxChord = 10.0f;
    // Every segment is halved at least this often (screen-fraction curves
    // are flat by the measure above long before they look smooth) and never
    // more often than the limit.
    static constexpr int kMinDepth = 4;
    static constexpr int kMaxDepth = 16;

    // Pairs "x y" of whitespace-separated numbers, until the text ends or a
    // number fails to read.
    static std::vector<Point> ParsePoints(const std::string& text);

    void Build(const std::vector<Point>& points);
    // The point at arc length s from the start. Lengths past the end walk the
    // curve again from its start (as often as needed); negative ones give
    // the start.
    Point PointAtLength(float s) const;
    // The point of the spline at parameter t (0 to n - 1).
    Point PointAtParameter(float t) const;

    float GetLength() const { return length; }
    const std::vector<Point>& GetPoints() const { return points; }
    const std::vector<Segment>& GetSegments() const { return segments; }
    const std::vector<Piece>& GetPieces() const { return pieces; }
    // One per basis function 1, t, t^2, t^3, (t - 1)+^3 ... (t - (n - 2))+^3.
    const std::vector<Point>& GetCoefficients() const { return coefficients; }

private:
    void Subdivide(size_t segment, float a, float b, int depth);

    std::vector<Point> points;
    std::vector<Point> coefficients;
    std::vector<Segment> segments;
    std::vector<Piece> pieces;
    float length = 0.0f;
};

}  // namespace GameLogicView
