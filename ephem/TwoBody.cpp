#include "TwoBody.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Below this size of the anomaly, x - sin x and sinh x - x come from their
// series: the plain difference would lose up to a third of its digits, and
// near e = 1 that difference is nearly all of Kepler's equation.
constexpr double kSeriesBelow = 0.5;

// x - sin x = x^3/3! - x^5/5! + ..., for |x| < kSeriesBelow: the terms to
// x^17 leave under 1e-17 of the sum.
double xMinusSinSeries(double x)
{
    const double x2 = x * x;
    double sum = 0.0;
    // Nested from the highest term: x^2/3! (1 - x^2/(4*5) (1 - x^2/(6*7) (...))).
    for (int k = 17; k >= 3; k -= 2) {
        sum = x2 / (k * (k - 1)) * (1.0 - sum);
    }
    return x * sum;
}

// sinh x - x = x^3/3! + x^5/5! + ..., for |x| < kSeriesBelow.
double sinhMinusXSeries(double x)
{
    const double x2 = x * x;
    double sum = 0.0;
    for (int k = 17; k >= 3; k -= 2) {
        sum = x2 / (k * (k - 1)) * (1.0 + sum);
    }
    return x * sum;
}

// E - sin E, with sin E already at hand.
double eMinusSin(double E, double sinE) { return std::fabs(E) < kSeriesBelow ? xMinusSinSeries(E) : E - sinE; }

// sinh H - H, with sinh H at hand.
double sinhMinusH(double H, double sinhH) { return std::fabs(H) < kSeriesBelow ? sinhMinusXSeries(H) : sinhH - H; }

// 1 - cos x without the cancellation near x = 0.
double oneMinusCos(double cosX, double sinX) { return cosX > 0.0 ? sinX * sinX / (1.0 + cosX) : 1.0 - cosX; }

// From either start two or three steps reach the last digit, for any e and
// any time from the perihelion up to a million years; the bound only stops
// a date that is not a number from spinning.
constexpr int kMaxHalleySteps = 12;
// A Halley step this small relative to the anomaly leaves an error of about
// its cube: far below the last digit.
constexpr double kConverged = 1e-11;

// The eccentric anomaly E of E - e sin E = M for M in [-pi, pi], 0 <= e < 1.
// The start is Mikkola's (1987) cubic approximation, good to about 1e-3 for
// every e, so that two or three Halley steps reach the last digit even at
// e = 0.9999 near the perihelion, where Newton from M alone would crawl.
// The residual keeps 1 - e apart from E - sin E, which near e = 1 are
// both tiny and would otherwise be lost in the difference of E and e sin E.
// The sine and cosine of the result come back too, for the position.
double ellipticAnomaly(double M, double e, double oneMinusE, double& sinE, double& cosE)
{
    const double d = 4.0 * e + 0.5;
    const double alpha = oneMinusE / d;
    const double beta = 0.5 * M / d;
    const double z = std::cbrt(beta + std::copysign(std::sqrt(beta * beta + alpha * alpha * alpha), beta));
    // s = z - alpha / z, written so that it does not cancel when beta is small.
    double s = z == 0.0 ? 0.0 : 2.0 * beta / (z * z + alpha + alpha * alpha / (z * z));
    const double s2 = s * s;
    s -= 0.078 * s2 * s2 * s / (1.0 + e);
    double E = M + e * (3.0 * s - 4.0 * s * s * s);

    for (int step = 0; step < kMaxHalleySteps; ++step) {
        sinE = std::sin(E);
        cosE = std::cos(E);
        const double f = eMinusSin(E, sinE) + oneMinusE * sinE - M;
        const double f1 = oneMinusE + e * oneMinusCos(cosE, sinE);
        const double f2 = e * sinE;
        const double dE = -f / (f1 - 0.5 * f * f2 / f1);
        E += dE;
        if (std::fabs(dE) <= kConverged * std::fabs(E)) {
            // The sine and cosine moved by dE, to first order: its square is
            // below the last digit.
            const double s0 = sinE;
            sinE += cosE * dE;
            cosE -= s0 * dE;
            return E;
        }
    }
    sinE = std::sin(E);
    cosE = std::cos(E);
    return E;
}

