// The main window's action table: every command with its text, its key and
// what it does. The context menu, the keys and the help window's list all
// come from here.

#include "Bodies.h"
#include "KeyboardMap.h"
#include "Unit1.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

void TForm1::createActions()
{
    // Window shortcuts: they act while a window they were added to is the
    // active one, whichever of its widgets has the focus, and repeat while
    // held. Their texts are what the help window lists for them.
    const auto action = [this](const char* text, const QKeySequence& keys) {
        auto* a = new QAction(QString::fromUtf8(text), this);
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        return a;
    };
    const auto inMenu = [this, action](const char* text, const QKeySequence& keys) {
        QAction* a = action(text, keys);
        BcBarPopupMenu1->addAction(a);
        return a;
    };

    // "Настройка" comes first in the menu and has no key.
    Action1 = new QAction(QStringLiteral("Настройка"), this);
    connect(Action1, &QAction::triggered, this, &TForm1::Action1Execute);
    BcBarPopupMenu1->addAction(Action1);

    m_dateAction = inMenu("Дата…", Qt::Key_F5);
    connect(m_dateAction, &QAction::triggered, this, [this] { emit dateWindowRequested(ModelTime()); });
    ActionInfo = inMenu("Сведения", Qt::Key_F2);
    connect(ActionInfo, &QAction::triggered, this, &TForm1::infoWindowRequested);
    ActionLabels = inMenu("Подписи", Qt::Key_F4);
    ActionLabels->setCheckable(true);
    connect(ActionLabels, &QAction::toggled, this, &TForm1::SetLabelsShown);
    ActionLargeLabels = inMenu("Крупные подписи", QKeySequence(Qt::SHIFT | Qt::Key_F4));
    ActionLargeLabels->setCheckable(true);
    connect(ActionLargeLabels, &QAction::toggled, this, &TForm1::SetLargeLabels);
    ActionEvents = inMenu("События", Qt::Key_F3);
    connect(ActionEvents, &QAction::triggered, this, [this] { emit eventsWindowRequested(ModelTime()); });
    ActionAccurate = inMenu("Точные положения", Qt::Key_F8);
    ActionAccurate->setCheckable(true);
    connect(ActionAccurate, &QAction::toggled, this, &TForm1::SetAccuratePositions);

    BcBarPopupMenu1->addSeparator();
    ActionTopView = inMenu("Вид сверху", Qt::Key_F6);
    connect(ActionTopView, &QAction::triggered, this, &TForm1::TopView);
    ActionStartView = inMenu("Исходный вид", Qt::Key_F7);
    connect(ActionStartView, &QAction::triggered, this, &TForm1::StartView);
    ActionFullScreen = inMenu("Во весь экран", Qt::Key_F11);
    ActionFullScreen->setCheckable(true);
    connect(ActionFullScreen, &QAction::toggled, this, &TForm1::SetFullScreen);
    ActionSnapshot = inMenu("Сохранить снимок…", QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(ActionSnapshot, &QAction::triggered, this, &TForm1::SaveSnapshot);
    ActionHelp = inMenu("Справка", Qt::Key_F1);
    connect(ActionHelp, &QAction::triggered, this, &TForm1::helpRequested);
    ActionMoon = inMenu("Луна", Qt::Key_F9);
    ActionMoon->setCheckable(true);
    connect(ActionMoon, &QAction::toggled, this, &TForm1::SetMoonShown);
    // Not in the menu: it acts in the events window, on the rows shown there.
    ActionExportEvents = action("Экспорт событий… (в окне «События»)", QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(ActionExportEvents, &QAction::triggered, this, &TForm1::eventsExportRequested);
    ActionFind = inMenu("Найти…", QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(ActionFind, &QAction::triggered, this, &TForm1::findWindowRequested);
    ActionDateOnView = inMenu("Дата на виде", QKeySequence(Qt::CTRL | Qt::Key_D));
    ActionDateOnView->setCheckable(true);
    connect(ActionDateOnView, &QAction::toggled, this, &TForm1::SetDateShown);
    connect(m_state.get(), &TModelState::modelTimeChanged, this, &TForm1::showDateOnView);
    connect(m_state.get(), &TModelState::theoryChanged, this, &TForm1::showDateOnView);
    ActionSmallBodies = inMenu("Малые тела", Qt::Key_F12);
    ActionSmallBodies->setCheckable(true);
    connect(ActionSmallBodies, &QAction::toggled, this, &TForm1::SetSmallBodiesShown);
    connect(m_state.get(), &TModelState::smallBodiesShownChanged, ActionSmallBodies, &QAction::setChecked);
    ActionLoadElements = inMenu("Загрузить элементы…", QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(ActionLoadElements, &QAction::triggered, this, &TForm1::LoadElements);

    // The time keys.
    const auto timeKey = [this, action](const char* text, const QKeySequence& keys, auto slot) {
        QAction* a = action(text, keys);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    ActionPlay = timeKey("Пуск и пауза", QKeySequence(Qt::Key_Space), [this] { TogglePlay(); });
    ActionReverse = timeKey("Время в обратную сторону", QKeySequence(Qt::Key_J), [this] { ReverseTimeStep(); });
    ActionSlower = timeKey("Шаг вдвое меньше", QKeySequence(Qt::Key_K), [this] { ScaleTimeStep(0.5); });
    ActionFaster = timeKey("Шаг вдвое больше", QKeySequence(Qt::Key_L), [this] { ScaleTimeStep(2.0); });
    ActionStepForward = timeKey("На шаг вперёд", QKeySequence(Qt::CTRL | Qt::Key_Right), [this] { StepModel(1); });
    ActionStepBack = timeKey("На шаг назад", QKeySequence(Qt::CTRL | Qt::Key_Left), [this] { StepModel(-1); });

    // The turning and zoom keys, matched by key rather than by the character
    // typed. Only the unshifted key matches: Shift+q (a capital Q) is no
    // shortcut and stays a typed character that does nothing, and a '+'
    // typed with Shift, or any character an input method gives, reaches
    // FormKeyPress as typed text as before. Qt tries a keypad key without
    // its keypad modifier too, so the keypad's '+' and '-' act here once.
    // Caps Lock is no modifier to Qt: with it on, q still turns the system,
    // as the time keys still work; a key that stopped working while a lock
    // light is on would only puzzle.
    const struct {
        Qt::Key key;
        char typed;
        const char* text;
    } described[] = {
        {Qt::Key_Q, 'q', "Поворот системы вокруг оси X на −0,1°"},
        {Qt::Key_W, 'w', "Поворот системы вокруг оси X на +0,1°"},
        {Qt::Key_A, 'a', "Поворот системы вокруг оси Y на −0,1°"},
        {Qt::Key_S, 's', "Поворот системы вокруг оси Y на +0,1°"},
        {Qt::Key_Z, 'z', "Поворот системы вокруг оси Z на −0,1°"},
        {Qt::Key_X, 'x', "Поворот системы вокруг оси Z на +0,1°"},
        {Qt::Key_Plus, '+', "Ближе"},
        {Qt::Key_Minus, '-', "Дальше"},
    };
    for (const auto& d : described) {
        const QChar c = QLatin1Char(d.typed);
        TurnAndZoomActions.append(timeKey(d.text, QKeySequence(d.key), [this, c] { FormKeyPress(c); }));
    }

    // A digit selects the body of that number, as a click on it does. The
    // digit row types digits under every layout, and Qt takes a keypad
    // digit for its shortcut too; bodies numbered above 9 have no key.
    for (const BodyRow& row : Bodies) {
        if (row.number > 9)
            continue;
        const int body = row.number;
        QAction* a = action("", QKeySequence(Qt::Key_0 + body));
        a->setText(QStringLiteral("Выбор тела: ") + QString::fromUtf8(row.name.data(), qsizetype(row.name.size())));
        connect(a, &QAction::triggered, this, [this, body] { SelectBody(body); });
        BodyKeyActions.append(a);
    }
}

QList<QAction*> TForm1::WindowActions() const
{
    return {ActionHelp,     ActionInfo,      ActionEvents,     ActionLabels,  m_dateAction,      ActionTopView,
            ActionStartView, ActionAccurate, ActionFullScreen, ActionSnapshot, ActionPlay,        ActionReverse,
            ActionSlower,   ActionFaster,    ActionStepForward, ActionStepBack, ActionMoon,
            ActionFind, ActionLargeLabels, ActionDateOnView, ActionSmallBodies, ActionLoadElements};
}

LatinKeyActions TForm1::latinKeyActions() const
{
    return {ActionSnapshot, TurnAndZoomActions.mid(0, 6), ActionReverse, ActionSlower, ActionFaster,
            ActionExportEvents, ActionFind, ActionDateOnView, ActionLoadElements};
}
