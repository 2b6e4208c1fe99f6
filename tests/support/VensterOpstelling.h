#pragma once

#include "TestBestanden.h"
#include "TestOmgeving.h"

#include "app/TMain.h"
#include "app/TModules.h"
#include "backup/TBackUpBesturing.h"
#include "backup/TBackUpThread.h"
#include "common/GeluidSpeler.h"
#include "common/KVQVars.h"
#include "sets/SelectieBoom.h"
#include "sets/TBackUpPagina.h"
#include "ui/TToonBericht.h"

#include <QtTest>

#include <functional>
#include <memory>

// The one control below ouder with that object name and type. A name that is missing, of another
// type or not unique is a broken test rather than a failed check: the run stops and names it.
template <class T> T* Zoek(const QObject* ouder, const char* naam)
{
    const QList<T*> gevonden = ouder->findChildren<T*>(QString::fromLatin1(naam));
    if (gevonden.size() != 1)
        qFatal("Zoek: %lld keer een %s met de naam \"%s\" onder \"%s\", verwacht precies 1",
               static_cast<long long>(gevonden.size()), T::staticMetaObject.className(), naam,
               qPrintable(ouder->objectName()));
    return gevonden.first();
}

// The main window as its user meets it, in surroundings of its own: a private settings folder with
// mapped drives, TEMP inside it, messages answered from a queue without being shown, and the sound
// of a run's outcome recorded instead of played. Made in a test's init, destroyed in its cleanup.
class VensterOpstelling
{
public:
    VensterOpstelling()
    {
        m_temp = m_omgeving.pad() + QStringLiteral("/temp");
        QDir().mkpath(m_temp);
        qputenv("TEMP", QFile::encodeName(m_temp));
        TToonBericht::ZonderScherm() = true;
        TToonBericht::Getoond().clear();
        TToonBericht::ZetVolgendeAntwoorden({});
        m_speler = GeluidSpeler();
        GeluidSpeler() = [this](const QString& naam) { geluiden << naam; };
    }
    ~VensterOpstelling()
    {
        sluitVenster();
        GeluidSpeler() = m_speler;
        TToonBericht::ZetVolgendeAntwoorden({});
        TToonBericht::ZonderScherm() = false;
        qunsetenv("TEMP");
    }
    VensterOpstelling(const VensterOpstelling&) = delete;
    VensterOpstelling& operator=(const VensterOpstelling&) = delete;

    TestOmgeving& omgeving() { return m_omgeving; }
    QString pad() const { return m_omgeving.pad(); }

    // Maps the letter and writes the usual source files on it, each holding "inhoud van <name>";
    // answers the native folder.
    QString koppelBron(QChar letter)
    {
        const QString map = m_omgeving.koppelStation(letter);
        for (const char* f : {"Map/een.txt", "Map/twee.txt", "Map/Sub/drie.txt", "los.txt"})
            Schrijf(map + QLatin1Char('/') + QLatin1String(f), QByteArray("inhoud van ") + f);
        return map;
    }

    // A new window (the one before goes first) over new data modules; the first paint is what
    // showing it would run.
    void maakVenster(const QString& teOpenenSet = QString(), bool eerstePaint = true)
    {
        sluitVenster();
        m_modules = std::make_unique<TModules>();
        m_venster = std::make_unique<TMain>(*m_modules, teOpenenSet);
        if (eerstePaint)
            m_venster->EerstePaint();
    }
    void sluitVenster()
    {
        // A run still busy ends first; its end is queued on the window thread, which keeps serving.
        while (m_venster && besturing().Werker() && !besturing().Werker()->wait(20))
            QCoreApplication::processEvents();
        m_venster.reset();
        m_modules.reset();
    }

    TMain& venster() const { return *m_venster; }
    TModules& modules() const { return *m_modules; }
    TBackUpPagina& pagina() const { return *m_venster->BackUpPagina(); }
    TBackUpBesturing& besturing() const { return *m_venster->BackUpBesturing(); }

    template <class T> T* zoek(const char* naam) const { return Zoek<T>(m_venster.get(), naam); }

    TCheckKnoop* knoop(const QString& pad) const { return SelectieBoom::KnoopVoorPad(pagina().Boom(), pad); }
    void vink(const QString& pad, CheckStaat staat = CheckStaat::Aan) const
    {
        TCheckKnoop* k = knoop(pad);
        QVERIFY2(k, qPrintable(pad));
        QVERIFY(pagina().Boom().ZetStaat(k, staat));
    }

    // Until the run's worker has ended and its end was handled; false when it did not in time.
    [[nodiscard]] bool wachtOpEinde(int ms = 60000) const
    {
        return QTest::qWaitFor([this] { return !besturing().Werker(); }, ms);
    }

    QStringList geluiden;

private:
    TestOmgeving m_omgeving;
    QString m_temp;
    std::function<void(const QString&)> m_speler;
    std::unique_ptr<TModules> m_modules;
    std::unique_ptr<TMain> m_venster;
};
