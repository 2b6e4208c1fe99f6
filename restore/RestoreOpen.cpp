#include "RestoreOpen.h"

#include "RestoreBoom.h"
#include "platform/Bestanden.h"
#include "platform/Stations.h"
#include "sets/TCheckBoom.h"
#include "store/BackUpIndex.h"

#include <QFileInfo>

namespace RestoreOpen {

namespace {

bool EindigtInScheiding(const QString& tekst)
{
    return tekst.endsWith(QLatin1Char('\\')) || tekst.endsWith(QLatin1Char('/'));
}

QString MetBackslash(const QString& pad)
{
    return EindigtInScheiding(pad) ? pad : pad + QLatin1Char('\\');
}

} // namespace

QString ZonderStoreMap(const QString& tekst)
{
    QString pad = MetBackslash(tekst);
    pad.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (pad.size() > 12 && pad.right(12).toUpper() == QLatin1String("\\BACKUPDATA\\"))
        return tekst.chopped(11);
    return tekst;
}

QString NormaliseerMap(const QString& tekst)
{
    const QString natief = Platform::NaarNatief(tekst);
    const QString echt = natief.isEmpty() ? QString() : QFileInfo(natief).canonicalFilePath();
    QString pad = echt.isEmpty() ? tekst : Platform::NaarIntern(echt);
    if (pad.endsWith(QLatin1Char('/')))
        pad.chop(1);
    return MetBackslash(pad);
}

Uitkomst OpenLokaal(const QString& tekst, TBackUpData& data, TCheckBoom& boom, QString& melding)
{
    melding.clear();
    boom.Wis();
    if (tekst.isEmpty())
        return Uitkomst::Leeg;
    // A native path typed or chosen is read in the internal form, so the store's names can follow.
    const QString intern = tekst.startsWith(QLatin1Char('/')) ? Platform::NaarIntern(tekst) : tekst;
    const QString pad = MetBackslash(intern.isEmpty() ? tekst : intern);
    const QString archief = pad + kBackUpInfoBestand;
    if (!Platform::BestandBestaat(archief)) {
        melding = kGeenBackUp;
        return Uitkomst::GeenBackUp;
    }
    TBackUpData nieuw;
    if (!LeesBackupInfo(archief, nieuw, melding))
        return Uitkomst::Onleesbaar;
    nieuw.Plaats = NormaliseerMap(pad) + kStoreMap + QLatin1Char('\\');
    QStringList weggelaten;
    RestoreBoom::BouwMapBoom(boom, nieuw, &weggelaten);
    data = nieuw;
    melding = RestoreBoom::WeggelatenMelding(weggelaten);
    return Uitkomst::Geopend;
}

} // namespace RestoreOpen
