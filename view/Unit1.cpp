#include "Unit1.h"

#include "Bodies.h"
#include "Cadencer.h"
#include "ElementsDialog.h"
#include "GLSceneViewer.h"
#include "ModelState.h"
#include "NumberParsing.h"
#include "PointPicking.h"
#include "SmallBodyNames.h"
#include "Transform.h"
#include "SnapshotDialog.h"
#include "SolarModel.h"
#include "Theories.h"
#include "ViewerInput.h"
#include "WindowFront.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

TForm1::TForm1(QWidget* parent)
    : QWidget(parent), m_state(std::make_unique<TModelState>()), GLScene1(m_state->Scene())
{
    setWindowTitle(kCaption);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);

    GLSceneViewer1 = new TGLSceneViewer(this);
    // A window system without OpenGL must be found before the window is
    // shown; the viewer checks what its own context can do when it gets it.
    // Loading the driver is the longest step of a start-up, so the check
    // runs on a thread of its own while both windows are built.
    m_openGLCheck = std::make_unique<TOpenGLContextCheck>();
    GLSceneViewer1->setScene(GLScene1.ObjectRoot.get(), GLScene1.GLCamera1);
    // The view's own window receives the pointer and, once clicked, the keys.
    GLSceneViewer1->surface()->installEventFilter(new TViewerInput(*this));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->addWidget(GLSceneViewer1);

    BcBarPopupMenu1 = new QMenu(this);
    createActions();

    // The viewer's client area is 637 x 583 inside 7-pixel margins, where the
    // screen has room for it. A smaller screen, or one with few logical
    // pixels at a large scale factor, gets the window fitted into its free
    // area, so that it starts whole on screen, title bar and all.
    setMinimumSize(320, 200);
    resize(637 + 14, 583 + 14);
    if (const QScreen* screen = this->screen()) {
        const QRect free = screen->availableGeometry();
        resize(size().boundedTo(free.size()).expandedTo(minimumSize()));
        move(free.center() - rect().center());
    }

    GLCadencer1 = new TGLCadencer(this);
    connect(GLCadencer1, &TGLCadencer::progress, this, &TForm1::GLCadencer1Progress);
    // A paused or unseen model needs no ticks: the clock sleeps until input
    // or the window system changes that, and the viewer repaints on its own.
    GLCadencer1->setTickWanted([this] { return ModelRuns(); });

    connect(m_state.get(), &TModelState::sceneChanged, this, &TForm1::sceneChanged);
    connect(m_state.get(), &TModelState::selectedBodyChanged, this, &TForm1::showSelectedBody);
    connect(m_state.get(), &TModelState::theoryChanged, this, [this](Theory theory) {
        // Called directly rather than from the menu, the check follows; its
        // toggled signal comes back to a state that finds nothing to change.
        ActionAccurate->setChecked(theory == Theory::Accurate);
        updateLabels(false);
    });
    connect(m_state.get(), &TModelState::moonShownChanged, this, [this](bool on) {
        ActionMoon->setChecked(on);
        updateLabels(false);
    });
    connect(m_state.get(), &TModelState::selectedSmallBodyChanged, this, [this](int index) {
        showSelectedSmallBody(index);
        updateLabels(false);
    });
    connect(m_state.get(), &TModelState::smallBodiesChanged, this, [this] {
        m_brightOrder.clear();
        updateLabels(false);
    });
    connect(m_state.get(), &TModelState::smallBodiesShownChanged, this, [this] { updateLabels(false); });
    connect(m_state.get(), &TModelState::modelTimeChanged, this, [this] {
        if (CurrentTheory() == Theory::Accurate)
            updateLabels(false);
    });

    FormCreate();
}

TForm1::~TForm1()
{
    // The viewer outlives this part of the window, and its own destruction
    // sends events that the filter, which calls into this window, must not see.
    GLSceneViewer1->surface()->removeEventFilter(findChild<TViewerInput*>(QString(), Qt::FindDirectChildrenOnly));
}

