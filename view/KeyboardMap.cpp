#include "KeyboardMap.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace {

// The rows of a PC keyboard: q w at 24 25, a s at 38 39, z x at 52 53,
// j k l at 44 45 46.
QAction* actionOfKeyCode(quint32 keyCode, const LatinKeyActions& actions)
{
    switch (keyCode) {
    case 24: return actions.turns.value(0); // q
    case 25: return actions.turns.value(1); // w
    case 38: return actions.turns.value(2); // a
    case 39: return actions.turns.value(3); // s
    case 52: return actions.turns.value(4); // z
    case 53: return actions.turns.value(5); // x
    case 44: return actions.reverse;        // j
    case 45: return actions.slower;         // k
    case 46: return actions.faster;         // l
    default: return nullptr;
    }
}

constexpr quint32 kKeyCodeOfS = 39;
constexpr quint32 kKeyCodeOfE = 26;
constexpr quint32 kKeyCodeOfF = 41;
constexpr quint32 kKeyCodeOfD = 40;
constexpr quint32 kKeyCodeOfO = 32;

} // namespace

QAction* ActionOfLatinKey(const QKeyEvent& event, const LatinKeyActions& actions)
{
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && platform != QLatin1String("wayland"))
        return nullptr;
    if (event.modifiers() == Qt::ControlModifier && !(event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)) {
        if (event.nativeScanCode() == kKeyCodeOfS)
            return actions.snapshot;
        if (event.nativeScanCode() == kKeyCodeOfE)
            return actions.exportEvents;
        if (event.nativeScanCode() == kKeyCodeOfF)
            return actions.find;
        if (event.nativeScanCode() == kKeyCodeOfD)
            return actions.dateOnView;
        if (event.nativeScanCode() == kKeyCodeOfO)
            return actions.loadElements;
    }
    const QString text = event.text();
    if (text.size() == 1 && text[0].isLower() && text[0].unicode() >= 0x80 && event.modifiers() == Qt::NoModifier)
        return actionOfKeyCode(event.nativeScanCode(), actions);
    return nullptr;
}
