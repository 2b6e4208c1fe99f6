#pragma once

#include <QString>
#include <QtGlobal>

// A byte figure as the busy panel shows it: a count in a unit (BackUpRapport::GrootteTekst).
// Figures the run has not given yet keep the panel's text.
struct TBackUpGetal
{
    qint64 waarde = 0;
    int deel = 0;
    bool gezet = false;
};

// What the busy panel shows of a running backup, copied out under the engine's lock. Each figure
// is what the panel would show had it followed every notification, so the last state gives the
// same texts (and report) as a panel that saw them all.
struct TBackUpStand
{
    QString Bezig;
    TBackUpGetal Totaal;
    TBackUpGetal Gedaan;
    TBackUpGetal NietGedaan;
    TBackUpGetal BackUpGrootte;
    // "Niet gedaan" files; shown once there are any.
    qint64 FNietGedaan = 0;
    // The compression figure, set once a compressed file was stored.
    bool Compressie = false;
    qint64 ComprGrootte = 0;
    qint64 ComprVan = 0;
    // The bar and the estimate, once there was progress.
    bool Voortgang = false;
    double VoortgangWaarde = 0;
    // Number of problem lines so far (they only grow).
    int LogRegels = 0;
};
