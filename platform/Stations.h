#pragma once

#include <QList>
#include <QString>

// Drive letters on Linux. C: is the root file system; further letters come from the settings
// section "KVQ Stations" (key = letter, value = native folder) and then from mounted media under
// /media, /mnt and /run/media, in mount-path order, from D: up. Internal paths keep the Windows
// form ("C:\Data\"); only this layer translates them.
namespace Platform {

struct Station
{
    QChar letter;   // upper case
    QString wortel; // native folder, no trailing slash except "/"
};

inline const QString kStationsSectie = QStringLiteral("KVQ Stations");

QList<Station> Stations();
// Forget the cached map (mounts and settings are otherwise re-checked as they change).
void VergeetStations();

// Bit 0 = A:, bit 2 = C:, ...
quint32 StationMasker();
// Native root of a letter, empty when the letter is not present.
QString StationWortel(QChar letter);
// The station's folder exists and its file system answers.
bool StationHeeftMedium(QChar letter);
// "Lokale schijf (C:)", otherwise the volume label or folder name followed by " (X:)".
QString StationWeergaveNaam(QChar letter);
// Free bytes for the user on the volume that holds a path (internal or native); -1 when unknown.
qint64 VrijeRuimte(const QString& pad);

// Internal (Windows) form to native; a path that already is native passes unchanged. Empty when
// the path names a letter that is not present or a network path without a station.
QString NaarNatief(const QString& intern);
// Native to internal, by the station with the longest matching root.
QString NaarIntern(const QString& natief);

// Mount points of pseudo file systems (proc, sysfs, ...), which a walk never enters.
bool IsPseudoMountpunt(const QString& natief);

} // namespace Platform