// The hyperbolic anomaly H of e sinh H - H = N for any N, e > 1. The start is
// the hyperbolic form of the same cubic, H = 3 asinh(s), which near the
// perihelion is the parabola's and far out grows as the root's logarithm;
// Halley's steps then converge from either side. sinh H and cosh H come back.
double hyperbolicAnomaly(double N, double e, double eMinusOne, double& sinhH, double& coshH)
{
    const double d = 4.0 * e + 0.5;
    const double alpha = eMinusOne / d;
    const double beta = 0.5 * N / d;
    const double z = std::cbrt(beta + std::copysign(std::sqrt(beta * beta + alpha * alpha * alpha), beta));
    const double s = z == 0.0 ? 0.0 : 2.0 * beta / (z * z + alpha + alpha * alpha / (z * z));
    double H = 3.0 * std::asinh(s);

    for (int step = 0; step < kMaxHalleySteps; ++step) {
        sinhH = std::sinh(H);
        coshH = std::cosh(H);
        const double f = sinhMinusH(H, sinhH) + eMinusOne * sinhH - N;
        const double f1 = eMinusOne + e * sinhH * sinhH / (coshH + 1.0);
        const double f2 = e * sinhH;
        const double dH = -f / (f1 - 0.5 * f * f2 / f1);
        H += dH;
        if (std::fabs(dH) <= kConverged * std::fabs(H)) {
            const double s0 = sinhH;
            sinhH += coshH * dH;
            coshH += s0 * dH;
            return H;
        }
    }
    sinhH = std::sinh(H);
    coshH = std::cosh(H);
    return H;
}

// Position (x towards the perihelion, y 90° ahead) and, when asked, velocity
// in the orbit's plane at mjdTT.
template <bool WithVelocity>
void planeState(const TwoBodyOrbit& o, double mjdTT, double& x, double& y, double& vx, double& vy)
{
    const double M = o.m0 + o.n * (mjdTT - o.t0);
    switch (o.conic) {
    case Conic::Ellipse: {
        // One turn about 0, so that the start and the series see |M| <= pi.
        const double m = std::remainder(M, 2.0 * std::numbers::pi);
        double sinE = 0.0;
        double cosE = 0.0;
        ellipticAnomaly(m, o.e, o.oneMinusE, sinE, cosE);
        const double c1 = oneMinusCos(cosE, sinE);
        x = o.q - o.a * c1;
        y = o.b * sinE;
        if constexpr (WithVelocity) {
            // dE/dt = n a / r.
            const double r = o.q + o.a * o.e * c1;
            const double k = o.n * o.a / r;
            vx = -o.a * sinE * k;
            vy = o.b * cosE * k;
        }
        return;
    }
    case Conic::Hyperbola: {
        double sinhH = 0.0;
        double coshH = 0.0;
        hyperbolicAnomaly(M, o.e, -o.oneMinusE, sinhH, coshH);
        const double c1 = sinhH * sinhH / (coshH + 1.0); // cosh H - 1
        x = o.q - o.a * c1;
        y = o.b * sinhH;
        if constexpr (WithVelocity) {
            const double r = o.q + o.a * o.e * c1;
            const double k = o.n * o.a / r;
            vx = -o.a * sinhH * k;
            vy = o.b * coshH * k;
        }
        return;
    }
    case Conic::Parabola: {
        // Barker's equation s^3 + 3 s = 3 M for s = tan(v/2), solved in closed
        // form: with s = 2 sinh u it reads 2 sinh 3u = 3 M, free of the
        // cancellation in the usual cube-root form near the perihelion.
        const double s = 2.0 * std::sinh(std::asinh(1.5 * M) / 3.0);
        x = o.q * (1.0 - s * s);
        y = 2.0 * o.q * s;
        if constexpr (WithVelocity) {
            const double ds = o.n / (1.0 + s * s);
            vx = -2.0 * o.q * s * ds;
            vy = 2.0 * o.q * ds;
        }
        return;
    }
    }
}

} // namespace

