/*
 * Builds, clears and searches the check tree and keeps the check states consistent. Each insertion
 * or removal is bracketed by a before and an after call to the observer, if one is set, so the two
 * calls must stay paired around the change to the list. Nodes are only appended or dropped a whole
 * list at a time, which keeps the row number stored in each node equal to its position. ZetStaat
 * works down first, then up, and reports once at the end.
 */
#include "TCheckBoom.h"

#include "TCheckBoomWaarnemer.h"

#include <QStringList>

void TCheckBoom::Wis()
{
    // An empty tree would announce the row range 0 to -1, so it returns before the observer hears
    // anything.
    if (m_wortels.empty())
        return;
    if (m_waarnemer)
        m_waarnemer->VoorVerwijderen(nullptr, 0, AantalWortels() - 1);
    m_wortels.clear();
    if (m_waarnemer)
        m_waarnemer->NaVerwijderen();
}

TCheckKnoop* TCheckBoom::Voeg(TCheckKnoop* ouder, TCheckKnoop::Soort soort, const QString& tekst)
{
    auto& lijst = ouder ? ouder->m_kinderen : m_wortels;
    const int rij = static_cast<int>(lijst.size());
    // The size before the insertion is the new row: with three children present, the observer is
    // told 3 to 3.
    if (m_waarnemer)
        m_waarnemer->VoorInvoegen(ouder, rij, rij);
    lijst.push_back(std::make_unique<TCheckKnoop>(soort, tekst, ouder, rij));
    if (m_waarnemer)
        m_waarnemer->NaInvoegen();
    // The list holds owning pointers, so this address stays valid when the list grows; it ends
    // with the removal of the node or of one of its ancestors.
    return lijst.back().get();
}

void TCheckBoom::VoegKinderen(TCheckKnoop* ouder, TCheckKnoop::Soort soort, const QStringList& teksten)
{
    // Without this return an empty list would announce a range whose end lies before its start.
    if (teksten.isEmpty())
        return;
    auto& lijst = ouder ? ouder->m_kinderen : m_wortels;
    const int eerste = static_cast<int>(lijst.size());
    // Both bounds are inclusive: two children present and three texts give 2 to 4. One
    // announcement covers the whole batch.
    if (m_waarnemer)
        m_waarnemer->VoorInvoegen(ouder, eerste, eerste + static_cast<int>(teksten.size()) - 1);
    lijst.reserve(lijst.size() + static_cast<size_t>(teksten.size()));
    int rij = eerste;
    for (const QString& tekst : teksten)
        lijst.push_back(std::make_unique<TCheckKnoop>(soort, tekst, ouder, rij++));
    if (m_waarnemer)
        m_waarnemer->NaInvoegen();
}

void TCheckBoom::WisKinderen(TCheckKnoop* ouder)
{
    // Null does nothing here, unlike in Voeg, where it means the top level; Wis is the call that
    // clears that.
    if (!ouder || ouder->m_kinderen.empty())
        return;
    if (m_waarnemer)
        m_waarnemer->VoorVerwijderen(ouder, 0, ouder->AantalKinderen() - 1);
    ouder->m_kinderen.clear();
    if (m_waarnemer)
        m_waarnemer->NaVerwijderen();
}

bool TCheckBoom::StaatWijzigenToegestaan(const TCheckKnoop* knoop)
{
    return knoop && (knoop->Ouder() || knoop->AantalKinderen() > 0);
}

// Writes the state depth first, without the rule and without notifying; ZetStaat takes care of
// both. Placeholders get the state too, so a node with a lone placeholder derives the same state
// from it in uitKinderen.
void TCheckBoom::zetOnder(TCheckKnoop* knoop, CheckStaat staat)
{
    knoop->m_staat = staat;
    for (auto& kind : knoop->m_kinderen)
        zetOnder(kind.get(), staat);
}

// Derives a state from the direct children only: Aan and Aan give Aan, Aan and Uit give Deels at
// the second child, and one Deels child decides at once. No children would give Uit, so it should
// be asked only about nodes that have some.
CheckStaat TCheckBoom::uitKinderen(const TCheckKnoop* knoop)
{
    bool aan = false;
    bool uit = false;
    for (const auto& kind : knoop->m_kinderen) {
        if (kind->m_staat == CheckStaat::Deels)
            return CheckStaat::Deels;
        (kind->m_staat == CheckStaat::Aan ? aan : uit) = true;
        if (aan && uit)
            return CheckStaat::Deels;
    }
    return aan ? CheckStaat::Aan : CheckStaat::Uit;
}

bool TCheckBoom::ZetStaat(TCheckKnoop* knoop, CheckStaat staat)
{
    if (!StaatWijzigenToegestaan(knoop))
        return false;
    // Deels says nothing about which children are checked, so it stays on this node and what lies
    // beneath keeps its states.
    if (staat == CheckStaat::Deels)
        knoop->m_staat = staat;
    else
        zetOnder(knoop, staat);
    // Climbs from the nearest parent to the top. The order matters, because each ancestor reads
    // the state its child was given one step earlier.
    for (TCheckKnoop* ouder = knoop->Ouder(); ouder; ouder = ouder->Ouder()) {
        if (!ouder->m_kinderen.empty())
            ouder->m_staat = uitKinderen(ouder);
    }
    // Notifies only when the cascade down and up is complete, so that the observer reads final
    // states.
    if (m_waarnemer)
        m_waarnemer->StaatGewijzigd(knoop);
    return true;
}

TCheckKnoop* TCheckBoom::Zoek(const QString& pad) const
{
    const QStringList delen = pad.split(QLatin1Char('\\'));
    const std::vector<std::unique_ptr<TCheckKnoop>>* lijst = &m_wortels;
    TCheckKnoop* gevonden = nullptr;
    for (qsizetype i = 0; i < delen.size(); ++i) {
        // "C:\Map\" splits into "C:", "Map" and an empty last part, which ends the search with Map
        // found. An empty path has no node found yet, so its single empty part is looked up as a
        // caption.
        if (delen[i].isEmpty() && i == delen.size() - 1 && gevonden)
            break;
        TCheckKnoop* volgende = nullptr;
        for (const auto& kind : *lijst) {
            // Placeholders are skipped whatever their caption. If siblings differ only in case,
            // the first one wins.
            if (kind->soort() != TCheckKnoop::Plaatshouder &&
                kind->Tekst().compare(delen[i], Qt::CaseInsensitive) == 0) {
                volgende = kind.get();
                break;
            }
        }
        // A missing part fails the whole search; the deepest node reached so far is not returned.
        if (!volgende)
            return nullptr;
        gevonden = volgende;
        lijst = &gevonden->m_kinderen;
    }
    return gevonden;
}
