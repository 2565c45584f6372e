// Small bodies into the viewer: the default set read at start-up without a
// change to the start-up state or picture, a user's file through Ctrl+O or
// the menu item and the real file dialog, with the message that says what
// came of it, and --elements after the default set. Input as the window
// system delivers it.

#include "GLSceneViewer.h"
#include "HelpWindow.h"
#include "SmallBodyData.h"
#include "SmallBodyLoader.h"
#include "StartOptions.h"
#include "Startup.h"
#include "TestWindows.h"
#include "UserInput.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Ceres and Eros as the MPC writes them, and Eros again with a letter in its
// mean anomaly.
const char* const CeresLine = "00001    3.4   0.15 K205V 162.68631   73.73161   80.28698   10.58862  0.0775571  "
                              "0.21406009   2.7676569  0 MPO492748  6751 115 1801-2019 0.60 M-v 30h Williams   0000"
                              "      (1) Ceres              20190915";
const char* const ErosLine = "00433   10.39  0.15 K2669  62.51145  178.91814  304.26797   10.82855  0.2228780  "
                             "0.55970463   1.4582437  0 E2026-R13 18046  59 1893-2026 0.61 M-v 3Ek MPCORBFIT  1804"
                             "    (433) Eros               20260902";
const char* const BadErosLine = "00433   10.39  0.15 K2669  62.5114x  178.91814  304.26797   10.82855  0.2228780  "
                                "0.55970463   1.4582437  0 E2026-R13 18046  59 1893-2026 0.61 M-v 3Ek MPCORBFIT  1804"
                                "    (433) Eros               20260902";

} // namespace

class LoadElementsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder;
    TApplicationWindows w;
    TForm1& form1() { return *w.Form1; }
    const SmallBodyCatalog& catalogue() { return form1().State().SmallBodies(); }

    QString writeFile(const char* name, const std::vector<std::string>& lines)
    {
        const QString path = folder.filePath(QString::fromUtf8(name));
        std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
        for (const std::string& line : lines)
            out << line << '\n';
        return path;
    }

    template <class Dialog>
    Dialog* shownDialog()
    {
        for (Dialog* dialog : form1().findChildren<Dialog*>()) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    // Ctrl+O on the main window or the menu item chosen with the mouse; the
    // file dialog must come up in front.
    QFileDialog* openDialog(bool byMenu)
    {
        if (byMenu) {
            TGLSceneViewer* viewer = form1().GLSceneViewer1;
            const QPointF at = viewer->rect().center();
            input::press(viewer, at, Qt::RightButton);
            input::release(viewer, at, Qt::RightButton);
            QMenu* menu = form1().BcBarPopupMenu1;
            [&] {
                QTRY_VERIFY(menu->isVisible());
                QVERIFY(QTest::qWaitForWindowExposed(menu));
            }();
            input::click(menu, menu->actionGeometry(form1().ActionLoadElements).center());
        } else {
            [&] { QVERIFY(ActivateWindow(form1())); }();
            input::key(&form1(), Qt::Key_O, {}, Qt::ControlModifier);
        }
        QFileDialog* dialog = nullptr;
        [&] {
            QTRY_VERIFY((dialog = shownDialog<QFileDialog>()));
            QVERIFY(QTest::qWaitForWindowActive(dialog));
        }();
        return dialog;
    }

    // Types the file's path over the dialog's name and presses Enter, then
    // waits for the message and gives its text, the message left by Enter.
    QString chooseFile(QFileDialog* dialog, const QString& path, QMessageBox::Icon* icon = nullptr)
    {
        QPointer<QFileDialog> open = dialog;
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit || !QTest::qWaitFor([edit] { return edit->hasFocus(); }))
            return QStringLiteral("no file name field to type in");
        input::key(edit, Qt::Key_A, {}, Qt::ControlModifier);
        input::type(edit, path);
        // The completer's list of names, if one is up, takes the first Enter.
        for (int i = 0; i < 2 && open && open->isVisible(); ++i)
            input::key(edit, Qt::Key_Return);
        QMessageBox* box = nullptr;
        if (!QTest::qWaitFor([&] { return (box = shownDialog<QMessageBox>()) != nullptr; }))
            return QStringLiteral("no message; the dialog %1, its name field %2")
                .arg(open && open->isVisible() ? QStringLiteral("still open") : QStringLiteral("closed"), edit ? edit->text() : QString());
        const QString text = box->text();
        if (icon)
            *icon = box->icon();
        if (!QTest::qWaitForWindowActive(box))
            return QStringLiteral("the message never became active");
        input::key(box, Qt::Key_Return);
        if (!QTest::qWaitFor([&] { return shownDialog<QMessageBox>() == nullptr; }))
            return QStringLiteral("Enter did not close the message");
        return text;
    }

