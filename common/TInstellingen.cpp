#include "TInstellingen.h"

#include "platform/Omgeving.h"

TInstellingen::TInstellingen() : Platform::IniBestand(Platform::InstellingenBestandNatief()) {}

QString TInstellingen::MapNatief()
{
    return Platform::BedrijfsMapNatief();
}

QString SetArchiefWachtwoord()
{
    return TInstellingen().LeesTekst(kSectieBackUp, kSleutelSetWachtwoord, QStringLiteral("TorvaQelm"));
}

QString IndexArchiefWachtwoord()
{
    return TInstellingen().LeesTekst(kSectieBackUp, kSleutelIndexWachtwoord, QStringLiteral("GandeWulp"));
}
