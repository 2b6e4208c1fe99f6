#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace Platform {

struct FtpItem
{
    enum Soort
    {
        Map,
        Bestand,
        Anders,
    };

    QString naam;
    Soort soort = Anders;
    qint64 grootte = 0; // files only

    bool operator==(const FtpItem&) const = default;
};

// A folder listing as the server sent it: MLSD lines, or LIST lines in the Unix ("ls -l") or DOS
// format. Lines that cannot be read are skipped. Names come from the server and may one day
// steer a folder change or a delete, so entries that are empty, ".", "..", or hold "/" or "\"
// are left out.
QList<FtpItem> LeesFtpLijst(const QByteArray& lijst, bool mlsd);

// True when a name can stand for one entry of the current folder in a command or a path.
bool FtpNaamBruikbaar(const QString& naam);

// Names on the server beside a stored copy naam, in the program's own temporary forms (see
// SoortTijdelijk in platform/Bestanden.h): an upload on its way, and the stored copy set aside
// while its replacement is renamed in.
QString TijdelijkeFtpNaam(const QString& naam);
QString ErnaastFtpNaam(const QString& naam);

// The time in the text of an MDTM reply ("213 YYYYMMDDHHMMSS[.sss]"), UTC; invalid when the text
// holds no such time.
QDateTime LeesMdtmDatum(const QString& antwoordTekst);

} // namespace Platform
