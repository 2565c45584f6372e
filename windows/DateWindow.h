#pragma once
// The window "Дата модели": the model date and time of day (UT) to the
// second, in the calendars of the date display, chosen and reported as an
// MJD (days). It knows nothing of the window whose date it sets.

#include "ModelDate.h"

#include <QDialog>

#include <optional>

class QDateTimeEdit;
class QDialogButtonBox;
class QLabel;
class QPushButton;

class DateWindow : public QDialog {
    Q_OBJECT

public:
    // The dates the field holds, in the model's calendars: whole years, so
    // that any year typed over any month, day and time stays inside. Qt's
    // date-time field ends at the Gregorian dates 0100-01-01 and 9999-12-31,
    // which are 0100-01-03 and 9999-10-18 in the Julian calendar the field
    // counts in; the whole years within are 101 ... 9998.
    static constexpr ModelCalendarDate kFirstDate{101, 1, 1, 0, 0, 0};
    static constexpr ModelCalendarDate kLastDate{9998, 12, 31, 23, 59, 59};

    explicit DateWindow(QWidget* parent = nullptr);

    // Puts mjd (days), to the nearest second, in the field; a date beyond
    // the field's span leaves the field as it is and gives false.
    bool setDate(double mjd);
    // The window opened on mjd: shown, in front, its field focused with the
    // year selected, so that typing a whole date replaces the date shown.
    void showDate(double mjd);
    // The field's text as an MJD (days); nothing when it is no date of the
    // model's calendars or lies beyond the field's span.
    std::optional<double> enteredDate() const;

    // The current UTC time to the second, as an MJD (days).
    static double nowMjd();

    QDateTimeEdit* DateField = nullptr; // "yyyy-MM-dd HH:mm:ss", UT
    QPushButton* NowButton = nullptr;   // "Сейчас": the field to the current UTC time
    QDialogButtonBox* Buttons = nullptr; // OK and Cancel
    QLabel* Message = nullptr;          // why a date was refused; empty otherwise

public slots:
    // Reports the field's date and closes, or says why it refuses it and
    // stays open.
    void accept() override;
    void setToNow();

signals:
    void dateChosen(double mjd); // MJD, days, UT

private:
    void refuse(const QString& text);
    void takePastedText(const QString& text);
};
