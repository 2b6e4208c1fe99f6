/*
 * Drives the e-mail settings dialog through its real widgets, with clicks, typed keys and texts
 * set by object name, and checks what it shows, reports and stores. A test usually writes settings
 * through TMailGegevens, opens the dialog, operates it and then reads the settings back or
 * compares the raw file with a copy taken earlier. Message boxes go through a recorder that stores
 * their texts and hands out queued answers, so no test waits for a user. The dialog must be shown
 * and active before a test relies on focus, visibility or mouse positions.
 */
#include "TestOmgeving.h"

#include "common/AlgemeneFuncties.h"
#include "common/TInstellingen.h"
#include "mail/TEMailGegevens.h"
#include "mail/TMailGegevens.h"
#include "remote/AanmeldTekens.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using Ontvangers = QList<TMailGegevens::Ontvanger>;

namespace {

// These texts are compared letter for letter with what the recorder stored, including the prefix
// before the colon. A changed wording in the dialog therefore has to be changed here too.
const QString kAlles =
    QStringLiteral("I:Alle rubrieken moeten ingevuld worden om e-mails te kunnen versturen.");
const QString kMinstens =
    QStringLiteral("I:U moet minstens 1 ontvanger opgeven om e-mails te kunnen versturen.");
const QString kGeenApestaart =
    QStringLiteral("I:Het e-mail adres bevat geen '@' of bevat twee punten achter elkaar.");
const QString kZowel =
    QStringLiteral("I:Zowel de naam als het e-mail adres van de ontvanger moeten ingevuld worden.");
const QString kVerwijderen = QStringLiteral("B:Wilt u deze ontvanger inderdaad verwijderen?");

// Returns the raw bytes, so a comparison also notices a rewrite that would read back as the same
// values. A file that cannot be opened gives an empty array; the tests that compare two copies
// write settings first, so there is content to compare.
QByteArray instellingenBestand()
{
    QFile f(TInstellingen().pad());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A form that passes all of the dialog's checks as it stands, which the row "compleet" relies on.
// Tests change a single part of it, so a refusal can be traced to that change. The password holds
// a space and a brace to show that such characters survive storage.
TMailGegevens volledig()
{
    TMailGegevens g;
    g.zend = true;
    g.alleenBijFout = true;
    g.naam = QStringLiteral("Jan de Vries");
    g.adres = QStringLiteral("jan@voorbeeld.nl");
    g.host = QStringLiteral("smtp.voorbeeld.nl");
    g.poort = 587;
    g.aanmelden = true;
    g.login = QStringLiteral("jan");
    g.wachtwoord = QStringLiteral("ge heim}");
    g.ontvangers = {{QStringLiteral("Piet"), QStringLiteral("piet@voorbeeld.nl")}};
    return g;
}

// Reads the rows from top to bottom as they are sorted at that moment, name from column 0 and
// address from column 1. The result is a copy: after a sort, removal or change it has to be
// fetched again.
Ontvangers rijen(QTreeWidget* lijst)
{
    Ontvangers uit;
    for (int i = 0; i < lijst->topLevelItemCount(); ++i)
        uit.append({lijst->topLevelItem(i)->text(0), lijst->topLevelItem(i)->text(1)});
    return uit;
}

} // namespace

// Qt Test runs the private slots as tests, except init and cleanup, which it calls around them,
// and those ending in _data, which supply rows to the slot of the same name without that ending.
class TstEMailGegevens : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void openenZonderInstellingen();
    void openenMetInstellingen();
    void okValideert_data();
    void okValideert();
    void uitgeschakeldZonderValidatie();
    void vijfNaarTweeAflopendOpAdres();
    void sorterenOpKolom();
    void toevoegenEnWijzigen();
    void annuleerSchrijftNiets_data();
    void annuleerSchrijftNiets();
    void poortVeld();
    void toonEnF5();

private:
    // Looks through the whole widget tree for a child of this type and object name. A missing one
    // ends the process through qFatal, because QVERIFY returns without a value and so cannot be
    // used in a function that returns a pointer. Callers can use the result without a null check.
    template <typename T> static T* kind(QWidget& d, const char* naam)
    {
        T* w = d.findChild<T*>(QLatin1String(naam));
        if (!w)
            qFatal("geen %s", naam);
        return w;
    }
    static QLineEdit* edit(QWidget& d, const char* naam) { return kind<QLineEdit>(d, naam); }
    static QTreeWidget* lijst(QWidget& d) { return kind<QTreeWidget>(d, "AdresLijst"); }
    static void toon(QWidget& d);
    static void klikKop(QWidget& d, int kolom);
    static void kiesRij(QWidget& d, int rij);

