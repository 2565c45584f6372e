#pragma once
// The main window: a frame around the 3D viewer that shows the model's state
// (date, step, scene, camera; TModelState owns them) and turns input into
// operations on it.

#include "Ephemeris.h"
#include "KeyboardMap.h"
#include "ModelState.h"
#include "ShiftState.h"
#include "SolarModel.h"
#include "SolarScene.h"

#include <QList>
#include <QStringList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>

class QAction;
class QKeyEvent;
class QMenu;
class TGLCadencer;
class TGLSceneViewer;
class TOpenGLContextCheck;

class TForm1 : public QWidget {
    Q_OBJECT

    // Made before everything else: GLScene1 below is its scene.
    std::unique_ptr<TModelState> m_state;

public:
    static inline const QString kCaption = QStringLiteral("Солнечная система :: ");

    // Builds the window and its scene, then runs FormCreate. Whether OpenGL
    // can draw the viewer is found out meanwhile, on a thread of its own.
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Waits for that check; throws EOpenGLError if OpenGL cannot draw the
    // viewer. Call before the window is shown.
    void WaitForOpenGLCheck();

    // The settings window, created after this one: Action1Execute shows it.
    // Its controls reach this window only through the handlers below, which
    // the owner of both windows connects to its signals.
    void setSettingsForm(QWidget* form) { Form2 = form; }
    // The model's state, which every window reads and asks to change.
    TModelState& State() { return *m_state; }
    const TModelState& State() const { return *m_state; }
    // The settings window's play switch; off until one says otherwise.
    void setPlay(bool on) { m_state->setPlaying(on); }
    // The settings window's two size fields as they stand, kept without
    // applying them: the body sizes are read from both on a change of either.
    void setSizeTexts(const QString& planetSizeText, const QString& sunSizeText);

    // Event handlers and operations, named after their control and event.
    void FormCreate();
    void FormResize();
    void FormKeyPress(QChar Key);
    void FormMouseWheel(int WheelDelta);
    void GLCadencer1Progress(double deltaTime, double newTime);
    // The play switch is on and the window is shown on screen: visible, not
    // minimised, exposed. Only then does a frame advance the model.
    bool ModelRuns() const;
    bool IsShownOnScreen() const;
    // The frame update without an advance: the planets put where the model
    // date has them, and the frame rate shown.
    void ShowSystem();
    // The settings window's fields changed to `text`: step, planet size
    // factor, Sun size factor.
    void Edit1Change(const QString& text);
    void Edit2Change(const QString& text);
    void Edit3Change(const QString& text);
    void SetBodySizes(double F);
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    // X, Y: the pointer in the viewer's logical pixels, fractional on screens
    // whose pixel ratio is not 1.
    void GLSceneViewer1MouseDown(Qt::MouseButton Button, TShiftState Shift, float X, float Y);
    void GLSceneViewer1MouseMove(TShiftState Shift, int X, int Y);
    void Action1Execute();

    // The nearest object drawn under the viewer pixel (X, Y), or none. A
    // body's name, while names are shown, is drawn over the scene as part of
    // its body: a name there gives that body's sphere.
    scene::SceneNode* PickObjectAt(float X, float Y) const;
    // The small body a click at (X, Y) selects, or -1: its name there, or,
    // with the points shown, its point within scene::kPointPickRadius
    // pixels where no sphere in front hides it (scene::PointWinsOver).
    int PickSmallBodyAt(float X, float Y) const;

    // Keys of the main window: time keys and the turning and zoom keys.
    // Each key is an action of this window with its shortcut, so that Qt
    // matches the key rather than the character: under a non-Latin layout
    // the key that types й still means q (see KeyboardMap.h for a keyboard
    // map with no Latin layout at all). A key an action takes is not delivered
    // as a typed character as well.
    // Space: the play switch turns over.
    void TogglePlay();
    // J: time runs the other way; the step changes sign.
    void ReverseTimeStep();
    // K, L: the step times 0.5 or 2, within -1000 ... 1000 days.
    void ScaleTimeStep(double factor);
    // Ctrl+Right, Ctrl+Left: the model moves by one step (direction 1) or
    // back by one (direction -1), playing or paused, as a frame moves it.
    void StepModel(int direction);

