/*
 * Checks the mail settings and the sending of a log mail against a local SMTP server that each
 * sending test starts for itself. A test takes a filled TMailGegevens from gegevens(), changes the
 * fields it is about and stores it with Schrijf(). VerzendLogMail gets no settings, just the
 * report lines, so the store has to come before the send. Afterwards the tests read what the
 * server recorded: verbindingen() for the events on its connections and berichten() for the
 * messages it took in. The port and header tests need neither a server nor stored settings.
 */
#include "SmtpServer.h"
#include "TestOmgeving.h"

#include "common/AlgemeneFuncties.h"
#include "common/TInstellingen.h"
#include "common/Versleuteling.h"
#include "mail/LogMailBericht.h"
#include "mail/TMailGegevens.h"
#include "mail/VerzendLogMail.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTcpServer>
#include <QtTest>

using Ontvangers = QList<TMailGegevens::Ontvanger>;

// Qt Test runs the private slots: one ending in _data fills a table, and its namesake then runs
// once for each row. gegevens() is an ordinary private function, so it is not taken for a test.
class TstMail : public QObject
{
    Q_OBJECT

private slots:
    void instellingen();
    void poort_data();
    void poort();
    void verzendtBericht();
    void kopRegeleinden();
    void verzending_data();
    void verzending();
    void tls_data();
    void tls();
    void zonderStarttls_data();
    void zonderStarttls();

private:
    static TMailGegevens gegevens(int poort, const Ontvangers& ontvangers);
};

// Builds the settings in memory; nothing is stored until the caller runs Schrijf(). alleenBijFout
// and aanmelden are left at their initial values, so a test that wants a log-in must set aanmelden
// itself.
TMailGegevens TstMail::gegevens(int poort, const Ontvangers& ontvangers)
{
    TMailGegevens g;
    g.zend = true;
    g.naam = QStringLiteral("KVQ Back-up");
    g.adres = QStringLiteral("backup@kantoor.nl");
    g.host = QStringLiteral("127.0.0.1");
    g.poort = poort;
    g.login = QStringLiteral("kvq");
    g.wachtwoord = QStringLiteral("Geheim 123");
    g.ontvangers = ontvangers;
    return g;
}

// Goes through the settings in three steps: the defaults with nothing stored, two writes where the
// second has fewer recipients, and a read that must give back what the second write held.
void TstMail::instellingen()
{
    TestOmgeving omgeving;
    // Must run before the first Schrijf(), since it expects port 25 and empty fields where no key
    // exists yet.
    const TMailGegevens leeg = TMailGegevens::Lees();
    QCOMPARE(leeg.poort, 25);
    QVERIFY(!leeg.zend && !leeg.alleenBijFout && !leeg.aanmelden);
    QVERIFY(leeg.ontvangers.isEmpty() && leeg.login.isEmpty() && leeg.wachtwoord.isEmpty());

    TMailGegevens g = gegevens(2525, {});
    // Five recipients are stored first and then two, so the second Schrijf() has to remove the
    // keys with index 2, 3 and 4. Left behind, they would be stale names and addresses in the
    // settings.
    for (int i = 0; i < 5; ++i)
        g.ontvangers << TMailGegevens::Ontvanger{QStringLiteral("Naam %1").arg(i),
                                                 QStringLiteral("a%1@b.nl").arg(i)};
    QVERIFY(g.Schrijf());
    g.ontvangers = {{QStringLiteral("Zoë"), QStringLiteral("z@b.nl")},
                    {QStringLiteral("Anna"), QStringLiteral("a@b.nl")}};
    g.alleenBijFout = true;
    QVERIFY(g.Schrijf());

    const TInstellingen ini;
    // The default of -1 keeps a missing count apart from a stored one: the test passes on a real 2
    // alone.
    QCOMPARE(ini.LeesGetal(kSectieBackUp, QStringLiteral("EMailOntvangers"), -1), 2);
    for (int i = 2; i < 5; ++i) {
        QVERIFY(!ini.SleutelBestaat(kSectieBackUp, QStringLiteral("EMailNaam%1").arg(i)));
        QVERIFY(!ini.SleutelBestaat(kSectieBackUp, QStringLiteral("EMailAdres%1").arg(i)));
    }
    // Index 0 holds the first recipient of the list, although the second one's name sorts before
    // it.
    QCOMPARE(ini.LeesTekst(kSectieBackUp, QStringLiteral("EMailAdres0"), {}), QStringLiteral("z@b.nl"));
    // The file holds the log-in scrambled, never in clear.
    const QString pass = ini.LeesTekst(kSectieBackUp, QStringLiteral("SMTPPass"), {});
    QVERIFY(pass != g.wachtwoord);
    // Decoding has to give the password back exactly; being different from the clear text is not
    // enough, because the log-in must still work.
    QCOMPARE(DecodeerTekst(pass), g.wachtwoord);

    const TMailGegevens terug = TMailGegevens::Lees();
    QCOMPARE(terug.ontvangers, g.ontvangers);
    QCOMPARE(terug.poort, 2525);
    QCOMPARE(terug.login, g.login);
    QCOMPARE(terug.wachtwoord, g.wachtwoord);
    QVERIFY(terug.zend && terug.alleenBijFout && !terug.aanmelden);

    // Takes away just the port key while the other settings stay. The port must fall from 2525
    // back to 25, so the default applies per key and not just to an empty file.
    TInstellingen().VerwijderSleutel(kSectieBackUp, QStringLiteral("SMTPPrt"));
    QCOMPARE(TMailGegevens::Lees().poort, 25);
}