void TForm1::WaitForOpenGLCheck()
{
    if (m_openGLCheck)
        m_openGLCheck->Wait();
}

void TForm1::FormCreate()
{
    m_state->Start();
}

void TForm1::FormResize()
{
    GLSceneViewer1->RestartFrameRate();
}

void TForm1::GLCadencer1Progress(double /*deltaTime*/, double /*newTime*/)
{
    if (!ModelRuns())
        return;
    // The state's one advance: the date, then the planets where it has them.
    m_state->Advance(1);
    showFrameRate();
}

bool TForm1::ModelRuns() const
{
    return m_state->Playing() && IsShownOnScreen();
}

bool TForm1::IsShownOnScreen() const
{
    // Visible alone stays true while the window is minimised or unmapped,
    // when nothing is drawn and the model would race ahead unseen.
    const QWindow* window = windowHandle();
    return isVisible() && !isMinimized() && window && window->isExposed();
}

void TForm1::ShowSystem()
{
    m_state->setModelTime(m_state->ModelTime());
    showFrameRate();
}

void TForm1::showFrameRate()
{
    emit frameRateTextChanged(QString::fromStdString(model::FrameRateText(GLSceneViewer1->FrameRate())));
}

void TForm1::setSizeTexts(const QString& planetSizeText, const QString& sunSizeText)
{
    m_planetSizeText = planetSizeText;
    m_sunSizeText = sunSizeText;
}

void TForm1::Edit1Change(const QString& text)
{
    if (const auto step = TryStrToFloat(text))
        m_state->setTimeStep(*step);
}

// Both size fields lead to the same full recomputation from the planet factor.
void TForm1::Edit2Change(const QString& text)
{
    m_planetSizeText = text;
    applyBodySizes();
}

void TForm1::Edit3Change(const QString& text)
{
    m_sunSizeText = text;
    applyBodySizes();
}

void TForm1::applyBodySizes()
{
    if (const auto factor = TryStrToFloat(m_planetSizeText))
        SetBodySizes(*factor);
}

void TForm1::SetBodySizes(double F)
{
    // The Moon's distance follows the factor only when the spheres took it.
    const std::optional<double> sun = TryStrToFloat(m_sunSizeText);
    if (model::SetBodySizes(GLScene1, F, sun)) {
        m_state->setPlanetSizeFactor(F);
        emit sizeFactorsApplied(F, model::SunFactorTaken(sun));
    }
    sceneChanged();
}

void TForm1::CheckBox1Click()
{
    GLScene1.dcOrbit->Visible = !GLScene1.dcOrbit->Visible;
    sceneChanged();
}

void TForm1::CheckBox2Click()
{
    GLScene1.XYZGrid1->Visible = !GLScene1.XYZGrid1->Visible;
    sceneChanged();
}

void TForm1::CheckBox3Click()
{
    GLScene1.dc[0]->ShowAxes = !GLScene1.dc[0]->ShowAxes;
    sceneChanged();
}

void TForm1::Action1Execute()
{
    if (!Form2)
        return;
    ShowInFront(*Form2);
}

void TForm1::selectTarget(scene::SceneNode* picked)
{
    m_state->setTarget(picked);
    // A picked object that is no body leaves the title as it was.
    showSelectedBody(BodyOfTag(picked->Tag));
}

// The title names the body the camera looks at.
void TForm1::showSelectedBody(int body)
{
    const std::string_view name = BodyName(body);
    if (!name.empty())
        setWindowTitle(kCaption + QString::fromUtf8(name.data(), qsizetype(name.size())));
}

int TForm1::SelectedBody() const
{
    return m_state->SelectedBody();
}

void TForm1::SelectBody(int body)
{
    m_state->SelectBody(body);
}

void TForm1::GoToEvent(double mjd, int body)
{
    m_state->GoToEvent(mjd, body);
}

