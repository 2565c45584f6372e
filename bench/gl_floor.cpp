// The floors of the frame benchmark: programs that only clear, in the
// viewer's surface format, and ask for the next frame as soon as one is
// presented. No scene can be drawn faster through the same surface.
//
// gl-floor [WIDTH HEIGHT]            a window laid out like the viewer's: a Qt
//                                    OpenGL widget of the given size inside
//                                    7-pixel margins. What any widget-based
//                                    view pays for Qt composing the widget
//                                    into its window.
// gl-floor --window [WIDTH HEIGHT]   a bare top-level OpenGL window of the
//                                    given size, no margins, no widgets: the
//                                    least a frame of that size costs through
//                                    Qt at all. It is the viewer's own kind of
//                                    surface (a QWindow with a context, which
//                                    asks for its next frame by a posted
//                                    event): QOpenGLWindow::update() waits for
//                                    a 5 ms timer between frames on X.
//
// The size is 637 583 unless given, the viewer's start-up view. Both also
// serve as the bare programs whose launch to first frame and resident
// memory the viewer's are compared with.

#include "GLSceneViewer.h"
#include "ViewSurface.h"

#include <QApplication>
#include <QGuiApplication>
#include <QOpenGLFunctions>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QVBoxLayout>

#include <cstdlib>
#include <cstring>

namespace {

void clear(QOpenGLFunctions* gl)
{
    gl->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

class ClearOnlyWidget : public QOpenGLWidget {
public:
    ClearOnlyWidget()
    {
        setFormat(ViewerSurfaceFormat());
        connect(this, &QOpenGLWidget::frameSwapped, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintGL() override { clear(context()->functions()); }
};

// Clears the whole window every frame, straight into its back buffer.
class ClearOnlyWindow : public TViewSurface {
public:
    ClearOnlyWindow() : TViewSurface(ViewerSurfaceFormat(), {{}, [this] { clear(context()->functions()); }})
    {
        connect(this, &TViewSurface::frameSwapped, this, &TViewSurface::requestFrame);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    const bool bare = argc > 1 && std::strcmp(argv[1], "--window") == 0;
    const int first = bare ? 2 : 1; // index of WIDTH
    const int width = argc > first + 1 ? std::atoi(argv[first]) : 637;
    const int height = argc > first + 1 ? std::atoi(argv[first + 1]) : 583;
    InstallViewerSurfaceFormat();

    if (bare) {
        QGuiApplication app(argc, argv);
        ClearOnlyWindow window;
        window.setTitle(QStringLiteral("gl-floor --window"));
        window.resize(width, height);
        window.show();
        return app.exec();
    }

    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("gl-floor"));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->addWidget(new ClearOnlyWidget);
    window.resize(width + 14, height + 14);
    window.show();
    return app.exec();
}
