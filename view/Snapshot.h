#pragma once
// A snapshot of the view as a PNG file: the name and folder offered for it,
// and the write, which leaves either the whole file or none.

#include <QString>

class QImage;

// "solar-system-YYYY-MM-DD.png" for the model date mjd (days, UT), the date
// as the settings window shows it (years before 1000 with leading zeros,
// negative ones with their '-': "solar-system--0044-03-15.png");
// "solar-system.png" for a date that cannot be written.
QString SnapshotFileName(double mjd);

// The user's pictures folder, or the home folder where there is none.
QString SnapshotFolder();

// Writes `image` to `path` as PNG, whatever the name's suffix, through a
// temporary file that replaces `path` only once it is whole. Gives an empty
// text on success, otherwise a sentence for the user naming the file and the
// reason; a file that stood at `path` before is then left as it was.
QString WriteSnapshot(const QImage& image, const QString& path);
