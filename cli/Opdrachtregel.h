#pragma once

#include "run/TRunOmschrijving.h"

#include <QString>
#include <QStringList>

// The arguments of kvq-backup, read before anything else happens.
struct TOpdrachtregel
{
    enum class Opdracht
    {
        Fout, // melding says what is wrong; the usage follows
        Hulp,
        Versie,
        Run,
    };
    Opdracht opdracht = Opdracht::Fout;
    QString melding;

    TRunOmschrijving::Soort soort = TRunOmschrijving::Soort::BackUp;
    // A set name (backup, controleer), or the source of terugzetten and lijst: a set name, a
    // folder, or "ftp".
    QString naam;
    // terugzetten: the other folder, as typed (empty: the original place).
    QString naar;
    bool overschrijven = false;
    QStringList paden;

    static TOpdrachtregel Lees(const QStringList& argumenten);
    static QString Gebruik();
};
