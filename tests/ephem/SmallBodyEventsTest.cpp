// A small body's oppositions and perihelia, and close approaches to the
// Earth, on the installed JPL elements, against published dates and
// distances.

#include "SmallBodyEvents.h"

#include "Bodies.h"
#include "DeltaT.h"
#include "ModelDate.h"
#include "SmallBodyData.h"
#include "SmallBodyPick.h"
#include "TwoBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The installed set, read once: 7,099 asteroids and 3,768 comets.
const std::vector<SmallBodyElements>& defaultSet()
{
    static const std::vector<SmallBodyElements> bodies = LoadSmallBodyFiles(
        {SOLAR_SOURCE_DIR "/data/small-bodies/asteroids.json", SOLAR_SOURCE_DIR "/data/small-bodies/comets.json"})
                                                             .bodies;
    return bodies;
}

const SmallBodyElements& body(const std::string& query)
{
    const auto& bodies = defaultSet();
    const auto found = std::find_if(
        bodies.begin(), bodies.end(), [&](const SmallBodyElements& b) { return SmallBodyAnswersTo(b, query); });
    EXPECT_NE(found, bodies.end()) << query;
    return *found;
}

double mjd(const char* date) { return ParseModelDate(date).value_or(0.0); }

std::vector<SmallBodyEvent> ofKind(const std::vector<SmallBodyEvent>& events, SmallBodyEventKind kind)
{
    std::vector<SmallBodyEvent> chosen;
    std::copy_if(events.begin(), events.end(), std::back_inserter(chosen),
        [kind](const SmallBodyEvent& e) { return e.kind == kind; });
    return chosen;
}

} // namespace

// Oppositions of Ceres and Vesta as almanacs and observers' pages give them,
// each the one of its year, on two-body motion from the 2022 elements: the
// drift of 0.1-0.3 degrees in a few years moves an opposition by hours, so
// the day holds; the magnitude within 0.3 of the one published, where one is.
// Sources: astroblogger.blogspot.com, 2020-08 (Ceres 2020-08-28, 7.7);
// earthsky.org, "Ceres at opposition" (2021-11-27); cosmo2050.com, 2025-09-25
// (Ceres early October 2025, +7.6; 2025-10-02 in its title); wasociety.us,
// "Vesta at Opposition, June 19, 2018" (4:16 pm EDT, 20:16 UT, magnitude 5.3);
// skyatnightmagazine.com, December 2023 and universalworkshop.com,
// 2023-12-19 (Vesta 2023-12-21, 6.4 to 6.6).
TEST(SmallBodyEvents, FindsPublishedOppositionsOfCeresAndVesta)
{
    const struct {
        const char* body;
        const char* year;
        const char* published;
        double hoursOff;  // how far from the published instant
        double magnitude; // published, NaN for none
    } cases[] = {
        {"Ceres", "2020-01-01", "2020-08-28T12:00:00", 24.0, 7.7},
        {"Ceres", "2021-01-01", "2021-11-27T12:00:00", 24.0, NAN},
        {"Ceres", "2025-01-01", "2025-10-02T12:00:00", 24.0, 7.6},
        {"Vesta", "2018-01-01", "2018-06-19T20:16:00", 3.0, 5.3},
        {"Vesta", "2023-01-01", "2023-12-21T12:00:00", 24.0, 6.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.body) + " " + c.published);
        const double from = mjd(c.year);
        const auto events
            = ofKind(FindSmallBodyEvents(body(c.body), from, from + 365.0), SmallBodyEventKind::Opposition);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_NEAR(events[0].mjd, mjd(c.published), c.hoursOff / 24.0);
        if (!std::isnan(c.magnitude)) {
            EXPECT_NEAR(events[0].magnitude, c.magnitude, 0.3);
        }
        // At opposition the body is beyond the Earth, straight out from the Sun.
        EXPECT_NEAR(events[0].sunAu - events[0].earthAu, 1.0, 0.03);
    }
}

