#pragma once
// The window "События": the oppositions, conjunctions and greatest
// elongations of the planets seen from the Earth over some years from a date,
// one row each with its instant (UT), planet, event and distance from the
// Earth then (AU). A row activated is reported as its instant (MJD, days) and
// planet. It knows nothing of the window that shows the events.

#include "Ephemeris.h"
#include "SkyEvents.h"

#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

// Finds the events of the planets listed (all when empty) from the first MJD
// to the second, with the positions of the theory, sorted by time.
using SkyEventFinder =
    std::function<std::vector<SkyEvent>(double fromMjd, double toMjd, const std::vector<int>& planets, Theory)>;

class EventsWindow : public QDialog {
    Q_OBJECT

public:
    static constexpr int kFirstYears = 1;     // the shortest span, years
    static constexpr int kLastYears = 100;    // the longest span, years
    static constexpr int kDefaultYears = 5;   // the span a new window shows, years

    // The columns of the list.
    enum Column { DateColumn, PlanetColumn, EventColumn, DistanceColumn };

    explicit EventsWindow(SkyEventFinder finder = FindSkyEvents, QWidget* parent = nullptr);

    // The window opened on the events from mjd (days, UT) on: filled, shown,
    // in front, its list focused on the first event.
    void showFrom(double mjd);
    // The selected body (0 the Sun, 1..9 the planets, -1 none). Only a planet
    // other than the Earth has events of its own: for any other body the
    // switch to the selected planet is disabled and the list shows all.
    void setBody(int body);
    // The positions the events and distances are found on.
    void setTheory(Theory theory);

    // The end of the span: `years` calendar years after mjd (days), on the
    // same day and time of day (28 February for a 29th in a common year).
    static double spanEnd(double mjd, int years);
    // The Russian name of an event, as the list shows it.
    static QString eventText(SkyEventKind kind);

    QSpinBox* YearsField = nullptr;       // years after the opening date, 1..100, 5
    QCheckBox* OnlySelected = nullptr;    // "Только <planet>": the selected planet's events alone
    QLabel* SpanText = nullptr;           // the span shown, from .. to (UT)
    QTreeWidget* EventsList = nullptr;    // one row per event, sorted by time

    // The instant (MJD, days) and planet of a row of EventsList.
    static double rowMjd(const QTreeWidgetItem* row);
    static int rowPlanet(const QTreeWidgetItem* row);

signals:
    void eventChosen(double mjd, int planet); // MJD, days, UT; planet 1..9

private:
    SkyEventFinder m_finder;
    double m_from = 0.0;              // the opening date, MJD (days, UT)
    int m_body = -1;                  // the selected body, -1 none
    Theory m_theory = Theory::Model;  // the positions used

    bool selectedPlanetHasEvents() const;
    void updateSwitch();
    void fill();
};