    // Declared before the recorder, so that the recorder is destroyed first, in the same order as
    // cleanup uses.
    std::unique_ptr<TestOmgeving> m_omgeving;
    std::unique_ptr<BerichtRecorder> m_berichten;
};

// Called before each test function and also before each data row, so neither recorded messages nor
// queued answers carry over from one row to the next.
void TstEMailGegevens::init()
{
    m_omgeving = std::make_unique<TestOmgeving>();
    m_berichten = std::make_unique<BerichtRecorder>();
}

// Takes down in the reverse order of init. Qt Test also calls this after a failed test, so the
// next one starts anew.
void TstEMailGegevens::cleanup()
{
    m_berichten.reset();
    m_omgeving.reset();
}

// Waits until the window is really active: focusWidget, isVisible on child widgets and the click
// positions are meaningful only once the dialog is on screen.
void TstEMailGegevens::toon(QWidget& d)
{
    d.show();
    QApplication::setActiveWindow(&d);
    QVERIFY(QTest::qWaitForWindowActive(&d));
}

// Clicks a column header as a user would, so the dialog's own sort handling runs. The point lies
// 20 pixels inside the section, away from the border where a press would start resizing the
// column.
void TstEMailGegevens::klikKop(QWidget& d, int kolom)
{
    QHeaderView* kop = lijst(d)->header();
    QTest::mouseClick(kop->viewport(), Qt::LeftButton, {},
                      QPoint(kop->sectionViewportPosition(kolom) + 20, 8));
}

// Selects by a real click in the middle of the row. The rectangle is in viewport coordinates, so
// the click must go to the viewport and not to the tree itself. The row number counts in the
// present sort order.
void TstEMailGegevens::kiesRij(QWidget& d, int rij)
{
    QTreeWidget* l = lijst(d);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->topLevelItem(rij)).center());
}

void TstEMailGegevens::openenZonderInstellingen()
{
    TEMailGegevens d(nullptr);
    toon(d);
    QCOMPARE(d.windowTitle(), QStringLiteral("Instellingen e-mail na automatische back-up"));
    QVERIFY(!kind<QCheckBox>(d, "EMailZend")->isChecked());
    QVERIFY(!kind<QCheckBox>(d, "EMailFout")->isChecked());
    QVERIFY(!kind<QCheckBox>(d, "SMTPBev")->isChecked());
    QCOMPARE(edit(d, "SMTPPrt")->text(), QStringLiteral("25"));
    QCOMPARE(lijst(d)->topLevelItemCount(), 0);
    QCOMPARE(lijst(d)->headerItem()->text(0), QStringLiteral("Naam ontvanger"));
    QCOMPARE(lijst(d)->headerItem()->text(1), QStringLiteral("E-mail adres ontvanger"));
    QCOMPARE(lijst(d)->columnWidth(0), 176);
    QCOMPARE(lijst(d)->columnWidth(1), 176);
    // The widgets that follow the EMailZend box alone. WijzigKnop is not among them: it stays
    // disabled while no row is selected, even with mailing on.
    const QList<QWidget*> regelbaar{kind<QCheckBox>(d, "EMailFout"),
                                    edit(d, "SMTPNaam"),
                                    edit(d, "SMTPAdrs"),
                                    edit(d, "SMTPHost"),
                                    edit(d, "SMTPPrt"),
                                    kind<QCheckBox>(d, "SMTPBev"),
                                    edit(d, "SMTPLog"),
                                    edit(d, "SMTPPass"),
                                    lijst(d),
                                    kind<QPushButton>(d, "NieuwKnop")};
    for (QWidget* w : regelbaar)
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(!kind<QWidget>(d, "AanmeldPanel")->isVisible());
    QVERIFY(!kind<QPushButton>(d, "WijzigKnop")->isEnabled());
    QVERIFY(!kind<QPushButton>(d, "VerwijderKnop")->isEnabled());

    // Walks through both switches and back: mailing on enables the fields, SMTPBev shows and hides
    // the login panel, and mailing off disables the fields again.
    kind<QCheckBox>(d, "EMailZend")->click();
    for (QWidget* w : regelbaar)
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    kind<QCheckBox>(d, "SMTPBev")->click();
    QVERIFY(kind<QWidget>(d, "AanmeldPanel")->isVisible());
    kind<QCheckBox>(d, "SMTPBev")->click();
    QVERIFY(!kind<QWidget>(d, "AanmeldPanel")->isVisible());
    kind<QCheckBox>(d, "EMailZend")->click();
    QVERIFY(!edit(d, "SMTPHost")->isEnabled());
}

