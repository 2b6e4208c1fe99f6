/*
 * Plans and removes back-up tasks through the dialog and compares the resulting crontab byte for
 * byte. The whole run shares one temporary system user: initTestCase creates it and points
 * TTaakLijst::Programma() at its crontab, which takes root, and without root the tests are
 * skipped. Before each test, init fills that crontab with kAnderen, the lines that must survive. A
 * test writes its sets, constructs the dialog, picks a set with kies and presses the buttons. The
 * last test goes further and runs the planned command in a shell with a bare environment.
 */
#include "TestOmgeving.h"
#include "TestSet.h"

#include "automation/TTaakLijst.h"
#include "automation/TTaakPlanner.h"
#include "automation/TaakPlanning.h"
#include "common/KVQVars.h"
#include "platform/Stations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTimeEdit>
#include <QtTest>

#include <unistd.h>

namespace {

// The messages speak of the Windows task list, while the list the tests check is the crontab. The
// letter in front is the kind of message.
const QString kToegevoegd = QStringLiteral("I:De back-up taak is aan de Windows taaklijst toegevoegd.");
const QString kGewijzigd =
    QStringLiteral("I:De wijzigingen aan de back-up taak zijn doorgevoerd in de Windows taaklijst.");
const QString kVerwijderd = QStringLiteral("I:De back-up taak is uit de Windows taaklijst verwijderd.");
// Removing a task that has no line is answered with information, not with a warning.
const QString kNietGepland =
    QStringLiteral("I:Deze back-up taak stond niet gepland in de Windows taaklijst.");
const QString kGeenSet = QStringLiteral("I:U moet een back-up set kiezen.");
const QString kIncorrect = QStringLiteral("W:De back-up taak kan niet aan de Windows taaklijst toegevoegd "
                                          "worden, de Windows aanmeldgegevens zijn incorrect.");

// Lines of other programs, comments, settings, a disabled line of ours, names close to ours and
// a byte that is no UTF-8: planning must leave all of them exactly as they are.
const QByteArray kAnderen =
    QByteArrayLiteral("# Eigen regels van de gebruiker\n"
                      "MAILTO=\"\"\n"
                      "15 3 * * * /usr/bin/ander-programma --optie 'x y' >/dev/null 2>&1\n"
                      "#30 22 * * 1 /oud/KVQBackUp /Kantoor # KVQBackUp_Kantoor\n"
                      "0 4 * * 0 echo caf\xe9 # KVQBackUp_Kantoor_oud\n"
                      "5 5 * * * echo een # KVQBackUp_a_bc\n"
                      "\n");

// Runs one command to its end and returns only its standard output; messages on standard error are
// dropped. The status is the exit code, or -1 when the program ended abnormally.
QByteArray Draai(const QStringList& opdracht, const QByteArray& invoer = QByteArray(), int* status = nullptr)
{
    QProcess p;
    p.start(opdracht.first(), opdracht.mid(1));
    p.write(invoer);
    // The end of the input: "crontab -" reads until then and would otherwise keep waiting.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    if (status)
        *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

// What cron gives the shell from the command part of a line: "\%" becomes "%", and an unescaped
// "%" would end the command there (afgekapt).
QString CronOpdracht(const QString& opdracht, bool& afgekapt)
{
    // For "100\% x" the backslash is first copied and sets escape; the "%" then removes it again,
    // which gives "100% x". Before another character the backslash stays. A second backslash uses
    // up the escape, so a "%" after two of them does end the command.
    QString uit;
    bool escape = false;
    afgekapt = false;
    for (const QChar c : opdracht) {
        if (escape) {
            if (c == QLatin1Char('%'))
                uit.chop(1);
            uit += c;
            escape = false;
            continue;
        }
        if (c == QLatin1Char('%')) {
            // What was collected so far is still returned; the caller has to look at afgekapt.
            afgekapt = true;
            break;
        }
        escape = c == QLatin1Char('\\');
        uit += c;
    }
    return uit;
}

} // namespace

// Planning through the real crontab program, for a user of the test's own: the crontab of whoever
// runs the tests is never read or written.
class TstTaakPlanner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void openen();
    void plannenEnVerwijderen();
    void zonderCrontab();
    void weigeringen_data();
    void weigeringen();
    void geplandeOpdrachtWerkt_data();
    void geplandeOpdrachtWerkt();

private:
    // A user without a crontab and one with an empty crontab both give an empty result here,
    // because the notice about a missing one goes to standard error. The command names the user
    // itself, so it keeps working when a test changes TTaakLijst::Programma().
    QByteArray crontab()
    {
        return Draai({QStringLiteral("crontab"), QStringLiteral("-u"), m_gebruiker, QStringLiteral("-l")});
    }
    // Replaces the whole crontab with the given bytes.
    void zetCrontab(const QByteArray& inhoud)
    {
        int status = -1;
        Draai({QStringLiteral("crontab"), QStringLiteral("-u"), m_gebruiker, QStringLiteral("-")}, inhoud,
              &status);
        QCOMPARE(status, 0);
    }
    void schrijfSets(const QStringList& namen);
    void kies(TTaakPlanner& d, const QString& set);

