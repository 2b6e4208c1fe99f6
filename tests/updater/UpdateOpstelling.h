#pragma once

#include "TestBestanden.h"
#include "TestOmgeving.h"
#include "updater/TUpdateVenster.h"

#include <QDirIterator>
#include <QMap>
#include <QStringList>

#include <functional>
#include <sys/stat.h>

// The updater's window as a list of what it was told, one line per call ("bezig:...",
// "voortgang:25", "pijl1:OK", ...), for the order of the flow and its progress.
class TestVenster : public TUpdateVenster
{
public:
    void VulStartPagina(const QString& plaats, const QString& huidig, const QString& nieuw) override
    {
        log << QStringLiteral("start:%1|%2|%3").arg(plaats, huidig, nieuw);
    }
    void ToonUitvoeren() override { log << QStringLiteral("uitvoeren"); }
    void ZetBezigMet(const QString& tekst) override { log << QStringLiteral("bezig:") + tekst; }
    void ZetPijl(int stap, bool zichtbaar, const QString& tekst) override
    {
        log << QStringLiteral("pijl%1:%2").arg(stap).arg(zichtbaar ? tekst : QStringLiteral("verborgen"));
    }
    void ZetVoortgangZichtbaar(bool zichtbaar) override
    {
        log << (zichtbaar ? QStringLiteral("balk:aan") : QStringLiteral("balk:uit"));
    }
    void ZetVoortgang(int procent) override { log << QStringLiteral("voortgang:%1").arg(procent); }
    void ZetBestandZichtbaar(bool) override {}
    void ZetBestand(const QString& naam) override
    {
        if (!naam.isEmpty())
            log << QStringLiteral("bestand:") + naam;
    }
    void ZetEindeKnop(bool aan) override { einde = aan; }
    void ZetZandloper(bool aan) override { zandloper = aan; }
    void Verwerk() override {}
    void Sluit() override { gesloten = einde; }

    // The progress values set while BezigMet read the given text.
    QList<int> VoortgangTijdens(const QString& bezig) const
    {
        QList<int> waarden;
        bool binnen = false;
        for (const QString& regel : log) {
            if (regel.startsWith(QLatin1String("bezig:")) && regel != QLatin1String("bezig:"))
                binnen = regel == QStringLiteral("bezig:") + bezig;
            else if (binnen && regel.startsWith(QLatin1String("voortgang:")))
                waarden << regel.mid(10).toInt();
        }
        return waarden;
    }

    QStringList log;
    bool einde = true;
    bool zandloper = false;
    bool gesloten = false;
};

// A recorder that lets the test act while a question waits for its answer.
class VraagRecorder : public BerichtRecorder
{
public:
    int ToonBevestiging(const QString& tekst) override
    {
        if (bijVraag)
            bijVraag();
        return BerichtRecorder::ToonBevestiging(tekst);
    }
    std::function<void()> bijVraag;
};

// What a tree holds, per relative path: kind, mode, for files the modification time (seconds) and
// the bytes. Folders named in overslaan are left out with all below them.
struct Staat
{
    QChar soort;
    quint32 modus = 0;
    qint64 tijd = 0;
    QByteArray inhoud;
    bool operator==(const Staat&) const = default;
};

inline QMap<QString, Staat> LeesStaat(const QString& wortel, const QStringList& overslaan = {})
{
    QMap<QString, Staat> staat;
    QDirIterator it(wortel, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pad = it.next();
        const QString rel = QDir(wortel).relativeFilePath(pad);
        if (std::any_of(overslaan.cbegin(), overslaan.cend(),
                        [&](const QString& o) { return rel == o || rel.startsWith(o + QLatin1Char('/')); }))
            continue;
        struct stat st
        {
        };
        ::lstat(QFile::encodeName(pad).constData(), &st);
        Staat s;
        s.soort = S_ISDIR(st.st_mode) ? QLatin1Char('d') : QLatin1Char('f');
        s.modus = st.st_mode & 07777;
        if (!S_ISDIR(st.st_mode)) {
            s.tijd = st.st_mtim.tv_sec;
            s.inhoud = Lees(pad);
        }
        staat.insert(rel, s);
    }
    return staat;
}

// Gives every file below a folder an even-second time, as a ZIP entry's DOS time can hold it.
inline void ZetTijden(const QString& wortel, const QDateTime& tijd = kT0)
{
    QDirIterator it(wortel, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        QVERIFY(Platform::ZetBestandTijd(it.next(), tijd));
}

inline void ZetModus(const QString& pad, quint32 modus)
{
    QVERIFY(::chmod(QFile::encodeName(pad).constData(), modus) == 0);
}
