#include "Ephemeris.h"

#include "Theories.h"
#include "UEphem.h"

bool BodyPosition(Theory theory, int planet, double mjd, HelioPosition& out)
{
    if (theory == Theory::Accurate && TheoryPosition(planet, mjd, out)) {
        return true;
    }
    // Outside its theory's span a planet keeps the model's position, so the
    // view never loses a body; `source` says which one it is.
    HelioPosition p;
    if (!PlanetPosition(planet, mjd, p.X, p.Y, p.Z)) {
        return false;
    }
    p.source = PositionSource::Model;
    out = p;
    return true;
}
