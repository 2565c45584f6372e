#include "StartOptions.h"

#include "Bodies.h"
#include "NumberParsing.h"

#include <QAction>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// The view at width x height logical pixels: the window grows by its
// margins, stays within the screen's free area and above its own smallest
// size, and is centred in that area as at start-up.
void sizeView(TForm1& form1, int width, int height)
{
    const QMargins margins = form1.layout() ? form1.layout()->contentsMargins() : QMargins();
    QSize size(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
    if (const QScreen* screen = form1.screen()) {
        const QRect free = screen->availableGeometry();
        size = size.boundedTo(free.size()).expandedTo(form1.minimumSize());
        form1.resize(size);
        form1.move(free.center() - form1.rect().center());
    } else {
        form1.resize(size.expandedTo(form1.minimumSize()));
    }
}

} // namespace

void ApplyViewerOptions(TApplicationWindows& windows, const ViewerOptions& options)
{
    TForm1& form1 = *windows.Form1;
    TForm2& form2 = *windows.Form2;
    if (options.width > 0 && options.height > 0)
        sizeView(form1, options.width, options.height);
    // As the date window's choice arrives.
    if (options.date)
        form1.State().setModelTime(*options.date);
    // As if typed into the step field: the field shows it in the locale's
    // own form, and its change reaches the model as typing does.
    if (options.step)
        form2.Edit1->setText(FloatToStr(*options.step));
    if (options.paused && form1.State().Playing())
        form1.ActionPlay->trigger();
    if (options.accurate)
        form1.ActionAccurate->setChecked(true);
    if (options.labels)
        form1.ActionLabels->setChecked(true);
    if (IsBody(options.select)) {
        // A body shown only when asked for is shown first: what is not drawn
        // cannot be clicked.
        if (options.select == MoonBody)
            form1.ActionMoon->setChecked(true);
        form1.SelectBody(options.select);
    }
    if (!options.selectSmallBody.empty()) {
        // The small bodies may come after the windows: the body is looked
        // at as soon as they hold it, once.
        TModelState& state = form1.State();
        const std::string name = options.selectSmallBody;
        const auto selectIfThere = [&state, name] {
            const auto found = state.SmallBodies().Find(name, 1);
            if (found.matchCount != 1)
                return false;
            state.SelectNamedSmallBody(int(found.matches.front()));
            return true;
        };
        if (!selectIfThere()) {
            auto waiting = std::make_shared<QMetaObject::Connection>();
            *waiting = QObject::connect(&state, &TModelState::smallBodiesChanged, &state, [waiting, selectIfThere] {
                if (selectIfThere())
                    QObject::disconnect(*waiting);
            });
        }
    }
    // A paused model shows its date from the first frame on, which a
    // playing one would have moved on from by a step.
    if (!form1.State().Playing())
        form1.ShowSystem();
    if (options.topView)
        form1.ActionTopView->trigger();
    if (options.fullScreen)
        form1.ActionFullScreen->setChecked(true);
    // After the default set, as the menu item would load them, but told on
    // standard error: the user asked at the terminal.
    for (const std::string& file : options.elements) {
        windows.Loader->load({file}, [](const TSmallBodyLoader::Outcome& outcome) {
            for (const SmallBodyFileProblem& problem : outcome.problems)
                std::fprintf(stderr, "solar-system: %s\n", SmallBodyProblemTextEnglish(problem).c_str());
        });
    }
}
