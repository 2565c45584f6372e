#pragma once
// The model's state in one object, without any window: the model date (MJD,
// days), the step (days per frame), the play switch, the theory the planets
// are drawn from, the selected body and the orbit traces, together with the
// scene they are shown in. Every window reads it and asks it to change; each
// signal fires only when its value really changed, so nothing echoes back.

#include "Ephemeris.h"
#include "SmallBodyCatalog.h"
#include "SmallBodyInfo.h"
#include "SolarModel.h"
#include "SolarScene.h"

#include <QObject>

#include <memory>
#include <limits>
#include <vector>

namespace scene {
struct SceneNode;
}
class SmallBodyTrajectory;

// The scene is owned here rather than by the main window: a date, a theory
// and a selection are positions of its holders, its orbit polylines and its
// camera's target, and one owner keeps them in step without a window.
class TModelState : public QObject {
    Q_OBJECT

public:
    // The scene tree as loaded, date, step and traces not yet set (Start).
    explicit TModelState(QObject* parent = nullptr);
    ~TModelState() override;

    // Start-up: step 1, model date MJD 51544.0, the orbits traced once. The
    // planets stay where the scene leaves them until the first frame.
    void Start();

    scene::TSolarScene& Scene() { return m_scene; }
    const scene::TSolarScene& Scene() const { return m_scene; }

    double ModelTime() const { return m_modelTime; } // MJD
    double TimeStep() const { return m_timeStep; }   // days per frame, within -1000 ... 1000
    bool Playing() const { return m_playing; }
    Theory CurrentTheory() const { return m_theory; }
    // What planet 1 ... BodyCount-1's drawn orbit was traced from.
    const model::OrbitTrace& OrbitTraceOf(int planet) const { return m_orbitTraces.Of(planet); }
    const model::OrbitTraces& OrbitTraces() const { return m_orbitTraces; }

    // The body of the table the camera looks at (its holder or its sphere),
    // or -1: also while a small body is the target.
    int SelectedBody() const;

    // The Moon drawn beside the Earth, with its path while the orbits are
    // shown; off at start-up.
    bool MoonShown() const { return m_moonShown; }
    // How many times its true distance the Moon is drawn from the Earth
    // (model::MoonDistanceScale of the planets' size factor); 1 until a
    // factor is given.
    double MoonDistanceScale() const { return m_moonScale; }
    const model::MoonPath& MoonPath() const { return m_moonPath; }

    // The one way the date moves: to mjd, then the planets (and the orbits a
    // theory needs) are put where that date has them, even when the date
    // stays the same (the first frame of a zero step still places them).
    void setModelTime(double mjd);
    // A frame's advance: by `direction` steps (1 a frame, -1 back a step).
    void Advance(int direction = 1);
    // The step, limited to +-1000 days with the sign of the value.
    void setTimeStep(double step);
    void setPlaying(bool on);
    void setTheory(Theory theory);
    // The camera's target, as a pick or a command sets it. Any target but
    // the selected small body's holder ends that selection.
    void setTarget(scene::SceneNode* target);
    // Body `body` of the table becomes the camera's target (its sphere);
    // a number outside the table, or a body not shown (the Moon switched
    // off), changes nothing: what cannot be clicked cannot be looked at.
    void SelectBody(int body);
    // Body `body`, named by the user, becomes the camera's target as by
    // SelectBody; a body shown only when asked for (the Moon) is switched on
    // first, since whoever names it means it, shown or not.
    void SelectNamedBody(int body);
    // Moves the model to mjd, pauses it and looks at `body`: how an event
    // found for that body is shown. The Moon is switched on first.
    void GoToEvent(double mjd, int body);
    // The Moon on or off. Off while the camera looks at it, the camera
    // looks at the Earth instead.
    void setMoonShown(bool on);
    // The planets' size factor F has been applied to the spheres: the
    // Moon's drawn distance follows it.
    void setPlanetSizeFactor(double F);
    // The camera, its target and the system's turn as at start-up.
    void StartView();

