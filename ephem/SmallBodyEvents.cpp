#include "SmallBodyEvents.h"

#include "Bodies.h"
#include "DeltaT.h"
#include "SkyEventSearch.h"
#include "SmallBodyIntegration.h"
#include "TwoBody.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <tuple>

namespace {

using Vec3 = std::array<double, 3>;

// The Earth's distances from the Sun, AU (perihelion and aphelion of its
// orbit, e = 0.0167), and a bound on its speed, AU/day: it is fastest at
// perihelion, 30.29 km/s (0.01750 AU/day); the rest allows for the model's
// mean orbit and the barycentre's wobble.
constexpr double EarthPerihelionAu = 0.98329;
constexpr double EarthAphelionAu = 1.01671;
constexpr double EarthSpeedBound = 0.0180;

// An integrated body is pulled off its two-body speed by the planets; a
// quarter more is far beyond what Jupiter gives a comet passing it.
constexpr double IntegratedSpeedMargin = 1.25;

// How much nearer than the limit plus this (AU) a body's two-body path must
// come to the Earth for the accurate search to integrate it.
constexpr double AccuratePrefilterAu = 1.0;

// The half-width of the symmetric difference whose sign tells a falling
// distance from a rising one, days: under a second, far below the
// shortest close approach (a body grazing the Earth at 70 km/s passes its
// minimum in minutes), and its zero is off the minimum by a fraction of its
// square.
constexpr double SlopeHalfDays = 1e-5;

double length(const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
Vec3 minus(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
bool finite(const Vec3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// The UT instant of a TT one: ΔT changes by well under a second a day, so
// three rounds of UT = TT - ΔT(UT) settle it to far below a microsecond.
double utFromTt(double mjdTT)
{
    double ut = mjdTT;
    for (int i = 0; i < 3; ++i)
        ut = mjdTT - (TtFromUt(ut) - ut);
    return ut;
}

bool earthAt(Theory theory, double mjdUt, Vec3& out)
{
    HelioPosition earth;
    if (!BodyPosition(theory, EarthBody, mjdUt, earth))
        return false;
    out = {earth.X, earth.Y, earth.Z};
    return finite(out);
}

// One body's motion: its two-body orbit, or with the accurate positions its
// integration among the planets where that holds (1000-3000 AD), two-body
// outside it or past where the integrator had to stop.
class Motion {
public:
    Motion(const SmallBodyElements& elements, Theory theory)
    {
        m_valid = MakeTwoBodyOrbit(elements, m_orbit);
        if (m_valid && theory == Theory::Accurate) {
            m_path.emplace(elements);
            if (!m_path->valid())
                m_path.reset();
        }
    }

    bool valid() const { return m_valid; }
    bool integrated() const { return m_path.has_value(); }
    const TwoBodyOrbit& orbit() const { return m_orbit; }

    bool atTT(double mjdTT, Vec3& out)
    {
        StateVector state;
        if (m_path && m_path->stateAt(mjdTT, state)) {
            out = state.r;
            return finite(out);
        }
        out = TwoBodyPosition(m_orbit, mjdTT);
        return finite(out);
    }

    bool at(double mjdUt, Vec3& out) { return atTT(TtFromUt(mjdUt), out); }

    // A bound on the body's heliocentric speed, AU/day: a two-body orbit's
    // speed is greatest at perihelion, sqrt(GM (1 + e) / q).
    double speedBound() const
    {
        const double perihelion = std::sqrt(kSunGm * (1.0 + m_orbit.e) / m_orbit.q);
        return m_path ? IntegratedSpeedMargin * perihelion : perihelion;
    }

private:
    bool m_valid = false;
    TwoBodyOrbit m_orbit;
    std::optional<SmallBodyTrajectory> m_path;
};

// The instant of the minimum of f in (a, b), where f falls at a and rises
// at b: bisection on the sign of its slope, to SkyEventPrecisionDays.
template <class F> double minimumOf(F&& f, double a, double b)
{
    for (;;) {
        const double mid = 0.5 * (a + b);
        if (b - a <= SkyEventPrecisionDays || !(mid > a && mid < b))
            return mid;
        (f(mid + SlopeHalfDays) < f(mid - SlopeHalfDays) ? a : b) = mid;
    }
}

// The event's figures from the Earth's and the body's positions.
SmallBodyEvent eventAt(double mjd, std::size_t index, SmallBodyEventKind kind, const SmallBodyElements& elements,
    const Vec3& earth, const Vec3& body)
{
    SmallBodyEvent event;
    event.mjd = mjd;
    event.body = index;
    event.kind = kind;
    const Vec3 seen = minus(body, earth);
    event.earthAu = length(seen);
    event.sunAu = length(body);
    // The phase angle: the Sun and the Earth seen from the body.
    const Vec3 toSun {-body[0], -body[1], -body[2]};
    const Vec3 toEarth {-seen[0], -seen[1], -seen[2]};
    const double cosPhase = std::clamp(dot(toSun, toEarth) / (event.sunAu * event.earthAu), -1.0, 1.0);
    event.magnitude
        = SmallBodyMagnitude(elements, event.sunAu, event.earthAu, std::acos(cosPhase) * 180.0 / std::numbers::pi);
    return event;
}

// The body's longitude seen from the Earth minus the Sun's, less 180
// degrees, in (-pi, pi]: zero at opposition. Longitudes are taken in the
// ecliptic plane, as SkyEvents takes the planets'; no light time and no
// aberration.
double oppositeOf(const Vec3& earth, const Vec3& body)
{
    const Vec3 seen = minus(body, earth);
    const double cross = -earth[0] * seen[1] + earth[1] * seen[0];
    const double along = -earth[0] * seen[0] - earth[1] * seen[1];
    return std::atan2(-cross, -along);
}

void oppositions(Motion& motion, const SmallBodyElements& elements, double fromMjd, double toMjd, Theory theory,
    const std::stop_token& stop, std::vector<SmallBodyEvent>& events)
{
    const auto opposite = [&](double mjd) -> std::optional<double> {
        Vec3 earth;
        Vec3 body;
        if (!earthAt(theory, mjd, earth) || !motion.at(mjd, body))
            return std::nullopt;
        const double value = oppositeOf(earth, body);
        return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    };
    // On the planets' grid of whole days, so that an opposition comes out
    // at the same instant from every span that holds it.
    const double first = std::floor(fromMjd / SkyEventStepDays) - 2.0;
    const double last = std::ceil(toMjd / SkyEventStepDays) + 2.0;
    std::optional<double> old;
    for (double k = first; k <= last && !stop.stop_requested(); k += 1.0) {
        const double t = k * SkyEventStepDays;
        const std::optional<double> now = opposite(t);
        // A crossing of zero, not the jump from +pi to -pi at conjunction.
        if (now && old && std::signbit(*old) != std::signbit(*now) && std::fabs(*now - *old) < std::numbers::pi) {
            double a = t - SkyEventStepDays;
            double b = t;
            const bool negativeAtA = std::signbit(*old);
            for (;;) {
                const double mid = 0.5 * (a + b);
                if (b - a <= SkyEventPrecisionDays || !(mid > a && mid < b))
                    break;
                const std::optional<double> value = opposite(mid);
                (value && std::signbit(*value) == negativeAtA ? a : b) = mid;
            }
            const double when = 0.5 * (a + b);
            Vec3 earth;
            Vec3 body;
            if (when >= fromMjd && when <= toMjd && earthAt(theory, when, earth) && motion.at(when, body))
                events.push_back(eventAt(when, 0, SmallBodyEventKind::Opposition, elements, earth, body));
        }
        old = now;
    }
}

void perihelia(Motion& motion, const SmallBodyElements& elements, double fromMjd, double toMjd, Theory theory,
    const std::stop_token& stop, std::vector<SmallBodyEvent>& events)
{
    const TwoBodyOrbit& orbit = motion.orbit();
    // The mean anomaly runs linearly from m0 at t0 and is zero at each
    // perihelion.
    const double first = orbit.t0 - orbit.m0 / orbit.n;
    const bool closed = orbit.conic == Conic::Ellipse;
    const double period = closed ? 2.0 * std::numbers::pi / orbit.n : 0.0;
    // How far an integrated perihelion may stray from the two-body one:
    // a quarter period, where the distance from the Sun still falls towards
    // it; an open orbit's one perihelion is searched for within 100 days.
    const double reach = motion.integrated() ? (closed ? 0.25 * period : 100.0) : 0.0;
    const double fromTT = TtFromUt(fromMjd) - reach;
    const double toTT = TtFromUt(toMjd) + reach;
    double kFirst = 0.0;
    double kLast = 0.0;
    if (closed) {
        kFirst = std::ceil((fromTT - first) / period);
        kLast = std::floor((toTT - first) / period);
    }
    for (double k = kFirst; k <= kLast && !stop.stop_requested(); k += 1.0) {
        const double twoBody = first + k * period;
        if (!(twoBody >= fromTT && twoBody <= toTT))
            continue;
        double when = utFromTt(twoBody);
        if (motion.integrated()) {
            // The nearest the path comes to the Sun in the window, on whole
            // days, then refined between the days either side of it.
            const auto sunDistance = [&](double mjd) {
                Vec3 r;
                return motion.at(mjd, r) ? length(r) : std::numeric_limits<double>::infinity();
            };
            const double a = std::floor(utFromTt(twoBody - reach));
            const double b = std::ceil(utFromTt(twoBody + reach));
            double best = a;
            double bestDistance = std::numeric_limits<double>::infinity();
            for (double t = a; t <= b; t += 1.0) {
                const double d = sunDistance(t);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = t;
                }
            }
            // A minimum at the window's edge is no perihelion of it.
            if (!std::isfinite(bestDistance) || best <= a || best >= b)
                continue;
            when = minimumOf(sunDistance, best - 1.0, best + 1.0);
        }
        Vec3 earth;
        Vec3 body;
        if (when >= fromMjd && when <= toMjd && earthAt(theory, when, earth) && motion.at(when, body))
            events.push_back(eventAt(when, 0, SmallBodyEventKind::Perihelion, elements, earth, body));
    }
}

bool validSpan(double fromMjd, double toMjd)
{
    return std::isfinite(fromMjd) && std::isfinite(toMjd) && fromMjd <= toMjd;
}

void sortByTime(std::vector<SmallBodyEvent>& events)
{
    std::sort(events.begin(), events.end(), [](const SmallBodyEvent& a, const SmallBodyEvent& b) {
        return std::tie(a.mjd, a.body, a.kind) < std::tie(b.mjd, b.body, b.kind);
    });
}

} // namespace

std::vector<SmallBodyEvent> FindSmallBodyEvents(
    const SmallBodyElements& body, double fromMjd, double toMjd, Theory theory, std::stop_token stop)
{
    std::vector<SmallBodyEvent> events;
    if (!validSpan(fromMjd, toMjd))
        return events;
    Motion motion(body, theory);
    if (!motion.valid())
        return events;
    oppositions(motion, body, fromMjd, toMjd, theory, stop, events);
    perihelia(motion, body, fromMjd, toMjd, theory, stop, events);
    sortByTime(events);
    return events;
}

bool CanComeNearEarth(const SmallBodyElements& body, double maxAu)
{
    if (!(body.q <= EarthAphelionAu + maxAu))
        return false;
    if (!(body.e < 1.0))
        return true;
    const double aphelion = body.q * (1.0 + body.e) / (1.0 - body.e);
    return aphelion >= EarthPerihelionAu - maxAu;
}

std::vector<SmallBodyEvent> FindCloseApproaches(const std::vector<SmallBodyElements>& bodies, double fromMjd,
    double toMjd, double maxAu, Theory theory, std::stop_token stop)
{
    std::vector<SmallBodyEvent> events;
    if (!validSpan(fromMjd, toMjd) || !(maxAu > 0.0) || !std::isfinite(maxAu))
        return events;

    // The Earth and TT on whole days, two beyond each end, shared by every
    // body: a minimum just inside the span is bracketed by days outside it.
    const double first = std::floor(fromMjd) - 2.0;
    const std::size_t days = static_cast<std::size_t>(std::ceil(toMjd) + 2.0 - first) + 1;
    std::vector<Vec3> earth(days);
    std::vector<double> tt(days);
    std::vector<char> known(days);
    for (std::size_t k = 0; k < days; ++k) {
        const double t = first + double(k);
        known[k] = earthAt(theory, t, earth[k]);
        tt[k] = TtFromUt(t);
    }

    // Every minimum under `limit` of the body's distance from the Earth in
    // the span, to `report` (the instant, the Earth's and the body's
    // positions) until it returns false.
    const auto scan = [&](Motion& motion, double limit, const auto& report) {
        const double speed = motion.speedBound() + EarthSpeedBound;
        const auto distanceOnDay = [&](std::size_t k) {
            Vec3 r;
            return known[k] && motion.atTT(tt[k], r) ? length(minus(r, earth[k]))
                                                     : std::numeric_limits<double>::quiet_NaN();
        };
        const auto distanceAt = [&](double mjd) {
            Vec3 e;
            Vec3 r;
            return earthAt(theory, mjd, e) && motion.at(mjd, r) ? length(minus(r, e))
                                                                : std::numeric_limits<double>::infinity();
        };
        // The distances of the two days before, oldest first; NaN for none.
        double older = std::numeric_limits<double>::quiet_NaN();
        double old = std::numeric_limits<double>::quiet_NaN();
        for (std::size_t k = 0; k < days;) {
            const double d = distanceOnDay(k);
            if (!std::isfinite(d)) {
                older = old = std::numeric_limits<double>::quiet_NaN();
                ++k;
                continue;
            }
            if (old < older && old <= d) {
                const double t0 = first + double(k);
                const double when = minimumOf(distanceAt, t0 - 2.0, t0);
                Vec3 e;
                Vec3 r;
                if (when >= fromMjd && when <= toMjd && earthAt(theory, when, e) && motion.at(when, r)
                    && length(minus(r, e)) < limit && !report(when, e, r))
                    return;
            }
            // The distance falls by at most `speed` a day, so nothing under
            // the limit can come before `ahead` days from now: skip to a day
            // before that, which brackets any minimum after it.
            const double ahead = (d - limit) / speed;
            if (ahead >= 3.0) {
                k += static_cast<std::size_t>(std::floor(ahead)) - 1;
                older = old = std::numeric_limits<double>::quiet_NaN();
                continue;
            }
            older = old;
            old = d;
            ++k;
        }
    };

    for (std::size_t index = 0; index < bodies.size() && !stop.stop_requested(); ++index) {
        const SmallBodyElements& elements = bodies[index];
        if (!CanComeNearEarth(elements, maxAu))
            continue;
        Motion twoBody(elements, Theory::Model);
        if (!twoBody.valid())
            continue;
        // Integrating a body from its epoch costs milliseconds a year, so
        // only the bodies whose two-body paths come within an AU more than
        // the limit are integrated: two-body motion strays farther than that
        // only for elements that no longer describe the orbit at all.
        if (theory == Theory::Accurate) {
            bool near = false;
            scan(twoBody, maxAu + AccuratePrefilterAu, [&](double, const Vec3&, const Vec3&) {
                near = true;
                return false;
            });
            if (!near)
                continue;
        }
        Motion motion(elements, theory);
        scan(motion, maxAu, [&](double when, const Vec3& e, const Vec3& r) {
            events.push_back(eventAt(when, index, SmallBodyEventKind::CloseApproach, elements, e, r));
            return true;
        });
    }
    sortByTime(events);
    return events;
}

double SmallBodyMagnitude(const SmallBodyElements& body, double sunAu, double earthAu, double phaseDeg)
{
    if (!std::isfinite(body.H) || !(sunAu > 0.0) || !(earthAu > 0.0))
        return std::numeric_limits<double>::quiet_NaN();
    if (body.kind == SmallBodyClass::Comet) {
        const double k1 = std::isfinite(body.slopeK) ? body.slopeK : 10.0;
        return body.H + 5.0 * std::log10(earthAu) + k1 * std::log10(sunAu);
    }
    const double g = std::isfinite(body.G) ? body.G : 0.15;
    const double halfTan = std::tan(0.5 * std::clamp(phaseDeg, 0.0, 180.0) * std::numbers::pi / 180.0);
    const double phi1 = std::exp(-3.33 * std::pow(halfTan, 0.63));
    const double phi2 = std::exp(-1.87 * std::pow(halfTan, 1.22));
    return body.H + 5.0 * std::log10(sunAu * earthAu) - 2.5 * std::log10((1.0 - g) * phi1 + g * phi2);
}
