#include "UpdateRegels.h"

#include "common/TInstellingen.h"

#include <QRegularExpression>

namespace Updaten {

namespace {

// A decimal number as the updater reads it: digits with at most one "." between or after them.
// The locale plays no part, so "3,05" is no number here.
bool LeesGetal(const QString& tekst, double& getal)
{
    static const QRegularExpression vorm(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    if (!vorm.match(tekst).hasMatch())
        return false;
    bool ok = false;
    getal = tekst.trimmed().toDouble(&ok);
    return ok;
}

} // namespace

VersieOordeel BeoordeelVersie(const QString& versie)
{
    double geinstalleerd = 0;
    double nieuw = 0;
    double minimaal = 0;
    if (!LeesGetal(versie, geinstalleerd) || !LeesGetal(kNieuweVersie, nieuw) ||
        !LeesGetal(kMinimaleVersie, minimaal))
        return VersieOordeel::Onleesbaar;
    if (geinstalleerd >= nieuw)
        return VersieOordeel::AlNieuw;
    if (geinstalleerd < minimaal)
        return VersieOordeel::TeOud;
    return VersieOordeel::Bijwerken;
}

QString InstallatieMap(const QString& prgRootDirectory)
{
    QString map = prgRootDirectory;
    if (map.endsWith(QLatin1Char('\\')))
        map.chop(1);
    return map;
}

void MigreerInstellingen(Platform::IniBestand& instellingen, const QString& versie)
{
    // Textual on purpose: the versions that wrote these keys all read "d.dd", where text and
    // number agree.
    if (versie.compare(QStringLiteral("3.00"), Qt::CaseSensitive) < 0)
        instellingen.VerwijderSleutel(kSectieBackUp, QStringLiteral("Hints"));
    if (versie.compare(QStringLiteral("3.03"), Qt::CaseSensitive) < 0) {
        const QString naam = instellingen.LeesTekst(kSectieBackUp, QStringLiteral("EMailNaam"), QString());
        const QString adres = instellingen.LeesTekst(kSectieBackUp, QStringLiteral("EMailAdres"), QString());
        instellingen.VerwijderSleutel(kSectieBackUp, QStringLiteral("EMailNaam"));
        instellingen.VerwijderSleutel(kSectieBackUp, QStringLiteral("EMailAdres"));
        if (!naam.isEmpty() && !adres.isEmpty()) {
            instellingen.SchrijfGetal(kSectieBackUp, QStringLiteral("EMailOntvangers"), 1);
            instellingen.SchrijfTekst(kSectieBackUp, QStringLiteral("EMailNaam0"), naam);
            instellingen.SchrijfTekst(kSectieBackUp, QStringLiteral("EMailAdres0"), adres);
        } else {
            instellingen.SchrijfGetal(kSectieBackUp, QStringLiteral("EMailOntvangers"), 0);
        }
    }
    instellingen.SchrijfTekst(kSectieBackUp, QStringLiteral("Versie"), kNieuweVersie);
}

} // namespace Updaten
