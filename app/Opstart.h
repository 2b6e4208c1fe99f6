#pragma once

#include "platform/Omgeving.h"

#include <QString>
#include <QStringList>

#include <functional>

// The set name from the first command-line parameter: quotes around it are stripped, then a
// leading "/" marks a set name; anything else names nothing. Further parameters are ignored.
QString LeesTeOpenenSet(const QStringList& parameters);

// Takes a leading "--controleer" off the parameters: the set named after it is checked instead of
// backed up.
bool LeesControle(QStringList& parameters);

// Whether a screen can be used (Platform::HeeftScherm). Without one the program runs on Qt's
// offscreen platform, shows no dialog, and always ends after an unattended run.
using Platform::HeeftScherm;

// The base of the temporary folder: TEMP, then TMP, then the company folder in the common
// application data. Internal form, ending with a backslash.
QString TijdelijkeBasis();

using Platform::RuntimeMapGeldig;

// SIGTERM and SIGINT (cron's timeout, a shutdown, Ctrl+C) reach wat on the window thread with the
// signal's number, instead of ending the process in the middle of a file. Call once, after the
// application object exists.
void VangBeeindiging(std::function<void(int)> wat);