    QAction* ActionPlay = nullptr;         // Space
    QAction* ActionReverse = nullptr;      // J
    QAction* ActionSlower = nullptr;       // K
    QAction* ActionFaster = nullptr;       // L
    QAction* ActionStepForward = nullptr;  // Ctrl+Right
    QAction* ActionStepBack = nullptr;     // Ctrl+Left
    QList<QAction*> TurnAndZoomActions;    // q w a s z x + -, as FormKeyPress takes them

    // The model date (MJD) and the step (days per frame, within -1000 ...
    // 1000), as the state holds them.
    double ModelTime() const { return m_state->ModelTime(); }
    double TimeStep() const { return m_state->TimeStep(); }
    int LastMouseX = 0;     // viewer pixels of the last mouse event
    int LastMouseY = 0;

    scene::TSolarScene& GLScene1;             // the scene tree, the state's
    TGLSceneViewer* GLSceneViewer1 = nullptr; // draws GLScene1 through GLCamera1
    TGLCadencer* GLCadencer1 = nullptr;       // the frame clock
    QMenu* BcBarPopupMenu1 = nullptr;         // the viewer's context menu
    QAction* Action1 = nullptr;               // "Настройка": shows the settings window
    QPointer<QWidget> Form2;                  // the settings window

    // The date window ("Дата…" in the context menu, F5).
    // The window itself lives elsewhere and knows nothing of this one: this
    // window asks for it with the model date, and the owner of both connects
    // the date chosen there to setModelTime.
    QAction* dateAction() const { return m_dateAction; }
    // Moves the model to mjd (days, UT), playing or paused: the planets of
    // that date are drawn at once and the date is shown.
    void setModelTime(double mjd) { m_state->setModelTime(mjd); }

    // The selected body: the camera's target when it is a body of the table
    // (Bodies.h), otherwise none (-1).
    int SelectedBody() const;
    // Makes a body of the table the camera's target exactly as a click on it
    // does, title included; any other number changes nothing.
    void SelectBody(int body);
    // Moves the model to mjd, pauses it and looks at `body`: how an event
    // found for that body is shown.
    void GoToEvent(double mjd, int body);

    // Windows and switches beyond the settings window, each in the context
    // menu and on a key; shortcuts of this window, like the time keys.
    QAction* ActionInfo = nullptr;       // "Сведения", F2
    QAction* ActionLabels = nullptr;     // "Подписи", F4, checkable, off
    QAction* ActionLargeLabels = nullptr; // "Крупные подписи", Shift+F4, checkable, off
    QAction* ActionEvents = nullptr;     // "События", F3
    QAction* ActionAccurate = nullptr;   // "Точные положения", F8, checkable, off
    QAction* ActionTopView = nullptr;    // "Вид сверху", F6
    QAction* ActionStartView = nullptr;  // "Исходный вид", F7
    QAction* ActionFullScreen = nullptr; // "Во весь экран", F11, checkable
    QAction* ActionSnapshot = nullptr;   // "Сохранить снимок…", Ctrl+S
    QAction* ActionHelp = nullptr;       // "Справка", F1
    QAction* ActionMoon = nullptr;       // "Луна", F9, checkable, off
    QAction* ActionExportEvents = nullptr; // "Экспорт событий…", Ctrl+E: the events window's rows to a file
    QAction* ActionFind = nullptr;       // "Найти…", Ctrl+F: asks for the find window
    // The digit keys: body 0 ... 9 of the table selected as a click on it
    // selects it, one action each in number order. Keys of this window
    // alone: the other windows type digits into their fields.
    QList<QAction*> BodyKeyActions;
    QAction* ActionDateOnView = nullptr; // "Дата на виде", Ctrl+D, checkable, off
    QAction* ActionSmallBodies = nullptr; // "Малые тела", F12, checkable, off
    QAction* ActionLoadElements = nullptr; // "Загрузить элементы…", Ctrl+O: a user's element file
    // The commands that act from every window of the program, added to the
    // others as well: the F keys, Ctrl+S, Ctrl+D and the time keys.
    QList<QAction*> WindowActions() const;
    // The commands a key stands for by its place under a keyboard map with
    // no Latin layout.
    LatinKeyActions latinKeyActions() const;

