#pragma once

#include "TestBestanden.h"
#include "TestBoom.h"
#include "TestOmgeving.h"
#include "backup/TBackUpWerk.h"
#include "backup/TFTPStart.h"
#include "backup/TLokaleStore.h"
#include "platform/Bestanden.h"
#include "remote/TFTPModule.h"
#include "restore/RestoreBoom.h"
#include "restore/RestoreOpen.h"
#include "restore/TRestoreThread.h"
#include "restore/TRestoreVenster.h"
#include "restore/TRestoreWaarnemer.h"
#include "store/BackUpIndex.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QtTest>

// Stores made by the backup engine itself and opened, ticked and restored as the restore page and
// its run do it.

// A backup run by hand into the store below naarPad ("E:\"), after the start made its folder.
inline int MaakBackUp(const TCheckKnoop* root, const QString& rootPad, bool meerdere, const QString& naarPad,
                      bool comprimeren, const QString& wachtwoord = QString())
{
    Platform::MaakMap(naarPad + kStoreMap);
    TBackupThreadData data;
    data.MeerdereSchijven = meerdere;
    data.RootKnoop = root;
    data.RootPad = rootPad;
    data.NaarPad = naarPad;
    data.StartTijd = QDateTime(QDate(2012, 4, 10), QTime(14, 5));
    data.Opties.comprimeren = comprimeren;
    data.Opties.niveau = 6;
    data.Opties.beveilig = !wachtwoord.isEmpty();
    data.Opties.wachtwoord = wachtwoord;
    TLokaleStore lokaal;
    TBackUpWerk werk(data, nullptr, lokaal);
    werk.Uitvoeren();
    if (!data.LogEntries.isEmpty())
        qWarning("back-up: %s", qPrintable(data.LogEntries.join(QLatin1Char('|'))));
    return data.FoutNiveau;
}

// The same into the customer folder on the FTP server the settings name, after the start made its
// store folder: compressed at level 6, with the password when one is given, without problems.
inline void MaakServerBackUp(const TCheckKnoop* root, const QString& rootPad, bool meerdere,
                             const QString& wachtwoord)
{
    TFTPModule ftp;
    TFTPStart start(ftp);
    bool verbonden = false;
    bool nieuw = false;
    QString melding;
    QVERIFY(start.OpenKlantMap(verbonden, melding));
    QVERIFY2(start.MaakStoreMap(nieuw, melding), qPrintable(melding));
    TBackupThreadData run;
    run.ViaFTP = run.FTPVerbonden = true;
    run.MeerdereSchijven = meerdere;
    run.RootKnoop = root;
    run.RootPad = rootPad;
    run.StartTijd = QDateTime(QDate(2012, 4, 10), QTime(14, 5));
    run.Opties.locatie = 1;
    run.Opties.comprimeren = true;
    run.Opties.niveau = 6;
    run.Opties.beveilig = !wachtwoord.isEmpty();
    run.Opties.wachtwoord = wachtwoord;
    TBackUpWerk werk(run, nullptr, *start.WerkerStappen());
    werk.Uitvoeren();
    start.Verbreek();
    QVERIFY2(run.LogEntries.isEmpty(), qPrintable(run.LogEntries.join(QLatin1Char('|'))));
    QCOMPARE(run.FoutNiveau, 0);
}

// The node below the top with these captions; a drive is named "D:". Folders on the way are loaded
// as expanding them would.
inline TCheckKnoop* RestoreKnoop(TCheckBoom& boom, const TBackUpData& backup, const QStringList& pad)
{
    TCheckKnoop* k = boom.AantalWortels() ? boom.Wortel(0) : nullptr;
    for (const QString& deel : pad) {
        if (!k)
            return nullptr;
        if (!k->Geladen())
            RestoreBoom::LaadKnoop(boom, k, backup);
        TCheckKnoop* volgende = nullptr;
        for (int i = 0; i < k->AantalKinderen() && !volgende; ++i) {
            const TCheckKnoop* kind = k->Kind(i);
            const bool station = kind->soort() == TCheckKnoop::Station;
            if (station ? kind->Tekst().endsWith(QLatin1Char('(') + deel + QLatin1Char(')'))
                        : kind->Tekst() == deel)
                volgende = k->Kind(i);
        }
        k = volgende;
    }
    return k;
}

// Records the engine's notifications; called on the engine's thread, read after it ended.
class RestoreRecorder : public TRestoreWaarnemer
{
public:
    void ToonBezig(const TRestoreWerk& werk) override { bezig << werk.Stand().Bezig; }
    QStringList bezig;
};