// Port texts with the number expected from each; 0 marks a text that must be refused, which works
// because 0 is itself no valid port here.
void TstMail::poort_data()
{
    QTest::addColumn<QString>("tekst");
    QTest::addColumn<int>("poort"); // 0: refused
    QTest::newRow("leeg is standaard") << QString() << 25;
    QTest::newRow("25") << QStringLiteral("25") << 25;
    // A leading zero is accepted and read as decimal: "0587" gives 587, with no octal meaning.
    QTest::newRow("voorloopnul") << QStringLiteral("0587") << 587;
    // 65535 is the largest value of 16 bits; together with 65536 below it pins the upper bound
    // from both sides.
    QTest::newRow("hoogste") << QStringLiteral("65535") << 65535;
    QTest::newRow("nul") << QStringLiteral("0") << 0;
    QTest::newRow("te groot") << QStringLiteral("65536") << 0;
    // Does not fit in a 32-bit int, whose maximum is 2147483647, so an overflowing conversion must
    // end in a refusal and not in some wrapped number.
    QTest::newRow("veel te groot") << QStringLiteral("99999999999") << 0;
    // QString::toInt accepts a plus sign and surrounding white space, so this row and the next
    // fail if the text is merely handed to it.
    QTest::newRow("teken") << QStringLiteral("+25") << 0;
    QTest::newRow("spatie") << QStringLiteral(" 25") << 0;
    QTest::newRow("geplakte tekst") << QStringLiteral("25a") << 0;
    // QChar::isDigit is true for these digits as well, so the check has to be on 0 to 9
    // themselves.
    QTest::newRow("arabisch cijfer") << QStringLiteral("\u0662\u0665") << 0;
}

void TstMail::poort()
{
    QFETCH(QString, tekst);
    QFETCH(int, poort);
    // -1 is no port, so it shows whether the call wrote to uit: a refused text must leave the
    // caller's value as it was.
    int uit = -1;
    QCOMPARE(TMailGegevens::PoortUitTekst(tekst, &uit), poort != 0);
    if (poort != 0)
        QCOMPARE(uit, poort);
    else
        QCOMPARE(uit, -1);
}