// Perihelion passages. JPL's 1994 elements of Halley are osculating ones,
// whose perihelion time (1986-02-05.9) is not the passage the comet made:
// only the integration among the planets gives 1986-02-09 and the next,
// 2061-07-28, where two-body motion is two months early. Encke's 2015
// elements give 2017 and 2020 on two-body motion; 2023 needs the planets.
// Sources: sciref.net, Halley (perihelion 1986 February 9); ticker.tv and
// blogstronomy.blogspot.com, 2013-04 (next perihelion July 28, 2061);
// hills-observatory.org, 2P/Encke (10 March 2017, 22 October 2023);
// starwalk.space, "Comet Encke" (October 22, 2023); the Encke of 2020,
// 2020-06-25, is theirs' 3.30-year period after 2017.
TEST(SmallBodyEvents, FindsPublishedPerihelionPassages)
{
    const struct {
        const char* body;
        Theory theory;
        const char* from;
        const char* to;
        std::vector<const char*> published;
        double daysOff;
    } cases[] = {
        {"1P", Theory::Accurate, "1980-01-01", "2070-01-01", {"1986-02-09T12:00:00", "2061-07-28T12:00:00"}, 1.0},
        {"2P", Theory::Model, "2016-01-01", "2021-01-01", {"2017-03-10T12:00:00", "2020-06-25T12:00:00"}, 1.0},
        {"2P", Theory::Accurate, "2023-01-01", "2024-01-01", {"2023-10-22T12:00:00"}, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.body) + " from " + c.from);
        const auto events = ofKind(
            FindSmallBodyEvents(body(c.body), mjd(c.from), mjd(c.to), c.theory), SmallBodyEventKind::Perihelion);
        ASSERT_EQ(events.size(), c.published.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            EXPECT_NEAR(events[i].mjd, mjd(c.published[i]), c.daysOff) << i;
            EXPECT_NEAR(events[i].sunAu, body(c.body).q, 0.01) << i;
        }
    }
    // Halley on its two-body orbit: the 2061 return is off by as much as the
    // planets move it, which is why the accurate positions integrate.
    const auto twoBody
        = ofKind(FindSmallBodyEvents(body("1P"), mjd("2060-01-01"), mjd("2063-01-01")), SmallBodyEventKind::Perihelion);
    ASSERT_EQ(twoBody.size(), 1u);
    EXPECT_GT(std::fabs(twoBody[0].mjd - mjd("2061-07-28T12:00:00")), 30.0);
}

// Close approaches of the installed comets in 2016 and of Eros in 2012, as
// observers and JPL published them: 252P/LINEAR on 2016-03-21 about 12:14 UT
// at 0.0357 AU, P/2016 BA14 on 2016-03-22 about 14:30 UT at 0.024 AU
// (alpo-astronomy.org comet blog, 2016-03; maltastro.org after CBET 4257;
// revolutionradio.org, 2016-03-19, for the hours: 5:14 and 7:30 PDT); Eros on
// 2012-01-31 at 0.1787 AU (rasnz.org.nz, "The Brighter Asteroids in 2012:
// Eros"). The comets' elements are of mid-2016, so two-body motion and the
// integration agree within the hour; the press hours came from orbits
// before the approach, so two hours are allowed. Eros's are of 2022: ten
// years of two-body drift put it a day late and 0.005 AU off, the
// integration on the day and within 0.0005 AU.
TEST(SmallBodyEvents, FindsPublishedCloseApproaches)
{
    const struct {
        Theory theory;
        const char* from;
        double maxAu;
        const char* only;                // the body searched alone; the whole set for none
        std::vector<std::string> bodies; // SmallBodyLabel of each, in time order
        std::vector<const char*> published;
        std::vector<double> distances;
        double daysOff;
        double auOff;
    } cases[] = {
        {Theory::Model, "2016-01-01", 0.05, nullptr, {"252P/LINEAR", "P/2016 BA14 (PANSTARRS)"},
            {"2016-03-21T12:14:00", "2016-03-22T14:30:00"}, {0.0357, 0.0237}, 2.0 / 24.0, 0.0005},
        {Theory::Model, "2012-01-01", 0.185, "433", {"433 Eros (A898 PA)"}, {"2012-01-31T12:00:00"}, {0.1787}, 1.5,
            0.006},
        {Theory::Accurate, "2012-01-01", 0.185, "433", {"433 Eros (A898 PA)"}, {"2012-01-31T12:00:00"}, {0.1787}, 0.5,
            0.0005},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + (c.theory == Theory::Accurate ? " accurate" : " two-body"));
        const std::vector<SmallBodyElements> set = c.only ? std::vector {body(c.only)} : defaultSet();
        const auto events = FindCloseApproaches(set, mjd(c.from), mjd(c.from) + 366.0, c.maxAu, c.theory);
        ASSERT_EQ(events.size(), c.bodies.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(SmallBodyLabel(set[events[i].body]), c.bodies[i]);
            EXPECT_NEAR(events[i].mjd, mjd(c.published[i]), c.daysOff) << i;
            EXPECT_NEAR(events[i].earthAu, c.distances[i], c.auOff) << i;
            EXPECT_EQ(events[i].kind, SmallBodyEventKind::CloseApproach);
        }
    }
}

