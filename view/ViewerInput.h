#pragma once
// The viewer's input as the main window's operations: a press picks, a drag
// turns or pans the camera, the right button's release opens the context
// menu, the wheel zooms, and typed keys go to the window first (key preview).

#include <QObject>

class TForm1;

// Installed on the window the main window's view is drawn in, which keeps
// no input of its own.
class TViewerInput : public QObject {
    Q_OBJECT

public:
    explicit TViewerInput(TForm1& form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TForm1& m_form;
};
