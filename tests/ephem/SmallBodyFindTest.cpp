// Finding a small body of the default set by what a user calls it, and the
// name the viewer shows for it.

#include "SmallBodyCatalog.h"
#include "SmallBodyData.h"
#include "SmallBodyNames.h"
#include "SmallBodyPick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The default set as installed, read once for every test here.
const SmallBodyCatalog& defaultSet()
{
    static const SmallBodyCatalog catalog = [] {
        const std::string dir = std::string(SOLAR_SOURCE_DIR) + "/data/small-bodies/";
        SmallBodyCatalog c;
        c.Add(LoadSmallBodyFiles({dir + "asteroids.json", dir + "comets.json"}).bodies);
        return c;
    }();
    return catalog;
}

std::vector<std::string> labelsOf(const std::vector<std::size_t>& indices)
{
    std::vector<std::string> labels;
    for (const std::size_t i : indices)
        labels.push_back(SmallBodyLabel(defaultSet().Elements(i)));
    return labels;
}

} // namespace

TEST(SmallBodyFind, FindsOneBodyByNumberNameRussianNameDesignationOrLabel)
{
    const struct {
        const char* query;
        const char* label;
    } cases[] = {
        {"1", "1 Ceres (A801 AA)"},
        {"433", "433 Eros (A898 PA)"},
        {"Ceres", "1 Ceres (A801 AA)"},
        {"ceres", "1 Ceres (A801 AA)"},
        {"Церера", "1 Ceres (A801 AA)"},
        {"ЦЕРЕРА", "1 Ceres (A801 AA)"},
        {"веста", "4 Vesta (A807 FA)"},
        {"Eros", "433 Eros (A898 PA)"},
        {"A801 AA", "1 Ceres (A801 AA)"},
        {"1927 la", "1927 LA"},
        {"1 Ceres (A801 AA)", "1 Ceres (A801 AA)"},
        {"1P", "1P/Halley"},
        {"1P/Halley", "1P/Halley"},
        {"комета Галлея", "1P/Halley"},
        {"Галлея", "1P/Halley"},
        {"C/1995 O1", "C/1995 O1 (Hale-Bopp)"},
    };
    for (const auto& c : cases) {
        const SmallBodyCatalog::FindResult found = defaultSet().Find(c.query, 5);
        EXPECT_EQ(found.matchCount, 1u) << c.query;
        EXPECT_EQ(labelsOf(found.matches), std::vector<std::string>{c.label}) << c.query;
    }
}

TEST(SmallBodyFind, AnAmbiguousNameGivesEveryBodyAndABeginningGivesCandidates)
{
    // The comet and the asteroid named after him.
    const auto halley = defaultSet().Find("Halley", 5);
    EXPECT_EQ(halley.matchCount, 2u);
    EXPECT_EQ(labelsOf(halley.matches), (std::vector<std::string>{"2688 Halley (1982 HG1)", "1P/Halley"}));
    EXPECT_TRUE(halley.beginnings.empty());

    const auto cer = defaultSet().Find("Цер", 5);
    EXPECT_EQ(cer.matchCount, 0u);
    EXPECT_EQ(labelsOf(cer.beginnings), std::vector<std::string>{"1 Ceres (A801 AA)"});

    // The limit holds both lists, not the count.
    const auto schwassmann = defaultSet().Find("Schwassmann", 3);
    EXPECT_EQ(schwassmann.matchCount, 0u);
    EXPECT_EQ(schwassmann.beginnings.size(), 3u);

    for (const char* none : {"", "Nemo Nobody", "0", "9999999999"})
        EXPECT_EQ(defaultSet().Find(none, 5).matchCount, 0u) << none;
}

TEST(SmallBodyFind, CompletionsOfferRussianNamesFirstAndEachTextFindsItsBody)
{
    const auto ve = defaultSet().Completions("Ве", 10);
    ASSERT_FALSE(ve.empty());
    EXPECT_EQ(ve.front(), "Веста");

    const auto ce = defaultSet().Completions("ce", 10);
    ASSERT_FALSE(ce.empty());
    EXPECT_EQ(ce.front(), "Ceres");

    const auto digits = defaultSet().Completions("43", 4);
    EXPECT_EQ(digits.size(), 4u);
    EXPECT_EQ(digits.front().substr(0, 2), "43");

    EXPECT_EQ(defaultSet().Completions("1", 50).size(), 50u);
    EXPECT_TRUE(defaultSet().Completions("", 50).empty());
    // Every text offered finds a body: none is a beginning only.
    for (const char* prefix : {"Ве", "ce", "43", "1P", "Hal", "2000 A"}) {
        for (const std::string& text : defaultSet().Completions(prefix, 20))
            EXPECT_GE(defaultSet().Find(text, 1).matchCount, 1u) << prefix << " -> " << text;
    }
}

TEST(SmallBodyFind, ShownNameIsRussianThenOwnThenDesignation)
{
    const struct {
        const char* query;
        const char* shown;
    } cases[] = {
        {"1", "Церера"},
        {"Eros", "Эрос"},
        {"Gaspra", "Гаспра"},
        {"7", "Ирида"},
        {"Eunomia", "Eunomia"},
        {"1927 LA", "1927 LA"},
        {"1P", "комета Галлея"},
        {"3D", "3D/Biela"},
        {"C/1995 O1", "комета Хейла — Боппа"},
    };
    for (const auto& c : cases) {
        const auto found = defaultSet().Find(c.query, 1);
        ASSERT_EQ(found.matches.size(), 1u) << c.query;
        EXPECT_EQ(SmallBodyShownName(defaultSet().Elements(found.matches.front())), c.shown) << c.query;
    }
}
