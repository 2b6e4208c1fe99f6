#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The user's crontab through the crontab program: read whole, written whole. Bytes, not text,
// so lines of other programs come back exactly as they were.
class TTaakLijst
{
public:
    // The crontab; empty when the user has none.
    bool Lees(QByteArray& inhoud);
    bool Schrijf(const QByteArray& inhoud);

    // Reason of the last failure, in Dutch and ready to be shown.
    QString Foutmelding;

    // Test seam: the program and its first arguments ({"crontab"}); a test running as root adds
    // "-u" and a user of its own.
    static QStringList& Programma();

private:
    bool draai(const QStringList& argumenten, const QByteArray& invoer, QByteArray& uitvoer);
};