// The search skips the days on which a body is too far to come under the
// limit soon; a plain scan of every day over ten years of the installed
// bodies near the Earth's orbit finds the same minima.
TEST(SmallBodyEvents, SkippingDaysMissesNoApproach)
{
    constexpr double limit = 0.2;
    const double from = mjd("2015-01-01");
    const double to = mjd("2025-01-01");
    const auto found = FindCloseApproaches(defaultSet(), from, to, limit);
    std::vector<std::pair<std::size_t, double>> plain; // body, rough instant
    for (std::size_t i = 0; i < defaultSet().size(); ++i) {
        TwoBodyOrbit orbit;
        if (!CanComeNearEarth(defaultSet()[i], limit) || !MakeTwoBodyOrbit(defaultSet()[i], orbit))
            continue;
        const auto distance = [&](double t) {
            HelioPosition earth;
            BodyPosition(Theory::Model, EarthBody, t, earth);
            const auto r = TwoBodyPosition(orbit, TtFromUt(t));
            return std::hypot(r[0] - earth.X, r[1] - earth.Y, r[2] - earth.Z);
        };
        double older = distance(from - 1.0);
        double old = distance(from);
        for (double t = from + 1.0; t < to + 1.0; t += 1.0) {
            const double d = distance(t);
            if (old < limit && old < older && old <= d)
                plain.push_back({i, t - 1.0});
            older = old;
            old = d;
        }
    }
    ASSERT_GE(plain.size(), 10u); // the test means something
    ASSERT_EQ(found.size(), plain.size());
    std::sort(plain.begin(), plain.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].body, plain[i].first) << i;
        EXPECT_NEAR(found[i].mjd, plain[i].second, 1.0) << i;
    }
}

TEST(SmallBodyEvents, EstimatesMagnitudesFromTheFilesFigures)
{
    SmallBodyElements asteroid;
    asteroid.H = 3.2;
    SmallBodyElements comet;
    comet.kind = SmallBodyClass::Comet;
    comet.H = 10.0;
    SmallBodyElements sloped = comet;
    sloped.slopeK = 5.0;
    const struct {
        const SmallBodyElements* body;
        double r, delta, phase, magnitude;
    } cases[] = {
        {&asteroid, 1.0, 1.0, 0.0, 3.2},                         // H is the magnitude at 1 AU, full phase
        {&asteroid, 2.0, 1.0, 0.0, 3.2 + 5.0 * std::log10(2.0)}, // G does not matter at full phase
        {&comet, 2.0, 1.0, 30.0, 10.0 + 10.0 * std::log10(2.0)}, // K1 = 10 where none is given; no phase law
        {&sloped, 2.0, 2.0, 0.0, 10.0 + 5.0 * std::log10(2.0) + 5.0 * std::log10(2.0)},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(SmallBodyMagnitude(*c.body, c.r, c.delta, c.phase), c.magnitude, 1e-9);
    // The phase darkens an asteroid: by about a magnitude at 20 degrees for G = 0.15.
    EXPECT_NEAR(SmallBodyMagnitude(asteroid, 1.0, 1.0, 20.0) - 3.2, 1.0, 0.05);
    EXPECT_TRUE(std::isnan(SmallBodyMagnitude(SmallBodyElements {}, 1.0, 1.0, 0.0)));
}