// The recipients are stored as piet, Anna and must appear as Anna, piet: the list opens sorted by
// name, whatever the order in the file. The password must come back readable in the field, though
// displayed masked.
void TstEMailGegevens::openenMetInstellingen()
{
    TMailGegevens g = volledig();
    g.ontvangers = {{QStringLiteral("piet"), QStringLiteral("p@voorbeeld.nl")},
                    {QStringLiteral("Anna"), QStringLiteral("a@voorbeeld.nl")}};
    QVERIFY(g.Schrijf());
    TEMailGegevens d(nullptr);
    toon(d);
    QVERIFY(kind<QCheckBox>(d, "EMailFout")->isChecked());
    QCOMPARE(edit(d, "SMTPPrt")->text(), QStringLiteral("587"));
    QCOMPARE(edit(d, "SMTPLog")->text(), QStringLiteral("jan"));
    QCOMPARE(edit(d, "SMTPPass")->text(), QStringLiteral("ge heim}"));
    QCOMPARE(edit(d, "SMTPPass")->echoMode(), QLineEdit::Password);
    QVERIFY(kind<QWidget>(d, "AanmeldPanel")->isVisible());
    QVERIFY(edit(d, "SMTPHost")->isEnabled());
    QCOMPARE(rijen(lijst(d)), (Ontvangers{g.ontvangers[1], g.ontvangers[0]}));
}