void TForm1::sceneChanged()
{
    updateSmallBodyLabels();
    GLSceneViewer1->update();
}

// The title names the small body the camera looks at; when it looks at
// something else, whatever is looked at names itself.
void TForm1::showSelectedSmallBody(int index)
{
    if (index < 0)
        return;
    const std::string name = SmallBodyShownName(m_state->SmallBodies().Elements(std::size_t(index)));
    setWindowTitle(kCaption + QString::fromStdString(name));
}

// The brightest in view change as the camera turns and the date moves, so
// they are looked for at each change of the scene; the names go to the
// viewer only when they change.
void TForm1::updateSmallBodyLabels()
{
    std::vector<int> named;
    const SmallBodyCatalog& catalog = m_state->SmallBodies();
    if (m_labelsShown && m_state->SmallBodiesShown() && !catalog.Empty()) {
        if (m_brightOrder.empty()) {
            for (std::size_t i = 0; i < catalog.Size(); ++i) {
                const SmallBodyElements& body = catalog.Elements(i);
                // Pluto is a body of the table and is named as one; a
                // comet's magnitude counts its coma and is no H to compare.
                if (!std::isnan(body.H) && body.kind != SmallBodyClass::Comet && BodyByEnglishName(body.name) < 0)
                    m_brightOrder.push_back(int(i));
            }
            const auto H = [&catalog](int i) { return catalog.Elements(std::size_t(i)).H; };
            std::stable_sort(m_brightOrder.begin(), m_brightOrder.end(), [&H](int a, int b) { return H(a) < H(b); });
        }
        const int selected = m_state->SelectedSmallBody();
        std::vector<int> order;
        order.reserve(m_brightOrder.size());
        std::copy_if(m_brightOrder.begin(), m_brightOrder.end(), std::back_inserter(order),
                     [selected](int i) { return i != selected; });
        named = scene::FirstPointsInView(m_state->SmallBodyPositions(), order,
                                         scene::SceneMatrix(*GLScene1.dcSynSustem), *GLScene1.GLCamera1,
                                         GLSceneViewer1->width(), GLSceneViewer1->height(),
                                         std::size_t(scene::kBrightSmallBodyLabels));
    }
    const std::vector<float>& xyz = m_state->SmallBodyPositions();
    for (std::size_t k = 0; k < named.size(); ++k) {
        const float* p = xyz.data() + 3 * std::size_t(named[k]);
        GLScene1.dcSmallBodyLabel[k]->Position = {p[0], p[1], p[2]};
    }
    if (named != m_namedSmallBodies) {
        m_namedSmallBodies = std::move(named);
        updateLabels(false);
    }
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    keyTyped(event);
    QWidget::keyPressEvent(event);
}

void TForm1::typedText(const QString& text)
{
    for (const QChar c : text)
        FormKeyPress(c);
}

