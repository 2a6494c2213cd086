/*
 * Fits a natural cubic spline through the finite input points by solving one dense linear system
 * in a truncated-power basis. Each unit parameter interval then becomes a cubic Bezier segment,
 * which recursive halving flattens into straight pieces. Build must run before any query and
 * rebuilds every table from scratch. PointAtParameter evaluates the basis directly, while
 * PointAtLength walks the piece table and interpolates along chords, so arc lengths are those of
 * the flattened polyline.
 */
#include "Screens/PouchCurve.h"

#include <cmath>
#include <sstream>
#include <utility>

namespace GameLogicView {

namespace {

using Point = PouchCurve::Point;

float Distance(const Point& a, const Point& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

Point Mix(const Point& a, const Point& b, float f) {
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
}

// Bernstein weights of the cubic: u = 0 gives s[0], u = 1 gives s[3].
Point BezierPoint(const PouchCurve::Segment& s, float u) {
    const float v = 1.0f - u;
    const float w0 = v * v * v, w1 = 3.0f * v * v * u, w2 = 3.0f * v * u * u, w3 = u * u * u;
    return {w0 * s[0].x + w1 * s[1].x + w2 * s[2].x + w3 * s[3].x,
            w0 * s[0].y + w1 * s[1].y + w2 * s[2].y + w3 * s[3].y};
}

// The truncated power used by the knot basis functions, zero at and left of its knot.
float PositiveCube(float x) {
    return x > 0.0f ? x * x * x : 0.0f;
}

// Solves a x = b for the two right-hand sides at once by Gauss-Jordan
// elimination with partial pivoting. The matrix depends only on the number
// of points and is never singular.
std::vector<Point> Solve(std::vector<std::vector<double>> a, std::vector<Point> b) {
    const size_t size = a.size();
    std::vector<std::array<double, 2>> rhs(size);
    for (size_t i = 0; i < size; ++i) rhs[i] = {b[i].x, b[i].y};
    // Each column is normalised on its pivot row and removed from every other row, so a ends as
    // the identity and rhs as the solution; x and y share the row operations.
    for (size_t col = 0; col < size; ++col) {
        size_t pivot = col;
        for (size_t row = col + 1; row < size; ++row) {
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
        }
        std::swap(a[col], a[pivot]);
        std::swap(rhs[col], rhs[pivot]);
        const double scale = a[col][col];
        // A column whose pivot is zero is skipped, so no division by zero happens.
        if (scale == 0.0) continue;
        for (size_t k = 0; k < size; ++k) a[col][k] /= scale;
        rhs[col][0] /= scale;
        rhs[col][1] /= scale;
        for (size_t row = 0; row < size; ++row) {
            const double factor = a[row][col];
            if (row == col || factor == 0.0) continue;
            for (size_t k = 0; k < size; ++k) a[row][k] -= factor * a[col][k];
            rhs[row][0] -= factor * rhs[col][0];
            rhs[row][1] -= factor * rhs[col][1];
        }
    }
    std::vector<Point> x(size);
    for (size_t i = 0; i < size; ++i) {
        x[i] = {static_cast<float>(rhs[i][0]), static_cast<float>(rhs[i][1])};
    }
    return x;
}

}  // namespace

std::vector<Point> PouchCurve::ParsePoints(const std::string& text) {
    std::istringstream in(text);
    std::vector<Point> result;
    float x = 0.0f, y = 0.0f;
    while (in >> x >> y) result.push_back({x, y});
    return result;
}

void PouchCurve::Build(const std::vector<Point>& input) {
    points.clear();
    for (const Point& p : input) {
        // Non-finite points are dropped before counting, so n and the parameters refer to the
        // filtered list.
        if (std::isfinite(p.x) && std::isfinite(p.y)) points.push_back(p);
    }
    coefficients.clear();
    segments.clear();
    pieces.clear();
    length = 0.0f;
    const size_t n = points.size();
    // Fewer than two points leave coefficients, segments and pieces empty and length 0; the
    // queries then give that single point or (0, 0).
    if (n < 2) return;

    // One row per point, then the two natural end conditions (no curvature
    // at either end); unknowns in basis order.
    const size_t size = n + 2;
    // The unknowns are 4 polynomial terms plus n - 2 knot terms at t = 1 ... n - 2, n + 2 in all;
    // for example, n = 3 gives 1, t, t^2, t^3, (t - 1)+^3.
    std::vector<std::vector<double>> matrix(size, std::vector<double>(size, 0.0));
    std::vector<Point> rhs(size);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i);
        matrix[i][0] = 1.0;
        matrix[i][1] = t;
        matrix[i][2] = t * t;
        matrix[i][3] = t * t * t;
        for (size_t k = 1; k + 1 < n; ++k)
            matrix[i][3 + k] = PositiveCube(static_cast<float>(t) - k);
        rhs[i] = points[i];
    }
    const double last = static_cast<double>(n - 1);
    // The second derivative at t = 0 is 2 c2, since every knot term vanishes there. At t = n - 1
    // it is 2 c2 + 6 (n - 1) c3, plus 6 (n - 1 - k) times each knot coefficient.
    matrix[n][2] = 2.0;
    matrix[n + 1][2] = 2.0;
    matrix[n + 1][3] = 6.0 * last;
    for (size_t k = 1; k + 1 < n; ++k) {
        if (last - k > 0.0) matrix[n + 1][3 + k] = 6.0 * (last - k);
    }
    coefficients = Solve(std::move(matrix), std::move(rhs));

