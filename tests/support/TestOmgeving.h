#pragma once

#include "common/Berichten.h"
#include "common/TInstellingen.h"
#include "platform/ArchiefRegister.h"
#include "platform/Stations.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

// A private settings folder and stations for one test: the settings file lives in the temporary
// folder, and D: (and E:, when asked) are folders inside it.
class TestOmgeving
{
public:
    TestOmgeving()
    {
        QVERIFY2(m_map.isValid(), "geen tijdelijke map");
        m_appData = m_map.path() + QStringLiteral("/appdata");
        // The register outside a run takes its place when it opens: closed, it follows.
        Platform::BewaarArchiefRegister();
        qputenv("KVQ_COMMON_APPDATA", QFile::encodeName(m_appData));
        Platform::VergeetStations();
    }
    ~TestOmgeving()
    {
        Platform::BewaarArchiefRegister();
        qunsetenv("KVQ_COMMON_APPDATA");
        Platform::VergeetStations();
    }

    QString pad() const { return m_map.path(); }
    QString appData() const { return m_appData; }

    // Maps a letter onto a native folder (made when missing) and returns that folder.
    QString koppelStation(QChar letter, const QString& natief)
    {
        QDir().mkpath(natief);
        TInstellingen().SchrijfTekst(Platform::kStationsSectie, QString(letter), natief);
        Platform::VergeetStations();
        return natief;
    }
    QString koppelStation(QChar letter)
    {
        return koppelStation(letter, pad() + QStringLiteral("/station_") + letter);
    }

private:
    QTemporaryDir m_map;
    QString m_appData;
};

// Records messages and answers questions with a queue of answers (Ja when the queue is empty).
class BerichtRecorder : public TBerichtDoel
{
public:
    BerichtRecorder() { ZetBerichtDoel(this); }
    ~BerichtRecorder() override { ZetBerichtDoel(nullptr); }

    void ToonInformatie(const QString& tekst) override { berichten << QStringLiteral("I:") + tekst; }
    int ToonBevestiging(const QString& tekst) override
    {
        berichten << QStringLiteral("B:") + tekst;
        return antwoorden.isEmpty() ? kAntwoordJa : antwoorden.takeFirst();
    }
    void ToonWaarschuwing(const QString& tekst) override { berichten << QStringLiteral("W:") + tekst; }
    void ToonFout(const QString& tekst) override { berichten << QStringLiteral("F:") + tekst; }

    QStringList berichten;
    QList<int> antwoorden;
};
