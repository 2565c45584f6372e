#pragma once
// The window "Найти тело": a body of the table found by its Russian or
// English name, or the beginning of one, in any case, with the names offered
// as they are typed; failing that, an asteroid or a comet by its number,
// name or designation. It reports the body found and knows nothing of the
// window that looks at it.

#include <QDialog>

class QDialogButtonBox;
class QStringListModel;
class SmallBodyCatalog;
class QKeyEvent;
class QLabel;
class QLineEdit;

class FindWindow : public QDialog {
    Q_OBJECT

public:
    explicit FindWindow(QWidget* parent = nullptr);

    // Shown in front with the name field focused and its text selected, so
    // that typing replaces the last name.
    void showFind();
    // The small bodies to find among as well, read where they are; none
    // (nullptr), the default: the table's bodies alone.
    void setSmallBodies(const SmallBodyCatalog* catalog) { m_smallBodies = catalog; }

    // How many small bodies the names offered list at most, after the
    // table's bodies.
    static constexpr int kSmallBodiesOffered = 50;

    QLineEdit* NameField = nullptr;      // the name, offering the table's names in both languages
    QLabel* Message = nullptr;           // why nothing was found; hidden otherwise
    QDialogButtonBox* Buttons = nullptr; // "Найти" and "Закрыть"

public slots:
    // Enter or "Найти": the one body the name means is reported and the
    // window closes, its work done; a name that means none, or a beginning
    // that several names share, is answered in the window, which stays.
    void accept() override;

signals:
    void bodyChosen(int body);       // a number of the table (Bodies.h)
    void smallBodyChosen(int index); // an index of the small bodies' catalogue

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    const SmallBodyCatalog* m_smallBodies = nullptr;
    QStringList m_bodyNames;                 // the table's names, both languages
    QStringListModel* m_offered = nullptr;   // the names offered for the text typed

    void refuse(const QString& text);
    void offerNames(const QString& text);
};