// An empty message means that OK accepts the form; otherwise the row names the expected message
// and the field that gets the focus.
void TstEMailGegevens::okValideert_data()
{
    // Changes to a complete form ("veld=waarde"; "lijst=" empties the list) and what OK answers.
    QTest::addColumn<QStringList>("wijzigingen");
    QTest::addColumn<QString>("bericht"); // empty: accepted
    QTest::addColumn<QString>("focus");
    QTest::newRow("compleet") << QStringList() << QString() << QString();
    QTest::newRow("spaties tellen als ingevuld")
        << QStringList{QStringLiteral("SMTPNaam= "), QStringLiteral("SMTPHost=  ")} << QString() << QString();
    QTest::newRow("naam leeg") << QStringList{QStringLiteral("SMTPNaam=")} << kAlles
                               << QStringLiteral("SMTPNaam");
    // The focus goes to SMTPNaam although the host is the empty field: an empty sender or server
    // field leads to the first field of its group. For the login fields that is SMTPLog, also when
    // the password is the empty one.
    QTest::newRow("host leeg") << QStringList{QStringLiteral("SMTPHost=")} << kAlles
                               << QStringLiteral("SMTPNaam");
    QTest::newRow("poort leeg") << QStringList{QStringLiteral("SMTPPrt=")} << kAlles
                                << QStringLiteral("SMTPNaam");
    QTest::newRow("wachtwoord leeg") << QStringList{QStringLiteral("SMTPPass=")} << kAlles
                                     << QStringLiteral("SMTPLog");
    // volledig() has the login switched on, so the click for "SMTPBev=" switches it off, and the
    // empty login no longer counts as missing.
    QTest::newRow("login leeg zonder aanmelden")
        << QStringList{QStringLiteral("SMTPLog="), QStringLiteral("SMTPBev=")} << QString() << QString();
    QTest::newRow("geen ontvanger") << QStringList{QStringLiteral("lijst=")} << kMinstens
                                    << QStringLiteral("AdresLijst");
    QTest::newRow("afzender ongeldig") << QStringList{QStringLiteral("SMTPAdrs=jan.voorbeeld.nl")}
                                       << kGeenApestaart << QStringLiteral("SMTPAdrs");
    // Three things are wrong at once, and one message is expected. The empty password is reported
    // first, before the empty list and the malformed sender address.
    QTest::newRow("volgorde: rubrieken voor ontvangers")
        << QStringList{QStringLiteral("lijst="), QStringLiteral("SMTPPass="), QStringLiteral("SMTPAdrs=x")}
        << kAlles << QStringLiteral("SMTPLog");
    QTest::newRow("volgorde: ontvangers voor afzender")
        << QStringList{QStringLiteral("lijst="), QStringLiteral("SMTPAdrs=x")} << kMinstens
        << QStringLiteral("AdresLijst");
    // The expected text is built from the shared constant, so a new wording there needs no change
    // here. The focus goes to the very field with the refused character, unlike with empty fields.
    QTest::newRow("wachtwoord met tilde")
        << QStringList{QStringLiteral("SMTPPass=ge~heim")} << QStringLiteral("I:") + kAanmeldTekensMelding
        << QStringLiteral("SMTPPass");
    QTest::newRow("login met accent")
        << QStringList{QStringLiteral("SMTPLog=jós")} << QStringLiteral("I:") + kAanmeldTekensMelding
        << QStringLiteral("SMTPLog");
}

void TstEMailGegevens::okValideert()
{
    QFETCH(QStringList, wijzigingen);
    QFETCH(QString, bericht);
    QFETCH(QString, focus);
    QVERIFY(volledig().Schrijf());
    // Taken before the dialog exists, so anything written while opening it, changing it or
    // refusing OK shows up in the last comparison.
    const QByteArray voor = instellingenBestand();
    TEMailGegevens d(nullptr);
    toon(d);
    for (const QString& w : std::as_const(wijzigingen)) {
        // Splits at the first '=': "SMTPAdrs=x" gives field SMTPAdrs and value x, and "SMTPPass="
        // gives an empty value, which empties the field. Any later '=' would stay part of the
        // value.
        const QString veld = w.section(QLatin1Char('='), 0, 0);
        const QString waarde = w.section(QLatin1Char('='), 1);
        if (veld == QStringLiteral("lijst"))
            lijst(d)->clear();
        else if (veld == QStringLiteral("SMTPBev"))
            kind<QCheckBox>(d, "SMTPBev")->click();
        else
            d.findChild<QLineEdit*>(veld)->setText(waarde);
    }
    kind<QPushButton>(d, "OKKnop")->click();
    if (bericht.isEmpty()) {
        QCOMPARE(m_berichten->berichten, QStringList());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        return;
    }
    // A refusal means exactly one message, a dialog that is still open, the focus on the field to
    // correct and an untouched settings file.
    QCOMPARE(m_berichten->berichten, QStringList{bericht});
    QVERIFY(d.isVisible());
    QCOMPARE(d.focusWidget()->objectName(), focus);
    QCOMPARE(instellingenBestand(), voor);
}

