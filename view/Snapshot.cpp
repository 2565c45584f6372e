#include "Snapshot.h"

#include "ModelDate.h"

#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <QStandardPaths>

QString SnapshotFileName(double mjd)
{
    // The date part of the model date as shown ("YYYY-MM-DD HH:MM"), so that
    // the name and the settings window agree even in a minute's rounding.
    const std::string shown = FormatModelDate(mjd);
    const std::size_t space = shown.find(' ');
    if (space == std::string::npos)
        return QStringLiteral("solar-system.png");
    return QStringLiteral("solar-system-%1.png").arg(QString::fromStdString(shown.substr(0, space)));
}

QString SnapshotFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QDir(pictures).exists())
        return pictures;
    return QDir::homePath();
}

QString WriteSnapshot(const QImage& image, const QString& path)
{
    const auto failed = [&path](const QString& reason) {
        return QStringLiteral("Не удалось сохранить снимок в файл «%1»: %2")
            .arg(QDir::toNativeSeparators(path), reason);
    };
    if (image.isNull())
        return failed(QStringLiteral("изображение пусто."));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    QImageWriter writer(&file, "png");
    if (!writer.write(image)) {
        // A full disk shows here or at the commit; either way the temporary
        // file goes and whatever stood at `path` stays.
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString();
        file.cancelWriting();
        return failed(reason);
    }
    if (!file.commit())
        return failed(file.errorString());
    return {};
}