struct RestoreUitslag
{
    int niveau = 0;
    QStringList log;
    TRestoreStand stand;
    QString naarPad;
    QStringList bezig;
};

// One run as the start hands it over; plaats is the other location, empty for the original one.
inline RestoreUitslag ZetTerug(const TBackUpData& backup, const TCheckBoom& boom, const QString& plaats,
                               bool overschrijf = true, const QString& wachtwoord = QString())
{
    TRestoreThreadData data;
    int stations = 0;
    const TCheckKnoop* wortel = boom.Wortel(0);
    for (int i = 0; i < wortel->AantalKinderen(); ++i)
        stations += wortel->Kind(i)->Staat() != CheckStaat::Uit;
    data.MeerdereSchijven = stations > 1;
    data.Origineel = plaats.isEmpty();
    data.PlaatsRestore = plaats.isEmpty() ? QString() : RestoreOpen::NormaliseerMap(plaats);
    data.NaarPad = plaats.isEmpty() ? backup.Origineel : data.PlaatsRestore;
    data.Overschrijf = overschrijf;
    data.Wachtwoord = wachtwoord;
    data.StartTijd = QDateTime::currentDateTime();
    RestoreRecorder recorder;
    TRestoreThread draad(data, backup, boom, &recorder);
    draad.start();
    draad.wait();
    RestoreUitslag u;
    u.niveau = data.FoutNiveau;
    u.log = data.LogEntries;
    u.stand = draad.Werk().Stand();
    u.naarPad = data.NaarPad;
    u.bezig = recorder.bezig;
    return u;
}

// Every entry below a folder, sorted: "rel/" for a folder, for a file its path, a hash of its
// data, its modification time (in DOS steps when asked) and "ro" when read-only.
inline QStringList Inhoud(const QString& map, bool dosTijd = false)
{
    QStringList lijst;
    QDirIterator it(map, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pad = it.next();
        const QFileInfo info = it.fileInfo();
        const QString rel = QDir(map).relativeFilePath(pad);
        if (info.isDir() && !info.isSymLink()) {
            lijst << rel + QLatin1Char('/');
            continue;
        }
        QDateTime tijd = info.lastModified();
        if (dosTijd)
            tijd = Platform::VanDosTijd(Platform::NaarDosTijd(tijd));
        const QByteArray hash = QCryptographicHash::hash(Lees(pad), QCryptographicHash::Md5).toHex().left(8);
        lijst << rel + QLatin1Char('|') + QString::fromLatin1(hash) + QLatin1Char('|') +
                     tijd.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
                     ((Platform::LeesAttributen(pad) & Platform::faReadOnly) ? QStringLiteral("|ro")
                                                                             : QString());
    }
    lijst.sort();
    return lijst;
}

// The names directly in a folder, sorted (hidden ones too).
inline QStringList Namen(const QString& map)
{
    QStringList namen =
        QDir(map).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    namen.sort();
    return namen;
}

// The window as a restore run sees it, recording what the run asked of it.
class RestoreVensterRecorder : public TRestoreVenster, public TRestorePaneel
{
public:
    TRestoreKeuze keuze;
    QStringList stappen;
    QStringList regels; // the problem lines as the panel received them
    TRestoreStand laatste;

    TRestoreKeuze RestoreKeuze() const override { return keuze; }
    void ZetRestoreControleBezig(bool bezig) override
    {
        stappen << (bezig ? QStringLiteral("controle") : QStringLiteral("/controle"));
    }
    void RestoreGeweigerd() override { stappen << QStringLiteral("geweigerd"); }
    void ToonRestorePanel() override { stappen << QStringLiteral("panel"); }
    void RestoreKlaar() override { stappen << QStringLiteral("klaar"); }
    void ZetRestoreZandloper(bool aan) override
    {
        stappen << (aan ? QStringLiteral("zandloper") : QStringLiteral("/zandloper"));
    }
    TRestorePaneel& RestorePaneel() override { return *this; }

    void Begin(const QDateTime&) override { stappen << QStringLiteral("begin"); }
    void Toon(const TRestoreStand& stand, const QStringList& nieuweRegels, const QDateTime&) override
    {
        laatste = stand;
        regels << nieuweRegels;
    }
    void Klaar(const QDateTime&) override { stappen << QStringLiteral("Klaar!"); }
    void Afgebroken(const QDateTime&) override { stappen << QStringLiteral("Afgebroken"); }
};