    // Empty as long as no user was to be made; cleanupTestCase goes by that.
    QString m_gebruiker;
    std::unique_ptr<TestOmgeving> m_omgeving;
    std::unique_ptr<BerichtRecorder> m_berichten;
};

void TstTaakPlanner::initTestCase()
{
    // Creating a user and handling another user's crontab both need root. A skip here skips all
    // tests of the class.
    if (::geteuid() != 0)
        QSKIP("alleen als root: de test maakt een eigen gebruiker voor zijn crontab");
    // The process id keeps the users of two simultaneous runs apart.
    m_gebruiker = QStringLiteral("kvqtaak%1").arg(QCoreApplication::applicationPid());
    int status = -1;
    // A system account without a home folder, a group of its own or a login shell: it only has to
    // own a crontab.
    Draai({QStringLiteral("useradd"), QStringLiteral("-r"), QStringLiteral("-M"), QStringLiteral("-N"),
           QStringLiteral("-s"), QStringLiteral("/usr/sbin/nologin"), m_gebruiker},
          QByteArray(), &status);
    QCOMPARE(status, 0);
    // From here on the code under test works on this user's crontab. The line comes after the
    // check, so it is not reached when the user could not be made.
    TTaakLijst::Programma() = {QStringLiteral("crontab"), QStringLiteral("-u"), m_gebruiker};
}

void TstTaakPlanner::cleanupTestCase()
{
    if (m_gebruiker.isEmpty())
        return;
    // The crontab goes first, as crontab does not accept the name of a user that no longer exists.
    Draai({QStringLiteral("crontab"), QStringLiteral("-u"), m_gebruiker, QStringLiteral("-r")});
    Draai({QStringLiteral("userdel"), m_gebruiker});
    TTaakLijst::Programma() = {QStringLiteral("crontab")};
}

void TstTaakPlanner::init()
{
    m_omgeving = std::make_unique<TestOmgeving>();
    m_berichten = std::make_unique<BerichtRecorder>();
    DataPad = Platform::NaarIntern(m_omgeving->appData()) + QStringLiteral("\\KVQ Halvik BV\\KVQ Back-up");
    // Planned lines start the program from this folder, so it must be that of the built program
    // for geplandeOpdrachtWerkt to run one.
    PrgPad = Platform::NaarIntern(QFileInfo(QStringLiteral(KVQ_PROGRAMMA)).absolutePath());
    zetCrontab(kAnderen);
}

void TstTaakPlanner::cleanup()
{
    m_berichten.reset();
    m_omgeving.reset();
    // weigeringen points this at a missing program or an unknown user. Restoring it here, and not
    // in the test, also covers a test that stops at a failed check.
    TTaakLijst::Programma() = {QStringLiteral("crontab"), QStringLiteral("-u"), m_gebruiker};
}

