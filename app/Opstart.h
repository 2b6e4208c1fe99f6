#pragma once

#include <QString>
#include <QStringList>

// The set name from the first command-line parameter: quotes around it are stripped, then a
// leading "/" marks a set name; anything else names nothing. Further parameters are ignored.
QString LeesTeOpenenSet(const QStringList& parameters);

// Takes a leading "--controleer" off the parameters: the set named after it is checked instead of
// backed up.
bool LeesControle(QStringList& parameters);

// Whether a screen can be used. Without one the program runs on Qt's offscreen platform, shows
// no dialog, and always ends after an unattended run.
bool HeeftScherm();

// The base of the temporary folder: TEMP, then TMP, then the company folder in the common
// application data. Internal form, ending with a backslash.
QString TijdelijkeBasis();

// Whether Qt accepts the folder as XDG_RUNTIME_DIR without a warning: a real folder of this
// user that nobody else may enter.
bool RuntimeMapGeldig(const QString& map);
