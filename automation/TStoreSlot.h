#pragma once

#include <QString>

// One run at a time per store: an exclusive flock on a lock file, held for the whole run. The
// kernel lets go when the process ends, however it ends, so a crashed run never blocks the next.
class TStoreSlot
{
public:
    enum class Uitslag
    {
        Genomen,
        Bezet,
        Fout,
    };

    inline static const QString kBezet =
        QStringLiteral("Er wordt op dit moment al een back-up naar deze plaats gemaakt. Deze back-up "
                       "kan pas worden gemaakt als die klaar is.");

    TStoreSlot() = default;
    ~TStoreSlot();
    TStoreSlot(const TStoreSlot&) = delete;
    TStoreSlot& operator=(const TStoreSlot&) = delete;

    // Takes the lock of the file (made when missing), without waiting. A file system that has no
    // locks gets one in the user's data folder instead, which still keeps this machine's runs apart.
    Uitslag Neem(const QString& bestand);
    void GeefVrij();
    bool Vast() const { return m_fd >= 0; }

    // Why Neem answered Fout, ready to be shown.
    QString Foutmelding;

    // The lock of a local store, beside it in the destination folder (internal form).
    static QString LokaalSlot(const QString& naarPad);
    // The lock of a server store: one per server and customer folder in the user's data folder.
    static QString ServerSlot(const QString& server, const QString& klantMap);

private:
    Uitslag neem(const QString& bestand, bool metVervanger);

    int m_fd = -1;
};
