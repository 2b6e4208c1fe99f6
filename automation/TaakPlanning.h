#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTime>

// Weekly unattended backups as lines of the user's crontab. A line carries its task name as a
// trailing comment, so planning and removing a task touch that one line and leave every other
// byte of the crontab as it was.
namespace TaakPlanning {

// The day flags the dialog adds up: bit n is day n of cron's week, Sunday first.
enum Dag : int
{
    Zondag = 1,
    Maandag = 2,
    Dinsdag = 4,
    Woensdag = 8,
    Donderdag = 16,
    Vrijdag = 32,
    Zaterdag = 64,
};

struct TTaak
{
    QString naam;
    QString programma; // native
    QStringList argumenten;
    QString werkMap; // native
    // Set for the program only: cron starts it with an almost empty environment.
    QList<QPair<QString, QString>> omgeving;
    int dagMasker = 0;
    QTime start;
};

enum class Uitslag
{
    Toegevoegd,
    Gewijzigd,
    Verwijderd,
    NietGepland,
    Fout,
};

// The set names of DataPad\BackUpSets, in name order.
QStringList SetNamen();

// The login name of the user running the program; empty when it cannot be learned.
QString Gebruikersnaam();

// "KVQBackUp_" and the set name with every space as "_"; sets that differ only there share it.
QString TaakNaam(const QString& set);

// Whether a set name can go into a crontab line at all (no control characters).
bool Planbaar(const QString& set);

// The task for a set: "kvq-backup backup" with the set, and the settings folder in use now.
TTaak MaakTaak(const QString& set, int dagMasker, const QTime& start);

// A word for /bin/sh as cron hands it over: single quotes, and "%" escaped from cron.
QString CronCitaat(const QString& tekst);

// The whole line: minute, hour, days of the week, the command and the marker comment.
QString CronRegel(const TTaak& taak);

// The crontab with the task's line put in place of the one it had (or added at the end);
// bestond tells whether it had one.
QByteArray ZetRegel(const QByteArray& crontab, const QString& naam, const QByteArray& regel, bool& bestond);
// The crontab without the task's line.
QByteArray HaalWeg(const QByteArray& crontab, const QString& naam, bool& bestond);

// Plans or removes a task in the user's crontab; on Fout the reason, ready to be shown, is in
// fout.
Uitslag Plan(const TTaak& taak, QString& fout);
Uitslag Verwijder(const QString& naam, QString& fout);

} // namespace TaakPlanning
