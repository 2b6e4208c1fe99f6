#pragma once

#include "store/RunLijst.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TStoreDoel;

// What a backup run changes of the run list: the walk tells it each file stored (with the hash
// taken while it was read), each folder made or kept, each entry removed, and before each change
// the path goes into the store's trace. At the end the changes are laid over the list the store
// held, and the list is written; a run that changed nothing leaves an up-to-date list alone.
class TLijstWerk
{
public:
    explicit TLijstWerk(TStoreDoel& doel);

    // leeg: the run emptied the store first.
    void Begin(bool leeg);
    // The walk enters and leaves store folders; the first level is the store folder itself.
    void Betreed(const QString& naam);
    void Verlaat();
    // The list path of naam in the current store folder.
    QString Pad(const QString& naam) const;

    // Before the store changes at pad (a file stored or replaced, a folder made, an entry removed).
    void VoorWijziging(const QString& pad);
    void Bestand(const QString& pad, const TLijstBestand& bestand);
    // A file fast mode kept: needed only where the list it started from may lack it (GehoudenNodig).
    bool GehoudenNodig() const { return m_gehoudenNodig; }
    void Gehouden(const QString& pad, const TLijstBestand& bestand);
    void Map(const QString& pad);
    void Weg(const QString& pad);

    // What stands in the store at a list path now, for the paths a killed run may have changed.
    enum class Opgeslagen
    {
        Geen,
        Bestand,
        Map,
    };
    using Herlees = std::function<Opgeslagen(const QString& pad, TLijstBestand& bestand)>;
    // Writes the list the store now holds. volledig: the run finished. False, with the reason,
    // when the list could not be written.
    bool Schrijf(bool volledig, const Herlees& herlees, QString& reden);

private:
    enum class Soort
    {
        Bestand,
        Map,
        Weg,
    };
    struct Wijziging
    {
        Soort soort;
        QString pad;
        TLijstBestand bestand;
    };

    TStoreDoel& m_doel;
    QStringList m_stapel;
    bool m_leeg = false;
    bool m_gespoord = false;
    std::vector<Wijziging> m_wijzigingen;
    // Files fast mode kept: the list the store held may lack them (an older version made it).
    QHash<QString, TLijstBestand> m_gehouden;
    // A list that stands for the store holds every file a run keeps.
    bool m_gehoudenNodig = false;
};