// With mailing off nothing is checked and everything is kept for later; an empty port is 25.
void TstEMailGegevens::uitgeschakeldZonderValidatie()
{
    TEMailGegevens d(nullptr);
    toon(d);
    // Mailing has to be on while the form is filled in, since click() does nothing on a disabled
    // check box or button. It is switched off again just before OK.
    kind<QCheckBox>(d, "EMailZend")->click();
    edit(d, "SMTPNaam")->setText(QStringLiteral("Jan"));
    edit(d, "SMTPAdrs")->setText(QStringLiteral("geen adres"));
    edit(d, "SMTPPrt")->clear();
    kind<QCheckBox>(d, "SMTPBev")->click();
    edit(d, "SMTPLog")->setText(QStringLiteral("jan"));
    edit(d, "EMailNaam")->setText(QStringLiteral("Piet"));
    edit(d, "EMailAdres")->setText(QStringLiteral("piet@voorbeeld.nl"));
    kind<QPushButton>(d, "NieuwKnop")->click();
    kind<QCheckBox>(d, "EMailZend")->click();
    kind<QPushButton>(d, "OKKnop")->click();
    QCOMPARE(m_berichten->berichten, QStringList());
    QCOMPARE(d.result(), int(QDialog::Accepted));

    const TMailGegevens g = TMailGegevens::Lees();
    QVERIFY(!g.zend);
    QCOMPARE(g.naam, QStringLiteral("Jan"));
    QCOMPARE(g.adres, QStringLiteral("geen adres"));
    QCOMPARE(g.host, QString());
    // Reads the stored text itself, so the test sees that 25 was really written for the empty port
    // and not merely filled in while reading.
    QCOMPARE(TInstellingen().LeesTekst(kSectieBackUp, QStringLiteral("SMTPPrt"), QString()),
             QStringLiteral("25"));
    QVERIFY(g.aanmelden);
    QCOMPARE(g.login, QStringLiteral("jan"));
    // The login is stored in the encoded form of CodeerTekst, while Lees, checked just above,
    // returns it as plain text.
    QCOMPARE(TInstellingen().LeesTekst(kSectieBackUp, QStringLiteral("SMTPLog"), QString()),
             CodeerTekst(QStringLiteral("jan")));
    QCOMPARE(g.wachtwoord, QString());
    QCOMPARE(g.ontvangers, (Ontvangers{{QStringLiteral("Piet"), QStringLiteral("piet@voorbeeld.nl")}}));
}

// Shrinks a list of five to two and saves it while it is sorted on the address in descending
// order. The stored order must be the order on screen, and the keys of the removed recipients must
// be gone.
void TstEMailGegevens::vijfNaarTweeAflopendOpAdres()
{
    TMailGegevens g = volledig();
    g.ontvangers = {{QStringLiteral("Anna"), QStringLiteral("zz@voorbeeld.nl")},
                    {QStringLiteral("Bert"), QStringLiteral("bb@voorbeeld.nl")},
                    {QStringLiteral("Carla"), QStringLiteral("mm@voorbeeld.nl")},
                    {QStringLiteral("Dirk"), QStringLiteral("aa@voorbeeld.nl")},
                    {QStringLiteral("Eva"), QStringLiteral("cc@voorbeeld.nl")}};
    QVERIFY(g.Schrijf());
    TEMailGegevens d(nullptr);
    toon(d);
    // "Nee" keeps the row; three times "Ja" removes Bert, Carla and Eva.
    m_berichten->antwoorden = {kAntwoordNee, kAntwoordJa, kAntwoordJa, kAntwoordJa};
    // The list opens as Anna, Bert, Carla, Dirk, Eva. Row 1 is Bert, who is kept at first and
    // removed at the second click; row 1 is then Carla. What is left is Anna, Dirk, Eva, so Eva is
    // at row 2.
    for (int rij : {1, 1, 1, 2}) {
        kiesRij(d, rij);
        kind<QPushButton>(d, "VerwijderKnop")->click();
    }
    QCOMPARE(m_berichten->berichten, QStringList(4, kVerwijderen));
    QCOMPARE(rijen(lijst(d)), (Ontvangers{g.ontvangers[0], g.ontvangers[3]}));
    QCOMPARE(d.focusWidget(), lijst(d));
    QVERIFY(!kind<QPushButton>(d, "WijzigKnop")->isEnabled());
    QCOMPARE(edit(d, "EMailNaam")->text(), QString());

    // The first click sorts the address column ascending, the second turns it round: zz (Anna) now
    // comes before aa (Dirk), which is the order expected in the file.
    klikKop(d, 1);
    klikKop(d, 1);
    QCOMPARE(d.SorteerKolom(), 1);
    QVERIFY(!d.Oplopend());
    kind<QPushButton>(d, "OKKnop")->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));

    const TInstellingen ini;
    QCOMPARE(ini.LeesGetal(kSectieBackUp, QStringLiteral("EMailOntvangers"), -1), 2);
    QCOMPARE(TMailGegevens::Lees().ontvangers, (Ontvangers{g.ontvangers[0], g.ontvangers[3]}));
    // The numbering starts at 0, so two recipients use 0 and 1. The keys 2 to 4 were written for
    // the five earlier ones and must not stay behind.
    for (int i = 2; i < 5; ++i) {
        QVERIFY(!ini.SleutelBestaat(kSectieBackUp, QStringLiteral("EMailNaam%1").arg(i)));
        QVERIFY(!ini.SleutelBestaat(kSectieBackUp, QStringLiteral("EMailAdres%1").arg(i)));
    }
}

