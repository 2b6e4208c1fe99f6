#include "../mail/SmtpServer.h"
#include "TestOmgeving.h"

#include "app/TMain.h"
#include "app/TModules.h"
#include "app/TRadioGroep.h"
#include "app/TToonBericht.h"
#include "backup/BackUpStart.h"
#include "backup/TBackUpThread.h"
#include "common/KVQVars.h"
#include "platform/Bestanden.h"
#include "sets/SelectieBoom.h"
#include "sets/TBackUpPagina.h"
#include "store/BackUpIndex.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

// The main window that also notes what the busy panel showed at every progress notification.
class OpnameVenster : public TMain
{
public:
    using TMain::TMain;
    struct Stand
    {
        int balk;
        QString balkTekst;
        QString eind;
        QString gedaan;
    };
    QList<Stand> standen;

    void ToonVoortgangKopie(const TBackUpWerk& werker) override
    {
        TMain::ToonVoortgangKopie(werker);
        QMetaObject::invokeMethod(
            this,
            [this] {
                standen << Stand{BVoortgangBalk->value(), BVoortgangBalk->text(), BEind->text(),
                                 BAlGedaan->text()};
            },
            Qt::BlockingQueuedConnection);
    }
};

class TstBackUpStart : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void weigeringen_data();
    void weigeringen();
    void geenCyclusOnderOngeladenMap();
    void bestaandeBackUp_data();
    void bestaandeBackUp();
    void onbeheerdeAntwoorden_data();
    void onbeheerdeAntwoorden();
    void paneelEnUitkomst_data();
    void paneelEnUitkomst();
    void eenheidsGrens_data();
    void eenheidsGrens();
    void onbeheerdeMail_data();
    void onbeheerdeMail();

private:
    void maakVenster();
    TCheckKnoop* knoop(const QString& pad);
    void vink(const QString& pad, CheckStaat staat = CheckStaat::Aan);
    void schrijf(const QString& natief, qint64 grootte = 10);
    void wachtOpEinde();
    QString lezen(const QString& natief) const;

    std::unique_ptr<TestOmgeving> m_omgeving;
    std::unique_ptr<TModules> m_modules;
    std::unique_ptr<OpnameVenster> m_venster;
    QString m_d;
    QString m_e;
    QStringList m_geluiden;
};

void TstBackUpStart::init()
{
    m_omgeving = std::make_unique<TestOmgeving>();
    const QString temp = m_omgeving->pad() + QStringLiteral("/temp");
    QDir().mkpath(temp);
    qputenv("TEMP", QFile::encodeName(temp));
    m_d = m_omgeving->koppelStation(QLatin1Char('D'));
    m_e = m_omgeving->koppelStation(QLatin1Char('E'));
    for (const char* f : {"Map/een.txt", "Map/twee.txt", "Map/Sub/drie.txt", "los.txt"})
        schrijf(m_d + QLatin1Char('/') + QString::fromLatin1(f));
    QDir().mkpath(m_e + QStringLiteral("/Doel"));
    TToonBericht::ZonderScherm() = true;
    TToonBericht::Getoond().clear();
    TToonBericht::ZetVolgendeAntwoorden({});
    m_geluiden.clear();
    TMain::GeluidSpeler() = [this](const QString& naam) { m_geluiden << naam; };
    AutomatischeRun = false;
    maakVenster();
}

void TstBackUpStart::cleanup()
{
    // The worker may still wait for the window (its notifications are blocking calls): keep
    // serving them while it finishes, rather than waiting for it and never answering.
    while (m_venster && m_venster->Werker() && !m_venster->Werker()->wait(20))
        QCoreApplication::processEvents();
    m_venster.reset();
    m_modules.reset();
    AutomatischeRun = false;
    TToonBericht::ZonderScherm() = false;
    qunsetenv("TEMP");
    m_omgeving.reset();
}

