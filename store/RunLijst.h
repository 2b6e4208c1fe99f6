#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// The run list "BackUpData.KVQLijst" beside the run index: what the store holds after the last run,
// each stored file with its original size and time, its stored size and the SHA-256 of its
// original content, and each folder, so an empty one counts too. A ZIP archive with one entry
// "Lijst", encrypted like the run index. The entry is UTF-8 text, one record per line, fields
// split by tabs:
//   KVQ-Lijst 1
//   Volledig ja|nee            (nee: the run that wrote it did not finish)
//   M <path>
//   B <path> <size> <time, ns since 1970> <stored size> <sha256 hex, or - when not known>
// Paths are relative to the store folder, '/' between names; '%', tabs and control characters
// in them are written %XX. The Windows program ignores the file.
inline const QString kRunLijstBestand = QStringLiteral("BackUpData.KVQLijst");
inline const QString kRunLijstItem = QStringLiteral("Lijst");
// Beside it while a run changes the store: the paths the run is about to change, one per line.
// Left by a run that was killed: those entries of the list are taken from the store again.
inline const QString kRunLijstSpoor = QStringLiteral("BackUpData.KVQLijst.spoor");

struct TLijstBestand
{
    qint64 grootte = -1;
    qint64 tijd = 0; // the modification time, nanoseconds since 1970
    qint64 opgeslagen = -1;
    QByteArray hash; // 32 bytes; empty when not known

    bool operator==(const TLijstBestand&) const = default;
};

class TRunLijst
{
public:
    bool volledig = true;
    QHash<QString, TLijstBestand> bestanden;
    QSet<QString> mappen;

    // A file or folder at pad, and every folder above it.
    void ZetBestand(const QString& pad, const TLijstBestand& bestand);
    void ZetMap(const QString& pad);
    // What stood at pad: a file, or a folder with everything in it.
    void Verwijder(const QString& pad);

    QByteArray Tekst() const;
    // False, with the reason, when the text is no list of this version.
    bool LeesTekst(const QByteArray& tekst, QString& reden);

    // A path as a list line writes it, and back.
    static QByteArray PadTekst(const QString& pad);
    static QString PadVan(const QByteArray& tekst);
};

// Writes the list as a new archive file at archief (what stands there is replaced), encrypted
// as the run index is; reads it back. On failure reden holds why.
bool SchrijfRunLijst(const QString& archief, const TRunLijst& lijst, QString& reden);
bool LeesRunLijst(const QString& archief, TRunLijst& lijst, QString& reden);
// The same with the list's text as it stands (a run that changes a few entries leaves the others
// as they are instead of parsing them).
bool SchrijfRunLijstTekst(const QString& archief, const QByteArray& tekst, QString& reden);
bool LeesRunLijstTekst(const QString& archief, QByteArray& tekst, QString& reden);
// The trace file (native path): each path on a line of its own, appended with one write, so a
// killed process loses none of those written. fd is opened on the first line and kept open.
void SchrijfSpoor(int& fd, const QByteArray& natief, const QString& pad);
QStringList LeesSpoor(const QByteArray& natief);

// Lays a list of changes over a list's text: lines of paths the changes name, or that lie in a
// removed folder (weg), give way to the changes' lines; all others stay as they are. False when
// oud is no list of this version.
bool VoegSamen(const QByteArray& oud, const TRunLijst& wijzigingen, const QSet<QString>& weg,
               QByteArray& nieuw);
