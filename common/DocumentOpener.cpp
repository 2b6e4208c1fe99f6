/*
 * Holds the replaceable function that opens documents; assigning to the returned reference changes
 * it program-wide.
 */
#include "DocumentOpener.h"

#include "AlgemeneFuncties.h"

std::function<int(const QString&)>& DocumentOpener()
{
    static std::function<int(const QString&)> opener = [](const QString& bestand) {
        return StartBestand(bestand, QString(), QString(), 3, false, false);
    };
    return opener;
}