bool MakeTwoBodyOrbit(const SmallBodyElements& el, TwoBodyOrbit& out)
{
    if (!std::isfinite(el.q) || !(el.q > 0.0) || !std::isfinite(el.e) || el.e < 0.0 || !std::isfinite(el.iDeg)
        || !std::isfinite(el.nodeDeg) || !std::isfinite(el.periDeg)) {
        return false;
    }
    const bool hasPerihelion = std::isfinite(el.perihelionMjd);
    const bool hasMeanAnomaly = std::isfinite(el.meanAnomalyDeg) && std::isfinite(el.epochMjd);
    if (!hasPerihelion && !(el.e < 1.0 && hasMeanAnomaly)) {
        return false;
    }

    TwoBodyOrbit o;
    o.q = el.q;
    o.e = el.e;
    o.oneMinusE = 1.0 - el.e;
    if (el.e < 1.0) {
        o.conic = Conic::Ellipse;
    } else if (el.e > 1.0) {
        o.conic = Conic::Hyperbola;
    } else {
        o.conic = Conic::Parabola;
    }
    if (o.conic == Conic::Parabola) {
        o.n = std::sqrt(kSunGm / (2.0 * el.q * el.q * el.q));
    } else {
        o.a = el.q / std::fabs(o.oneMinusE);
        o.b = std::sqrt(o.a * el.q * (1.0 + el.e));
        o.n = std::sqrt(kSunGm / o.a) / o.a;
        if (!std::isfinite(o.a) || !std::isfinite(o.n) || !(o.n > 0.0)) {
            return false;
        }
    }
    if (hasPerihelion) {
        o.t0 = el.perihelionMjd;
        o.m0 = 0.0;
    } else {
        o.t0 = el.epochMjd;
        o.m0 = el.meanAnomalyDeg * kDegToRad;
    }

    // The Gauss vectors P and Q: the perihelion's direction and the one 90°
    // ahead, from the node, the inclination and the argument of perihelion.
    const double cw = std::cos(el.periDeg * kDegToRad);
    const double sw = std::sin(el.periDeg * kDegToRad);
    const double ci = std::cos(el.iDeg * kDegToRad);
    const double si = std::sin(el.iDeg * kDegToRad);
    const double cn = std::cos(el.nodeDeg * kDegToRad);
    const double sn = std::sin(el.nodeDeg * kDegToRad);
    o.p = {cw * cn - sw * ci * sn, cw * sn + sw * ci * cn, sw * si};
    o.w = {-sw * cn - cw * ci * sn, -sw * sn + cw * ci * cn, cw * si};
    out = o;
    return true;
}

StateVector TwoBodyState(const TwoBodyOrbit& o, double mjdTT)
{
    double x = 0.0;
    double y = 0.0;
    double vx = 0.0;
    double vy = 0.0;
    planeState<true>(o, mjdTT, x, y, vx, vy);
    StateVector s;
    for (int k = 0; k < 3; ++k) {
        s.r[k] = o.p[k] * x + o.w[k] * y;
        s.v[k] = o.p[k] * vx + o.w[k] * vy;
    }
    return s;
}

std::array<double, 3> TwoBodyPosition(const TwoBodyOrbit& o, double mjdTT)
{
    double x = 0.0;
    double y = 0.0;
    double vx = 0.0;
    double vy = 0.0;
    planeState<false>(o, mjdTT, x, y, vx, vy);
    return {o.p[0] * x + o.w[0] * y, o.p[1] * x + o.w[1] * y, o.p[2] * x + o.w[2] * y};
}

