// The snapshot (Ctrl+S, "Сохранить снимок…") through the real file dialog,
// the file write on its own, and the help window (F1, "Справка") with every
// key of the main window; input as the window system delivers it. The
// README's input table and the manual page must name every key.

#include "AppIdentity.h"
#include "Cadencer.h"
#include "GLSceneViewer.h"
#include "HelpWindow.h"
#include "ModelDate.h"
#include "SmallBodyPoints.h"
#include "Snapshot.h"
#include "Startup.h"
#include "TestWindows.h"
#include "UserInput.h"

#include <QAction>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

double mjdOf(const ModelCalendarDate& date)
{
    const std::optional<double> mjd = ModelDateToMjd(date);
    if (!mjd)
        qFatal("no such date");
    return *mjd;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

// Whether `key` (a shortcut's portable text) stands in `text` as a key of
// its own: "S" not inside "Shift", "+" not inside "Ctrl+Right". Letters
// match in either case, as the documents write the letter keys small.
bool namesKey(const QString& text, const QString& key)
{
    const QRegularExpression re(QStringLiteral("(?<![\\w+])%1(?![\\w+])").arg(QRegularExpression::escape(key)),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(text).hasMatch();
}

} // namespace

class SnapshotHelpTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir home;
    TApplicationWindows w;
    TForm1& form1() { return *w.Form1; }
    HelpWindow& help() { return *w.HelpForm; }
    TGLSceneViewer* viewer() { return form1().GLSceneViewer1; }
    QString pictures() const { return home.filePath(QStringLiteral("Pictures")); }

    // The main window's dialog of that kind on screen, if any; one that was
    // closed may wait to be deleted.
    template <class Dialog>
    Dialog* shownDialog()
    {
        for (Dialog* dialog : form1().findChildren<Dialog*>()) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    void activateForm1()
    {
        form1().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form1()));
    }

    // An item of the view's context menu, opened by a right click and chosen
    // with the mouse.
    void chooseFromMenu(QAction* item)
    {
        const QPointF at = viewer()->rect().center();
        input::press(viewer(), at, Qt::RightButton);
        input::release(viewer(), at, Qt::RightButton);
        QMenu* menu = form1().BcBarPopupMenu1;
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        input::click(menu, menu->actionGeometry(item).center());
    }

    // Ctrl+S or the menu item; the file dialog must come up in front.
    QFileDialog* openSnapshotDialog(bool byMenu)
    {
        if (byMenu) {
            chooseFromMenu(form1().ActionSnapshot);
        } else {
            activateForm1();
            input::key(&form1(), Qt::Key_S, {}, Qt::ControlModifier);
        }
        QFileDialog* dialog = nullptr;
        [&] {
            QTRY_VERIFY((dialog = shownDialog<QFileDialog>()));
            QVERIFY(QTest::qWaitForWindowActive(dialog));
        }();
        return dialog;
    }

    // Types `name` over the dialog's file name and presses Enter, as a user
    // does; the dialog must close.
    void typeFileName(QFileDialog* dialog, const QString& name)
    {
        QPointer<QFileDialog> open = dialog;
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        QTRY_VERIFY(edit->hasFocus());
        input::key(edit, Qt::Key_A, {}, Qt::ControlModifier);
        input::type(edit, name);
        QCOMPARE(edit->text(), name);
        // The completer's list of names, if one is up, takes the first Enter.
        for (int i = 0; i < 2 && open && open->isVisible(); ++i)
            input::key(edit, Qt::Key_Return);
        QTRY_VERIFY(!open || !open->isVisible());
    }

    void openHelp(bool byMenu)
    {
        if (byMenu) {
            chooseFromMenu(form1().ActionHelp);
        } else {
            activateForm1();
            input::key(&form1(), Qt::Key_F1);
        }
        QTRY_VERIFY(help().isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(&help()));
    }

    QList<std::pair<QString, QString>> helpRows()
    {
        QList<std::pair<QString, QString>> rows;
        for (int row = 0; row < help().Table->rowCount(); ++row)
            rows.append({help().Table->item(row, 0)->text(), help().Table->item(row, 1)->text()});
        return rows;
    }

    QList<QAction*> keyedActions()
    {
        QList<QAction*> keyed;
        for (QAction* action : form1().actions()) {
            if (!action->shortcut().isEmpty())
                keyed.append(action);
        }
        return keyed;
    }