void TstBackUpStart::maakVenster()
{
    m_venster.reset();
    m_modules = std::make_unique<TModules>();
    m_venster = std::make_unique<OpnameVenster>(*m_modules, QString());
    m_venster->EerstePaint();
    m_venster->BackUpPlaats->setText(QStringLiteral("E:\\Doel"));
    m_venster->Comprimeren->setChecked(false);
    m_venster->BackUpPagina()->ComprimerenClick();
}

void TstBackUpStart::schrijf(const QString& natief, qint64 grootte)
{
    QDir().mkpath(QFileInfo(natief).path());
    QFile f(natief);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(grootte, 'k'));
}

QString TstBackUpStart::lezen(const QString& natief) const
{
    QFile f(natief);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TCheckKnoop* TstBackUpStart::knoop(const QString& pad)
{
    return SelectieBoom::KnoopVoorPad(m_venster->BackUpPagina()->Boom(), pad);
}

void TstBackUpStart::vink(const QString& pad, CheckStaat staat)
{
    TCheckKnoop* k = knoop(pad);
    QVERIFY2(k, qPrintable(pad));
    QVERIFY(m_venster->BackUpPagina()->Boom().ZetStaat(k, staat));
}

void TstBackUpStart::wachtOpEinde()
{
    QTRY_VERIFY_WITH_TIMEOUT(!m_venster->Werker(), 60000);
}

// Every refusal shows its message and leaves the page as it was: no run, "Maak back-up" enabled.
void TstBackUpStart::weigeringen_data()
{
    QTest::addColumn<int>("geval");
    QTest::addColumn<QStringList>("berichten");
    auto i = [](const QString& t) { return QStringList{QStringLiteral("I:") + t}; };
    QTest::newRow("geen plaats") << 0 << i(BackUpStart::kGeenPlaats);
    QTest::newRow("plaats bestaat niet") << 1 << i(BackUpStart::kPlaatsBestaatNiet);
    QTest::newRow("geen wachtwoord") << 2 << i(BackUpStart::kGeenWachtwoord);
    QTest::newRow("niets geselecteerd") << 3 << i(BackUpStart::kNietsGeselecteerd);
    QTest::newRow("hele doelschijf") << 4 << i(BackUpStart::kCyclusPlaats);
    QTest::newRow("doel deels") << 5 << i(BackUpStart::kCyclusDeel);
    QTest::newRow("doel in nooit geopende map") << 6 << i(BackUpStart::kCyclusPlaats);
    QTest::newRow("lang pad") << 7 << i(BackUpStart::kCyclusPlaats);
    QTest::newRow("geen medium") << 8 << QStringList();
}

void TstBackUpStart::weigeringen()
{
    QFETCH(int, geval);
    QFETCH(QStringList, berichten);
    TMain& v = *m_venster;
    vink(QStringLiteral("D:\\Map"));
    switch (geval) {
    case 0:
        v.BackUpPlaats->clear();
        break;
    case 1:
        v.BackUpPlaats->setText(QStringLiteral("E:\\Nergens"));
        break;
    case 2:
        v.Comprimeren->setChecked(true);
        v.BackUpPagina()->ComprimerenClick();
        v.BBeveilig->setChecked(true);
        v.BackUpPagina()->BBeveiligClick();
        break;
    case 3:
        vink(QStringLiteral("D:\\Map"), CheckStaat::Uit);
        break;
    case 4:
        vink(QStringLiteral("E:\\"));
        break;
    case 5:
        schrijf(m_e + QStringLiteral("/Doel/oud.txt"));
        schrijf(m_e + QStringLiteral("/Doel/nieuw.txt"));
        schrijf(m_e + QStringLiteral("/ander.txt"));
        vink(QStringLiteral("E:\\Doel\\oud.txt"));
        break;
    case 6:
        QDir().mkpath(m_e + QStringLiteral("/Doel/Binnen"));
        v.BackUpPlaats->setText(QStringLiteral("E:\\Doel\\Binnen"));
        vink(QStringLiteral("E:\\Doel"));
        QVERIFY(!knoop(QStringLiteral("E:\\Doel"))->Geladen());
        break;
    case 7: {
        // Far beyond 255 characters: the selected ancestor must still be found.
        QString diep = QStringLiteral("E:\\Diep");
        QString natief = m_e + QStringLiteral("/Diep");
        for (int n = 0; n < 30; ++n) {
            diep += QStringLiteral("\\map_met_een_lange_naam_") + QString::number(n);
            natief += QStringLiteral("/map_met_een_lange_naam_") + QString::number(n);
        }
        QVERIFY(QDir().mkpath(natief));
        schrijf(natief + QStringLiteral("/x.txt"));
        v.BackUpPlaats->setText(diep);
        vink(diep + QStringLiteral("\\x.txt"));
        break;
    }
    case 8: {
        m_omgeving->koppelStation(QLatin1Char('F'));
        m_omgeving->koppelStation(QLatin1Char('G'));
        maakVenster();
        vink(QStringLiteral("D:\\Map"));
        vink(QStringLiteral("F:\\"));
        vink(QStringLiteral("G:\\"));
        // The media are taken out after the tree was filled.
        QDir(m_omgeving->pad() + QStringLiteral("/station_F")).removeRecursively();
        QDir(m_omgeving->pad() + QStringLiteral("/station_G")).removeRecursively();
        for (const char* s : {"station_F (F:)", "station_G (G:)"})
            berichten << QStringLiteral("I:") + BackUpStart::GeenMediumMelding(QString::fromLatin1(s));
        break;
    }
    }
    m_venster->BackUpStart->click();
    QCOMPARE(TToonBericht::Getoond(), berichten);
    QVERIFY(!m_venster->Werker());
    QVERIFY(!m_venster->RunBezig());
    QVERIFY(m_venster->BackUpStart->isEnabled() && m_venster->BackUpTab->isEnabled());
    QVERIFY(!m_venster->OptiePanel->isHidden() && m_venster->BBezigPanel->isHidden());
    QVERIFY(!QFileInfo::exists(m_e + QStringLiteral("/Doel/BackUpData")));
}

// A destination below a folder that was never loaded and is not selected is no cycle; a first run
// makes the store folder and has nothing to compare.
void TstBackUpStart::geenCyclusOnderOngeladenMap()
{
    QDir().mkpath(m_e + QStringLiteral("/Doel/Binnen"));
    schrijf(m_e + QStringLiteral("/Bron/a.txt"));
    m_venster->BackUpPlaats->setText(QStringLiteral("E:\\Doel\\Binnen\\"));
    vink(QStringLiteral("E:\\Bron"));
    m_venster->BackUpStart->click();
    QVERIFY(m_venster->Werker());
    QVERIFY(!m_venster->RunData().CheckBestaat && !m_venster->RunData().CheckDirFiles);
    QCOMPARE(m_venster->RunData().RootPad, QStringLiteral("E:\\Bron\\"));
    wachtOpEinde();
    QCOMPARE(lezen(m_e + QStringLiteral("/Doel/Binnen/BackUpData/a.txt")), QStringLiteral("kkkkkkkkkk"));
    QVERIFY(TToonBericht::Getoond().isEmpty());
}

// A store already at the destination: each test asks its question; no leaves everything as it
// was, yes runs and the worker removes the old store first.
void TstBackUpStart::bestaandeBackUp_data()
{
    QTest::addColumn<int>("geval");
    QTest::addColumn<int>("antwoord");
    for (int antwoord : {kAntwoordNee, kAntwoordJa}) {
        const char* a = antwoord == kAntwoordJa ? " ja" : " nee";
        QTest::newRow(QByteArray(QByteArray("onleesbaar") + a).constData()) << 0 << antwoord;
        QTest::newRow(QByteArray(QByteArray("andere gegevens") + a).constData()) << 1 << antwoord;
        QTest::newRow(QByteArray(QByteArray("compressie") + a).constData()) << 2 << antwoord;
        QTest::newRow(QByteArray(QByteArray("wachtwoord") + a).constData()) << 3 << antwoord;
    }
}

void TstBackUpStart::bestaandeBackUp()
{
    QFETCH(int, geval);
    QFETCH(int, antwoord);
    TMain& v = *m_venster;
    vink(QStringLiteral("D:\\Map"));
    v.BackUpStart->click();
    wachtOpEinde();
    v.MenuKnop->click();
    const QString index = m_e + QStringLiteral("/Doel/BackUpData.KVQBckDat");
    QVERIFY(QFileInfo::exists(index));
    schrijf(m_e + QStringLiteral("/Doel/BackUpData/vreemd.txt"));

    BackUpStart::Bestaande test = BackUpStart::Bestaande::Onleesbaar;
    switch (geval) {
    case 0:
        schrijf(index);
        break;
    case 1:
        vink(QStringLiteral("D:\\Map"), CheckStaat::Uit);
        vink(QStringLiteral("D:\\los.txt"));
        test = BackUpStart::Bestaande::AndereGegevens;
        break;
    case 2:
        v.Comprimeren->setChecked(true);
        v.BackUpPagina()->ComprimerenClick();
        test = BackUpStart::Bestaande::Compressie;
        break;
    case 3: {
        // The old store was made with compression and a password; the new one has another.
        v.Comprimeren->setChecked(true);
        v.BackUpPagina()->ComprimerenClick();
        v.BBeveilig->setChecked(true);
        v.BackUpPagina()->BBeveiligClick();
        v.BWachtwoord->setText(QStringLiteral("eerste"));
        TToonBericht::ZetVolgendeAntwoorden({kAntwoordJa});
        v.BackUpStart->click();
        wachtOpEinde();
        v.MenuKnop->click();
        TToonBericht::Getoond().clear();
        schrijf(m_e + QStringLiteral("/Doel/BackUpData/vreemd.txt"));
        v.BWachtwoord->setText(QStringLiteral("tweede"));
        test = BackUpStart::Bestaande::Wachtwoord;
        break;
    }
    }
    const QByteArray indexVoor = lezen(index).toUtf8();
    TToonBericht::ZetVolgendeAntwoorden({antwoord});
    v.BackUpStart->click();
    QCOMPARE(TToonBericht::Getoond(), QStringList{QStringLiteral("B:") + BackUpStart::Vraag(test)});
    if (antwoord == kAntwoordNee) {
        QVERIFY(!v.Werker());
        QVERIFY(v.BackUpStart->isEnabled() && !v.OptiePanel->isHidden() && v.BBezigPanel->isHidden());
        QVERIFY(QFileInfo::exists(m_e + QStringLiteral("/Doel/BackUpData/vreemd.txt")));
        QCOMPARE(lezen(index).toUtf8(), indexVoor);
        return;
    }
    QVERIFY(v.RunData().BackUpWeg);
    wachtOpEinde();
    QVERIFY(!QFileInfo::exists(m_e + QStringLiteral("/Doel/BackUpData/vreemd.txt")));
    QStringList regels;
    QString reden;
    QVERIFY(LeesIndexRegels(Platform::NaarIntern(index), regels, reden));
    QCOMPARE(regels.value(2), v.Comprimeren->isChecked() ? QStringLiteral("J") : QStringLiteral("N"));
    QCOMPARE(m_geluiden.last(), QStringLiteral("GESLAAGD"));
}

// Unattended, no question is asked: another root refuses with the failure panel, the other three
// go on and the old store is removed.
void TstBackUpStart::onbeheerdeAntwoorden_data()
{
    QTest::addColumn<int>("geval");
    QTest::newRow("onleesbaar") << 0;
    QTest::newRow("andere gegevens") << 1;
    QTest::newRow("compressie") << 2;
    QTest::newRow("wachtwoord") << 3;
}

void TstBackUpStart::onbeheerdeAntwoorden()
{
    QFETCH(int, geval);
    TMain& v = *m_venster;
    vink(QStringLiteral("D:\\Map"));
    v.BackUpStart->click();
    wachtOpEinde();
    v.MenuKnop->click();
    m_geluiden.clear();
    const QString index = m_e + QStringLiteral("/Doel/BackUpData.KVQBckDat");
    schrijf(m_e + QStringLiteral("/Doel/BackUpData/vreemd.txt"));
    if (geval == 0) {
        schrijf(index);
    } else if (geval == 1) {
        vink(QStringLiteral("D:\\Map"), CheckStaat::Uit);
        vink(QStringLiteral("D:\\los.txt"));
    } else {
        v.Comprimeren->setChecked(true);
        v.BackUpPagina()->ComprimerenClick();
        if (geval == 3) {
            v.BBeveilig->setChecked(true);
            v.BackUpPagina()->BBeveiligClick();
            v.BWachtwoord->setText(QStringLiteral("geheim"));
        }
        if (geval == 3) {
            // First a compressed store without a password, so only the password differs.
            v.BBeveilig->setChecked(false);
            v.BackUpPagina()->BBeveiligClick();
            TToonBericht::ZetVolgendeAntwoorden({kAntwoordJa});
            v.BackUpStart->click();
            wachtOpEinde();
            v.MenuKnop->click();
            schrijf(m_e + QStringLiteral("/Doel/BackUpData/vreemd.txt"));
            v.BBeveilig->setChecked(true);
            v.BackUpPagina()->BBeveiligClick();
            v.BWachtwoord->setText(QStringLiteral("geheim"));
        }
    }
    TToonBericht::Getoond().clear();
    m_geluiden.clear();
    v.show();
    AutomatischeRun = true;
    v.BackUpStart->click();
    QVERIFY(TToonBericht::Getoond().isEmpty());
    if (geval == 1) {
        QVERIFY(!v.Werker());
        QVERIFY(!AutomatischeRun);
        QVERIFY(v.isVisible() && !v.BBezigPanel->isHidden() && v.OptiePanel->isHidden());
        QVERIFY(!v.MenuKnop->isHidden() && v.TerugKnop->isEnabled());
        QCOMPARE(v.BezigKop->text(), QStringLiteral("Back-up kan niet worden gemaakt"));
        QCOMPARE(v.BLog->toPlainText().split(QLatin1Char('\n')),
                 QStringList({QStringLiteral("FOUT"), QStringLiteral("===="), QString(),
                              BackUpStart::OnbeheerdeRegel(BackUpStart::Bestaande::AndereGegevens), QString(),
                              QStringLiteral("Er is geen back-up gemaakt.")}));
        QVERIFY(QFileInfo::exists(m_e + QStringLiteral("/Doel/BackUpData/vreemd.txt")));
        return;
    }
    QVERIFY(v.RunData().BackUpWeg);
    wachtOpEinde();
    QVERIFY(!QFileInfo::exists(m_e + QStringLiteral("/Doel/BackUpData/vreemd.txt")));
    // No problems, no sound, and the program ends.
    QVERIFY(m_geluiden.isEmpty());
    QVERIFY(!v.isVisible());
}

// The panel's figures during and after a real run, and the sound of each outcome.
void TstBackUpStart::paneelEnUitkomst_data()
{
    QTest::addColumn<int>("geval");
    QTest::addColumn<QString>("geluid");
    QTest::newRow("geslaagd") << 0 << QStringLiteral("GESLAAGD");
    QTest::newRow("bestand verdwenen") << 3 << QStringLiteral("FOUTKLEIN");
    QTest::newRow("map mislukt") << 10 << QStringLiteral("FOUTMATIG");
    QTest::newRow("index niet te schrijven") << 20 << QStringLiteral("FOUTERNSTIG");
}

void TstBackUpStart::paneelEnUitkomst()
{
    QFETCH(int, geval);
    QFETCH(QString, geluid);
    // Forty equal files: the bar moves in steps of 2.5 percent.
    for (int n = 0; n < 40; ++n)
        schrijf(m_d + QStringLiteral("/Veel/b%1.dat").arg(n, 2, 10, QLatin1Char('0')), 1024);
    vink(QStringLiteral("D:\\Veel"));
    if (geval == 3) {
        vink(QStringLiteral("D:\\los.txt"));
        QFile::remove(m_d + QStringLiteral("/los.txt"));
    } else if (geval == 10) {
        // Two drives; the store folder of drive D cannot be made, drive F is stored.
        schrijf(m_omgeving->koppelStation(QLatin1Char('F')) + QStringLiteral("/f.dat"), 1024);
        maakVenster();
        vink(QStringLiteral("D:\\Veel"));
        vink(QStringLiteral("F:\\f.dat"));
        schrijf(m_e + QStringLiteral("/Doel/BackUpData/D"));
    } else if (geval == 20) {
        QDir().mkpath(m_e + QStringLiteral("/Doel/BackUpData.KVQBckDat"));
    }
    TMain& v = *m_venster;
    v.BackUpStart->click();
    QVERIFY(v.RunBezig());
    QVERIFY(!v.TerugKnop->isEnabled() && v.OptiePanel->isHidden() && !v.BBezigPanel->isHidden());
    QCOMPARE(v.BCompressie->text(), QStringLiteral("n.v.t."));
    wachtOpEinde();

    QCOMPARE(v.RunData().FoutNiveau, geval);
    QCOMPARE(m_geluiden, QStringList{geluid});
    QCOMPARE(v.BezigKop->text(), QStringLiteral("Back-up is gemaakt"));
    QCOMPARE(v.LEind->text(), QStringLiteral("Voltooid op"));
    QCOMPARE(v.BVoortgang->text(), QStringLiteral("Klaar!"));
    QVERIFY(v.TerugKnop->isEnabled() && !v.MenuKnop->isHidden() && !v.BBezigPanel->isHidden());
    QVERIFY(v.BLog->font().fixedPitch() || QFontInfo(v.BLog->font()).fixedPitch());
    if (geval == 20) {
        QVERIFY(v.BLog->toPlainText().contains(QStringLiteral("WAARSCHUWING")));
        return;
    }
    const QString totaal = geval == 10 ? QStringLiteral("41,00 Kb") : QStringLiteral("40,00 Kb");
    QCOMPARE(v.BTotGrt->text(), totaal);
    QCOMPARE(v.BBackGrt->text(), v.BAlGedaan->text());
    if (geval == 10) {
        QVERIFY(v.BLog->toPlainText().startsWith(QStringLiteral("- Van station D:")));
        return;
    }
    QCOMPARE(v.BVoortgangBalk->text(), QStringLiteral("100%"));

    // Up to 5 percent no estimate; from the first step above it one in the panel's format.
    const auto& standen = static_cast<OpnameVenster&>(v).standen;
    QVERIFY(standen.size() >= 40);
    for (const auto& s : standen) {
        if (s.balk <= 5)
            QCOMPARE(s.eind, QStringLiteral("< Onbekend >"));
        else
            QVERIFY2(QRegularExpression(QStringLiteral("^[a-z]+dag \\d+ [a-z]+ \\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                         .match(s.eind)
                         .hasMatch(),
                     qPrintable(s.eind));
    }
    QCOMPARE(standen.first().gedaan, QStringLiteral("1,00 Kb"));
    QCOMPARE(standen.at(2).balkTekst, QStringLiteral("8%"));
    if (geval == 3) {
        QCOMPARE(v.BFNietGedaan->text(), QStringLiteral("/ 1 bestand(en)"));
        QVERIFY(v.BLog->toPlainText().startsWith(QStringLiteral("- Van bestand D:\\los.txt")));
    }
}

// Exactly 1 MiB is shown in Kb; one byte more switches the run to Mb; above 1 GiB the done bytes
// are 0,00 Gb at first (a sparse file, so nothing is written).
void TstBackUpStart::eenheidsGrens_data()
{
    QTest::addColumn<qint64>("grootte");
    QTest::addColumn<QString>("totaal");
    QTest::addColumn<QString>("eerste");
    QTest::newRow("1 MiB") << qint64(1048576) << QStringLiteral("1.024,00 Kb") << QStringLiteral("0,00 Kb");
    QTest::newRow("1 MiB + 1") << qint64(1048577) << QStringLiteral("1,00 Mb") << QStringLiteral("0,00 Mb");
}

void TstBackUpStart::eenheidsGrens()
{
    QFETCH(qint64, grootte);
    QFETCH(QString, totaal);
    QFETCH(QString, eerste);
    schrijf(m_d + QStringLiteral("/Groot/a.dat"), grootte);
    vink(QStringLiteral("D:\\Groot"));
    m_venster->BackUpStart->click();
    wachtOpEinde();
    QCOMPARE(m_venster->BTotGrt->text(), totaal);
    QCOMPARE(m_venster->BNietGedaan->text(), eerste);
    QCOMPARE(m_venster->BAlGedaan->text(), totaal);
}

// An unattended run mails its report when the settings ask for it and ends the program when it
// went well or the mail went out; otherwise the window stays open on the report.
void TstBackUpStart::onbeheerdeMail_data()
{
    QTest::addColumn<int>("niveau");
    QTest::addColumn<bool>("alleenBijFout");
    QTest::addColumn<bool>("mailLukt");
    QTest::addColumn<bool>("gemaild");
    QTest::addColumn<bool>("blijftOpen");
    QTest::newRow("0, alleen bij fout") << 0 << true << true << false << false;
    QTest::newRow("0, altijd") << 0 << false << true << true << false;
    QTest::newRow("3, mail lukt") << 3 << true << true << true << false;
    QTest::newRow("3, mail mislukt") << 3 << true << false << false << true;
    QTest::newRow("geweigerd, mail lukt") << -1 << false << true << true << false;
}

void TstBackUpStart::onbeheerdeMail()
{
    QFETCH(int, niveau);
    QFETCH(bool, alleenBijFout);
    QFETCH(bool, mailLukt);
    QFETCH(bool, gemaild);
    QFETCH(bool, blijftOpen);
    SmtpServer server;
    QVERIFY(server.start());
    TInstellingen ini;
    ini.SchrijfBool(kSectieBackUp, QStringLiteral("EMailZend"), true);
    ini.SchrijfBool(kSectieBackUp, QStringLiteral("EMailFout"), alleenBijFout);
    ini.SchrijfTekst(kSectieBackUp, QStringLiteral("SMTPAdrs"), QStringLiteral("backup@kantoor.nl"));
    ini.SchrijfTekst(kSectieBackUp, QStringLiteral("SMTPHost"), QStringLiteral("127.0.0.1"));
    ini.SchrijfGetal(kSectieBackUp, QStringLiteral("SMTPPrt"), server.poort());
    ini.SchrijfGetal(kSectieBackUp, QStringLiteral("EMailOntvangers"), 1);
    ini.SchrijfTekst(kSectieBackUp, QStringLiteral("EMailAdres0"),
                     mailLukt ? QStringLiteral("beheer@kantoor.nl") : QStringLiteral("geweigerd@kantoor.nl"));

    TMain& v = *m_venster;
    v.BackUpSet->setText(QStringLiteral("Nacht"));
    vink(QStringLiteral("D:\\Map\\een.txt"));
    if (niveau == 3) {
        vink(QStringLiteral("D:\\los.txt"));
        QFile::remove(m_d + QStringLiteral("/los.txt"));
    }
    if (niveau < 0)
        v.BackUpPlaats->setText(QStringLiteral("E:\\Nergens"));
    v.show();
    AutomatischeRun = true;
    v.BackUpStart->click();
    if (niveau >= 0)
        wachtOpEinde();
    QCOMPARE(v.RunData().FoutNiveau, qMax(niveau, 0));
    QVERIFY(m_geluiden.isEmpty());
    QCOMPARE(v.isVisible(), blijftOpen);
    QCOMPARE(AutomatischeRun, !blijftOpen && niveau >= 0);
    if (blijftOpen)
        QVERIFY(!v.BBezigPanel->isHidden() && !v.MenuKnop->isHidden());

    const QStringList verbindingen = server.verbindingen();
    const QList<QJsonObject> berichten = server.berichten();
    QCOMPARE(berichten.size(), gemaild ? 1 : 0);
    if (!gemaild) {
        QCOMPARE(verbindingen.contains(QStringLiteral("VERBINDING")), !mailLukt);
        return;
    }
    QString tekst;
    for (const QJsonValue deel : berichten.first().value(QStringLiteral("delen")).toArray())
        if (deel.toObject().value(QStringLiteral("type")).toString() == QStringLiteral("text/plain"))
            tekst = deel.toObject().value(QStringLiteral("inhoud")).toString();
    QStringList regels = tekst.split(QLatin1Char('\n'));
    while (!regels.isEmpty() && regels.last().trimmed().isEmpty())
        regels.removeLast();
    for (QString& r : regels)
        if (r.endsWith(QLatin1Char('\r')))
            r.chop(1);
    QStringList verwacht{QStringLiteral("Back-up set              : Nacht"),
                         QStringLiteral("Back-up gestart op       : ") + v.BStart->text(),
                         QStringLiteral("Back-up voltooid op      : ") + v.BEind->text(), QString()};
    if (niveau < 0) {
        verwacht << QStringLiteral("Totale grootte origineel : < Onbekend >")
                 << QStringLiteral("Gedaan                   : < Onbekend >")
                 << QStringLiteral("Niet gedaan              : < Onbekend > ")
                 << QStringLiteral("Grootte back-up          : < Onbekend >")
                 << QStringLiteral("Compressie               : < Onbekend >") << QString()
                 << QStringLiteral("FOUT") << QStringLiteral("====") << QString()
                 << BackUpStart::kPlaatsBestaatNiet << QString()
                 << QStringLiteral("Er is geen back-up gemaakt.");
    } else {
        verwacht << QStringLiteral("Totale grootte origineel : ") + v.BTotGrt->text()
                 << QStringLiteral("Gedaan                   : ") + v.BAlGedaan->text()
                 << QStringLiteral("Niet gedaan              : ") + v.BNietGedaan->text() + QLatin1Char(' ') +
                        v.BFNietGedaan->text()
                 << QStringLiteral("Grootte back-up          : ") + v.BBackGrt->text()
                 << QStringLiteral("Compressie               : n.v.t.") << QString();
        if (niveau == 0) {
            verwacht << QStringLiteral("De back-up is met succes uitgevoerd.");
        } else {
            verwacht << QStringLiteral(
                            "De back-up is uitgevoerd, er zijn echter een paar kleine problemen opgetreden.")
                     << QString() << QStringLiteral("OVERZICHT VAN DE OPGETREDEN PROBLEMEN")
                     << QStringLiteral("=====================================") << QString()
                     << QStringLiteral("- Van bestand D:\\los.txt")
                     << QStringLiteral(
                            "  kon geen back-up worden gemaakt; het bestand is niet meer aanwezig.");
        }
    }
    QCOMPARE(regels, verwacht);
}

QTEST_MAIN(TstBackUpStart)
#include "tst_backupstart.moc"
