#pragma once
// The window "Сведения": figures of one body at the model date (distances,
// ecliptic J2000 directions, elongation, phase angle, period, speed and how
// far the positions may be off), in Russian with the application locale's
// decimal separator; for the Moon its own figures (MoonInfoAt): true distance
// from the Earth, phase, lit part, age, elongation, apparent diameter and
// the lunar theory's error; for a selected asteroid or comet its orbit, the
// age of its elements and how far its position may be off (SmallBodyInfo.h).
// It knows nothing of the window whose selection and date it follows: it is
// told the body, the date and the theory, and asks a source for the selected
// small body.

#include "Ephemeris.h"
#include "SmallBodyInfo.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;

class InfoWindow : public QWidget {
    Q_OBJECT

public:
    // While the model plays, the figures are written at most once in this
    // many milliseconds.
    static constexpr int kRefreshIntervalMs = 100;

    explicit InfoWindow(QWidget* parent = nullptr);

    // The window opened: shown, brought back from minimised, in front.
    void showInfo();

    // The text the window shows for a body of the table (-1: none selected, the
    // Earth's figures) at mjd (days, UT) under `theory`, one figure a line.
    static QString infoText(int body, double mjd, Theory theory);

    // The text for a small body with `elements` at `place` (what the view
    // draws) at mjd (days, UT) under `theory`, one figure a line; with a
    // meter, a two-body place's error is its own drift from its
    // integration where that can be measured.
    static QString smallBodyText(const SmallBodyElements& elements, double mjd, Theory theory,
                                 const SmallBodyPlace& place, TwoBodyDriftMeter* meter = nullptr);

    // The selected small body as the window is told of it when it writes.
    struct ShownSmallBody {
        const SmallBodyElements* elements = nullptr; // its elements; none while no small body is selected
        SmallBodyPlace place;                        // where it is at the model date
    };
    // Asked each time the figures are written: while it gives a small body,
    // the window describes that body rather than the selected planet.
    void setSmallBodySource(std::function<ShownSmallBody()> source);

    Theory theory() const { return m_theory; }
    // How many times the figures have been written since the window was made.
    int refreshCount() const { return m_refreshCount; }
    // What measures the shown small body's own drift.
    const TwoBodyDriftMeter& driftMeter() const { return m_driftMeter; }

    QLabel* Text = nullptr; // the figures; selectable and copyable with mouse and keys

public slots:
    // The model date moved (MJD, days, UT): written within
    // kRefreshIntervalMs while the window is open, not at all while closed.
    void setModelTime(double mjd);
    // A new selection (a body number, -1 for none): written at once while open.
    void setBody(int body);
    void setTheory(Theory theory);
    // The selected small body, or its elements, changed: written at once
    // while open.
    void smallBodyChanged();

    // Shown, it writes the figures before it is laid out, so that it opens
    // at the size they need.
    void setVisible(bool visible) override;

protected:
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int m_body = -1;                 // a body number, or -1 when no body is selected
    double m_mjd = 51544.0;          // model date, MJD (days, UT)
    Theory m_theory = Theory::Model; // where the positions come from
    int m_refreshCount = 0;          // times the figures were written
    QTimer m_pendingRefresh;         // writes a date that came too soon after the last writing
    QElapsedTimer m_sinceRefresh;    // time since the figures were last written; invalid before the first
    std::function<ShownSmallBody()> m_smallBodySource; // the selected small body; empty: none is ever shown
    TwoBodyDriftMeter m_driftMeter;  // the shown small body's own drift, its integrated path kept between writings

    bool open() const;
    void refreshSoon();
    void refresh();
};