    // The asteroids and comets loaded: the default set and the user's files,
    // in the order they came.
    const SmallBodyCatalog& SmallBodies() const { return m_smallBodies; }
    // Adds bodies read from a file (SmallBodyCatalog::Add: a body already
    // there takes the new elements). Their positions are found at once
    // while they are shown; smallBodiesChanged fires when anything was added
    // or replaced.
    SmallBodyCatalog::AddResult AddSmallBodies(std::vector<SmallBodyElements>&& bodies);
    // The small bodies drawn as points ("Малые тела", F12); off at start-up.
    bool SmallBodiesShown() const { return m_smallBodiesShown; }
    void setSmallBodiesShown(bool on);
    // Every small body's two-body position (the selected one's integrated,
    // see SelectedSmallBodyPlace) at the model date (UT, taken to
    // TT), scene units in the frame the planets' holders are placed in,
    // three floats a body in catalogue order. Kept up to date while the
    // small bodies are shown; while they are hidden only the selected
    // body's entry is, the others as they were last found.
    const std::vector<float>& SmallBodyPositions() const { return m_smallBodyPositions; }
    // The small body the camera looks at, its index in SmallBodies(), or -1.
    int SelectedSmallBody() const { return m_selectedSmallBody; }
    // Small body `index` becomes the camera's target as a click on it makes
    // it, shown as points or not: the holder Scene().dcSmallBody, kept at
    // its place, with its orbit traced into Scene().LinesSmallBody. An index
    // outside the catalogue changes nothing.
    void SelectSmallBody(int index);
    // Where the selected small body is at the model date, in double
    // precision, and whether that came from the integration among the
    // planets: with "Точные положения" the selected body alone is
    // integrated from its epoch while the date lies in 1000-3000 AD, and
    // its entry of SmallBodyPositions() is that position; every other body,
    // and this one otherwise, moves on its two-body orbit. NaN coordinates
    // while none is selected.
    const SmallBodyPlace& SelectedSmallBodyPlace() const { return m_selectedPlace; }
    bool SelectedSmallBodyIntegrated() const { return m_selectedPlace.integrated; }
    // Small body `index`, named by the user, selected as by SelectSmallBody
    // with the points switched on first: whoever names it means to see it,
    // as a named Moon is shown.
    void SelectNamedSmallBody(int index);

signals:
    void modelTimeChanged(double mjd);
    void timeStepChanged(double step);
    void playingChanged(bool on);
    void theoryChanged(Theory theory);
    void selectedBodyChanged(int body);
    void moonShownChanged(bool on);
    void smallBodiesChanged();
    void smallBodiesShownChanged(bool on);
    // The selected small body's index, or -1 when none is selected any more.
    void selectedSmallBodyChanged(int index);
    // Something drawn moved: the scene wants a repaint.
    void sceneChanged();

private:
    scene::TSolarScene m_scene;
    double m_modelTime = model::kStartModelTime;
    double m_timeStep = model::kStartTimeStep;
    bool m_playing = false;
    Theory m_theory = Theory::Model;
    model::OrbitTraces m_orbitTraces{model::kStartModelTime};
    bool m_moonShown = false;
    double m_moonScale = 1.0;
    model::MoonPath m_moonPath;
    SmallBodyCatalog m_smallBodies;
    bool m_smallBodiesShown = false;
    std::vector<float> m_smallBodyPositions;
    std::vector<KeplerStart> m_keplerStarts; // each body's last anomaly, where the next frame starts from
    int m_selectedSmallBody = -1;
    SmallBodyPlace m_selectedPlace;                 // the selected small body's place at the model date
    std::unique_ptr<SmallBodyTrajectory> m_selectedPath; // its integrated path, made when first needed
    int m_selectedPathOf = -1;                      // the index m_selectedPath was made for
    StateVector m_selectedState;                    // its integrated state at m_selectedStateAt, when integrated
    double m_selectedStateAt = 0.0;                 // MJD (TT)
    // The date (MJD, TT) whose osculating elements the selected body's drawn
    // orbit was traced from; NaN while it is traced from the file's elements.
    double m_orbitOsculatesAt = std::numeric_limits<double>::quiet_NaN();

    void showPlanets();
    void placeSmallBodies();
    void placeSelectedSmallBody();
    void keepSelectedOrbitFit();
    void traceSelectedOrbit();
    void endSmallBodySelection();
    void emitSelectionChange(int before);
};
