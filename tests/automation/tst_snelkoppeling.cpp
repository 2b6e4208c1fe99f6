/*
 * Fills in the shortcut dialog as a user would, presses its button and compares the recorded
 * messages and the folders on disk with what is expected. Before each test, init makes a fresh
 * home folder, a desktop and a program folder, and points HOME, DataPad and PrgPad at them. A test
 * then writes its back-up sets before it constructs the dialog, because the list of sets is
 * already filled when the constructor returns. The strictest test also launches the entry it made
 * and reads back how the program was started.
 */
#include "TestOmgeving.h"

#include "automation/TOndSnelkoppeling.h"
#include "common/KVQVars.h"
#include "platform/Stations.h"
#include "ui/TRadioGroep.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QtTest>

namespace {

const QString kAangemaakt = QStringLiteral("I:De snelkoppeling is aangemaakt.");

// The refusals for the shortcut's name and for its group differ only in the words passed as
// waarin.
QString OngeldigTeken(const QString& waarin)
{
    return QStringLiteral("I:In de naam voor ") + waarin +
           QStringLiteral(" komt een ongeldig teken voor (<, >, |, \", \\, /, :, * of ?).");
}

// Hidden names, folders and dangling links are listed too, so a temporary file left beside an
// entry makes the comparison fail. A folder that does not exist gives an empty list.
QStringList Inhoud(const QString& map)
{
    return QDir(map).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

// Shortcuts as desktop entries in a home folder of the test's own. The program they start is a
// stand-in that writes down how it was started; the entries are read by GLib's launcher and
// checked by desktop-file-validate, not by the code that wrote them.
class TstSnelkoppeling : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void openen();
    void startMetDeSet_data();
    void startMetDeSet();
    void startMenuEnNogEens();
    void weigeringen_data();
    void weigeringen();
    void legeGroep();
    void opslaanMislukt();

private:
    void schrijfSets(const QStringList& namen);
    void vul(TOndSnelkoppeling& d, const QString& naam, int plaats, const QString& groep, const QString& set);

    std::unique_ptr<TestOmgeving> m_omgeving;
    std::unique_ptr<BerichtRecorder> m_berichten;
    QString m_thuis;
    QString m_bureaublad;
    QString m_programmaMap;
    QByteArray m_oudThuis;
};

void TstSnelkoppeling::init()
{
    m_omgeving = std::make_unique<TestOmgeving>();
    m_berichten = std::make_unique<BerichtRecorder>();
    // DataPad and PrgPad are globals in the program's own notation with backslashes; schrijfSets
    // turns DataPad back into a native path.
    DataPad = Platform::NaarIntern(m_omgeving->appData()) + QStringLiteral("\\KVQ Halvik BV\\KVQ Back-up");
    m_thuis = m_omgeving->pad() + QStringLiteral("/thuis");
    // Kept before HOME is overwritten on the next line, so that cleanup can put it back.
    m_oudThuis = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(m_thuis));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_thuis + QStringLiteral("/.config")));
    // Without this variable the data folder falls back to .local/share under HOME, which is where
    // the start menu tests look.
    qunsetenv("XDG_DATA_HOME");
    // The desktop of another language than the default: only xdg-user-dir knows it.
    m_bureaublad = m_thuis + QStringLiteral("/Bureaublad");
    // This makes the home folder above it as well.
    QVERIFY(QDir().mkpath(m_bureaublad));
    QFile dirs(m_thuis + QStringLiteral("/.config/user-dirs.dirs"));
    QVERIFY(QDir().mkpath(m_thuis + QStringLiteral("/.config")));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    // "$HOME" is written literally and expanded by whoever reads the file, so HOME must already
    // point at the test's folder.
    dirs.write("XDG_DESKTOP_DIR=\"$HOME/Bureaublad\"\n");
    dirs.close();

    // The program folder holds characters that need quoting too.
    m_programmaMap = m_omgeving->pad() + QStringLiteral("/pro gram $x");
    QVERIFY(QDir().mkpath(m_programmaMap));
    QFile programma(m_programmaMap + QStringLiteral("/KVQBackUp"));
    QVERIFY(programma.open(QIODevice::WriteOnly));
    // The script writes its working folder, the number of arguments and each argument closed by a
    // NUL, so that spaces or quotes in an argument cannot blur where it ends. It writes to a .tmp
    // file and renames that at the end: once the output file exists, it is complete.
    programma.write("#!/bin/sh\n"
                    "{ pwd; printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } "
                    "> \"$KVQ_UITVOER.tmp\" && mv \"$KVQ_UITVOER.tmp\" \"$KVQ_UITVOER\"\n");
    programma.close();
    QVERIFY(programma.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    PrgPad = Platform::NaarIntern(m_programmaMap);
}

