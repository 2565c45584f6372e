// The icon embedded in the program: every size the desktop entry's icon is
// installed in, each a real rendering of the Sun on its night-sky disc.

#include "AppIdentity.h"

#include <QApplication>
#include <QImage>
#include <QtTest>

class AppIdentityTest : public QObject {
    Q_OBJECT

private slots:
    void eachInstalledSizeHasItsOwnRendering_data()
    {
        QTest::addColumn<int>("size");
        for (const int size : {16, 32, 48, 64, 128, 256}) {
            QTest::addRow("%dpx", size) << size;
        }
    }

    void eachInstalledSizeHasItsOwnRendering()
    {
        QFETCH(int, size);
        const QIcon icon = ApplicationIcon();
        QVERIFY(icon.availableSizes().contains(QSize(size, size)));

        const QImage image = icon.pixmap(QSize(size, size), 1.0).toImage();
        QCOMPARE(image.size(), QSize(size, size));
        // The Sun fills the middle: opaque and far more red than blue. The
        // corners lie outside the disc and stay transparent.
        const QColor middle = image.pixelColor(size / 2, size / 2);
        QCOMPARE(middle.alpha(), 255);
        QVERIFY2(middle.red() > middle.blue() + 100, qPrintable(middle.name()));
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    }

    void idIsReverseDnsAndNamesTheDesktopEntry()
    {
        // Task bars look the entry up as "<id>.desktop"; a suffix or a path
        // here would make that lookup miss.
        const QString id = ApplicationId();
        QVERIFY2(id.count(QLatin1Char('.')) >= 2, qPrintable(id));
        QVERIFY(!id.endsWith(QStringLiteral(".desktop")));
        QVERIFY(!id.contains(QLatin1Char('/')));
    }
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    AppIdentityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AppIdentityTest.moc"
