#pragma once

#include "sets/TCheckBoom.h"
#include "sets/TSetOpties.h"

#include <QString>
#include <QStringList>

#include <memory>

// One run as a value: what it does and on what, built from a set file or from the command line
// before anything is touched. The runner needs nothing else to do it.
struct TRunOmschrijving
{
    enum class Soort
    {
        BackUp,
        Controle,
        Terugzetten,
        Lijst,
    };
    Soort soort = Soort::BackUp;

    // The set the run comes from; empty when the store was named directly.
    QString set;
    // A backup: the set's selection, a tree of its own (the run never shares the page's).
    std::shared_ptr<TCheckBoom> selectie;
    // A backup and a check of a set: the set's options after the option rules.
    TSetOpties opties;

    // A restore and a list: the store on the FTP server, or in the folder bron (internal form).
    bool viaFTP = false;
    QString bron;
    // A restore: below this folder (internal form) instead of the original place.
    QString naar;
    bool overschrijven = false;
    // Store paths as the tree shows them ("D:\Klanten\a.txt"); empty means everything.
    QStringList paden;
    // The store's password, when known before the store is opened (the set's, the environment's).
    QString wachtwoord;
    bool wachtwoordBekend = false;
};