void TstSnelkoppeling::cleanup()
{
    // Taken down in the reverse order of init.
    m_berichten.reset();
    m_omgeving.reset();
    qputenv("HOME", m_oudThuis);
    qunsetenv("XDG_CONFIG_HOME");
}

// A failing QVERIFY in here leaves only this helper; the test is marked as failed but its next
// lines still run.
void TstSnelkoppeling::schrijfSets(const QStringList& namen)
{
    const QString map = Platform::NaarNatief(DataPad + QStringLiteral("\\BackUpSets"));
    QVERIFY(QDir().mkpath(map));
    for (const QString& naam : namen) {
        // The files stay empty: in these tests only their names matter, as the choices in the
        // dialog.
        QFile f(map + QLatin1Char('/') + naam + QStringLiteral(".KVQBckSet"));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
}

// Sets the fields in one go: plaats 0 is the desktop and 1 the start menu, and an empty set leaves
// the list on its prompt.
void TstSnelkoppeling::vul(TOndSnelkoppeling& d, const QString& naam, int plaats, const QString& groep,
                           const QString& set)
{
    d.Naam->setText(naam);
    d.Plaats->Item(plaats)->click();
    d.StartGroep->setText(groep);
    d.BackUpSet->setCurrentIndex(set.isEmpty() ? 0 : d.BackUpSet->findText(set));
    // findText gives -1 for a name that is not in the list, and 0 is the prompt, so a real set has
    // an index above 0.
    QVERIFY(set.isEmpty() || d.BackUpSet->currentIndex() > 0);
}

void TstSnelkoppeling::openen()
{
    schrijfSets({QStringLiteral("Kantoor")});
    TOndSnelkoppeling d(nullptr);
    QCOMPARE(d.windowTitle(), QStringLiteral("Snelkoppeling automatische back-up maken"));
    QVERIFY(d.Naam->text().isEmpty());
    QCOMPARE(d.Plaats->ItemIndex(), 0);
    QCOMPARE(d.StartGroep->text(), QStringLiteral("KVQ Halvik BV"));
    QVERIFY(!d.StartGroep->isEnabled());
    d.Plaats->Item(1)->click();
    QVERIFY(d.StartGroep->isEnabled());
    d.Plaats->Item(0)->click();
    QVERIFY(!d.StartGroep->isEnabled());
    // The prompt and the one set written above.
    QCOMPARE(d.BackUpSet->count(), 2);
    QCOMPARE(d.BackUpSet->itemText(0), QStringLiteral("< Kies een back-up set >"));
}

void TstSnelkoppeling::startMetDeSet_data()
{
    QTest::addColumn<QString>("naam");
    QTest::addColumn<QString>("set");
    QTest::newRow("gewoon") << QStringLiteral("Back-up kantoor") << QStringLiteral("Kantoor");
    QTest::newRow("spatie") << QStringLiteral("Mijn werk") << QStringLiteral("Mijn werk");
    // Name and set differ here because the dialog refuses a double quote in a shortcut's name,
    // while a set may have one.
    QTest::newRow("aanhalingstekens") << QStringLiteral("Jan's werk") << QStringLiteral("Jan's \"werk\"");
    // "%%u" checks that percent signs reach the program unchanged: a launcher gives "%" a meaning
    // of its own in the command of an entry.
    QTest::newRow("dollar, backtick, backslash, procent")
        << QStringLiteral(" 100% $HOME `id`") << QStringLiteral("$HOME `id` a\\b 100% %%u");
}

// The entry starts the program with exactly "/" + set name, in the program folder.
void TstSnelkoppeling::startMetDeSet()
{
    QFETCH(QString, naam);
    QFETCH(QString, set);
    schrijfSets({set});
    TOndSnelkoppeling d(nullptr);
    vul(d, naam, 0, QString(), set);
    d.MaakKnopClick();
    QCOMPARE(m_berichten->berichten, QStringList{kAangemaakt});
    const QString bestand = m_bureaublad + QLatin1Char('/') + naam + QStringLiteral(".desktop");
    QCOMPARE(Inhoud(m_bureaublad), QStringList{naam + QStringLiteral(".desktop")});
    QVERIFY(QFileInfo(bestand).permissions() & QFile::ExeOwner);

    QProcess controle;
    controle.start(QStringLiteral("desktop-file-validate"), {bestand});
    QVERIFY(controle.waitForFinished(30000));
    // The output has to be empty besides the exit code being 0, so a mere warning fails the test
    // too.
    QCOMPARE(controle.readAll(), QByteArray());
    QCOMPARE(controle.exitCode(), 0);

    const QString uitvoer = m_omgeving->pad() + QStringLiteral("/gestart");
    QProcess start;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The started program inherits this variable through gio and learns from it where to write.
    env.insert(QStringLiteral("KVQ_UITVOER"), uitvoer);
    start.setProcessEnvironment(env);
    start.start(QStringLiteral("gio"), {QStringLiteral("launch"), bestand});
    QVERIFY(start.waitForFinished(30000));
    QCOMPARE(start.exitCode(), 0);
    // gio can be done before the program it launched is, so the test waits for the output file
    // itself.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(uitvoer), 20000);
    QFile f(uitvoer);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray gestart = f.readAll();
    // For the set Kantoor the output is the folder, a newline, "1", a newline, "/Kantoor" and a
    // NUL; regel1 and regel2 are the positions of the two newlines.
    const qsizetype regel1 = gestart.indexOf('\n');
    const qsizetype regel2 = gestart.indexOf('\n', regel1 + 1);
    QCOMPARE(QString::fromUtf8(gestart.left(regel1)), m_programmaMap);
    QCOMPARE(gestart.mid(regel1 + 1, regel2 - regel1 - 1), QByteArray("1"));
    // The comparison includes the closing NUL, so extra text after the set name would be noticed.
    QCOMPARE(QString::fromUtf8(gestart.mid(regel2 + 1)), QLatin1Char('/') + set + QChar(0));
}

void TstSnelkoppeling::startMenuEnNogEens()
{
    schrijfSets({QStringLiteral("Kantoor"), QStringLiteral("Thuis")});
    const QString groep = m_thuis + QStringLiteral("/.local/share/applications/KVQ Halvik BV");
    TOndSnelkoppeling d(nullptr);
    vul(d, QStringLiteral("Back-up kantoor"), 1, QStringLiteral("KVQ Halvik BV"), QStringLiteral("Kantoor"));
    d.MaakKnopClick();
    vul(d, QStringLiteral("Back-up kantoor"), 1, QStringLiteral("KVQ Halvik BV"), QStringLiteral("Thuis"));
    d.MaakKnopClick();
    QCOMPARE(m_berichten->berichten, (QStringList{kAangemaakt, kAangemaakt}));
    // One file, the second one: replaced, with nothing left beside it.
    QCOMPARE(Inhoud(groep), QStringList{QStringLiteral("Back-up kantoor.desktop")});
    QFile f(groep + QStringLiteral("/Back-up kantoor.desktop"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray inhoud = f.readAll();
    // The newline directly after the closing quote shows that the set is the last thing on its
    // line.
    QVERIFY2(inhoud.contains("\"/Thuis\"\n"), inhoud.constData());
    QVERIFY(Inhoud(m_bureaublad).isEmpty());
}

void TstSnelkoppeling::weigeringen_data()
{
    QTest::addColumn<QString>("naam");
    QTest::addColumn<int>("plaats");
    QTest::addColumn<QString>("groep");
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("bericht");
    const QString set = QStringLiteral("Kantoor");
    // Each row spoils one field and keeps the others valid, so that exactly one message can be
    // expected.
    QTest::newRow("geen naam") << QString() << 0 << QString() << set
                               << QStringLiteral("I:U moet een naam voor de snelkoppeling opgeven.");
    QTest::newRow("dubbele punt in de naam") << QStringLiteral("a:b") << 0 << QString() << set
                                             << OngeldigTeken(QStringLiteral("de snelkoppeling"));
    // The group is tested with place 1, since its field is disabled for the desktop.
    QTest::newRow("streep in de groep") << QStringLiteral("a") << 1 << QStringLiteral("x|y") << set
                                        << OngeldigTeken(QStringLiteral("de groep in het start menu"));
    QTest::newRow("geen set") << QStringLiteral("a") << 0 << QString() << QString()
                              << QStringLiteral("I:U moet een back-up set kiezen.");
}

void TstSnelkoppeling::weigeringen()
{
    QFETCH(QString, naam);
    QFETCH(int, plaats);
    QFETCH(QString, groep);
    QFETCH(QString, set);
    QFETCH(QString, bericht);
    schrijfSets({QStringLiteral("Kantoor")});
    TOndSnelkoppeling d(nullptr);
    vul(d, naam, plaats, groep, set);
    d.MaakKnopClick();
    QCOMPARE(m_berichten->berichten, QStringList{bericht});
    QVERIFY(Inhoud(m_bureaublad).isEmpty());
    // init does not make this folder, so its absence shows that the refusal came before anything
    // was created.
    QVERIFY(!QFile::exists(m_thuis + QStringLiteral("/.local/share/applications")));
}

// "Start menu" without a group: the component's warning, and the shortcut on the desktop.
void TstSnelkoppeling::legeGroep()
{
    schrijfSets({QStringLiteral("Kantoor")});
    TOndSnelkoppeling d(nullptr);
    vul(d, QStringLiteral("Kantoor"), 1, QString(), QStringLiteral("Kantoor"));
    d.MaakKnopClick();
    // The warning does not end the attempt: the message of success follows it.
    QCOMPARE(m_berichten->berichten,
             (QStringList{QStringLiteral("W:You must specify a folder for the shortcut !"), kAangemaakt}));
    QCOMPARE(Inhoud(m_bureaublad), QStringList{QStringLiteral("Kantoor.desktop")});
}

void TstSnelkoppeling::opslaanMislukt()
{
    schrijfSets({QStringLiteral("Kantoor")});
    // user-dirs.dirs still names the desktop, so the dialog finds the path but cannot save in it.
    QVERIFY(QDir(m_bureaublad).removeRecursively());
    TOndSnelkoppeling d(nullptr);
    vul(d, QStringLiteral("Kantoor"), 0, QString(), QStringLiteral("Kantoor"));
    d.MaakKnopClick();
    QCOMPARE(m_berichten->berichten,
             QStringList{QStringLiteral("F:De snelkoppeling kan niet worden opgeslagen in ") + m_bureaublad +
                         QStringLiteral(": het bestand of de map bestaat niet.")});
}

// The dialog is a widget, so the tests need the application object that QTEST_MAIN makes.
QTEST_MAIN(TstSnelkoppeling)
#include "tst_snelkoppeling.moc"
