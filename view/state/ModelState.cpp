#include "ModelState.h"

#include "Bodies.h"
#include "DeltaT.h"
#include "SmallBodyIntegration.h"
#include "SmallBodyOrbit.h"
#include "SmallBodyPoints.h"


#include <cmath>
#include <cstddef>
#include <utility>

namespace {

// Equal as a change is meant: two NaN steps are no change either.
bool same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

TModelState::TModelState(QObject* parent) : QObject(parent), m_scene(scene::BuildSolarScene()) {}

TModelState::~TModelState() = default;

void TModelState::Start()
{
    setTimeStep(model::kStartTimeStep);
    const bool moved = !same(m_modelTime, model::kStartModelTime);
    m_modelTime = model::kStartModelTime;
    model::BuildOrbits(m_scene, m_modelTime);
    m_orbitTraces = model::OrbitTraces(m_modelTime);
    if (moved)
        emit modelTimeChanged(m_modelTime);
    emit sceneChanged();
}

int TModelState::SelectedBody() const
{
    const scene::SceneNode* target = m_scene.GLCamera1->TargetObject;
    if (!target)
        return -1;
    for (int k = 0; k < BodyCount; ++k) {
        const auto slot = std::size_t(k);
        if (target == m_scene.glo[slot] || target == m_scene.dc[slot])
            return k;
    }
    return -1;
}

// The model's orbits are closed ellipses traced once at start-up, the same
// for every date, so only the planets move; a theory's are traced anew when
// the date leaves the dates they cover.
void TModelState::setModelTime(double mjd)
{
    const bool moved = !same(mjd, m_modelTime);
    m_modelTime = mjd;
    showPlanets();
    if (moved)
        emit modelTimeChanged(m_modelTime);
}

void TModelState::Advance(int direction)
{
    setModelTime(m_modelTime + direction * m_timeStep);
}

void TModelState::showPlanets()
{
    m_orbitTraces.Update(m_scene, m_theory, m_modelTime);
    model::MovePlanets(m_scene, m_modelTime, m_theory, m_moonScale);
    // The hidden path waits: it is traced when the Moon is shown.
    if (m_moonShown)
        m_moonPath.Update(*m_scene.Lines[MoonBody], m_modelTime, m_moonScale);
    placeSmallBodies();
    emit sceneChanged();
}

void TModelState::placeSmallBodies()
{
    if (m_smallBodiesShown) {
        m_smallBodies.Positions(TtFromUt(m_modelTime), m_smallBodyPositions, m_keplerStarts);
    } else if (m_selectedSmallBody >= 0) {
        // Hidden points are read by nothing: a frame moves the one body
        // looked at, not ten thousand.
        m_smallBodyPositions.resize(3 * m_smallBodies.Size());
        const auto index = std::size_t(m_selectedSmallBody);
        const auto r = TwoBodyPosition(m_smallBodies.Orbit(index), TtFromUt(m_modelTime));
        for (std::size_t k = 0; k < 3; ++k)
            m_smallBodyPositions[3 * index + k] = float(r[k]);
    }
    placeSelectedSmallBody();
    keepSelectedOrbitFit();
    if (m_selectedSmallBody >= 0) {
        const float* p = m_smallBodyPositions.data() + 3 * std::size_t(m_selectedSmallBody);
        m_scene.dcSmallBody->Position = {p[0], p[1], p[2]};
    }
    // Hidden points are not drawn; they take the positions when shown.
    if (m_smallBodiesShown)
        model::PlaceSmallBodies(*m_scene.SmallBodies, m_smallBodyPositions);
}

// Integrating costs some 5 µs a day of new path, so only the one body a user
// looks at is integrated, along one path kept while it stays selected: a
// date inside the path is then read in well under a microsecond.
void TModelState::placeSelectedSmallBody()
{
    m_selectedPlace = {};
    if (m_selectedSmallBody < 0 || std::size_t(m_selectedSmallBody) >= m_smallBodies.Size()) {
        m_selectedPath.reset();
        m_selectedPathOf = -1;
        return;
    }
    const auto index = std::size_t(m_selectedSmallBody);
    const double tt = TtFromUt(m_modelTime);
    m_selectedPlace.r = TwoBodyPosition(m_smallBodies.Orbit(index), tt);
    if (m_theory != Theory::Accurate)
        return;
    if (!m_selectedPath || m_selectedPathOf != m_selectedSmallBody) {
        m_selectedPath = std::make_unique<SmallBodyTrajectory>(m_smallBodies.Elements(index));
        m_selectedPathOf = m_selectedSmallBody;
    }
    StateVector state;
    if (!m_selectedPath->valid() || !m_selectedPath->stateAt(tt, state))
        return;
    m_selectedPlace = {state.r, true};
    m_selectedState = state;
    m_selectedStateAt = tt;
    if (m_smallBodyPositions.size() >= 3 * (index + 1))
        for (std::size_t k = 0; k < 3; ++k)
            m_smallBodyPositions[3 * index + k] = float(state.r[k]);
}

// The drawn orbit of an integrated body is its osculating one, traced anew
// every kOsculatingRetraceDays, so that the body stays on the line drawn for
// it: the file's elements would leave it off its line by the whole drift
// since their epoch, a degree after a few decades. Within that many days the
// osculating orbit itself moves far less than a pixel.
void TModelState::keepSelectedOrbitFit()
{
    constexpr double kOsculatingRetraceDays = 10.0;
    if (m_selectedSmallBody < 0)
        return;
    const bool osculating = std::isfinite(m_orbitOsculatesAt);
    if (m_selectedPlace.integrated ? !(std::fabs(m_selectedStateAt - m_orbitOsculatesAt) <= kOsculatingRetraceDays)
                                   : osculating)
        traceSelectedOrbit();
}

// An open orbit is drawn out past the body's distance now, so the arc is
// traced for the date of the selection and of the elements, not anew a frame.
void TModelState::traceSelectedOrbit()
{
    scene::TLines& lines = *m_scene.LinesSmallBody;
    const auto index = std::size_t(m_selectedSmallBody);
    const scene::Color colour = model::SmallBodyClassColour(m_smallBodies.Elements(index).kind);
    lines.LineColor = colour;
    lines.NodeColor = colour;
    // Integrated, the body is on the orbit its state at the date describes.
    const TwoBodyOrbit* orbit = &m_smallBodies.Orbit(index);
    TwoBodyOrbit osculating;
    m_orbitOsculatesAt = std::numeric_limits<double>::quiet_NaN();
    if (m_selectedPlace.integrated) {
        SmallBodyElements elements = m_smallBodies.Elements(index);
        if (ElementsFromState(m_selectedState, m_selectedStateAt, elements) && MakeTwoBodyOrbit(elements, osculating)) {
            orbit = &osculating;
            m_orbitOsculatesAt = m_selectedStateAt;
        }
    }
    const auto& r = m_selectedPlace.r;
    model::TraceSmallBodyOrbit(lines, *orbit, std::hypot(r[0], r[1], r[2]));
    lines.Visible = true;
}

void TModelState::endSmallBodySelection()
{
    if (m_selectedSmallBody < 0)
        return;
    m_selectedSmallBody = -1;
    m_orbitOsculatesAt = std::numeric_limits<double>::quiet_NaN();
    m_scene.LinesSmallBody->Visible = false;
    m_scene.LinesSmallBody->Nodes.clear();
    emit selectedSmallBodyChanged(-1);
}

SmallBodyCatalog::AddResult TModelState::AddSmallBodies(std::vector<SmallBodyElements>&& bodies)
{
    const auto result = m_smallBodies.Add(std::move(bodies));
    if (result.added + result.replaced == 0)
        return result;
    // The selected body's elements may be among those replaced.
    if (result.replaced > 0)
        m_selectedPath.reset();
    model::ColourSmallBodies(*m_scene.SmallBodies, m_smallBodies);
    placeSmallBodies();
    // The selected body may have taken new elements.
    if (m_selectedSmallBody >= 0)
        traceSelectedOrbit();
    emit smallBodiesChanged();
    if (m_smallBodiesShown)
        emit sceneChanged();
    return result;
}

void TModelState::setSmallBodiesShown(bool on)
{
    if (on == m_smallBodiesShown)
        return;
    m_smallBodiesShown = on;
    m_scene.SmallBodies->Visible = on;
    placeSmallBodies();
    emit smallBodiesShownChanged(on);
    emit sceneChanged();
}

void TModelState::SelectSmallBody(int index)
{
    if (index < 0 || std::size_t(index) >= m_smallBodies.Size() || index == m_selectedSmallBody)
        return;
    const int before = SelectedBody();
    m_selectedSmallBody = index;
    placeSmallBodies();
    traceSelectedOrbit();
    m_scene.GLCamera1->TargetObject = m_scene.dcSmallBody;
    emit selectedSmallBodyChanged(index);
    emit sceneChanged();
    emitSelectionChange(before);
}

void TModelState::SelectNamedSmallBody(int index)
{
    if (index < 0 || std::size_t(index) >= m_smallBodies.Size())
        return;
    setSmallBodiesShown(true);
    SelectSmallBody(index);
}

void TModelState::setMoonShown(bool on)
{
    if (on == m_moonShown)
        return;
    m_moonShown = on;
    m_scene.dc[MoonBody]->Visible = on;
    m_scene.Lines[MoonBody]->Visible = on;
    showPlanets();
    if (!on && SelectedBody() == MoonBody)
        setTarget(m_scene.glo[EarthBody]);
    emit moonShownChanged(on);
}

void TModelState::setPlanetSizeFactor(double F)
{
    const double scale = model::MoonDistanceScale(F);
    if (scale == m_moonScale)
        return;
    m_moonScale = scale;
    // Hidden, the Moon takes the scale when it is next placed; the planets
    // are not to move before the first frame for it.
    if (m_moonShown)
        showPlanets();
}

void TModelState::setTimeStep(double step)
{
    step = model::LimitTimeStep(step);
    if (same(step, m_timeStep))
        return;
    m_timeStep = step;
    emit timeStepChanged(m_timeStep);
}

void TModelState::setPlaying(bool on)
{
    if (on == m_playing)
        return;
    m_playing = on;
    emit playingChanged(m_playing);
}

void TModelState::setTheory(Theory theory)
{
    if (theory == m_theory)
        return;
    m_theory = theory;
    showPlanets();
    emit theoryChanged(m_theory);
}

void TModelState::setTarget(scene::SceneNode* target)
{
    const int before = SelectedBody();
    m_scene.GLCamera1->TargetObject = target;
    if (target != m_scene.dcSmallBody)
        endSmallBodySelection();
    emit sceneChanged();
    emitSelectionChange(before);
}

void TModelState::SelectBody(int body)
{
    if (IsBody(body) && m_scene.dc[std::size_t(body)]->Visible)
        setTarget(m_scene.glo[std::size_t(body)]);
}

void TModelState::SelectNamedBody(int body)
{
    if (body == MoonBody)
        setMoonShown(true);
    SelectBody(body);
}

void TModelState::GoToEvent(double mjd, int body)
{
    if (body == MoonBody)
        setMoonShown(true);
    setModelTime(mjd);
    setPlaying(false);
    SelectBody(body);
}

void TModelState::StartView()
{
    const int before = SelectedBody();
    scene::SetStartView(m_scene);
    endSmallBodySelection();
    emit sceneChanged();
    emitSelectionChange(before);
}

void TModelState::emitSelectionChange(int before)
{
    const int after = SelectedBody();
    if (after != before)
        emit selectedBodyChanged(after);
}
