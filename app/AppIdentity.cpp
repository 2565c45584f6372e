#include "AppIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QSize>

QString ApplicationId()
{
    return QStringLiteral(SOLAR_APP_ID);
}

QString ApplicationVersion()
{
    return QStringLiteral(SOLAR_VERSION);
}

QString AccuracyReportPath()
{
    // The programs are installed one level below the prefix (bin/).
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../" SOLAR_DOC_DIR "/accuracy.md"));
}

QIcon ApplicationIcon()
{
    // One rendering per size, each made from the same SVG at build time:
    // a downscaled 256 px image turns the orbit to mush at 16 px.
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/%2.png").arg(size).arg(ApplicationId()), QSize(size, size));
    }
    return icon;
}
