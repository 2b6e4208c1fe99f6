#pragma once

#include "platform/Omgeving.h"
#include "run/RunOpstart.h"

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

using RunOpstart::TijdelijkeBasis;

using Platform::RuntimeMapGeldig;

using RunOpstart::VangBeeindiging;