namespace {

// The longest Halley step taken from a carried start: the sine and cosine
// moved by it to second order are off by its cube, far below a float's
// rounding of the position.
constexpr double kNearStep = 1e-4;
// What a Halley step may leave of the anomaly, radians: its error is about
// K dE^3, with K = f''^2 / (4 f'^2) - f''' / (6 f'), which grows without
// bound at the perihelion of a near-parabolic ellipse.
constexpr double kHalleyLeft = 1e-13;

} // namespace

std::array<double, 3> TwoBodyPositionFrom(const TwoBodyOrbit& o, double mjdTT, KeplerStart& last)
{
    if (o.conic != Conic::Ellipse) {
        last.known = false;
        return TwoBodyPosition(o, mjdTT);
    }
    // The mean anomaly within half a turn of 0: std::remainder's exact
    // answer costs as much as the rest of a step, and this one differs from
    // it by the last bits of a large anomaly only.
    constexpr double kTurn = 2.0 * std::numbers::pi;
    const double mAny = o.m0 + o.n * (mjdTT - o.t0);
    const double m = mAny - kTurn * std::nearbyint(mAny / kTurn);
    double E = 0.0;
    double sinE = 0.0;
    double cosE = 1.0;
    bool solved = false;
    double M = m;
    if (last.known && std::isfinite(m)) {
        // The new mean anomaly on the last one's turn, then E carried there
        // by dE/dM = 1/D and d2E/dM2 = -e sin E / D^3, D = 1 - e cos E.
        double dM = m - last.M;
        if (dM > std::numbers::pi)
            dM -= kTurn;
        else if (dM < -std::numbers::pi)
            dM += kTurn;
        M = last.M + dM;
        const double D = o.oneMinusE + o.e * oneMinusCos(last.cosE, last.sinE);
        const double E0 = last.E + dM / D - 0.5 * o.e * last.sinE * dM * dM / (D * D * D);
        const double s0 = std::sin(E0);
        const double c0 = std::cos(E0);
        const double f = eMinusSin(E0, s0) + o.oneMinusE * s0 - M;
        const double f1 = o.oneMinusE + o.e * oneMinusCos(c0, s0);
        const double f2 = o.e * s0;
        const double dE = -f / (f1 - 0.5 * f * f2 / f1);
        // K |dE|^3 <= kHalleyLeft, multiplied through by f'^2.
        const double cube = dE * dE * std::fabs(dE);
        const bool near = (0.25 * f2 * f2 + std::fabs(o.e * c0) * f1 / 6.0) * cube <= kHalleyLeft * f1 * f1;
        if (std::fabs(dE) <= kNearStep && near) {
            E = E0 + dE;
            const double half = 0.5 * dE * dE;
            sinE = s0 + c0 * dE - s0 * half;
            cosE = c0 - s0 * dE - c0 * half;
            solved = true;
        }
    }
    if (!solved) {
        M = m;
        E = ellipticAnomaly(m, o.e, o.oneMinusE, sinE, cosE);
    }
    // Back onto the turn about 0 once past the aphelion, so that near the
    // perihelion the series sees the small anomaly it is made for.
    if (M > std::numbers::pi || M < -std::numbers::pi) {
        const double turn = std::copysign(kTurn, M);
        M -= turn;
        E -= turn;
    }
    last = {M, E, sinE, cosE, std::isfinite(E)};
    const double x = o.q - o.a * oneMinusCos(cosE, sinE);
    const double y = o.b * sinE;
    return {o.p[0] * x + o.w[0] * y, o.p[1] * x + o.w[1] * y, o.p[2] * x + o.w[2] * y};
}

bool TwoBodyState(const SmallBodyElements& elements, double mjdTT, StateVector& out)
{
    TwoBodyOrbit orbit;
    if (!std::isfinite(mjdTT) || !MakeTwoBodyOrbit(elements, orbit)) {
        return false;
    }
    out = TwoBodyState(orbit, mjdTT);
    return true;
}

