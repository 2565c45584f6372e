// Kepler's equation, the orbital-plane position and the orbit orientation.

#include "UEphem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double DegToRad = 0.0174532925199433;
constexpr double FullTurn = 6.283185308;
constexpr double GaussK = 0.01720209895;

// Mean anomaly in radians, reduced to one turn, for M in [0, 360).
double reducedRadians(double M) { return M / 360.0 * FullTurn; }

// Newton's method on E - e sin E = m from a chosen start, stopping at the
// tolerance or after maxSteps corrections; the residual is left in d.
double newtonFrom(double start, double m, double e, int maxSteps, double& d)
{
    double E = start;
    d = E - e * std::sin(E) - m;
    for (int step = 0; step < maxSteps && std::fabs(d) > 1e-11; ++step) {
        E = E - d / (1.0 - e * std::cos(E));
        d = E - e * std::sin(E) - m;
    }
    return E;
}

double newtonFrom(double start, double m, double e, int maxSteps)
{
    double d = 0.0;
    return newtonFrom(start, m, e, maxSteps, d);
}

double wrap360(double degrees)
{
    const double r = std::fmod(degrees, 360.0);
    return r < 0 ? r + 360.0 : r;
}

// Distance between two angles in degrees, across the 0/360 seam.
double angleGap(double a, double b)
{
    const double gap = wrap360(a - b);
    return std::min(gap, 360.0 - gap);
}

} // namespace

TEST(CosDegSinDeg, TakeDegrees)
{
    struct Case {
        double degrees, cos, sin;
    };
    for (const Case& c : {Case {0, 1, 0}, Case {60, 0.5, std::sqrt(3.0) / 2}, Case {90, 0, 1}, Case {-90, 0, -1},
             Case {210, -std::sqrt(3.0) / 2, -0.5}}) {
        SCOPED_TRACE(c.degrees);
        EXPECT_NEAR(CosDeg(c.degrees), c.cos, 1e-12);
        EXPECT_NEAR(SinDeg(c.degrees), c.sin, 1e-12);
    }
}

TEST(EccentricAnomaly, ReducesMeanAnomalyIntoOneTurn)
{
    // With e = 0 the eccentric anomaly is the reduced mean anomaly.
    struct Case {
        double M, expected;
    };
    for (const Case& c : {Case {-90, 270}, Case {720, 0}, Case {0, 0}, Case {45, 45}, Case {359.5, 359.5},
             Case {-720.5, 359.5}, Case {500000.25, 320.25}, Case {-448592.8161, 327.1839}}) {
        SCOPED_TRACE(c.M);
        const double E = EccentricAnomaly(c.M, 0.0);
        EXPECT_NEAR(E, c.expected, 1e-7);
        EXPECT_GE(E, 0.0);
    }
}

TEST(EccentricAnomaly, SolvesKeplersEquation)
{
    for (const double e : {0.0, 0.006773, 0.205634, 0.5, 0.79, 0.8, 0.95}) {
        for (const double M : {-170.0, 0.5, 30.0, 179.0, 181.0, 300.0, 359.9, 12345.6}) {
            SCOPED_TRACE(::testing::Message() << "e " << e << " M " << M);
            const double E = EccentricAnomaly(M, e);
            const double meanFromE = E - e * std::sin(E * std::numbers::pi / 180) * 180 / std::numbers::pi;
            EXPECT_LT(angleGap(meanFromE, M), 1e-6);
        }
    }
}

TEST(EccentricAnomaly, StartsNewtonAtPiFromEccentricityPointEight)
{
    // Each case is chosen so that starting at pi and starting at the mean
    // anomaly settle on results that differ in the last bits, which shows
    // which start was used.
    struct Case {
        double M, e;
        bool startsAtPi;
    };
    for (const Case& c : {Case {10, 0.8, true}, Case {100, 0.95, true}, Case {300, 0.85, true},
             Case {10, 0.7999, false}, Case {45, 0.5, false}, Case {300, 0.5, false}}) {
        SCOPED_TRACE(::testing::Message() << "e " << c.e << " M " << c.M);
        const double m = reducedRadians(c.M);
        const double fromPi = newtonFrom(3.141592654, m, c.e, 15) / DegToRad;
        const double fromM = newtonFrom(m, m, c.e, 15) / DegToRad;
        ASSERT_NE(fromPi, fromM) << "case does not tell the two starts apart";
        EXPECT_EQ(EccentricAnomaly(c.M, c.e), c.startsAtPi ? fromPi : fromM);
    }
}

