/*
 * Turns the argument list into a command with its fields, or into an error with a message for the
 * user. The first argument decides the route: help and version return at once, backup and
 * controleer take exactly one set name, and terugzetten and lijst share a loop that sorts the rest
 * into options, source and paths. Nothing is looked up on disk here; whether the source is a set
 * or a folder is left to the caller. The words compared in Lees and the text of Gebruik have to
 * change together.
 */
#include "Opdrachtregel.h"

namespace {

TOpdrachtregel Fout(const QString& melding)
{
    TOpdrachtregel r;
    r.opdracht = TOpdrachtregel::Opdracht::Fout;
    r.melding = melding;
    return r;
}

// The scheduler's form "/Naam" names the same set.
QString SetNaam(const QString& tekst)
{
    // A lone "/" has no name behind it and stays as it is; "/Dagelijks" becomes "Dagelijks".
    return tekst.startsWith(QLatin1Char('/')) && tekst.size() > 1 ? tekst.mid(1) : tekst;
}

} // namespace

TOpdrachtregel TOpdrachtregel::Lees(const QStringList& argumenten)
{
    // opdracht starts as Fout and becomes Run only at the end of a branch, after its checks have
    // passed.
    TOpdrachtregel r;
    if (argumenten.isEmpty())
        return Fout(QStringLiteral("Geef een opdracht op."));
    const QString opdracht = argumenten.first();
    if (opdracht == QStringLiteral("--help") || opdracht == QStringLiteral("-h") ||
        opdracht == QStringLiteral("help")) {
        r.opdracht = Opdracht::Hulp;
        return r;
    }
    if (opdracht == QStringLiteral("--version") || opdracht == QStringLiteral("versie")) {
        r.opdracht = Opdracht::Versie;
        return r;
    }
    QStringList rest = argumenten.mid(1);
    if (opdracht == QStringLiteral("backup") || opdracht == QStringLiteral("controleer")) {
        // These two commands have no option parsing: a second argument, whatever it is, makes the
        // call an error.
        if (rest.size() != 1 || rest.first().isEmpty())
            return Fout(QStringLiteral("Geef precies één back-up set op."));
        r.soort = opdracht == QStringLiteral("backup") ? TRunOmschrijving::Soort::BackUp
                                                       : TRunOmschrijving::Soort::Controle;
        r.naam = SetNaam(rest.first());
        r.opdracht = Opdracht::Run;
        return r;
    }
    if (opdracht != QStringLiteral("terugzetten") && opdracht != QStringLiteral("lijst"))
        return Fout(QStringLiteral("Onbekende opdracht \"") + opdracht + QStringLiteral("\"."));
    const bool terugzetten = opdracht == QStringLiteral("terugzetten");
    r.soort = terugzetten ? TRunOmschrijving::Soort::Terugzetten : TRunOmschrijving::Soort::Lijst;
    bool alleenPaden = false;
    for (int i = 0; i < rest.size(); ++i) {
        const QString& a = rest.at(i);
        // The first "--" ends the options. What follows is a source or a path even when it starts
        // with "--", and a second "--" is itself taken as such.
        if (!alleenPaden && a == QStringLiteral("--")) {
            alleenPaden = true;
        } else if (!alleenPaden && terugzetten && a == QStringLiteral("--naar")) {
            if (i + 1 >= rest.size() || rest.at(i + 1).isEmpty())
                return Fout(QStringLiteral("Na --naar hoort de map waarnaar wordt teruggezet."));
            // Stepping i past the folder keeps the loop from reading it again as the source or a
            // path. When --naar is given twice, the last one counts.
            r.naar = rest.at(++i);
        } else if (!alleenPaden && terugzetten && a.startsWith(QStringLiteral("--naar="))) {
            // "--naar=" is 7 characters long, so "--naar=/tmp/x" leaves "/tmp/x".
            r.naar = a.mid(7);
            if (r.naar.isEmpty())
                return Fout(QStringLiteral("Na --naar hoort de map waarnaar wordt teruggezet."));
        } else if (!alleenPaden && terugzetten && a == QStringLiteral("--overschrijven")) {
            r.overschrijven = true;
        } else if (!alleenPaden && a.startsWith(QStringLiteral("--"))) {
            // A password never comes on the command line: every user of the machine can read it.
            if (a.startsWith(QStringLiteral("--wachtwoord")))
                return Fout(QStringLiteral("Een wachtwoord wordt nooit op de opdrachtregel gegeven: gebruik "
                                           "KVQ_WACHTWOORD of de vraag op de terminal."));
            // Also reached by --naar and --overschrijven after lijst, because those are matched
            // only for terugzetten. The password test has to come first, since this message
            // repeats the argument.
            return Fout(QStringLiteral("Onbekende optie \"") + a + QStringLiteral("\"."));
        } else if (r.naam.isEmpty()) {
            if (a.isEmpty())
                return Fout(QStringLiteral("Geef de back-up op: een back-up set, een map of \"ftp\"."));
            // The first plain argument is the source. A leading "/" is kept, unlike for backup,
            // because it can be the start of a folder's path.
            r.naam = a;
        } else {
            r.paden << a;
        }
    }
    // Catches a call without a source, such as "lijst" alone or "terugzetten --overschrijven".
    if (r.naam.isEmpty())
        return Fout(QStringLiteral("Geef de back-up op: een back-up set, een map of \"ftp\"."));
    r.opdracht = Opdracht::Run;
    return r;
}

// Goes to standard output when help is asked and to standard error after a wrong command. The exit
// statuses listed at the end are a promise to scripts, so they must stay in step with what main
// returns.
QString TOpdrachtregel::Gebruik()
{
    return QStringLiteral(
        "Gebruik: kvq-backup OPDRACHT ...\n"
        "\n"
        "  kvq-backup backup SET                maakt de back-up van de back-up set SET\n"
        "  kvq-backup controleer SET            controleert de back-up van de set SET\n"
        "  kvq-backup terugzetten BRON [--naar MAP] [--overschrijven] [PAD ...]\n"
        "                                       zet bestanden uit de back-up terug: zonder --naar op\n"
        "                                       hun oorspronkelijke plaats, zonder PAD alles\n"
        "  kvq-backup lijst BRON [PAD ...]      toont wat de back-up bevat: pad, grootte en tijd,\n"
        "                                       gescheiden door een tab, één per regel\n"
        "  kvq-backup --help | --version\n"
        "\n"
        "BRON is de naam van een back-up set, een map met een back-up (BackUpData), of \"ftp\"\n"
        "(de back-up op de FTP server van KVQ Halvik B.V.). PAD is een pad zoals de boom van de\n"
        "back-up het toont, bijvoorbeeld \"D:\\Klanten\\a.txt\" of \"D:\\Klanten\".\n"
        "Het wachtwoord van een beveiligde back-up komt uit de set, uit de omgevingsvariabele\n"
        "KVQ_WACHTWOORD, of wordt op de terminal gevraagd; nooit van de opdrachtregel.\n"
        "\n"
        "Afsluitstatus: 0 zonder problemen; 1 de back-up is niet gestart; 2 verkeerde opdracht;\n"
        "3 en 5 kleine problemen; 4 het verslag kon niet worden gemaild; 10 deels uitgevoerd\n"
        "(mappen ontbreken); 20 een ernstig probleem: afgebroken of niet uitgevoerd.\n");
}
