#pragma once

#include "common/AlgemeneFuncties.h"
#include "common/KVQVars.h"
#include "common/TInstellingen.h"
#include "platform/Stations.h"
#include "sets/BackUpSetBestand.h"
#include "sets/SelectieBoom.h"

#include <QDir>
#include <QtTest>

// Writes the set naam where the program looks for it with the settings folder appData (DataPad
// follows), with the paths of selectie checked whole in a tree of the mapped drives.
inline void SchrijfTestSet(const QString& appData, const QString& naam, const QStringList& selectie,
                           const TSetOpties& opties)
{
    DataPad = Platform::NaarIntern(appData) + QStringLiteral("\\KVQ Halvik BV\\KVQ Back-up");
    QVERIFY(QDir().mkpath(Platform::NaarNatief(DataPad + QStringLiteral("\\BackUpSets"))));
    TCheckBoom boom;
    SelectieBoom::VulSchijvenBoom(boom);
    for (const QString& pad : selectie) {
        TCheckKnoop* k = SelectieBoom::KnoopVoorPad(boom, pad);
        QVERIFY2(k, qPrintable(pad));
        QVERIFY(boom.ZetStaat(k, CheckStaat::Aan));
    }
    QVERIFY(BackUpSetBestand::SchrijfSet(naam, opties, boom));
}

// The settings of a run to the FTP server at 127.0.0.1:poort with these credentials.
inline void ZetFTPServer(quint16 poort, const QString& klant, const QString& wachtwoord)
{
    TInstellingen ini;
    ini.SchrijfTekst(kSectieAlgemeen, QStringLiteral("FTPAdres"), QStringLiteral("127.0.0.1:%1").arg(poort));
    ini.SchrijfTekst(kSectieBackUp, QStringLiteral("FTPLogin"), CodeerTekst(klant));
    ini.SchrijfTekst(kSectieBackUp, QStringLiteral("FTPPass"), CodeerTekst(wachtwoord));
    // The test servers speak plain FTP; a new installation would demand TLS.
    ini.SchrijfTekst(kSectieAlgemeen, QStringLiteral("FTPVersleuteling"),
                     QStringLiteral("Indien aangeboden"));
}

// The options of the set "Nacht" the command-line and check tests make: into E:\Doel or onto the
// server, compressed with a password or as plain copies.
inline TSetOpties NachtOpties(bool server, bool comprimeren, const QString& wachtwoord)
{
    TSetOpties opties;
    opties.plaats = QStringLiteral("E:\\Doel");
    opties.locatie = server ? 1 : 0;
    opties.comprimeren = comprimeren;
    opties.beveilig = comprimeren;
    opties.wachtwoord = comprimeren ? wachtwoord : QString();
    return opties;
}
