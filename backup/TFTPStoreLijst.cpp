#include "TFTPStore.h"

#include "TBackUpWerk.h"
#include "common/KVQVars.h"
#include "remote/TFTPModule.h"
#include "store/BackUpIndex.h"

#include <QScopeGuard>

#include <algorithm>
#include <unistd.h>

// The store's run list on the server and the local trace beside it.

using Platform::FtpItem;

// A store with a list is not asked further. One without may hold an earlier version's files,
// which no list names; only a store folder that is missing or lists nothing is known empty.
bool TFTPStore::StoreLeeg()
{
    if (HeeftLijst() || !naarBasis())
        return false;
    bool gelezen = false;
    if (!m_ftp.FTPDirExists(kStoreMap, &gelezen))
        return gelezen;
    QList<FtpItem> ruw;
    const bool leeg = opServer([this] { return m_ftp.FTPClient.GaNaar(m_basis + QStringList{kStoreMap}); }) &&
                      opServer([&] { return m_ftp.FTPClient.LeesMap(ruw); }) && ruw.isEmpty();
    naarBasis();
    return leeg;
}

bool TFTPStore::HeeftLijst() const
{
    if (m_lijstOpServer < 0) {
        auto& zelf = const_cast<TFTPStore&>(*this);
        if (!zelf.naarBasis())
            return false;
        m_lijstOpServer = zelf.m_ftp.FTPClient.WijzigingsDatum(kRunLijstBestand).isValid() ? 1 : 0;
    }
    return m_lijstOpServer == 1;
}

bool TFTPStore::LeesLijst(QByteArray& tekst, QString& reden)
{
    reden.clear();
    const QString opgehaald = TempPad + Platform::TijdelijkeFtpNaam(kRunLijstBestand);
    const auto opruimen = qScopeGuard([&opgehaald] { Platform::VerwijderBestand(opgehaald); });
    if (!naarBasis() || !opServer([&] { return m_ftp.FTPClient.Haal(kRunLijstBestand, opgehaald); })) {
        reden = m_reden.isEmpty() ? m_ftp.FTPClient.Reden() : m_reden;
        return false;
    }
    return LeesRunLijstTekst(opgehaald, tekst, reden);
}

// Staged and uploaded under a temporary name that is renamed over the earlier list: a cut
// connection or a killed run leaves that one or the new one.
bool TFTPStore::SchrijfLijst(const QByteArray& tekst, QString& reden)
{
    reden.clear();
    const QString gestaagd = TempPad + Platform::TijdelijkeFtpNaam(kRunLijstBestand);
    const auto opruimen = qScopeGuard([&gestaagd] { Platform::VerwijderBestand(gestaagd); });
    // The lost connection is reported already, with what it means for the run.
    if (m_onbereikbaar)
        return false;
    if (!SchrijfRunLijstTekst(gestaagd, tekst, reden))
        return false;
    if (!naarBasis() || !plaatsBestand(gestaagd, kRunLijstBestand, HeeftLijst())) {
        reden = m_uploadReden.isEmpty() ? m_reden : m_uploadReden;
        return false;
    }
    m_lijstOpServer = 1;
    return true;
}

void TFTPStore::Spoor(const QString& pad)
{
    if (m_spoorPad.isEmpty())
        return;
    if (m_spoor < 0)
        Platform::MaakMappen(m_spoorPad.left(m_spoorPad.lastIndexOf(QLatin1Char('\\'))));
    SchrijfSpoor(m_spoor, Platform::NatiefPad(m_spoorPad), pad);
}

QStringList TFTPStore::Sporen()
{
    return m_spoorPad.isEmpty() ? QStringList() : LeesSpoor(Platform::NatiefPad(m_spoorPad));
}

void TFTPStore::WisSpoor()
{
    if (m_spoor >= 0)
        ::close(m_spoor);
    m_spoor = -1;
    if (!m_spoorPad.isEmpty())
        Platform::VerwijderBestand(m_spoorPad);
}

TLijstWerk::Opgeslagen TFTPStore::Herlees(const QString& pad, TLijstBestand& b)
{
    QStringList map = m_basis;
    map << kStoreMap << pad.split(QLatin1Char('/'));
    const QString naam = map.takeLast();
    const auto terug = qScopeGuard([this] { naarBasis(); });
    QList<FtpItem> ruw;
    if (m_onbereikbaar || !opServer([&] { return m_ftp.FTPClient.GaNaar(map); }) ||
        !opServer([&] { return m_ftp.FTPClient.LeesMap(ruw); }))
        return TLijstWerk::Opgeslagen::Geen;
    const auto it =
        std::find_if(ruw.cbegin(), ruw.cend(), [&naam](const FtpItem& i) { return i.naam == naam; });
    if (it == ruw.cend() || it->soort == FtpItem::Anders)
        return TLijstWerk::Opgeslagen::Geen;
    if (it->soort == FtpItem::Map)
        return TLijstWerk::Opgeslagen::Map;
    b = TLijstBestand();
    b.opgeslagen = it->grootte;
    const QString opgehaald = TempPad + Platform::TijdelijkeFtpNaam(naam);
    const auto opruimen = qScopeGuard([&opgehaald] { Platform::VerwijderBestand(opgehaald); });
    QDateTime tijd;
    TZipComponent zip;
    if (opServer([&] { return m_ftp.FTPClient.Haal(naam, opgehaald); }) &&
        zip.ItemGegevens(opgehaald, b.grootte, tijd) &&
        zip.ControleerInhoud(opgehaald, naam, m_werk->Zip().Wachtwoord(), b.grootte)) {
        b.tijd = tijd.toMSecsSinceEpoch() * 1000000LL;
        b.hash = zip.InhoudHash();
    }
    return TLijstWerk::Opgeslagen::Bestand;
}