// Names and addresses are chosen so that the two columns give different orders, which makes it
// visible which column the list is sorted on.
void TstEMailGegevens::sorterenOpKolom()
{
    TMailGegevens g = volledig();
    g.ontvangers = {{QStringLiteral("bob"), QStringLiteral("3@v.nl")},
                    {QStringLiteral("_z"), QStringLiteral("1@v.nl")},
                    {QStringLiteral("\u00c9mile"), QStringLiteral("2@v.nl")},
                    {QStringLiteral("Anna"), QStringLiteral("4@v.nl")}};
    QVERIFY(g.Schrijf());
    TEMailGegevens d(nullptr);
    toon(d);
    const auto namen = [&] {
        QStringList n;
        for (const auto& o : rijen(lijst(d)))
            n << o.naam;
        return n;
    };
    // Only ASCII letters fold (to capitals, so "_" sorts after them); other letters by code.
    const QStringList oplopend{QStringLiteral("Anna"), QStringLiteral("bob"), QStringLiteral("_z"),
                               QStringLiteral("\u00c9mile")};
    // In capitals the first characters are A (65), B (66), _ (95) and É (201). Folding to small
    // letters would put "_z" in front, since 95 is below the 97 of 'a'.
    QStringList aflopend = oplopend;
    std::reverse(aflopend.begin(), aflopend.end());
    QCOMPARE(namen(), oplopend);
    // Going to another column starts ascending: the addresses 1, 2, 3, 4 belong to _z, Émile, bob
    // and Anna. Clicking the column that is already sorted on reverses it.
    klikKop(d, 1);
    QCOMPARE(namen(), (QStringList{QStringLiteral("_z"), QStringLiteral("\u00c9mile"), QStringLiteral("bob"),
                                   QStringLiteral("Anna")}));
    klikKop(d, 0);
    QCOMPARE(namen(), oplopend);
    klikKop(d, 0);
    QCOMPARE(namen(), aflopend);
    QCOMPARE(d.SorteerKolom(), 0);
}

