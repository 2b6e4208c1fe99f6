#pragma once

#include <QString>

#include <memory>
#include <vector>

// The three check states, with the values the tree control stores them as.
enum class CheckStaat
{
    Uit = 1,
    Aan = 2,
    Deels = 3,
};

// One node of a check tree. Nodes belong to their parent; the tree owns the top level.
class TCheckKnoop
{
public:
    enum Soort
    {
        Wortel,
        Station,
        Map,
        Bestand,
        Plaatshouder,
    };

    TCheckKnoop(Soort soort, const QString& tekst, TCheckKnoop* ouder, int rij)
        : m_soort(soort), m_tekst(tekst), m_ouder(ouder), m_rij(rij)
    {
    }

    Soort soort() const { return m_soort; }
    const QString& Tekst() const { return m_tekst; }
    CheckStaat Staat() const { return m_staat; }
    TCheckKnoop* Ouder() const { return m_ouder; }
    int Rij() const { return m_rij; }
    int AantalKinderen() const { return static_cast<int>(m_kinderen.size()); }
    TCheckKnoop* Kind(int rij) const { return m_kinderen[static_cast<size_t>(rij)].get(); }
    // Loaded: more than one child, one real child, or none; a lone placeholder means "not yet".
    bool Geladen() const;
    // The image of an expanded node; the view keeps it, the tree only carries it.
    bool Open = false;

private:
    friend class TCheckBoom;

    Soort m_soort;
    QString m_tekst;
    CheckStaat m_staat = CheckStaat::Uit;
    TCheckKnoop* m_ouder;
    int m_rij;
    std::vector<std::unique_ptr<TCheckKnoop>> m_kinderen;
};
