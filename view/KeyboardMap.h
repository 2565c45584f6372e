#pragma once
// Keys under a keyboard map with no Latin layout at all.
//
// Qt matches a shortcut to the Latin key of the same physical key only when
// the keyboard map holds a Latin layout beside the current one. With a
// Russian map alone the key that types й arrives as й, and Ctrl with the S
// key as Ctrl+ы, which no shortcut takes. Such keys are taken here by where
// they sit: on X11 and Wayland the key code names the physical key (evdev
// code + 8).

#include <QList>

class QAction;
class QKeyEvent;

// The actions a physical key can stand for.
struct LatinKeyActions {
    QAction* snapshot = nullptr; // Ctrl+S
    QList<QAction*> turns;       // q w a s z x, in this order
    QAction* reverse = nullptr;  // j
    QAction* slower = nullptr;   // k
    QAction* faster = nullptr;   // l
    QAction* exportEvents = nullptr; // Ctrl+E
    QAction* find = nullptr;         // Ctrl+F
    QAction* dateOnView = nullptr;   // Ctrl+D
    QAction* loadElements = nullptr; // Ctrl+O
};

// The action `event` means by its physical key, or none: only a lowercase
// non-Latin letter typed without modifiers, or Ctrl with the S, E, F, D or O key
// typing no Latin letter, on a window system whose key codes name physical keys. A
// Latin letter is always taken as typed, so another Latin layout (Dvorak,
// AZERTY) keeps its own letters.
QAction* ActionOfLatinKey(const QKeyEvent& event, const LatinKeyActions& actions);
