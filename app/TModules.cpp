#include "TModules.h"

#include "mail/VerzendLogMail.h"
#include "platform/IniBestand.h"

TModules::TModules()
{
    // The settings folder exists from the store's first use on, so the data folder beneath it
    // can be made one level at a time.
    Platform::MaakMappenPrive(TInstellingen::MapNatief());
}

bool TModules::VerzendLogMail(const QStringList& tekst)
{
    return ::VerzendLogMail(tekst);
}
