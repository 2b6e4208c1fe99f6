#pragma once

#include "TRunOmschrijving.h"

#include <QString>

#include <functional>

class TUitvoer;

// A whole run without a window, from start-up to clean-up: the command line and a start of the
// program without a display both come here. Needs a QCoreApplication; never a QApplication.
namespace Onbeheerd {

// Start-up (folders, settings, temporary folder, credentials), then the description that bouw
// fills, the run and the clean-up. bouw answers 0 when the run can be made, else the exit
// status of the refusal it reported. SIGTERM and SIGINT stop the run after its current file.
int Voer(const std::function<int(TRunOmschrijving&, TUitvoer&)>& bouw, TUitvoer& uitvoer);

// The backup or the check of a set, as cron starts it.
int VoerSet(TRunOmschrijving::Soort soort, const QString& set, TUitvoer& uitvoer);

// The statuses of a run that could not begin: a backup 1, a check or restore 20.
int Geweigerd(TRunOmschrijving::Soort soort);

} // namespace Onbeheerd