    // Value and slope at both ends of each unit interval give its Bezier form.
    const auto slope = [this, n](float t) {
        // Derivative of the spline: the polynomial part plus 3 (t - k)^2 for each knot term to the
        // right of its knot.
        Point d{
            coefficients[1].x + 2.0f * coefficients[2].x * t + 3.0f * coefficients[3].x * t * t,
            coefficients[1].y + 2.0f * coefficients[2].y * t + 3.0f * coefficients[3].y * t * t};
        for (size_t k = 1; k + 1 < n; ++k) {
            const float x = t - static_cast<float>(k);
            if (x <= 0.0f) continue;
            d.x += 3.0f * coefficients[3 + k].x * x * x;
            d.y += 3.0f * coefficients[3 + k].y * x * x;
        }
        return d;
    };
    for (size_t i = 0; i + 1 < n; ++i) {
        const float t0 = static_cast<float>(i), t1 = t0 + 1.0f;
        const Point p0 = PointAtParameter(t0), p1 = PointAtParameter(t1);
        const Point d0 = slope(t0), d1 = slope(t1);
        // On each unit interval the spline is a single cubic. A cubic's inner Bezier control
        // points are its end values plus or minus a third of the end slopes, so each segment
        // reproduces the spline exactly.
        segments.push_back({p0, Point{p0.x + d0.x / 3.0f, p0.y + d0.y / 3.0f},
                            Point{p1.x - d1.x / 3.0f, p1.y - d1.y / 3.0f}, p1});
    }
    // Each segment is split left half first, so pieces come out in curve order and their lengths
    // sum to the total.
    for (size_t s = 0; s < segments.size(); ++s) Subdivide(s, 0.0f, 1.0f, 0);
    for (const Piece& piece : pieces) length += piece.length;
}

void PouchCurve::Subdivide(size_t segment, float a, float b, int depth) {
    const Segment& s = segments[segment];
    const Point pa = BezierPoint(s, a), pb = BezierPoint(s, b);
    const float middle = 0.5f * (a + b);
    const Point pm = BezierPoint(s, middle);
    const float chord = Distance(pa, pb);
    // How far the path through the midpoint detours from the chord; 0 for a straight stretch.
    const float bend = Distance(pa, pm) + Distance(pm, pb) - chord;
    const bool fine = bend <= kFlatness && chord <= kMaxChord;
    // Stops at the depth limit, or once deep enough and both flat and short, or at a non-finite
    // chord, which is stored with length 0. Each segment thus gives between 16 and 65536 pieces.
    if (depth >= kMaxDepth || (depth >= kMinDepth && fine) || !std::isfinite(chord)) {
        pieces.push_back({segment, a, b, pa, pb, std::isfinite(chord) ? chord : 0.0f});
        return;
    }
    Subdivide(segment, a, middle, depth + 1);
    Subdivide(segment, middle, b, depth + 1);
}

Point PouchCurve::PointAtParameter(float t) const {
    if (points.empty()) return {};
    if (coefficients.empty()) return points.front();
    const std::vector<Point>& c = coefficients;
    // Horner form of the cubic part; coefficient k >= 4 belongs to the knot at t = k - 3.
    Point p{c[0].x + t * (c[1].x + t * (c[2].x + t * c[3].x)),
            c[0].y + t * (c[1].y + t * (c[2].y + t * c[3].y))};
    for (size_t k = 4; k < c.size(); ++k) {
        const float cube = PositiveCube(t - static_cast<float>(k - 3));
        p.x += c[k].x * cube;
        p.y += c[k].y * cube;
    }
    return p;
}

Point PouchCurve::PointAtLength(float s) const {
    if (points.empty()) return {};
    // Written as !(length > 0) so that a NaN length also falls back to the first point.
    if (pieces.empty() || !(length > 0.0f)) return points.front();
    if (!std::isfinite(s) || s <= 0.0f) return pieces.front().start;
    // Wraps around: with length 10, s = 25 gives 5, while s equal to the length is kept and ends
    // on the last piece.
    if (s > length) s = std::fmod(s, length);
    for (const Piece& piece : pieces) {
        // Inside the piece that holds s, the point is interpolated linearly along its chord; a
        // piece of length zero gives its start.
        if (s <= piece.length) {
            return Mix(piece.start, piece.end, piece.length > 0.0f ? s / piece.length : 0.0f);
        }
        s -= piece.length;
    }
    // Catches any remainder left past the last piece, for instance by rounding in the
    // subtractions.
    return pieces.back().end;
}

}  // namespace GameLogicView