TEST(EccentricAnomaly, ReturnsFifteenthIterateWhenNotConverged)
{
    // Nearly parabolic with a tiny mean anomaly: Newton from pi crawls towards
    // E = 0 and is still far from the tolerance after 15 corrections.
    const double M = 1e-7;
    const double e = 0.99999;
    const double m = reducedRadians(M);
    double residual = 0.0;
    const double fifteenth = newtonFrom(3.141592654, m, e, 15, residual);
    ASSERT_GT(std::fabs(residual), 1e-11);
    ASSERT_NE(newtonFrom(3.141592654, m, e, 14), fifteenth);
    ASSERT_NE(newtonFrom(3.141592654, m, e, 16), fifteenth);
    EXPECT_EQ(EccentricAnomaly(M, e), fifteenth / DegToRad);
}

TEST(EccentricAnomaly, StaysDefinedForHugeMeanAnomalies)
{
    // Beyond 2^53 turns there is no fraction of a turn left: these all reduce
    // to 0, including values no 64-bit integer can hold.
    const double huge[] = {1e300, -1e300, std::ldexp(360.0, 70), -std::ldexp(360.0, 70), std::ldexp(360.0, 63), 1e20,
        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
    for (const double M : huge) {
        for (const double e : {0.0, 0.5, 0.95}) {
            SCOPED_TRACE(::testing::Message() << "e " << e << " M " << M);
            const double E = EccentricAnomaly(M, e);
            EXPECT_GE(E, 0.0);
            EXPECT_LT(E, 1e-6);
        }
    }
}

TEST(EccentricAnomaly, JustBelowAFullTurnStaysBelow360)
{
    // 6.283185308 is a little more than 2 pi, so these reach past a full turn
    // before they are brought back into it.
    for (const double M : {359.99999999, 359.999999999, -1e-9, 719.99999999}) {
        for (const double e : {0.0, 0.2}) {
            SCOPED_TRACE(M);
            const double E = EccentricAnomaly(M, e);
            EXPECT_GE(E, 0.0);
            EXPECT_LT(E, 360.0);
            EXPECT_NEAR(std::remainder(E - M, 360.0), 0.0, 1e-6);
        }
    }
}

TEST(EccentricAnomaly, TinyNegativeMeanAnomalyWrapsToZeroRatherThanFullTurn)
{
    // -1e-14 degrees is a fraction of a turn too small to survive adding one
    // turn; it must come out as the start of the turn, not as 360.
    for (const double M : {-1e-14, -2e-14, -1e-300, -std::numeric_limits<double>::denorm_min()}) {
        SCOPED_TRACE(M);
        EXPECT_EQ(EccentricAnomaly(M, 0.0), 0.0);
        EXPECT_EQ(EccentricAnomaly(M, 0.3), 0.0);
    }
}

TEST(EccentricAnomaly, NonFiniteMeanAnomalyGivesNaN)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (const double M : {std::numeric_limits<double>::quiet_NaN(), inf, -inf}) {
        // e >= 0.8 matters most: its start value is finite whatever M is.
        for (const double e : {0.0, 0.5, 0.8, 0.99}) {
            SCOPED_TRACE(::testing::Message() << "e " << e << " M " << M);
            EXPECT_TRUE(std::isnan(EccentricAnomaly(M, e)));
        }
    }
}

TEST(EllipticOrbit, CircularOrbitMovesUniformlyAtKeplerSpeed)
{
    for (const double a : {0.387099, 1.0, 39.783607}) {
        for (const double M : {0.0, 33.0, 90.0, 200.0, -45.0}) {
            SCOPED_TRACE(::testing::Message() << "a " << a << " M " << M);
            double x, y, vx, vy;
            EllipticOrbit(M, a, 0.0, x, y, vx, vy);
            const double speed = GaussK / std::sqrt(a);
            // Relative tolerances allow for the 2 pi of the mean-anomaly reduction,
            // which is 8e-10 too long.
            EXPECT_NEAR(x, a * std::cos(M * std::numbers::pi / 180), 1e-9 * a);
            EXPECT_NEAR(y, a * std::sin(M * std::numbers::pi / 180), 1e-9 * a);
            // Counter-clockwise, perpendicular to the radius.
            EXPECT_NEAR(vx, -speed * std::sin(M * std::numbers::pi / 180), 1e-9 * speed);
            EXPECT_NEAR(vy, speed * std::cos(M * std::numbers::pi / 180), 1e-9 * speed);
        }
    }
}