namespace {

using Vec3 = std::array<double, 3>;

double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vec3 cross(const Vec3& a, const Vec3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double wrapDegrees(double radians)
{
    const double d = std::fmod(radians / kDegToRad, 360.0);
    return d < 0.0 ? d + 360.0 : d;
}

} // namespace

bool ElementsFromState(const StateVector& state, double mjdTT, SmallBodyElements& out)
{
    const Vec3& r = state.r;
    const Vec3& v = state.v;
    for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(r[k]) || !std::isfinite(v[k])) {
            return false;
        }
    }
    if (!std::isfinite(mjdTT)) {
        return false;
    }
    const double rn = std::sqrt(dot(r, r));
    const Vec3 h = cross(r, v);
    const double hn = std::sqrt(dot(h, h));
    if (!(rn > 0.0) || !(hn > 0.0)) {
        return false;
    }

    const Vec3 pole {h[0] / hn, h[1] / hn, h[2] / hn};
    const double sinI = std::hypot(pole[0], pole[1]);
    const double inclination = std::atan2(sinI, pole[2]);
    const double node = sinI == 0.0 ? 0.0 : std::atan2(pole[0], -pole[1]);
    // The node's direction and the one 90° ahead of it in the orbit's plane,
    // the way the body moves: the frame the perihelion and the body are
    // measured in.
    const Vec3 toNode {std::cos(node), std::sin(node), 0.0};
    const Vec3 ahead = cross(pole, toNode);

    // The Laplace vector, from the Sun towards the perihelion, of length e.
    const Vec3 vh = cross(v, h);
    const Vec3 laplace {vh[0] / kSunGm - r[0] / rn, vh[1] / kSunGm - r[1] / rn, vh[2] / kSunGm - r[2] / rn};
    const double e = std::sqrt(dot(laplace, laplace));
    // From the angular momentum, q = p / (1 + e) holds for every conic,
    // where the energy's a would cancel near the parabola.
    const double q = hn * hn / kSunGm / (1.0 + e);
    const double peri = e > 0.0 ? std::atan2(dot(laplace, ahead), dot(laplace, toNode)) : 0.0;
    const double latitudeArgument = std::atan2(dot(r, ahead), dot(r, toNode));
    const double trueAnomaly = std::remainder(latitudeArgument - peri, 2.0 * std::numbers::pi);

    // The time since the perihelion from the true anomaly, through forms
    // that run into Barker's equation as e nears 1.
    const double halfTan = std::tan(trueAnomaly / 2.0);
    double sincePerihelion = 0.0;
    double meanAnomaly = kNaN;
    if (e < 1.0) {
        const double E = 2.0 * std::atan(std::sqrt((1.0 - e) / (1.0 + e)) * halfTan);
        const double sinE = std::sin(E);
        meanAnomaly = eMinusSin(E, sinE) + (1.0 - e) * sinE;
        const double a = q / (1.0 - e);
        sincePerihelion = meanAnomaly / (std::sqrt(kSunGm / a) / a);
    } else if (e > 1.0) {
        // Not the half-angle form here: far out on the hyperbola its
        // argument nears 1, where atanh loses digits. e sinh H = r.v /
        // sqrt(GM a) stays exact at any distance.
        const double a = q / (e - 1.0);
        const double H = std::asinh(dot(r, v) / (e * std::sqrt(kSunGm * a)));
        const double sinhH = std::sinh(H);
        const double N = sinhMinusH(H, sinhH) + (e - 1.0) * sinhH;
        sincePerihelion = N / (std::sqrt(kSunGm / a) / a);
    } else {
        sincePerihelion = (halfTan * halfTan * halfTan / 3.0 + halfTan) / std::sqrt(kSunGm / (2.0 * q * q * q));
    }
    if (!std::isfinite(sincePerihelion)) {
        return false;
    }

    out.epochMjd = mjdTT;
    out.q = q;
    out.e = e;
    out.iDeg = inclination / kDegToRad;
    out.nodeDeg = wrapDegrees(node);
    out.periDeg = wrapDegrees(peri);
    out.meanAnomalyDeg = e < 1.0 ? wrapDegrees(meanAnomaly) : kNaN;
    out.perihelionMjd = mjdTT - sincePerihelion;
    return true;
}