void TstEMailGegevens::toevoegenEnWijzigen()
{
    TMailGegevens g = volledig();
    g.ontvangers = {{QStringLiteral("Bert"), QStringLiteral("b@voorbeeld.nl")}};
    QVERIFY(g.Schrijf());
    TEMailGegevens d(nullptr);
    toon(d);
    auto* nieuw = kind<QPushButton>(d, "NieuwKnop");

    // A refused addition leaves the input in place, so the second attempt still has the name Anna
    // and lacks just the address. The missing half is reported with the focus on the name, a
    // malformed address with the focus on the address.
    edit(d, "EMailNaam")->setText(QStringLiteral("Anna"));
    edit(d, "EMailAdres")->setText(QStringLiteral("anna.voorbeeld.nl"));
    nieuw->click();
    QCOMPARE(d.focusWidget(), edit(d, "EMailAdres"));
    edit(d, "EMailAdres")->clear();
    nieuw->click();
    QCOMPARE(d.focusWidget(), edit(d, "EMailNaam"));
    QCOMPARE(m_berichten->berichten, (QStringList{kGeenApestaart, kZowel}));
    QCOMPARE(lijst(d)->topLevelItemCount(), 1);

    // A duplicate is allowed; the new row sorts in and nothing is selected afterwards.
    edit(d, "EMailAdres")->setText(QStringLiteral("anna@voorbeeld.nl"));
    nieuw->click();
    QCOMPARE(edit(d, "EMailNaam")->text(), QString());
    edit(d, "EMailNaam")->setText(QStringLiteral("Anna"));
    edit(d, "EMailAdres")->setText(QStringLiteral("anna@voorbeeld.nl"));
    nieuw->click();
    QCOMPARE(rijen(lijst(d)), (Ontvangers{{QStringLiteral("Anna"), QStringLiteral("anna@voorbeeld.nl")},
                                          {QStringLiteral("Anna"), QStringLiteral("anna@voorbeeld.nl")},
                                          g.ontvangers[0]}));
    QCOMPARE(d.focusWidget(), lijst(d));

    // The two Annas occupy rows 0 and 1, so Bert is at row 2. Selecting him copies his data to the
    // input fields, where the change is made.
    kiesRij(d, 2);
    QCOMPARE(edit(d, "EMailNaam")->text(), QStringLiteral("Bert"));
    QCOMPARE(edit(d, "EMailAdres")->text(), QStringLiteral("b@voorbeeld.nl"));
    QVERIFY(kind<QPushButton>(d, "WijzigKnop")->isEnabled());
    edit(d, "EMailNaam")->setText(QStringLiteral("Aart"));
    kind<QPushButton>(d, "WijzigKnop")->click();
    // Aart sorts before Anna, so the changed row moves from 2 to 0. The count stays at 3 because
    // the row is changed and not added.
    QCOMPARE(rijen(lijst(d)).first(),
             (TMailGegevens::Ontvanger{QStringLiteral("Aart"), QStringLiteral("b@voorbeeld.nl")}));
    QCOMPARE(lijst(d)->topLevelItemCount(), 3);
    // The changed row stays selected where it sorted to.
    QCOMPARE(edit(d, "EMailNaam")->text(), QStringLiteral("Aart"));
    QCOMPARE(lijst(d)->selectedItems().value(0), lijst(d)->topLevelItem(0));
    QCOMPARE(m_berichten->berichten.size(), 2);
}

void TstEMailGegevens::annuleerSchrijftNiets_data()
{
    QTest::addColumn<bool>("metF6");
    QTest::newRow("Annuleer") << false;
    QTest::newRow("F6") << true;
}

// Changes a field and removes a recipient, then leaves by the button or by F6. Neither change may
// reach the file, because the dialog writes nothing before it is accepted.
void TstEMailGegevens::annuleerSchrijftNiets()
{
    QFETCH(bool, metF6);
    QVERIFY(volledig().Schrijf());
    const QByteArray voor = instellingenBestand();
    TEMailGegevens d(nullptr);
    toon(d);
    edit(d, "SMTPHost")->setText(QStringLiteral("ander.voorbeeld.nl"));
    kiesRij(d, 0);
    // No answer is queued here; the removal is still expected to go through, so the recorder must
    // accept the question by default.
    kind<QPushButton>(d, "VerwijderKnop")->click();
    QCOMPARE(lijst(d)->topLevelItemCount(), 0);
    if (metF6) {
        // Removing a recipient moves the focus to the list, so it is set back to a text field to
        // show that F6 also works while typing.
        edit(d, "SMTPHost")->setFocus();
        QTest::keyClick(edit(d, "SMTPHost"), Qt::Key_F6);
    } else {
        kind<QPushButton>(d, "AnnuleerKnop")->click();
    }
    // Rejected is 0, which is also the result of a dialog that has not been closed yet. The
    // visibility check after it shows that the dialog really closed.
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QVERIFY(!d.isVisible());
    QCOMPARE(instellingenBestand(), voor);
}

