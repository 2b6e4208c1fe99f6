#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// A restore writes each file beside its target before it renames it into place. One that is
// killed leaves those temporary names behind; the target folders a restore writes into are kept
// in a trace in the user's settings folder while it runs, so the next start of the program can
// clear them, also when no restore into those folders ever follows.
namespace TerugzetSporen {

// What healing found: the report lines (a user's file put back under its name, or not) and their
// level.
struct Heling
{
    int niveau = 0;
    QStringList regels;
};

// In the target folder dst (internal form, ending in a backslash): this program's temporary
// names go, and a user's file an earlier version set aside (.kvq~<name>.<random>) whose name is
// missing is put back under it.
Heling HeelMap(const QString& dst);

// Every folder in the traces of restores that no longer run (killed, or the machine went down):
// healed, and the traces removed. A restore running in another process keeps its trace locked.
Heling HeelOnderbroken();

// The trace of the restore that owns it; removed when the restore ends.
class TSpoor
{
public:
    TSpoor();
    ~TSpoor();
    TSpoor(const TSpoor&) = delete;
    TSpoor& operator=(const TSpoor&) = delete;

    // Before the first file is written into the folder dst.
    void Noteer(const QString& dst);

private:
    int m_fd = -1;
    QByteArray m_pad;
    QString m_laatste;
    QSet<QString> m_genoteerd;
};

} // namespace TerugzetSporen