    // Labels: each visible body's name drawn next to it.
    void SetLabelsShown(bool on);
    // The names about twice as tall, for a projector; as they start when
    // off. Only their size: they stay shown or hidden as they are.
    void SetLargeLabels(bool on);
    // Positions from the planetary theories instead of the model: the
    // planets at once, the orbits traced from the theories around the model
    // date (and again when the date leaves what they cover), the start-up
    // traces back when off. Keeps ActionAccurate's check in step.
    void SetAccuratePositions(bool on);
    // The Moon beside the Earth and its path over the month around the
    // model date: its true direction from the drawn Earth, its true
    // distance times max(1, F / 20) for the planets' size factor F. Keeps
    // ActionMoon's check in step.
    void SetMoonShown(bool on);
    // The model date (UT) and the positions' source written in a corner of
    // the view, a snapshot's picture included. Keeps ActionDateOnView's
    // check in step.
    void SetDateShown(bool on);
    // Every loaded asteroid and comet as a point coloured by its class, at
    // its two-body position for the model date. Keeps ActionSmallBodies's
    // check in step.
    void SetSmallBodiesShown(bool on);
    // The text written there: "2027-02-19 14:45 UT, модель".
    static QString DateOnViewText(double mjd, Theory theory);
    // The theory the planets and orbits are drawn from; the model at start.
    Theory CurrentTheory() const { return m_state->CurrentTheory(); }
    // The camera above the ecliptic's north side, looking straight down at
    // its target from the distance it has. The ecliptic is the plane of the
    // orbits as the system is turned now (q w a s z x), so the orbits are
    // always seen face-on, the system's X to the right and Y upward.
    void TopView();
    // The camera, its target and the system's turn as at start-up, the title
    // too (no body named); the model date, step, play switch, sizes and
    // display switches stay as they are.
    void StartView();
    // The window fills its screen, or comes back to the size and place it
    // had before. ActionFullScreen's check follows the window's real state,
    // whoever changes it; Escape leaves full screen.
    void SetFullScreen(bool on);
    // Saves the view as it is now, at the framebuffer's pixels, as a PNG
    // file named in a window-modal file dialog; a failed write is reported
    // in a window-modal message.
    void SaveSnapshot();
    // Asks for an element file of asteroids or comets in a window-modal file
    // dialog; the file chosen is announced by elementsFileChosen.
    void LoadElements();

signals:
    // The date window is wanted, opened on the model date mjd (days, UT).
    void dateWindowRequested(double mjd);
    // The texts of each frame update, for the settings window to show.
    void frameRateTextChanged(const QString& text); // "<whole frames per second> FPS"
    // The information, events and help windows are wanted.
    void infoWindowRequested();
    void eventsWindowRequested(double mjd);
    void helpRequested();
    // The spheres took new sizes: the planets' factor F and the Sun's factor
    // (model::SunFactorTaken of its field).
    void sizeFactorsApplied(double planetFactor, double sunFactor);
    // The events window's rows are wanted in a file.
    void eventsExportRequested();
    // The find window is wanted.
    void findWindowRequested();
    // An element file was chosen to be loaded.
    void elementsFileChosen(const QString& path);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TViewerInput; // the viewer's input, the window's operations

    std::unique_ptr<TOpenGLContextCheck> m_openGLCheck;
    QString m_planetSizeText; // the settings window's planet size field
    QString m_sunSizeText;    // the settings window's Sun size field
    QAction* m_dateAction = nullptr; // "Дата…", F5: asks for the date window
    bool m_labelsShown = false;       // "Подписи"
    QStringList m_labelNames;         // the names the viewer was last given
    QRect m_normalGeometry;          // where the window was before full screen
    bool m_dateShown = false;        // "Дата на виде"

    void applyBodySizes();

    void sceneChanged();
    void typedText(const QString& text);
    void createActions();
    void updateLabels(bool force);
    void selectTarget(scene::SceneNode* picked);
    void keyTyped(const QKeyEvent* event);
    void showSelectedBody(int body);
    void showFrameRate();
    void showDateOnView();

    // Small bodies named on the view: the selected one and the brightest in
    // view (asteroids by smallest H; any named like a body of the table left out).
    std::vector<int> m_brightOrder;    // catalogue indices by H; rebuilt when the catalogue changes
    std::vector<int> m_namedSmallBodies; // the bodies at Scene().dcSmallBodyLabel, in that order
    void showSelectedSmallBody(int index);
    void updateSmallBodyLabels();
};