private slots:
    void initTestCase()
    {
        // A home of our own, with no folder names of the desktop's, so that
        // the pictures folder is <home>/Pictures.
        QVERIFY(home.isValid());
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
        QCoreApplication::setApplicationVersion(ApplicationVersion());
    }

    void init()
    {
        QVERIFY(QDir().mkpath(pictures()));
        QVERIFY(OpenTestWindows(w));
    }

    void cleanup()
    {
        CloseTestWindows(w);
        QDir(pictures()).removeRecursively();
    }

    void theSuggestedNameCarriesTheModelDateAsShown_data()
    {
        QTest::addColumn<double>("mjd");
        QTest::addColumn<QString>("name");
        QTest::newRow("start") << 51544.0 << "solar-system-2000-01-01.png";
        QTest::newRow("issue's example") << mjdOf({2027, 2, 11, 18, 0, 0}) << "solar-system-2027-02-11.png";
        // The date shown rounds to the minute: 23:59:40 is shown as the next day.
        QTest::newRow("rounded into the next day") << mjdOf({2027, 2, 11, 23, 59, 40}) << "solar-system-2027-02-12.png";
        QTest::newRow("Julian, three digits") << mjdOf({999, 3, 1, 0, 0, 0}) << "solar-system-0999-03-01.png";
        QTest::newRow("before year 1") << mjdOf({-44, 3, 15, 12, 0, 0}) << "solar-system--0044-03-15.png";
        QTest::newRow("five digits") << mjdOf({12345, 6, 7, 0, 0, 0}) << "solar-system-12345-06-07.png";
        QTest::newRow("no date") << std::nan("") << "solar-system.png";
        QTest::newRow("beyond the dates") << 2 * ModelDateLimit << "solar-system.png";
    }

    void theSuggestedNameCarriesTheModelDateAsShown()
    {
        QFETCH(double, mjd);
        QFETCH(QString, name);
        QCOMPARE(SnapshotFileName(mjd), name);
    }

    void theFolderIsTheDesktopsPicturesFolderOrHome()
    {
        QCOMPARE(SnapshotFolder(), pictures());
        // Named in the desktop's list of folders.
        const QString config = home.filePath(QStringLiteral(".config"));
        QVERIFY(QDir().mkpath(config));
        QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_PICTURES_DIR=\"$HOME/Снимки\"\n");
        dirs.close();
        const QString named = home.filePath(QStringLiteral("Снимки"));
        QVERIFY(QDir().mkpath(named));
        QCOMPARE(SnapshotFolder(), named);
        // Named there but never made, and no Pictures either: home.
        QVERIFY(QDir(named).removeRecursively());
        QVERIFY(QDir(pictures()).removeRecursively());
        QCOMPARE(SnapshotFolder(), home.path());
        QVERIFY(dirs.remove());
    }

    void aWriteGivesTheWholePictureOrNothing()
    {
        QTemporaryDir dir;
        QImage image(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x * 4, y * 5, (x ^ y) & 0xff));

        // Written, over a file that stood there, as PNG whatever the suffix.
        const QString path = dir.filePath(QStringLiteral("снимок.jpg"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        QCOMPARE(WriteSnapshot(image, path), QString());
        QCOMPARE(QImageReader(path).format(), QByteArray("png"));
        QCOMPARE(QImage(path).convertToFormat(QImage::Format_RGB32), image);
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("снимок.jpg")});

        // Failures: each names the file, and leaves no file, temporary or
        // whole, and a file that stood there as it was.
        QFile blocker(dir.filePath(QStringLiteral("a file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const struct {
            const char* what;
            QString path;
            QImage image;
        } failures[] = {
            {"the folder is a file", dir.filePath(QStringLiteral("a file/snap.png")), image},
            {"no such folder", dir.filePath(QStringLiteral("none/snap.png")), image},
            {"a folder no file can be made in", QStringLiteral("/proc/solar-system-snapshot-test.png"), image},
            {"no picture, over an old file", path, QImage()},
        };
        for (const auto& f : failures) {
            const QByteArray before = QFileInfo::exists(f.path) ? readText(f.path).toUtf8() : QByteArray();
            const QString error = WriteSnapshot(f.image, f.path);
            QVERIFY2(error.startsWith(QStringLiteral("Не удалось сохранить снимок в файл «%1»: ").arg(f.path)) &&
                         error.size() > f.path.size() + 45,
                     f.what);
            QVERIFY2((QFileInfo::exists(f.path) ? readText(f.path).toUtf8() : QByteArray()) == before, f.what);
            QVERIFY2(filesIn(dir.path()) == (QStringList{QStringLiteral("a file"), QStringLiteral("снимок.jpg")}),
                     f.what);
        }
        QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/solar-system-snapshot-test.png")));
    }

    void ctrlSAndTheMenuItemSaveTheViewPixelForPixel_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("Ctrl+S") << false;
        QTest::newRow("menu") << true;
    }

    void ctrlSAndTheMenuItemSaveTheViewPixelForPixel()
    {
        QFETCH(bool, byMenu);
        form1().State().setModelTime(mjdOf({2027, 2, 11, 6, 30, 0}));
        QFileDialog* dialog = openSnapshotDialog(byMenu);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Сохранить снимок"));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->isModal(), true);
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(pictures()).canonicalPath());
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                 QStringLiteral("solar-system-2027-02-11.png"));

        // The name as offered, then one typed.
        input::key(dialog, Qt::Key_Return);
        QTRY_VERIFY(filesIn(pictures()).contains(QStringLiteral("solar-system-2027-02-11.png")));
        dialog = openSnapshotDialog(byMenu);
        QVERIFY(dialog);
        typeFileName(dialog, QStringLiteral("view.png"));

        QCOMPARE(filesIn(pictures()), (QStringList{QStringLiteral("solar-system-2027-02-11.png"), QStringLiteral("view.png")}));
        const QImage shown = viewer()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), viewer()->size() * viewer()->devicePixelRatio());
        for (const char* name : {"solar-system-2027-02-11.png", "view.png"}) {
            const QImage saved(QDir(pictures()).filePath(QString::fromLatin1(name)));
            QVERIFY2(saved.size() == shown.size(), name);
            QVERIFY2(saved.convertToFormat(QImage::Format_RGB32) == shown, name);
        }
        QCOMPARE(filesIn(pictures()), (QStringList{QStringLiteral("solar-system-2027-02-11.png"), QStringLiteral("view.png")}));
        QVERIFY(!form1().findChild<QMessageBox*>());
    }

    void aFailedWriteIsReportedAndLeavesNoFile()
    {
        QFile blocker(home.filePath(QStringLiteral("notes")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString path = home.filePath(QStringLiteral("notes/view.png"));
        QFileDialog* dialog = openSnapshotDialog(false);
        QVERIFY(dialog);
        typeFileName(dialog, path);

        QMessageBox* box = nullptr;
        QTRY_VERIFY((box = shownDialog<QMessageBox>()));
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QVERIFY2(box->text().startsWith(QStringLiteral("Не удалось сохранить снимок в файл «%1»: ").arg(path)),
                 qPrintable(box->text()));
        QVERIFY(QTest::qWaitForWindowActive(box));
        input::key(box, Qt::Key_Return);
        QTRY_VERIFY(!form1().findChild<QMessageBox*>());
        QVERIFY(filesIn(pictures()).isEmpty());
        QCOMPARE(filesIn(home.path()), QStringList{QStringLiteral("notes")});

        // The window goes on as before: the next snapshot is saved.
        dialog = openSnapshotDialog(false);
        QVERIFY(dialog);
        input::key(dialog, Qt::Key_Return);
        QTRY_COMPARE(filesIn(pictures()), QStringList{QStringLiteral("solar-system-2000-01-01.png")});
        QVERIFY(blocker.remove());
    }

    void cancelSavesNothing()
    {
        QFileDialog* dialog = openSnapshotDialog(false);
        QVERIFY(dialog);
        input::key(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!form1().findChild<QFileDialog*>());
        QCoreApplication::processEvents();
        QVERIFY(filesIn(pictures()).isEmpty());
        QVERIFY(!form1().findChild<QMessageBox*>());
    }

    void f1AndTheMenuItemOpenHelpWithEveryKeyAndMouseAction_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("F1") << false;
        QTest::newRow("menu") << true;
    }

    void f1AndTheMenuItemOpenHelpWithEveryKeyAndMouseAction()
    {
        QFETCH(bool, byMenu);
        openHelp(byMenu);
        QCOMPARE(help().windowTitle(), QStringLiteral("Справка"));
        QVERIFY(!help().isModal());

        // The mouse first, then one row per key of the main window, its
        // shortcut as this desktop writes it and its text; none without a text.
        QList<std::pair<QString, QString>> expected = HelpWindow::mouseActions();
        QCOMPARE(expected.size(), 5);
        for (const QAction* action : keyedActions()) {
            QVERIFY2(!action->text().isEmpty(), qPrintable(action->shortcut().toString()));
            expected.append({action->shortcut().toString(QKeySequence::NativeText), action->text()});
        }
        QCOMPARE(helpRows(), expected);
        // The keys of every new window and switch, and the time and turning
        // keys, which the menu does not show.
        for (const auto& row : {std::pair<QString, QString>{"F1", "Справка"}, {"Ctrl+S", "Сохранить снимок…"},
                                {"F5", "Дата…"}, {"F11", "Во весь экран"}, {"Space", "Пуск и пауза"},
                                {"Ctrl+Left", "На шаг назад"}, {"Q", "Поворот системы вокруг оси X на −0,1°"},
                                {"X", "Поворот системы вокруг оси Z на +0,1°"}, {"+", "Ближе"}, {"-", "Дальше"}})
            QVERIFY2(expected.contains(row), qPrintable(row.first));

        QVERIFY(!ApplicationVersion().isEmpty());
        QVERIFY2(help().About->text().contains(QStringLiteral("версия %1.").arg(ApplicationVersion())),
                 qPrintable(help().About->text()));
        QVERIFY2(AccuracyReportPath().endsWith(QStringLiteral("/share/doc/solar-system/accuracy.md")),
                 qPrintable(AccuracyReportPath()));
        QVERIFY2(help().About->text().contains(AccuracyReportPath()), qPrintable(help().About->text()));

        // Closing only hides it; it opens again, with what the actions say then.
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(help().windowHandle());
        QVERIFY(!help().isVisible());
        form1().ActionHelp->setText(QStringLiteral("Справка (другая)"));
        openHelp(false);
        QVERIFY(helpRows().contains(std::pair<QString, QString>{"F1", "Справка (другая)"}));
        input::key(&help(), Qt::Key_Escape);
        QVERIFY(!help().isVisible());
    }

    // The legend of the small bodies' points: each class's colour before its
    // name, as the points are drawn, and how they move.
    void helpShowsWhatTheSmallBodiesColoursAre()
    {
        openHelp(false);
        const QString legend = help().SmallBodies->text();
        QVERIFY(help().SmallBodies->isVisible());
        for (const model::SmallBodyLook& look : model::SmallBodyLooks) {
            const QString entry = QStringLiteral("color:%1\">■</span>&nbsp;%2")
                                      .arg(QColor(look.rgb[0], look.rgb[1], look.rgb[2]).name(),
                                           QString::fromUtf8(look.legend.data(), qsizetype(look.legend.size())));
            QVERIFY2(legend.contains(entry), qPrintable(entry + QStringLiteral(" in ") + legend));
        }
        QVERIFY2(legend.contains(QStringLiteral("F12")) && legend.contains(QStringLiteral("двухтельной орбите")),
                 qPrintable(legend));
        input::key(&help(), Qt::Key_Escape);
    }

    void theReadmeAndTheManualPageNameEveryKey()
    {
        // The README's input table, first column; the manual page's tags in
        // its section on the mouse and keys, with roff's escaped minus read
        // as the key it stands for.
        const QString readme = readText(QStringLiteral(SOLAR_SOURCE_DIR "/README.md"));
        QString table;
        const qsizetype from = readme.indexOf(QStringLiteral("| input | what it does |"));
        QVERIFY(from >= 0);
        for (const QString& line : readme.mid(from).split(QLatin1Char('\n'))) {
            if (!line.startsWith(QLatin1Char('|')))
                break;
            table += line.section(QLatin1Char('|'), 1, 1) + QLatin1Char('\n');
        }
        const QStringList page = readText(QStringLiteral(SOLAR_SOURCE_DIR "/docs/solar-system.1.in")).split('\n');
        QString tags;
        const qsizetype section = page.indexOf(QStringLiteral(".SH MOUSE AND KEYS"));
        QVERIFY(section >= 0);
        for (qsizetype i = section + 1; i + 1 < page.size() && !page[i].startsWith(QStringLiteral(".SH")); ++i) {
            if (page[i] == QStringLiteral(".TP"))
                tags += QString(page[i + 1]).replace(QStringLiteral("\\-"), QStringLiteral("-")) + QLatin1Char('\n');
        }

        QStringList missing;
        for (const QAction* action : keyedActions()) {
            const QString key = action->shortcut().toString(QKeySequence::PortableText);
            if (!namesKey(table, key))
                missing << QStringLiteral("README: ") + key;
            if (!namesKey(tags, key))
                missing << QStringLiteral("manual page: ") + key;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(SnapshotHelpTest)
#include "SnapshotHelpTest.moc"
