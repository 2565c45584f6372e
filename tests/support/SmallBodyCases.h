#pragma once
// Ceres as the default set gives it, for the tests that need one real
// asteroid without reading the whole set.

#include "SmallBodies.h"

// (1) Ceres from JPL's Small-Body Database export (data/small-bodies/
// asteroids.json): osculating elements at MJD 59800 TT, 2022-08-09.
inline SmallBodyElements JplCeres()
{
    SmallBodyElements ceres;
    ceres.name = "Ceres";
    ceres.designation = "A801 AA";
    ceres.number = 1;
    ceres.kind = SmallBodyClass::MainBelt;
    ceres.fileClass = "MBA";
    ceres.epochMjd = 59800;
    ceres.q = 2.549063861972717;
    ceres.e = 0.07863575691875528;
    ceres.iDeg = 10.58679512153367;
    ceres.nodeDeg = 80.2664361119415;
    ceres.periDeg = 73.53162522557164;
    ceres.meanAnomalyDeg = 334.3271698971151;
    ceres.H = 3.33;
    ceres.G = 0.12;
    ceres.diameterKm = 939.4;
    return ceres;
}