void TstEMailGegevens::poortVeld()
{
    TMailGegevens g = volledig();
    g.poort = 70000; // a hand-edited file
    QVERIFY(g.Schrijf());
    const QByteArray voor = instellingenBestand();
    TEMailGegevens d(nullptr);
    toon(d);
    QLineEdit* poort = edit(d, "SMTPPrt");
    // Setting the text from code passes by the validator, so the value from the file is shown
    // unchanged and it is left to OK to refuse it.
    QCOMPARE(poort->text(), QStringLiteral("70000"));
    kind<QPushButton>(d, "OKKnop")->click();
    QCOMPARE(m_berichten->berichten,
             QStringList{QStringLiteral("I:De poort moet een getal van 1 tot en met 65535 zijn.")});
    QCOMPARE(d.focusWidget(), poort);
    QCOMPARE(instellingenBestand(), voor);

    poort->clear();
    // The leading 0 is refused, as are the minus sign, the letter and the space, which leaves 256.
    // Of the three zeros typed next two fit; a third would make 256000.
    QTest::keyClicks(poort, QStringLiteral("0-2x5 6"));
    QCOMPARE(poort->text(), QStringLiteral("256"));
    QTest::keyClicks(poort, QStringLiteral("000"));
    QCOMPARE(poort->text(), QStringLiteral("25600"));
    poort->clear();
    // The last 6 would make 65536, one above the highest port, so that key is refused and 6553
    // remains.
    QTest::keyClicks(poort, QStringLiteral("65536"));
    QCOMPARE(poort->text(), QStringLiteral("6553"));
    // Pasted text passes the validator too.
    poort->selectAll();
    poort->insert(QStringLiteral("12a"));
    QCOMPARE(poort->text(), QStringLiteral("6553"));

    // With mailing off the field cannot be edited: an unusable port is stored as the standard one.
    poort->setText(QStringLiteral("70000"));
    kind<QCheckBox>(d, "EMailZend")->click();
    kind<QPushButton>(d, "OKKnop")->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(TMailGegevens::Lees().poort, 25);
}

// Tests the static way in, which runs the dialog modally and returns after it has closed, and F5
// as the key for OK.
void TstEMailGegevens::toonEnF5()
{
    QVERIFY(volledig().Schrijf());
    // Toon blocks until the dialog closes, so the steps are queued beforehand and run from the
    // dialog's own event loop, where it is the active modal widget.
    QTimer::singleShot(0, qApp, [] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(d);
        QApplication::setActiveWindow(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        // A failure below must not leave the dialog waiting.
        auto sluit = qScopeGuard([d] {
            if (d->isVisible())
                d->reject();
        });
        auto* host = d->findChild<QLineEdit*>(QStringLiteral("SMTPHost"));
        host->setText(QStringLiteral("mail.voorbeeld.nl"));
        host->setFocus();
        QTest::keyClick(host, Qt::Key_F5);
    });
    TEMailGegevens::Toon(nullptr);
    QCOMPARE(m_berichten->berichten, QStringList());
    TMailGegevens verwacht = volledig();
    verwacht.host = QStringLiteral("mail.voorbeeld.nl");
    // One field was changed in the dialog; the port, password and recipients must come through the
    // save as they were.
    const TMailGegevens g = TMailGegevens::Lees();
    QCOMPARE(g.host, verwacht.host);
    QCOMPARE(g.poort, 587);
    QCOMPARE(g.wachtwoord, verwacht.wachtwoord);
    QCOMPARE(g.ontvangers, verwacht.ontvangers);
}

// Provides a main with a QApplication, which the widgets need.
QTEST_MAIN(TstEMailGegevens)
#include "tst_emailgegevens.moc"