void TForm1::wheelEvent(QWheelEvent* event)
{
    // Qt turns a notch into a horizontal one while Alt is held; held keys
    // must not change what the wheel does, so that delta counts too. A real
    // horizontal wheel without Alt is not a zoom.
    QPoint delta = event->angleDelta();
    if (delta.y() == 0 && (event->modifiers() & Qt::AltModifier))
        delta = delta.transposed();
    FormMouseWheel(delta.y());
    // Taken: an ignored wheel event travels on to the parent widget, which
    // would zoom a second time for the same notch.
    event->accept();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TForm1::SetLabelsShown(bool on)
{
    m_labelsShown = on;
    updateSmallBodyLabels();
    updateLabels(true);
}

void TForm1::SetLargeLabels(bool on)
{
    GLSceneViewer1->setLargeLabels(on);
}

// With the theories chosen, a planet they do not place at the model date
// keeps the model's position, and its label says so, as the information
// window does. The viewer is given new names only when they change: new
// names cost a whole frame.
void TForm1::updateLabels(bool force)
{
    QStringList names;
    std::vector<TGLSceneViewer::LabelledBody> bodies;
    if (m_labelsShown) {
        for (const BodyRow& row : Bodies) {
            // A body shown only when asked for (the Moon) is named only then.
            if (!GLScene1.dc[std::size_t(row.number)]->Visible)
                continue;
            names << QString::fromUtf8(row.name.data(), qsizetype(row.name.size()));
            const double t = ModelTime();
            const bool accurate = row.accurateSpan && t >= row.accurateSpan().firstMjd && t <= row.accurateSpan().lastMjd;
            if (CurrentTheory() == Theory::Accurate && row.number != SunBody && !accurate)
                names.last() += QStringLiteral(" (модель)");
            bodies.push_back({GLScene1.glo[std::size_t(row.number)], names.last()});
        }
        // Small bodies after the table's, named where they are, as points.
        const SmallBodyCatalog& catalog = m_state->SmallBodies();
        const auto nameSmallBody = [&](const scene::SceneNode* at, int index) {
            names << QString::fromStdString(SmallBodyShownName(catalog.Elements(std::size_t(index))));
            bodies.push_back({at, names.last()});
        };
        if (m_state->SelectedSmallBody() >= 0)
            nameSmallBody(GLScene1.dcSmallBody, m_state->SelectedSmallBody());
        for (std::size_t k = 0; k < m_namedSmallBodies.size(); ++k)
            nameSmallBody(GLScene1.dcSmallBodyLabel[k], m_namedSmallBodies[k]);
    }
    if (!force && names == m_labelNames)
        return;
    m_labelNames = names;
    GLSceneViewer1->setLabels(bodies);
}

void TForm1::SetAccuratePositions(bool on)
{
    m_state->setTheory(on ? Theory::Accurate : Theory::Model);
}

void TForm1::SetMoonShown(bool on)
{
    m_state->setMoonShown(on);
}

void TForm1::SetSmallBodiesShown(bool on)
{
    m_state->setSmallBodiesShown(on);
}

void TForm1::SaveSnapshot()
{
    // The picture is the one on screen as the user asks for it, pixel for
    // pixel at the framebuffer's size (labels included: they are painted
    // into it); the model goes on while a name is chosen.
    OpenSnapshotDialog(this, GLSceneViewer1->grabFramebuffer(), ModelTime());
}

void TForm1::LoadElements()
{
    OpenElementsDialog(this, [this](const QString& path) { emit elementsFileChosen(path); });
}

void TForm1::StartView()
{
    m_state->StartView();
    // The start-up target is the whole system, which names no body.
    setWindowTitle(kCaption);
}

void TForm1::SetFullScreen(bool on)
{
    // Also reached when the window manager changed the state and the action's
    // check followed it: then there is nothing left to do.
    if (on == isFullScreen())
        return;
    if (on) {
        m_normalGeometry = geometry();
        showFullScreen();
    } else {
        showNormal();
        if (m_normalGeometry.isValid())
            setGeometry(m_normalGeometry);
    }
}

void TForm1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && ActionFullScreen)
        ActionFullScreen->setChecked(isFullScreen());
}

void TForm1::TogglePlay()
{
    m_state->setPlaying(!m_state->Playing());
}

void TForm1::ReverseTimeStep()
{
    m_state->setTimeStep(-TimeStep());
}

void TForm1::ScaleTimeStep(double factor)
{
    m_state->setTimeStep(TimeStep() * factor);
}

void TForm1::keyTyped(const QKeyEvent* event)
{
    // Escape leaves full screen and does nothing else. It is no shortcut:
    // a menu or another window open over this one keeps its own Escape.
    if (event->key() == Qt::Key_Escape) {
        if (isFullScreen())
            ActionFullScreen->setChecked(false);
        return;
    }
    if (QAction* action = ActionOfLatinKey(*event, latinKeyActions())) {
        action->trigger();
        return;
    }
    typedText(event->text());
}

void TForm1::StepModel(int direction)
{
    m_state->Advance(direction);
}