private slots:
    void initTestCase() { QVERIFY(folder.isValid()); }
    void init() { QVERIFY(OpenTestWindows(w)); }
    void cleanup() { CloseTestWindows(w); }

    void aFileLoadsThroughTheDialogAndTheMessageSaysWhatCameOfIt_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("Ctrl+O") << false;
        QTest::newRow("menu") << true;
    }
    void aFileLoadsThroughTheDialogAndTheMessageSaysWhatCameOfIt()
    {
        QFETCH(bool, byMenu);
        const QString nea = writeFile("NEA.txt", {CeresLine, ErosLine, BadErosLine});
        QFileDialog* dialog = openDialog(byMenu);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Загрузить элементы"));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->nameFilters().first(), QStringLiteral("Элементы орбит (*.json *.dat *.txt *.DAT *.TXT)"));
        QCOMPARE(dialog->nameFilters().last(), QStringLiteral("Все файлы (*)"));
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QCOMPARE(chooseFile(dialog, nea, &icon),
                 QStringLiteral("Загружено тел: 2 (новых 2). Пропущено записей: 1.\nNEA.txt, строка 3: в поле M не число"));
        QCOMPARE(icon, QMessageBox::Warning);
        QCOMPARE(catalogue().Size(), std::size_t(2));
        QCOMPARE(catalogue().Elements(0).name, std::string("Ceres"));
        QCOMPARE(catalogue().Elements(1).name, std::string("Eros"));

        // The same file again replaces rather than doubles; a clean file is
        // news without a warning.
        dialog = openDialog(byMenu);
        QVERIFY(dialog);
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
        QCOMPARE(chooseFile(dialog, writeFile("Eros.txt", {ErosLine}), &icon),
                 QStringLiteral("Загружено тел: 1 (обновлено 1)."));
        QCOMPARE(icon, QMessageBox::Information);
        QCOMPARE(catalogue().Size(), std::size_t(2));
        QCOMPARE(catalogue().Elements(1).name, std::string("Eros"));
        QVERIFY(!form1().State().SmallBodiesShown());
        QVERIFY2(!QGuiApplication::overrideCursor(), "the busy pointer ends with the load");
    }

    // A file of no orbits, or an empty one, says so and loses nothing.
    void aBrokenFileLeavesTheCatalogueAsItWas()
    {
        QCOMPARE(chooseFile(openDialog(false), writeFile("good.txt", {CeresLine, ErosLine})),
                 QStringLiteral("Загружено тел: 2 (новых 2)."));
        const double q = catalogue().Elements(1).q;
        QCOMPARE(chooseFile(openDialog(false), writeFile("notes.txt", {"Ceres is big.", "Eros is not."})),
                 QStringLiteral("В файле нет орбит: формат не узнан: не JSON JPL и не элементы MPC.\n"
                                "Загруженные раньше тела остались как были."));
        // A name not in Latin letters is the user's own, as typed.
        QCOMPARE(chooseFile(openDialog(false), writeFile("Эрос.txt", {BadErosLine})),
                 QStringLiteral("В файле нет орбит: ни одна запись не прочитана. Пропущено записей: 1.\n"
                                "Эрос.txt, строка 1: в поле M не число\n"
                                "Загруженные раньше тела остались как были."));
        QCOMPARE(catalogue().Size(), std::size_t(2));
        QCOMPARE(catalogue().Elements(1).q, q);
    }

    void cancelLoadsNothing()
    {
        QFileDialog* dialog = openDialog(false);
        QVERIFY(dialog);
        input::key(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!form1().findChild<QFileDialog*>());
        QTest::qWait(100);
        QVERIFY(!form1().findChild<QMessageBox*>());
        QVERIFY(catalogue().Empty());
        QCOMPARE(w.Loader->pending(), std::size_t(0));
    }

    // The default set lands while the program runs: the state, the title
    // and the picture stay those of start-up, since small bodies are off.
    void theDefaultSetChangesNothingSeenAtStartUp()
    {
        qputenv("SOLAR_SYSTEM_DATA_DIR", SOLAR_TEST_DATA_DIR);
        form1().ShowSystem();
        const QImage before = form1().GLSceneViewer1->grabFramebuffer();
        const double mjd = form1().State().ModelTime();
        QSignalSpy landed(w.Loader.get(), &TSmallBodyLoader::loaded);
        LoadDefaultSmallBodies(*w.Loader);
        QVERIFY(landed.wait());
        qunsetenv("SOLAR_SYSTEM_DATA_DIR");
        QCOMPARE(catalogue().Size(), std::size_t(7098 + 3768));
        QVERIFY(!form1().State().SmallBodiesShown());
        QVERIFY(form1().State().SmallBodyPositions().empty());
        QCOMPARE(form1().State().SelectedSmallBody(), -1);
        QCOMPARE(form1().State().SelectedBody(), -1);
        QCOMPARE(form1().windowTitle(), TForm1::kCaption);
        QCOMPARE(form1().State().ModelTime(), mjd);
        QCOMPARE(form1().GLSceneViewer1->grabFramebuffer(), before);
    }

    // The help window says where the default set is looked for, the
    // variable that moves it included.
    void theHelpSaysWhereTheDefaultSetIsLookedFor()
    {
        qputenv("SOLAR_SYSTEM_DATA_DIR", "/srv/astronomy");
        TApplicationWindows moved = CreateApplicationWindows();
        qunsetenv("SOLAR_SYSTEM_DATA_DIR");
        moved.Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(moved.Form1.get()));
        QVERIFY(ActivateWindow(*moved.Form1));
        input::key(moved.Form1.get(), Qt::Key_F1);
        QTRY_VERIFY(moved.HelpForm->isVisible());
        const QString about = moved.HelpForm->About->text();
        QVERIFY2(about.contains(QStringLiteral("из папки /srv/astronomy/small-bodies (asteroids.json и comets.json")),
                 qPrintable(about));
        CloseTestWindows(moved);
    }

    // Held, the bodies read wait; loads land in the order asked, so a
    // user's file after the default set corrects it and not the reverse.
    void heldLoadsWaitAndLandInOrder()
    {
        TSmallBodyLoader& loader = *w.Loader;
        loader.setHeld(true);
        QStringList order;
        const auto note = [&order](const char* what) {
            return [&order, what](const TSmallBodyLoader::Outcome&) { order << QString::fromLatin1(what); };
        };
        const std::string older = QFile::encodeName(writeFile("older.txt", {ErosLine})).toStdString();
        std::string newer = ErosLine;
        newer.replace(newer.find("0.2228780"), 9, "0.2200000"); // another eccentricity
        const std::string newerFile = QFile::encodeName(writeFile("newer.txt", {newer})).toStdString();
        loader.load({older}, note("older"));
        loader.load({newerFile}, note("newer"));
        QTest::qWait(300);
        QVERIFY(catalogue().Empty());
        QCOMPARE(loader.pending(), std::size_t(2));
        QSignalSpy landed(&loader, &TSmallBodyLoader::loaded);
        loader.setHeld(false);
        QTRY_COMPARE(landed.count(), 2);
        QCOMPARE(order, (QStringList{"older", "newer"}));
        QCOMPARE(catalogue().Size(), std::size_t(1));
        QCOMPARE(catalogue().Elements(0).e, 0.22);
    }

    // --elements: after the default set, in the order given, nothing asked
    // of the user.
    void elementFilesOfTheCommandLineLoadAfterTheDefaultSet()
    {
        qputenv("SOLAR_SYSTEM_DATA_DIR", SOLAR_TEST_DATA_DIR);
        LoadDefaultSmallBodies(*w.Loader);
        qunsetenv("SOLAR_SYSTEM_DATA_DIR");
        ViewerOptions options;
        std::string ceres = CeresLine;
        ceres.replace(ceres.find("0.0775571"), 9, "0.0700000");
        options.elements = {QFile::encodeName(writeFile("ceres.txt", {ceres})).toStdString()};
        ApplyViewerOptions(w, options);
        QTRY_COMPARE(w.Loader->pending(), std::size_t(0));
        QCOMPARE(catalogue().Size(), std::size_t(7098 + 3768));
        QCOMPARE(catalogue().Elements(0).number, 1);
        QCOMPARE(catalogue().Elements(0).e, 0.07);
        QVERIFY(!form1().findChild<QMessageBox*>());
    }
};

QTEST_MAIN(LoadElementsTest)
#include "LoadElementsTest.moc"
