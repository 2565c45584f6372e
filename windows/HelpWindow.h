#pragma once
// The window "Справка": what the mouse does in the view, every key and menu
// item of the main window with its key, the program's version and where the
// accuracy report lies. The keys are read from the actions it is given each
// time it opens, so an action added to the main window shows itself here. It
// knows nothing of that window.

#include <QColor>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

#include <utility>

class QAction;
class QLabel;
class QTableWidget;

class HelpWindow : public QDialog {
    Q_OBJECT

public:
    // The mouse in the view, which no action stands for: what is done, and
    // what it does.
    static QList<std::pair<QString, QString>> mouseActions();

    explicit HelpWindow(QWidget* parent = nullptr);

    // The actions whose keys are listed: each with a shortcut gives a row of
    // its shortcut and its text, in this order.
    void setActions(const QList<QAction*>& actions);
    // The accuracy report's file as installed.
    void setAccuracyReportPath(const QString& path);
    // The small bodies' colours and what each stands for ("главный пояс"),
    // in the order the legend lists them.
    void setSmallBodyLegend(const QList<std::pair<QColor, QString>>& legend);
    // The folder the default set of small bodies is read from.
    void setSmallBodyFolder(const QString& path);

    // Lists the mouse and the actions as they are now and shows the window
    // in front. Not modal; closing it only hides it.
    void showHelp();

    QTableWidget* Table = nullptr; // input, then what it does
    QLabel* SmallBodies = nullptr; // what the small bodies' colours are and how they move
    QLabel* About = nullptr;       // version and accuracy report

private:
    QList<QPointer<QAction>> m_actions;
    QString m_accuracyReportPath;
    QList<std::pair<QColor, QString>> m_smallBodyLegend;
    QString m_smallBodyFolder;

    void fill();
};
