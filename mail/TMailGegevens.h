#pragma once

#include <QList>
#include <QString>

// The mail settings of section "KVQ Back-up", as the mail dialog keeps them and the report mail
// reads them. Login and password are held unscrambled here; only the file holds them scrambled.
struct TMailGegevens
{
    struct Ontvanger
    {
        QString naam;
        QString adres;
        bool operator==(const Ontvanger&) const = default;
    };

    static constexpr int kStandaardPoort = 25;

    bool zend = false;           // "EMailZend"
    bool alleenBijFout = false;  // "EMailFout"
    QString naam;                // "SMTPNaam", display name of the sender
    QString adres;               // "SMTPAdrs"
    QString host;                // "SMTPHost"
    int poort = kStandaardPoort; // "SMTPPrt"
    bool aanmelden = false;      // "SMTPBev"
    QString login;               // "SMTPLog"
    QString wachtwoord;          // "SMTPPass"
    QList<Ontvanger> ontvangers; // "EMailOntvangers", "EMailNaam" + i, "EMailAdres" + i

    static TMailGegevens Lees();

    // Removes the numbered keys of the recipients stored so far, then writes every value and the
    // recipients in list order. False when the settings file could not be written.
    bool Schrijf() const;

    // The port field: a whole number 1-65535 in plain digits; an empty field stands for the
    // standard port (the dialog lets it through only while mailing is off).
    static bool PoortUitTekst(const QString& tekst, int* poort);
};
