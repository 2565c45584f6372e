#include "Unit2.h"

#include "Unit1.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

namespace {

template <class W>
W* place(W* widget, int x, int y, int w, int h)
{
    widget->setGeometry(x, y, w, h);
    return widget;
}

} // namespace

TForm2::TForm2(TForm1* form1, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_form1(form1)
{
    setWindowTitle(kCaption);
    // 8 points at 96 dpi, as the controls' positions were laid out for.
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    setFixedSize(495, 134);

    GroupBox1 = place(new QGroupBox(this), 3, 5, 484, 120);
    CBPlay = place(new QCheckBox(QStringLiteral("Play"), GroupBox1), 15, 21, 41, 17);
    CBPlay->setChecked(true);

    GroupBox3 = place(new QGroupBox(QStringLiteral("  Планеты   "), GroupBox1), 56, 13, 411, 45);
    Label1 = place(new QLabel(QStringLiteral("Шаг, дн."), GroupBox3), 15, 18, 41, 13);
    Edit1 = place(new QLineEdit(QStringLiteral("1"), GroupBox3), 62, 15, 48, 21);
    Label2 = place(new QLabel(QStringLiteral("X"), GroupBox3), 152, 20, 7, 13);
    Edit2 = place(new QLineEdit(QStringLiteral("1000"), GroupBox3), 167, 16, 42, 21);
    Label3 = place(new QLabel(QStringLiteral("Солнце X"), GroupBox3), 288, 20, 47, 13);
    Edit3 = place(new QLineEdit(QStringLiteral("10"), GroupBox3), 351, 16, 42, 21);

    GroupBox2 = place(new QGroupBox(QStringLiteral("  Отображать  "), GroupBox1), 56, 61, 413, 45);
    CheckBox1 = place(new QCheckBox(QStringLiteral("Орбиты"), GroupBox2), 15, 16, 66, 17);
    // The grid's caption starts with the Latin letters C and e.
    CheckBox2 = place(new QCheckBox(QStringLiteral("Ceтку"), GroupBox2), 87, 16, 58, 17);
    CheckBox3 = place(new QCheckBox(QStringLiteral("Оси"), GroupBox2), 151, 16, 43, 17);
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3})
        box->setChecked(true);
    ModelDateText = place(new QLabel(GroupBox2), 200, 16, 150, 17);
    ModelDateText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ModelDateText->setToolTip(QStringLiteral("UT"));
    StaticText1 = place(new QLabel(QStringLiteral("??? FPS"), GroupBox2), 356, 15, 45, 17);
    StaticText1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StaticText1->setLineWidth(1);

    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    // Connected only now, so that the initial texts and states above raise
    // no handler.
    connect(Edit1, &QLineEdit::textChanged, this, &TForm2::Edit1Change);
    connect(Edit2, &QLineEdit::textChanged, this, &TForm2::Edit2Change);
    connect(Edit3, &QLineEdit::textChanged, this, &TForm2::Edit3Change);
    connect(CheckBox1, &QCheckBox::toggled, this, &TForm2::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::toggled, this, &TForm2::CheckBox2Click);
    connect(CheckBox3, &QCheckBox::toggled, this, &TForm2::CheckBox3Click);
}

void TForm2::Edit1Change() { m_form1->Edit1Change(); }
void TForm2::Edit2Change() { m_form1->Edit2Change(); }
void TForm2::Edit3Change() { m_form1->Edit3Change(); }
void TForm2::CheckBox1Click() { m_form1->CheckBox1Click(); }
void TForm2::CheckBox2Click() { m_form1->CheckBox2Click(); }
void TForm2::CheckBox3Click() { m_form1->CheckBox3Click(); }