// Sends one message with difficult names and report lines and compares what the server parsed from
// it: the envelope, the headers, the raw text and both body parts.
void TstMail::verzendtBericht()
{
    TestOmgeving omgeving;
    SmtpServer server;
    QVERIFY(server.start({QStringLiteral("--login"), QStringLiteral("kvq")}));

    // Stored in this order on purpose: the mail must keep index order, not sort.
    const Ontvangers ontvangers = {
        {QStringLiteral("Zeger \"Z\" Zuidema"), QStringLiteral("zeger@voorbeeld.nl")},
        {QStringLiteral("Ånne van der Ĳssel — afdeling beheer en onderhoud Noord"),
         QStringLiteral("anne@voorbeeld.nl")},
        {QString(), QStringLiteral("bob@voorbeeld.nl")},
    };
    TMailGegevens g = gegevens(server.poort(), ontvangers);
    // Has a character outside ASCII, so the sender's name must be encoded in the header and come
    // back whole after decoding.
    g.naam = QStringLiteral("Kantoor Ĳsselmonde");
    g.aanmelden = false; // log-in stored but not required: none may be sent
    QVERIFY(g.Schrijf());

    // Each line is a known trap in mail: an empty line, HTML characters, leading and trailing
    // spaces, a tab, a lone dot (which ends the data in SMTP) and a line starting with "From "
    // (which some mail stores alter). The long line is 372 bytes in UTF-8, 12 plus 30 times 12, so
    // it has to be folded without damage to its multi-byte characters.
    const QStringList regels = {
        QStringLiteral("KVQ Back-up"),
        QString(),
        QStringLiteral("Back-up set              : Maandag"),
        QStringLiteral("- D:\\Data\\<b>geheim</b> & \"rapport\".txt"),
        QStringLiteral("  Het bestand kon niet worden gelezen"),
        QStringLiteral("Lange regel ") + QStringLiteral("é€😀 = ").repeated(30),
        QStringLiteral("."),
        QStringLiteral("From the start"),
        QStringLiteral("a = b  "),
        QStringLiteral("\tkolom"),
    };
    QString reden;
    QVERIFY2(VerzendLogMail(regels, &reden), qPrintable(reden));
    const QStringList verbinding = server.verbindingen();
    QVERIFY(verbinding.contains(QStringLiteral("GESLOTEN")));
    // Joins the events first, so that AUTH is found wherever it stands in an event.
    QVERIFY2(!verbinding.join(QLatin1Char('\n')).contains(QStringLiteral("AUTH")),
             qPrintable(verbinding.join(u',')));

    const QList<QJsonObject> berichten = server.berichten();
    QCOMPARE(berichten.size(), 1);
    const QJsonObject b = berichten.first();
    // isNull() holds for a JSON null but not for a missing key, which gives Undefined. The server
    // must therefore have reported explicitly that there was no log-in.
    QVERIFY(b.value(QStringLiteral("login")).isNull());
    QCOMPARE(b.value(QStringLiteral("defecten")).toArray().size(), 0);
    // These are the recipients of the SMTP envelope, which decide the delivery; the list below
    // comes from the header that the reader sees. Both must have the same three in the same order.
    QCOMPARE(b.value(QStringLiteral("rcpt_tos")).toVariant().toStringList(),
             (QStringList{QStringLiteral("zeger@voorbeeld.nl"), QStringLiteral("anne@voorbeeld.nl"),
                          QStringLiteral("bob@voorbeeld.nl")}));
    const QJsonArray aan = b.value(QStringLiteral("aan")).toArray();
    QCOMPARE(aan.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // The third recipient has no name. A null QString equals an empty one, so this comparison
        // holds for it too.
        QCOMPARE(aan[i][QStringLiteral("naam")].toString(), ontvangers[i].naam);
        QCOMPARE(aan[i][QStringLiteral("adres")].toString(), ontvangers[i].adres);
    }
    QCOMPARE(b.value(QStringLiteral("mail_from")).toString(), g.adres);
    QCOMPARE(b.value(QStringLiteral("van_adres")).toString(), g.adres);
    QCOMPARE(b.value(QStringLiteral("van_naam")).toString(), g.naam);
    QCOMPARE(b.value(QStringLiteral("onderwerp")).toString(), QStringLiteral("Verslag KVQ Back-Up"));
    QCOMPARE(b.value(QStringLiteral("mailer")).toString(), QStringLiteral("KVQ Brenlo Rapportages"));
    QVERIFY(b.value(QStringLiteral("datum_ok")).toBool());
    // The part after the @ must be the domain of the sender's address, and white space or a second
    // @ is not allowed.
    QVERIFY(QRegularExpression(QStringLiteral("^<[^<>@\\s]+@kantoor\\.nl>$"))
                .match(b.value(QStringLiteral("message_id")).toString())
                .hasMatch());

    // On the wire: plain ASCII, no line beyond 78 characters.
    QVERIFY(b.value(QStringLiteral("ascii")).toBool());
    // Split at CRLF only: a bare line feed would stay inside a piece and count towards its length.
    const QString ruw = b.value(QStringLiteral("ruw")).toString();
    for (const QString& regel : ruw.split(QStringLiteral("\r\n")))
        QVERIFY2(regel.size() <= 78, qPrintable(regel));

    QCOMPARE(b.value(QStringLiteral("type")).toString(), QStringLiteral("multipart/alternative"));
    const QJsonArray delen = b.value(QStringLiteral("delen")).toArray();
    QCOMPARE(delen.size(), 2);
    // The order matters: in multipart/alternative the last part is the preferred one, so plain
    // text comes first and HTML after it.
    QCOMPARE(delen[0][QStringLiteral("type")].toString(), QStringLiteral("text/plain"));
    QCOMPARE(delen[1][QStringLiteral("type")].toString(), QStringLiteral("text/html"));
    QString plat = delen[0][QStringLiteral("inhoud")].toString();
    plat.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Each report line ends in a line break, the last one included, hence the extra newline after
    // the join. Spaces at either end of a line must have survived.
    QCOMPARE(plat, regels.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    const QString html = delen[1][QStringLiteral("inhoud")].toString();
    QVERIFY(html.contains(QStringLiteral("Courier New")));
    // The tag in the report line has to arrive as escaped text and not as markup.
    QVERIFY(!html.contains(QStringLiteral("<b>geheim")));
    // The same lines again, now from the HTML part: the empty line, the indents and the trailing
    // spaces must be present there too.
    QCOMPARE(b.value(QStringLiteral("alineas")).toVariant().toStringList(), regels);
}

// Names reach the headers without their line ends, so they cannot add a header of their own.
void TstMail::kopRegeleinden()
{
    // Tries the three kinds of line end, CRLF, LF and CR, in recipient and sender names. One
    // recipient's name is ASCII and the other's is not, since the latter has to be encoded in the
    // header.
    TMailGegevens g = gegevens(25, {{QStringLiteral("Anna\r\nBcc: a@elders.nl"), QStringLiteral("anna@b.nl")},
                                    {QStringLiteral("Ånna\nBcc: b@elders.nl"), QStringLiteral("anna@b.nl")}});
    g.naam = QStringLiteral("Kantoor\rBcc: c@elders.nl");
    const QByteArray bericht = LogMailBericht(g, {QStringLiteral("regel")});
    // Cuts at the first empty line, so the body plays no part; the 2 keeps the CRLF that ends the
    // last header.
    const QByteArray koppen = bericht.left(bericht.indexOf("\r\n\r\n") + 2);
    // The letters "Bcc:" may stay inside a name; what must not happen is that they start a header
    // line.
    QVERIFY2(!koppen.contains("\nBcc:") && !koppen.contains("\rBcc:"), koppen.constData());
    QVERIFY(koppen.contains("From: \"KantoorBcc: c@elders.nl\" <backup@kantoor.nl>\r\n"));
    // Just the line end is dropped and the rest of the name is kept. The comma shows that the
    // second recipient follows in the same header.
    QVERIFY(koppen.contains("To: \"AnnaBcc: a@elders.nl\" <anna@b.nl>,"));
}

// Each row changes something in the settings or the port and says whether the send succeeds. The
// server is started the same way for each row, so differences in outcome come from these columns.
void TstMail::verzending_data()
{
    QTest::addColumn<bool>("aanmelden");
    QTest::addColumn<QString>("wachtwoord");
    QTest::addColumn<QString>("afzender");
    QTest::addColumn<QStringList>("adressen");
    QTest::addColumn<bool>("poortDicht");
    QTest::addColumn<bool>("verzonden");
    QTest::addColumn<QString>("aanmelding"); // the server's AUTH event, empty: none

    const QString goed = QStringLiteral("Geheim 123");
    const QString afzender = QStringLiteral("backup@kantoor.nl");
    const QStringList een = {QStringLiteral("een@voorbeeld.nl")};
    QTest::newRow("aanmelden") << true << goed << afzender << een << false << true
                               << QStringLiteral("AUTH LOGIN kvq ok");
    QTest::newRow("verkeerd wachtwoord") << true << QStringLiteral("Fout 123") << afzender << een << false
                                         << false << QStringLiteral("AUTH LOGIN kvq fout");
    // One recipient is accepted and one refused. The send counts as failed and the server must
    // hold no message, so the accepted one does not get the report either.
    QTest::newRow("een ontvanger geweigerd")
        << false << goed << afzender << QStringList{een.first(), QStringLiteral("geweigerd@voorbeeld.nl")}
        << false << false << QString();
    // There is no log-in and the recipient is one that other rows deliver to, so the sender's
    // address is what brings the refusal.
    QTest::newRow("bericht geweigerd")
        << false << goed << QStringLiteral("weiger@kantoor.nl") << een << false << false << QString();
    QTest::newRow("geen ontvangers") << false << goed << afzender << QStringList{} << false << false
                                     << QString();
    // Placed unchanged in a RCPT command, this address would end it and begin a second one for
    // another recipient. It has to be refused before a connection is made.
    QTest::newRow("regeleinde in adres")
        << false << goed << afzender
        << QStringList{QStringLiteral("een@voorbeeld.nl>\r\nRCPT TO:<ander@elders.nl")} << false << false
        << QString();
    QTest::newRow("poort dicht") << false << goed << afzender << een << true << false << QString();
}

void TstMail::verzending()
{
    QFETCH(bool, aanmelden);
    QFETCH(QString, wachtwoord);
    QFETCH(QString, afzender);
    QFETCH(QStringList, adressen);
    QFETCH(bool, poortDicht);
    QFETCH(bool, verzonden);
    QFETCH(QString, aanmelding);

    TestOmgeving omgeving;
    SmtpServer server;
    QVERIFY(server.start({QStringLiteral("--login"), QStringLiteral("kvq"), QStringLiteral("--wachtwoord"),
                          QStringLiteral("Geheim 123")}));
    int poort = server.poort();
    if (poortDicht) {
        // Listening gives a port number that was free, and the destructor at the end of the block
        // closes it again. The send then goes to a port where nothing listens, while the test
        // server keeps running on its own.
        QTcpServer vrij;
        QVERIFY(vrij.listen(QHostAddress::LocalHost));
        poort = vrij.serverPort();
    }
    Ontvangers ontvangers;
    for (const QString& adres : adressen)
        ontvangers << TMailGegevens::Ontvanger{QStringLiteral("Ontvanger"), adres};
    TMailGegevens g = gegevens(poort, ontvangers);
    g.aanmelden = aanmelden;
    g.wachtwoord = wachtwoord;
    g.adres = afzender;
    QVERIFY(g.Schrijf());

    QString reden;
    QCOMPARE(VerzendLogMail({QStringLiteral("Back-up gelukt")}, &reden), verzonden);
    // A reason must be given for a failure and must be absent after a success.
    QCOMPARE(reden.isEmpty(), verzonden);
    QCOMPARE(server.berichten().size(), verzonden ? 1 : 0);

    // Every connection that was opened is closed again; the refused rows never connect.
    const bool verbonden =
        !poortDicht && !adressen.isEmpty() && !adressen.first().contains(QLatin1Char('\n'));
    if (verbonden) {
        const QStringList verbinding = server.verbindingen();
        QVERIFY(!verbinding.isEmpty());
        QCOMPARE(verbinding.count(QStringLiteral("GESLOTEN")),
                 verbinding.count(QStringLiteral("VERBINDING")));
        // The whole list of AUTH events is compared, so a second attempt after a wrong password
        // would fail the test as well.
        const QStringList auth = verbinding.filter(QRegularExpression(QStringLiteral("^AUTH ")));
        QVERIFY2(auth == (aanmelding.isEmpty() ? QStringList() : QStringList{aanmelding}),
                 qPrintable(verbinding.join(u',')));
    } else {
        // Prove the server is idle: a later good send is the first connection it sees.
        TMailGegevens later = gegevens(server.poort(), {{QString(), QStringLiteral("een@voorbeeld.nl")}});
        QVERIFY(later.Schrijf());
        QVERIFY(VerzendLogMail({QStringLiteral("x")}));
        const QStringList verbinding = server.verbindingen();
        // A recipient that slipped through from the refused address, or any earlier send, would
        // appear in this list next to the expected one.
        QCOMPARE(verbinding.filter(QRegularExpression(QStringLiteral("^RCPT "))),
                 QStringList{QStringLiteral("RCPT een@voorbeeld.nl")});
        QCOMPARE(server.berichten().size(), 1);
    }
}

// Two ways in which TLS fails after the server offered it: its certificate cannot be verified, or
// it turns the STARTTLS command down.
void TstMail::tls_data()
{
    QTest::addColumn<QString>("optie");
    QTest::newRow("certificaat niet te controleren") << QStringLiteral("--tls");
    QTest::newRow("STARTTLS aangeboden maar geweigerd") << QStringLiteral("--weiger-starttls");
}

// A server that offers TLS never gets the log-in or the report in clear.
void TstMail::tls()
{
    QFETCH(QString, optie);
    TestOmgeving omgeving;
    SmtpServer server;
    QVERIFY(server.start({optie, QStringLiteral("--login"), QStringLiteral("kvq"),
                          QStringLiteral("--wachtwoord"), QStringLiteral("Geheim 123")}));
    TMailGegevens g = gegevens(server.poort(), {{QString(), QStringLiteral("een@voorbeeld.nl")}});
    // With a log-in required, a fallback to plain text would leave both AUTH and RCPT events for
    // the checks below to find.
    g.aanmelden = true;
    QVERIFY(g.Schrijf());

    QVERIFY(!VerzendLogMail({QStringLiteral("Back-up gelukt")}));
    const QStringList verbinding = server.verbindingen();
    // Shows that the client did ask for TLS; without this the zero counts below would also pass if
    // the send had stopped earlier.
    QVERIFY2(verbinding.contains(QStringLiteral("STARTTLS")), qPrintable(verbinding.join(u',')));
    // No second, plain attempt follows.
    QCOMPARE(verbinding.filter(QStringLiteral("VERBINDING")).size(), 1);
    QCOMPARE(verbinding.filter(QStringLiteral("AUTH")).size(), 0);
    QCOMPARE(verbinding.filter(QStringLiteral("RCPT")).size(), 0);
    QCOMPARE(server.berichten().size(), 0);
}

// Each row sets one of the two conditions, so the reason found in the message can be traced to
// that condition.
void TstMail::zonderStarttls_data()
{
    QTest::addColumn<bool>("onthouden"); // the server offered STARTTLS to an earlier send
    QTest::addColumn<bool>("verplicht"); // "EMailVersleuteling" says "Verplicht"
    QTest::addColumn<QString>("reden");
    QTest::newRow("eerder versleuteld") << true << false
                                        << QStringLiteral("gaf eerder een versleutelde verbinding (STARTTLS) "
                                                          "en biedt die nu niet aan");
    QTest::newRow("verplicht") << false << true
                               << QStringLiteral("biedt geen versleutelde verbinding (STARTTLS) aan, en de "
                                                 "instelling \"EMailVersleuteling\" stelt die verplicht");
}

// An EHLO reply without STARTTLS, as a party on the path makes it by removing the offer: where
// the server offered it before or the setting demands it, no plain log-in and no report follow.
void TstMail::zonderStarttls()
{
    QFETCH(bool, onthouden);
    QFETCH(bool, verplicht);
    QFETCH(QString, reden);
    TestOmgeving omgeving;
    SmtpServer server;
    QVERIFY(server.start({QStringLiteral("--login"), QStringLiteral("kvq"), QStringLiteral("--wachtwoord"),
                          QStringLiteral("Geheim 123")}));
    TMailGegevens g = gegevens(server.poort(), {{QString(), QStringLiteral("een@voorbeeld.nl")}});
    g.aanmelden = true;
    QVERIFY(g.Schrijf());
    // Recorded with the login, host and port of the send that follows, so that the send recognises
    // this server as one that offered encryption before.
    if (onthouden)
        Versleuteling::Onthoud(Versleuteling::Verbinding::EMail, g.login, g.host, quint16(g.poort));
    if (verplicht)
        Versleuteling::ZetVerplicht(Versleuteling::Verbinding::EMail, true);

    QString fout;
    QVERIFY(!VerzendLogMail({QStringLiteral("Back-up gelukt")}, &fout));
    QVERIFY2(fout.contains(reden), qPrintable(fout));
    const QStringList verbinding = server.verbindingen();
    // One connection is expected, not zero: the client has to see the server's reply to know that
    // the offer is missing, and must stop there.
    QCOMPARE(verbinding.filter(QStringLiteral("VERBINDING")).size(), 1);
    QCOMPARE(verbinding.filter(QStringLiteral("AUTH")).size(), 0);
    QCOMPARE(verbinding.filter(QStringLiteral("RCPT")).size(), 0);
    QCOMPARE(server.berichten().size(), 0);

    // A deliberate change of the setting forgets the server: the report goes in plain text again.
    Versleuteling::ZetVerplicht(Versleuteling::Verbinding::EMail, false);
    // In the first row encryption was not demanded by this test, so success here means that the
    // call above also dropped the memory of the earlier offer.
    QVERIFY2(VerzendLogMail({QStringLiteral("Back-up gelukt")}, &fout), qPrintable(fout));
    // The total is one because the refused send left nothing on the server.
    QCOMPARE(server.berichten().size(), 1);
}

// Makes a main() with a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstMail)
#include "tst_mail.moc"
