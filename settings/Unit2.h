#pragma once
// The settings window: play switch, step and scale fields, display switches,
// frame-rate and model-date texts. It keeps no state beyond its controls; the
// main window reads them and every handler forwards to the main window.

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TForm1;

class TForm2 : public QWidget {
    Q_OBJECT

public:
    static inline const QString kCaption = QStringLiteral("Настройка");

    // Creates the window hidden; loading the controls raises no handler.
    explicit TForm2(TForm1* form1, QWidget* parent = nullptr);

    void Edit1Change();
    void Edit2Change();
    void Edit3Change();
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();

    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* CBPlay = nullptr;       // "Play": read every frame
    QGroupBox* GroupBox3 = nullptr;    // planets
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;        // step, days per frame
    QLabel* Label2 = nullptr;
    QLineEdit* Edit2 = nullptr;        // planet size factor
    QLabel* Label3 = nullptr;
    QLineEdit* Edit3 = nullptr;        // Sun size factor
    QGroupBox* GroupBox2 = nullptr;    // display
    QCheckBox* CheckBox1 = nullptr;    // orbits
    QCheckBox* CheckBox2 = nullptr;    // grid
    QCheckBox* CheckBox3 = nullptr;    // axes
    QLabel* ModelDateText = nullptr;   // the model date, UT
    QLabel* StaticText1 = nullptr;     // frame rate

private:
    TForm1* m_form1;
};