void TstTaakPlanner::schrijfSets(const QStringList& namen)
{
    const QString map = Platform::NaarNatief(DataPad + QStringLiteral("\\BackUpSets"));
    QVERIFY(QDir().mkpath(map));
    for (const QString& naam : namen) {
        // Opening for writing creates an empty file, which is enough to get the name into the
        // list.
        QFile f(map + QLatin1Char('/') + naam + QStringLiteral(".KVQBckSet"));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
}

void TstTaakPlanner::kies(TTaakPlanner& d, const QString& set)
{
    const int index = d.BackUpSet->findText(set);
    // Index 0 is the prompt and -1 means not found; neither is a set.
    QVERIFY2(index > 0, qPrintable(set));
    d.BackUpSet->setCurrentIndex(index);
}

void TstTaakPlanner::openen()
{
    {
        // Constructed before any set exists, so the prompt is the only entry, and both buttons
        // refuse with the same message.
        TTaakPlanner leeg(nullptr);
        QCOMPARE(leeg.BackUpSet->count(), 1);
        QCOMPARE(leeg.BackUpSet->currentText(), QStringLiteral("< Kies een back-up set >"));
        leeg.MaakKnopClick();
        leeg.VerwijderKnopClick();
        QCOMPARE(m_berichten->berichten, (QStringList{kGeenSet, kGeenSet}));
    }
    schrijfSets({QStringLiteral("kantoor"), QStringLiteral("Archief"), QStringLiteral("Mijn werk")});
    TTaakPlanner d(nullptr);
    QCOMPARE(d.windowTitle(), QStringLiteral("Back-up taak plannen"));
    QStringList lijst;
    for (int i = 0; i < d.BackUpSet->count(); ++i)
        lijst << d.BackUpSet->itemText(i);
    // Sorted without regard to case: by character code "kantoor" would come after "Mijn werk".
    QCOMPARE(lijst, (QStringList{QStringLiteral("< Kies een back-up set >"), QStringLiteral("Archief"),
                                 QStringLiteral("kantoor"), QStringLiteral("Mijn werk")}));
    QCOMPARE(d.BackUpSet->currentIndex(), 0);
    const QList<QCheckBox*> werkdagen{d.Maandag, d.Dinsdag, d.Woensdag, d.Donderdag, d.Vrijdag};
    for (QCheckBox* dag : werkdagen)
        QVERIFY(dag->isChecked());
    QVERIFY(!d.Zaterdag->isChecked());
    QVERIFY(!d.Zondag->isChecked());
    // The name of the account the tests run under, which initTestCase requires to be root.
    QCOMPARE(d.Gebruiker->text(), QStringLiteral("root"));
    QCOMPARE(d.Wachtwoord->echoMode(), QLineEdit::Password);
    // Neither opening the dialog nor the two refused clicks touched the crontab.
    QCOMPARE(crontab(), kAnderen);
}

void TstTaakPlanner::plannenEnVerwijderen()
{
    schrijfSets({QStringLiteral("Kantoor"), QStringLiteral("Mijn werk"), QStringLiteral("a b"),
                 QStringLiteral("a_b")});
    const QString map = QFileInfo(QStringLiteral(KVQ_PROGRAMMA)).absolutePath();
    // Both paths are filled in by a single arg call, so a "%1" or "%2" inside a path is not
    // replaced again. The line carries the settings folder along, because cron does not pass on
    // the environment of the dialog.
    const QString voorvoegsel = QStringLiteral("cd '%1' && KVQ_COMMON_APPDATA='%2' '%1/kvq-backup' 'backup' ")
                                    .arg(map, m_omgeving->appData());
    TTaakPlanner d(nullptr);
    kies(d, QStringLiteral("Kantoor"));
    // Monday to Friday are checked at the start; without these three, Monday and Wednesday remain,
    // which is "1,3" in the line.
    for (QCheckBox* dag : {d.Dinsdag, d.Donderdag, d.Vrijdag})
        dag->setChecked(false);
    d.StartTijd->setTime(QTime(22, 30));
    d.Wachtwoord->setText(QStringLiteral("GeheimWachtwoord"));
    d.MaakKnopClick();
    const QByteArray kantoor =
        (QStringLiteral("30 22 * * 1,3 ") + voorvoegsel + QStringLiteral("'Kantoor' # KVQBackUp_Kantoor\n"))
            .toUtf8();
    QCOMPARE(crontab(), kAnderen + kantoor);

    // Planning the same again replaces the line instead of adding a second one, and is reported as
    // a change.
    d.MaakKnopClick();
    QCOMPARE(crontab(), kAnderen + kantoor);

    kies(d, QStringLiteral("Mijn werk"));
    // The days and the time stay as they were when another set is picked, so Sunday joins Monday
    // and Wednesday: "0,1,3", with Sunday as 0 in front. The time 07:05 becomes "5 7", without
    // leading zeros.
    d.Zondag->setChecked(true);
    d.StartTijd->setTime(QTime(7, 5));
    d.MaakKnopClick();
    const QByteArray mijnWerk = (QStringLiteral("5 7 * * 0,1,3 ") + voorvoegsel +
                                 QStringLiteral("'Mijn werk' # KVQBackUp_Mijn_werk\n"))
                                    .toUtf8();
    QCOMPARE(crontab(), kAnderen + kantoor + mijnWerk);

    // "a b" and "a_b" share a task: planning one replaces the other's line.
    kies(d, QStringLiteral("a b"));
    d.MaakKnopClick();
    kies(d, QStringLiteral("a_b"));
    d.MaakKnopClick();
    const QByteArray ab =
        (QStringLiteral("5 7 * * 0,1,3 ") + voorvoegsel + QStringLiteral("'a_b' # KVQBackUp_a_b\n")).toUtf8();
    QCOMPARE(crontab(), kAnderen + kantoor + mijnWerk + ab);
    // The only line left under this task name was planned for "a_b", yet removing "a b" takes it
    // away. The removal of "a_b" after it finds nothing, hence the one kNietGepland in the
    // messages below.
    kies(d, QStringLiteral("a b"));
    d.VerwijderKnopClick();
    kies(d, QStringLiteral("a_b"));
    d.VerwijderKnopClick();
    QCOMPARE(crontab(), kAnderen + kantoor + mijnWerk);

    kies(d, QStringLiteral("Kantoor"));
    d.VerwijderKnopClick();
    kies(d, QStringLiteral("Mijn werk"));
    d.VerwijderKnopClick();
    QCOMPARE(crontab(), kAnderen);
    QCOMPARE(m_berichten->berichten,
             (QStringList{kToegevoegd, kGewijzigd, kToegevoegd, kToegevoegd, kGewijzigd, kVerwijderd,
                          kNietGepland, kVerwijderd, kVerwijderd}));
    // The password is neither stored nor passed on.
    QFile ini(TInstellingen().pad());
    // The settings file may not exist, which is fine as well; if it can be read, the password must
    // not be in it.
    QVERIFY(!ini.open(QIODevice::ReadOnly) || !ini.readAll().contains("GeheimWachtwoord"));
}

// A user without a crontab gets one with the task, and an empty one when it is removed again.
void TstTaakPlanner::zonderCrontab()
{
    schrijfSets({QStringLiteral("Kantoor")});
    // Takes away the crontab that init has just written.
    Draai({QStringLiteral("crontab"), QStringLiteral("-u"), m_gebruiker, QStringLiteral("-r")});
    TTaakPlanner d(nullptr);
    kies(d, QStringLiteral("Kantoor"));
    // Without a crontab this has to report that nothing was planned, not an error in reading.
    d.VerwijderKnopClick();
    d.MaakKnopClick();
    const QList<QByteArray> regels = crontab().split('\n');
    // One line of text plus the empty piece that split gives after its closing newline.
    QCOMPARE(regels.size(), 2);
    QVERIFY(regels.first().endsWith(" 'Kantoor' # KVQBackUp_Kantoor"));
    d.VerwijderKnopClick();
    QCOMPARE(crontab(), QByteArray());
    QCOMPARE(m_berichten->berichten, (QStringList{kNietGepland, kToegevoegd, kVerwijderd}));
}

void TstTaakPlanner::weigeringen_data()
{
    // The column fout is a keyword for what weigeringen spoils, and planBlijft tells whether the
    // task planned before it is still there afterwards.
    QTest::addColumn<QString>("fout");
    QTest::addColumn<QString>("bericht");
    QTest::addColumn<bool>("planBlijft");
    QTest::newRow("geen set") << QStringLiteral("set") << kGeenSet << true;
    QTest::newRow("geen dag") << QStringLiteral("dagen")
                              << QStringLiteral("I:U moet minstens 1 dag van de week kiezen.") << true;
    QTest::newRow("geen gebruiker") << QStringLiteral("gebruiker")
                                    << QStringLiteral(
                                           "I:U moet de naam waarmee u zich aanmeldt bij Windows opgeven.")
                                    << true;
    // As with a refused account, the task of that name is gone: it was deleted before the new one.
    QTest::newRow("andere gebruiker") << QStringLiteral("andere") << kIncorrect << false;
    QTest::newRow("crontab ontbreekt")
        << QStringLiteral("ontbreekt")
        << QStringLiteral(
               "W:De taaklijst kan niet worden gelezen of gewijzigd: het programma crontab ontbreekt. "
               "Installeer het pakket cron om back-ups te kunnen plannen.")
        << true;
    // Only the beginning of the message is given, and the test compares no more than that for
    // every row.
    QTest::newRow("crontab weigert") << QStringLiteral("weigert")
                                     << QStringLiteral("W:De taaklijst (crontab) kan niet worden gelezen: ")
                                     << true;
}

void TstTaakPlanner::weigeringen()
{
    QFETCH(QString, fout);
    QFETCH(QString, bericht);
    QFETCH(bool, planBlijft);
    schrijfSets({QStringLiteral("Kantoor")});
    TTaakPlanner d(nullptr);
    kies(d, QStringLiteral("Kantoor"));
    // A valid task comes first, so that the refused attempt has something it could damage.
    d.MaakKnopClick();
    const QByteArray gepland = crontab();
    QVERIFY(gepland.contains("# KVQBackUp_Kantoor\n"));
    // Drops the message of that first planning; the count of 1 below is for the refused attempt
    // alone.
    m_berichten->berichten.clear();

    if (fout == QStringLiteral("set"))
        d.BackUpSet->setCurrentIndex(0);
    else if (fout == QStringLiteral("dagen"))
        for (QCheckBox* dag : d.findChildren<QCheckBox*>())
            dag->setChecked(false);
    else if (fout == QStringLiteral("gebruiker"))
        d.Gebruiker->clear();
    else if (fout == QStringLiteral("andere"))
        d.Gebruiker->setText(QStringLiteral("iemand"));
    else if (fout == QStringLiteral("ontbreekt"))
        TTaakLijst::Programma() = {QStringLiteral("/bestaat/niet/crontab")};
    else
        TTaakLijst::Programma() = {QStringLiteral("crontab"), QStringLiteral("-u"),
                                   QStringLiteral("kvq-onbekend")};
    // Another time than in the first planning, so a line that was written in spite of the refusal
    // would differ from gepland.
    d.StartTijd->setTime(QTime(1, 2));
    d.MaakKnopClick();
    QCOMPARE(m_berichten->berichten.size(), 1);
    QVERIFY2(m_berichten->berichten.first().startsWith(bericht), qPrintable(m_berichten->berichten.first()));
    // When the plan does not stay, the lines of others must still be complete.
    QCOMPARE(crontab(), planBlijft ? gepland : kAnderen);
}

void TstTaakPlanner::geplandeOpdrachtWerkt_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("instellingen");
    QTest::newRow("gewoon") << QStringLiteral("Kantoor") << QStringLiteral("appdata");
    // The settings folder has a quote, a percent sign and a dollar as well, because its path is
    // part of the planned line just like the set name.
    QTest::newRow("spatie, aanhalingsteken, dollar, procent")
        << QStringLiteral("Jan's 100% $HOME") << QStringLiteral("in'stel %lingen $x");
}

