#include "Ephemeris.h"

#include "UEphem.h"

bool BodyPosition(Theory /*theory*/, int planet, double mjd, HelioPosition& out)
{
    HelioPosition p;
    if (!PlanetPosition(planet, mjd, p.X, p.Y, p.Z)) {
        return false;
    }
    p.source = PositionSource::Model;
    out = p;
    return true;
}
