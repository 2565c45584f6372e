// The floor of the frame benchmark: a window laid out like the viewer's (a
// Qt OpenGL widget of the given size inside 7-pixel margins, the viewer's
// surface format) whose widget only clears and asks for the next frame as
// soon as one is presented. No scene can be drawn faster through the same
// widget. It also serves as the bare Qt OpenGL window whose launch to first
// frame and resident memory the viewer's are compared with.
//
// gl-floor [WIDTH HEIGHT]   (default 637 583, the viewer's start-up size)

#include "GLSceneViewer.h"

#include <QApplication>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

class ClearOnly : public QOpenGLWidget {
public:
    ClearOnly()
    {
        setFormat(ViewerSurfaceFormat());
        connect(this, &QOpenGLWidget::frameSwapped, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintGL() override
    {
        QOpenGLFunctions* gl = context()->functions();
        gl->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    InstallViewerSurfaceFormat();
    QApplication app(argc, argv);
    const int width = argc > 2 ? std::atoi(argv[1]) : 637;
    const int height = argc > 2 ? std::atoi(argv[2]) : 583;

    QWidget window;
    window.setWindowTitle(QStringLiteral("gl-floor"));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->addWidget(new ClearOnly);
    window.resize(width + 14, height + 14);
    window.show();
    return app.exec();
}
