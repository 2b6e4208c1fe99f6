#pragma once

#include "sets/TCheckBoom.h"

#include <QtTest>

// A selection tree as the backup page holds it, built by hand: "Deze computer" with one node per
// drive, folders, files, and folders whose content was never loaded.
class TestBoom
{
public:
    TestBoom() { m_wortel = m_boom.Voeg(nullptr, TCheckKnoop::Wortel, QStringLiteral("Deze computer")); }
    TCheckKnoop* wortel() const { return m_wortel; }
    const TCheckBoom& boom() const { return m_boom; }
    TCheckKnoop* station(QChar letter)
    {
        return m_boom.Voeg(m_wortel, TCheckKnoop::Station, QStringLiteral("Station (%1:)").arg(letter));
    }
    TCheckKnoop* map(TCheckKnoop* ouder, const QString& naam)
    {
        return m_boom.Voeg(ouder, TCheckKnoop::Map, naam);
    }
    TCheckKnoop* bestand(TCheckKnoop* ouder, const QString& naam)
    {
        return m_boom.Voeg(ouder, TCheckKnoop::Bestand, naam);
    }
    TCheckKnoop* dicht(TCheckKnoop* ouder, const QString& naam)
    {
        TCheckKnoop* k = map(ouder, naam);
        m_boom.Voeg(k, TCheckKnoop::Plaatshouder, QString());
        return k;
    }
    void zet(TCheckKnoop* knoop, CheckStaat staat) { QVERIFY(m_boom.ZetStaat(knoop, staat)); }

private:
    TCheckBoom m_boom;
    TCheckKnoop* m_wortel;
};