// The exact command of the written line, as cron runs it: its shell, its environment, the
// program's settings found through what the line carries.
void TstTaakPlanner::geplandeOpdrachtWerkt()
{
    QFETCH(QString, set);
    QFETCH(QString, instellingen);
    const QString appData = m_omgeving->pad() + QLatin1Char('/') + instellingen;
    // The variable and DataPad name the same folder in two notations. Both are set before the
    // dialog exists, and the set is written under it too.
    qputenv("KVQ_COMMON_APPDATA", QFile::encodeName(appData));
    DataPad = Platform::NaarIntern(appData) + QStringLiteral("\\KVQ Halvik BV\\KVQ Back-up");
    const QString d = m_omgeving->koppelStation(QLatin1Char('D'));
    const QString e = m_omgeving->koppelStation(QLatin1Char('E'));
    QVERIFY(QDir().mkpath(d + QStringLiteral("/Map")));
    QVERIFY(QDir().mkpath(e + QStringLiteral("/Doel")));
    QFile bron(d + QStringLiteral("/Map/een.txt"));
    QVERIFY(bron.open(QIODevice::WriteOnly));
    bron.write("inhoud");
    bron.close();
    TSetOpties opties;
    // E: is the station coupled above, so the store ends up in the folder Doel under e.
    opties.plaats = QStringLiteral("E:\\Doel");
    opties.comprimeren = false;
    SchrijfTestSet(appData, set, {QStringLiteral("D:\\Map")}, opties);

    TTaakPlanner dialoog(nullptr);
    kies(dialoog, set);
    dialoog.MaakKnopClick();
    QCOMPARE(m_berichten->berichten, QStringList{kToegevoegd});
    QByteArray regel;
    // The planned line is the one that kAnderen does not have. The empty piece after the last
    // newline becomes a lone newline here, which kAnderen does contain, so it is passed over.
    for (const QByteArray& r : crontab().split('\n')) {
        if (!kAnderen.contains(r + '\n'))
            regel = r;
    }
    const QString tekst = QString::fromUtf8(regel);
    // Midnight from Monday to Friday: the dialog's defaults, as this test changes neither.
    QCOMPARE(tekst.section(QLatin1Char(' '), 0, 4), QStringLiteral("0 0 * * 1,2,3,4,5"));
    bool afgekapt = false;
    // Everything from the sixth field on is the command; section keeps the spaces inside it,
    // including those of the set name.
    const QString opdracht = CronOpdracht(tekst.section(QLatin1Char(' '), 5), afgekapt);
    QVERIFY2(!afgekapt, qPrintable(tekst));

    const QString thuis = m_omgeving->pad() + QStringLiteral("/thuis");
    QVERIFY(QDir().mkpath(thuis));
    QProcess sh;
    // "env -i" starts with nothing but the variables listed here. KVQ_COMMON_APPDATA is not among
    // them, so the program can only get it from the command itself.
    sh.start(QStringLiteral("env"),
             {QStringLiteral("-i"), QStringLiteral("HOME=") + thuis, QStringLiteral("LOGNAME=root"),
              QStringLiteral("PATH=/usr/bin:/bin"), QStringLiteral("SHELL=/bin/sh"),
              QStringLiteral("/bin/sh"), QStringLiteral("-c"), opdracht});
    QVERIFY(sh.waitForFinished(60000));
    const QString uit = QString::fromUtf8(sh.readAllStandardOutput());
    const QByteArray fouten = sh.readAllStandardError();
    QCOMPARE(sh.exitCode(), 0);
    // The set name printed by the program has passed the escaping for cron and the quoting for the
    // shell unchanged.
    QVERIFY2(uit.contains(QStringLiteral("Back-up set              : ") + set), qPrintable(uit));
    QVERIFY2(uit.contains(QStringLiteral("De back-up is met succes uitgevoerd.")), qPrintable(uit));
    // Nothing on standard error that cron would mail without a problem of the run.
    QCOMPARE(fouten, QByteArray());
    // The copy in the store shows that the back-up was really made, apart from what the program
    // reported.
    QVERIFY(QFile::exists(e + QStringLiteral("/Doel/BackUpData/Map/een.txt")));
}

QTEST_MAIN(TstTaakPlanner)
#include "tst_taakplanner.moc"
