#pragma once

#include "common/Berichten.h"
#include "common/KVQVars.h"
#include "common/TInstellingen.h"
#include "platform/Stations.h"
#include "platform/zip/TZipComponent.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// A private settings folder, one small station (K:) and the program's folders inside a temporary
// folder, set up once per process: a reader under fuzzing sees the same world as in the program,
// and nothing it does reaches the real file system beyond it.
class FuzzOmgeving : public TBerichtDoel
{
public:
    static FuzzOmgeving& Een()
    {
        static FuzzOmgeving omgeving;
        return omgeving;
    }

    // The native folder that stands for K:.
    QString Station() const { return m_map.path() + QStringLiteral("/c"); }
    QString Pad() const { return m_map.path(); }

    void ToonInformatie(const QString&) override {}
    int ToonBevestiging(const QString&) override { return kAntwoordNee; }
    void ToonWaarschuwing(const QString&) override {}
    void ToonFout(const QString&) override {}

private:
    FuzzOmgeving()
    {
        qputenv("KVQ_COMMON_APPDATA", QFile::encodeName(m_map.path() + QStringLiteral("/appdata")));
        for (const char* map : {"/c/Data/Brieven", "/c/Data/Leeg", "/c/KVQData/BackUpSets", "/c/KVQTmp"})
            QDir().mkpath(m_map.path() + QLatin1String(map));
        QFile bestand(Station() + QStringLiteral("/Data/a.txt"));
        if (bestand.open(QIODevice::WriteOnly))
            bestand.write("a");
        TInstellingen().SchrijfTekst(Platform::kStationsSectie, QStringLiteral("K"), Station());
        Platform::VergeetStations();
        DataPad = QStringLiteral("K:\\KVQData");
        TempPad = QStringLiteral("K:\\KVQTmp\\");
        ZetBerichtDoel(this);
        TZipComponent::Load();
    }

    QTemporaryDir m_map;
};

inline QByteArray Bytes(const uint8_t* data, size_t grootte)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(grootte));
}

// Writes bytes to a file (native path); false when that failed.
inline bool SchrijfBestand(const QString& pad, const QByteArray& bytes)
{
    QFile bestand(pad);
    return bestand.open(QIODevice::WriteOnly | QIODevice::Truncate) && bestand.write(bytes) == bytes.size();
}