TEST(EllipticOrbit, EccentricOrbitKeepsEnergyAndAngularMomentum)
{
    // Vis-viva v^2 = k^2 (2/r - 1/a) and r x v = k sqrt(a (1 - e^2)) hold at
    // every point of a Kepler orbit; perihelion is at (a (1 - e), 0).
    for (const double e : {0.016709, 0.205634, 0.6, 0.9}) {
        const double a = 2.5;
        double x, y, vx, vy;
        EllipticOrbit(0.0, a, e, x, y, vx, vy);
        EXPECT_NEAR(x, a * (1 - e), 1e-12);
        EXPECT_NEAR(y, 0.0, 1e-12);
        for (const double M : {17.0, 120.0, 250.0}) {
            SCOPED_TRACE(::testing::Message() << "e " << e << " M " << M);
            EllipticOrbit(M, a, e, x, y, vx, vy);
            const double r = std::hypot(x, y);
            const double visViva = GaussK * GaussK * (2 / r - 1 / a);
            EXPECT_NEAR(vx * vx + vy * vy, visViva, 1e-12 * visViva);
            EXPECT_NEAR(x * vy - y * vx, GaussK * std::sqrt(a * (1 - e * e)), 1e-12);
        }
    }
}

TEST(GaussVectors, OrientsOrbitByNodeInclinationAndPerihelion)
{
    struct Case {
        double node, incl, argPeri;
        TGaussMatrix expected; // rows Px Qx Rx / Py Qy Ry / Pz Qz Rz
    };
    const Case cases[] = {
        {0, 0, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        // Node turned a quarter: perihelion on +Y, motion towards -X.
        {90, 0, 0, {0, -1, 0, 1, 0, 0, 0, 0, 1}},
        // Tilted upright about the node line on +X: motion climbs to +Z and
        // the pole tips to -Y.
        {0, 90, 0, {1, 0, 0, 0, 0, -1, 0, 1, 0}},
        // Perihelion a quarter past the node of a tilted orbit: highest point.
        {0, 90, 90, {0, -1, 0, 0, 0, -1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.node << " " << c.incl << " " << c.argPeri);
        TGaussMatrix m;
        GaussVectors(c.node, c.incl, c.argPeri, m);
        const double got[] = {m.Px, m.Qx, m.Rx, m.Py, m.Qy, m.Ry, m.Pz, m.Qz, m.Rz};
        const TGaussMatrix& x = c.expected;
        const double want[] = {x.Px, x.Qx, x.Rx, x.Py, x.Qy, x.Ry, x.Pz, x.Qz, x.Rz};
        for (int i = 0; i < 9; ++i) {
            EXPECT_NEAR(got[i], want[i], 1e-12) << "element " << i;
        }
    }
}

TEST(OrbitToEcliptic, IdentityOrientationKeepsOrbitalPlane)
{
    TGaussMatrix m;
    GaussVectors(0, 0, 0, m);
    double X = 7, Y = 7, Z = 7;
    OrbitToEcliptic(m, 0.3, -1.25, X, Y, Z);
    EXPECT_EQ(X, 0.3);
    EXPECT_EQ(Y, -1.25);
    EXPECT_EQ(Z, 0.0);
}

TEST(OrbitToEcliptic, UsesPAndQColumns)
{
    TGaussMatrix m;
    GaussVectors(0, 90, 90, m); // P = +Z, Q = -X
    double X, Y, Z;
    OrbitToEcliptic(m, 2.0, 3.0, X, Y, Z);
    EXPECT_NEAR(X, -3.0, 1e-12);
    EXPECT_NEAR(Y, 0.0, 1e-12);
    EXPECT_NEAR(Z, 2.0, 1e-12);
}
