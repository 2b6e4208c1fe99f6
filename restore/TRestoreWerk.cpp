#include "TRestoreWerk.h"

#include "RestoreRapport.h"
#include "TRestoreBron.h"
#include "TRestoreKnoop.h"
#include "TRestoreWaarnemer.h"
#include "TerugzetSporen.h"
#include "common/MeldKlok.h"
#include "platform/Stations.h"
#include "platform/zip/TZipComponent.h"
#include "platform/zip/ZipFouten.h"
#include "run/RunTeksten.h"
#include "store/BackUpIndex.h"
#include "store/RunLijst.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QMutexLocker>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace {

const QString kBestand = QStringLiteral("- Het bestand ");
const QString kLinkInStore = QStringLiteral(
    "  kon niet worden teruggezet; in de back-up is dit een koppeling (symbolische link), die niet wordt "
    "gevolgd.");
const QString kGeenBestandInStore =
    QStringLiteral("  kon niet worden teruggezet; in de back-up is dit geen gewoon bestand.");
const QString kMap = QStringLiteral("- De bestanden uit map ");

// A report line that says why, as the system worded it; a cause that is not known adds nothing.
QString metReden(const QString& regel, int fout)
{
    if (fout == 0)
        return regel + QLatin1Char('.');
    return regel + QStringLiteral(", foutcode: ") + QString::number(fout) + QLatin1Char(' ') +
           Platform::FoutTekst(fout) + QLatin1Char('.');
}

// What two names that a target does not tell apart (case, Unicode normalisation) have in common.
QString Gevouwen(const QString& pad)
{
    return pad.normalized(QString::NormalizationForm_C).toCaseFolded();
}

// A check reads the whole store, whatever was ticked on the page.
void AllesAan(TRestoreKnoop& knoop)
{
    knoop.staat = CheckStaat::Aan;
    for (TRestoreKnoop& kind : knoop.kinderen)
        AllesAan(kind);
}

// Reads a file to its end, into hash when given; the number of bytes read, or -1 when reading
// failed.
qint64 LeesDoor(const QString& pad, QString& reden, TInhoudHash* hash = nullptr)
{
    QFile bestand(Platform::NaarNatief(pad));
    if (!bestand.open(QIODevice::ReadOnly)) {
        reden = bestand.errorString();
        return -1;
    }
    qint64 totaal = 0;
    QByteArray blok(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = bestand.read(blok.data(), blok.size());
        if (n < 0) {
            reden = bestand.errorString();
            return -1;
        }
        if (n == 0)
            return totaal;
        if (hash)
            hash->Voeg(blok.constData(), static_cast<size_t>(n));
        totaal += n;
    }
}

const QString kNietZoalsVermeld = QStringLiteral(
    "  is niet teruggezet: de inhoud in de back-up wijkt af van de lijst van bestanden (beschadigd of "
    "vervangen); wat op de bestemming stond, is niet gewijzigd.");
// A path a backup was changing when it was killed: the list still has the run before it.
const QString kOnvoltooid = QStringLiteral(
    "  is gewijzigd door een back-up die niet is voltooid; de lijst van bestanden is nog die van de "
    "back-up ervoor.");
const QString kAfwijkend = QStringLiteral(
    "  wijkt af van de lijst van bestanden van de back-up: de inhoud is beschadigd of vervangen.");

} // namespace

struct TRestoreWerk::Staat
{
    Staat(TRestoreThreadData& d, const TBackUpData& b, TRestoreWaarnemer* w)
        : data(d), backup(b), waarnemer(w)
    {
    }

    TRestoreThreadData& data;
    const TBackUpData& backup;
    TRestoreWaarnemer* waarnemer;
    std::unique_ptr<TRestoreKnoop> wortel;
    std::unique_ptr<TRestoreBron> lokaal = MaakLokaleBron();
    TRestoreBron* bron = nullptr;
    TZipComponent zip;
    QString wachtwoord;
    // A check: the original bytes the stored files hold, as their entries (or copies) tell.
    qint64 gecontroleerdeBytes = 0;

    // Guards stand, diskVol and the run data's level and lines, which the window reads meanwhile.
    mutable QMutex slot;
    TRestoreStand stand;
    bool diskVol = false;

    std::atomic<bool> stop{false};
    // Of the file being written: its stored size, the bytes written, and when the state was last
    // published for it.
    qint64 huidig = 0;
    qint64 geschreven = 0;
    TMeldKlok meldKlok;
    // The files this run put in place, by their folded target path: the exact target path and the
    // store path they came from. A target that folds two names into one (no case, normalised
    // names) never lets the second replace the first.
    QHash<QString, std::pair<QString, QString>> teruggezet;
    // Files whose set-user-ID or set-group-ID bit was left out: their owner is not restored.
    int setIdWeg = 0;
    // The target folders written into, for the next start should this process be killed.
    std::optional<TerugzetSporen::TSpoor> spoor;
    // A check of a local store with a run list: the list, and the paths of it the walk found.
    std::optional<TRunLijst> lijst;
    QSet<QString> gezien;
    // The paths a backup that was killed had begun to change (its trace beside the list).
    QSet<QString> gespoord;
    // What list paths are named from in the lines: the store folder as the walk names it.
    QString lijstMeld;
};

TRestoreWerk::TRestoreWerk(TRestoreThreadData& data, const TBackUpData& backup, const TCheckBoom& boom,
                           TRestoreWaarnemer* waarnemer)
    : m_staat(std::make_unique<Staat>(data, backup, waarnemer))
{
    m_staat->wortel = TRestoreKnoop::Kopie(boom);
    if (data.Controle && m_staat->wortel)
        AllesAan(*m_staat->wortel);
    m_staat->bron = m_staat->lokaal.get();
}

TRestoreWerk::TRestoreWerk(TRestoreThreadData& data, const TBackUpData& backup, const TCheckBoom& boom,
                           TRestoreWaarnemer* waarnemer, TRestoreBron& bron)
    : TRestoreWerk(data, backup, boom, waarnemer)
{
    m_staat->bron = &bron;
}

TRestoreWerk::~TRestoreWerk() = default;

TRestoreThreadData& TRestoreWerk::Data()
{
    return m_staat->data;
}

const TBackUpData& TRestoreWerk::BackUp() const
{
    return m_staat->backup;
}

const TRestoreKnoop* TRestoreWerk::Wortel() const
{
    return m_staat->wortel.get();
}

TRestoreStand TRestoreWerk::Stand() const
{
    QMutexLocker slot(&m_staat->slot);
    return m_staat->stand;
}

QStringList TRestoreWerk::Log(int vanaf) const
{
    QMutexLocker slot(&m_staat->slot);
    return m_staat->data.LogEntries.mid(vanaf);
}

bool TRestoreWerk::DiskVol() const
{
    QMutexLocker slot(&m_staat->slot);
    return m_staat->diskVol;
}

void TRestoreWerk::Stop()
{
    m_staat->stop.store(true, std::memory_order_relaxed);
}

bool TRestoreWerk::Afgebroken() const
{
    return m_staat->stop.load(std::memory_order_relaxed) || DiskVol();
}

void TRestoreWerk::OphalenDeel(qint64 grootte, double deel)
{
    Staat& s = *m_staat;
    if (!s.meldKlok.Tijd())
        return;
    {
        QMutexLocker slot(&s.slot);
        // Fetching is the first half of the file's way, writing it the second.
        s.stand.GBinnen = static_cast<qint64>(static_cast<double>(grootte) * 0.5 * qBound(0.0, deel, 1.0));
    }
    ToonVoortgang();
}

void TRestoreWerk::onderweg(qint64 bytes)
{
    Staat& s = *m_staat;
    s.geschreven += bytes;
    if (!s.meldKlok.Tijd())
        return;
    // An archive's entry is larger than the stored file: its share of the entry counts.
    const qint64 heel = s.backup.Gecomprimeerd ? s.zip.EersteGrootte() : s.huidig;
    double deel = heel > 0 ? qMin(1.0, static_cast<double>(s.geschreven) / static_cast<double>(heel)) : 0.0;
    if (s.data.ViaFTP)
        deel = 0.5 + 0.5 * deel;
    {
        QMutexLocker slot(&s.slot);
        s.stand.GBinnen = static_cast<qint64>(static_cast<double>(s.huidig) * deel);
    }
    ToonVoortgang();
}

void TRestoreWerk::bereidVoor()
{
    Staat& s = *m_staat;
    QMutexLocker slot(&s.slot);
    s.stand = TRestoreStand{};
    s.stand.Bezig = QStringLiteral("Root bepalen");
    s.stand.LogRegels = static_cast<int>(s.data.LogEntries.size());
    s.diskVol = false;
    s.gecontroleerdeBytes = 0;
    s.data.ZonderLijst = false;
    s.lijst.reset();
    s.gezien.clear();
    s.gespoord.clear();
}

// The run list beside the run index: of a local store beside its folder, of a server's store
// fetched by the source. One an earlier version or the Windows program made has none: the check
// then verifies the stored files alone.
void TRestoreWerk::leesLijst()
{
    Staat& s = *m_staat;
    s.data.ZonderLijst = Controle();
    s.lijstMeld = s.backup.Plaats;
    QString bestand;
    QString spoorPad;
    QString reden;
    bool opgehaald = false;
    if (s.bron == s.lokaal.get()) {
        if (!s.backup.Plaats.endsWith(kStoreMap + QLatin1Char('\\')))
            return;
        bestand = s.backup.Plaats.chopped(kStoreMap.size() + 1) + kRunLijstBestand;
        spoorPad = s.backup.Plaats.chopped(kStoreMap.size() + 1) + kRunLijstSpoor;
        if (Platform::BestaatNiet(bestand))
            return;
    } else {
        switch (s.bron->HaalLijst(bestand, spoorPad, reden)) {
        case TRestoreBron::Lijst::Geen:
            return;
        case TRestoreBron::Lijst::Opgehaald:
            opgehaald = true;
            break;
        case TRestoreBron::Lijst::Fout:
            bestand.clear();
            break;
        }
        // A server's store is named as the check names it, from the customer folder.
        s.lijstMeld = kStoreMap + QLatin1Char('\\');
    }
    TRunLijst lijst;
    const bool gelezen = !bestand.isEmpty() && LeesRunLijst(bestand, lijst, reden);
    if (opgehaald)
        Platform::VerwijderBestand(bestand);
    if (!gelezen) {
        Meld(Controle() ? 10 : 3,
             {QStringLiteral("- De lijst van bestanden van de back-up (") + kRunLijstBestand +
                  QStringLiteral(")"),
              QStringLiteral("  kan niet worden gelezen: ") + reden +
                  (Controle() ? QStringLiteral(".")
                              : QStringLiteral("; de teruggezette bestanden zijn er niet mee vergeleken."))});
        return;
    }
    s.data.ZonderLijst = false;
    QFile spoor(Platform::NaarNatief(spoorPad));
    if (!spoorPad.isEmpty() && spoor.open(QIODevice::ReadOnly)) {
        for (const QByteArray& regel : spoor.readAll().split('\n'))
            if (!regel.isEmpty())
                s.gespoord.insert(TRunLijst::PadVan(regel));
    }
    if (!lijst.volledig && Controle())
        Meld(3, {QStringLiteral("- De lijst van bestanden is van een back-up die niet is voltooid:"),
                 QStringLiteral(
                     "  bestanden die die back-up niet meer bereikte, kunnen ontbreken of oud zijn.")});
    s.lijst = std::move(lijst);
}

QString TRestoreWerk::lijstPad(const QString& pad) const
{
    const QString& plaats = m_staat->backup.Plaats;
    QString relatief = pad.startsWith(plaats) ? pad.mid(plaats.size()) : pad;
    if (relatief.endsWith(QLatin1Char('\\')))
        relatief.chop(1);
    return relatief.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

void TRestoreWerk::ZagMap(const QString& pad)
{
    if (m_staat->lijst)
        m_staat->gezien.insert(lijstPad(pad));
}

void TRestoreWerk::ZagInLijst(const QString& lijstPad, bool metInhoud)
{
    Staat& s = *m_staat;
    if (!s.lijst)
        return;
    s.gezien.insert(lijstPad);
    if (!metInhoud)
        return;
    const QString binnen = lijstPad + QLatin1Char('/');
    for (auto it = s.lijst->bestanden.cbegin(); it != s.lijst->bestanden.cend(); ++it)
        if (it.key().startsWith(binnen))
            s.gezien.insert(it.key());
    for (const QString& map : std::as_const(s.lijst->mappen))
        if (map.startsWith(binnen))
            s.gezien.insert(map);
}

// After a check's walk: what the list names that the walk did not find.
void TRestoreWerk::controleerLijst()
{
    Staat& s = *m_staat;
    // A missing folder is named once, with what the list has in it; a missing file on its own.
    const auto intern = [&s](const QString& pad) {
        return s.lijstMeld + QString(pad).replace(QLatin1Char('/'), QLatin1Char('\\'));
    };
    QStringList mappen;
    for (const QString& map : std::as_const(s.lijst->mappen))
        if (!s.gezien.contains(map))
            mappen << map;
    mappen.sort();
    QStringList bovenste;
    for (const QString& map : std::as_const(mappen))
        if (bovenste.isEmpty() || !map.startsWith(bovenste.last() + QLatin1Char('/')))
            bovenste << map;
    const auto binnen = [&bovenste](const QString& pad) {
        return std::any_of(bovenste.cbegin(), bovenste.cend(),
                           [&pad](const QString& map) { return pad.startsWith(map + QLatin1Char('/')); });
    };
    QStringList bestanden;
    QHash<QString, int> inMap;
    for (auto it = s.lijst->bestanden.cbegin(); it != s.lijst->bestanden.cend(); ++it) {
        if (s.gezien.contains(it.key()))
            continue;
        {
            QMutexLocker slot(&s.slot);
            ++s.stand.FTotaal;
        }
        TelNietGedaan(qMax<qint64>(0, it->opgeslagen));
        if (s.gespoord.contains(it.key())) {
            MeldControle(5, false, intern(it.key()), kOnvoltooid);
            continue;
        }
        if (!binnen(it.key())) {
            bestanden << it.key();
            continue;
        }
        for (const QString& map : std::as_const(bovenste))
            if (it.key().startsWith(map + QLatin1Char('/')))
                ++inMap[map];
    }
    bestanden.sort();
    for (const QString& map : std::as_const(bovenste)) {
        const int n = inMap.value(map);
        MeldControle(
            10, true, intern(map),
            n == 0   ? QStringLiteral("  ontbreekt in de back-up.")
            : n == 1 ? QStringLiteral("  ontbreekt in de back-up, met het bestand dat de lijst erin noemt.")
                     : QStringLiteral("  ontbreekt in de back-up, met de ") + RestoreRapport::Aantal(n) +
                           QStringLiteral(" bestanden die de lijst erin noemt."));
    }
    for (const QString& pad : std::as_const(bestanden))
        MeldControle(10, false, intern(pad), QStringLiteral("  ontbreekt in de back-up."));
}

void TRestoreWerk::Uitvoeren()
{
    Staat& s = *m_staat;
    bereidVoor();
    if (!Controle()) {
        const TerugzetSporen::Heling heling = TerugzetSporen::HeelOnderbroken();
        if (!heling.regels.isEmpty())
            Meld(heling.niveau, heling.regels);
        s.spoor.emplace();
    }
    leesLijst();
    s.bron->Begin(*this);
    if (s.wortel) {
        s.bron->BepaalRoot();
        ZetBezig(QStringLiteral("Grootte bepalen"));
        s.bron->TelGrootte();
        s.zip.WisFout();
        s.zip.ZetOnderweg([this](qint64 bytes) { onderweg(bytes); },
                          [&s] { return s.stop.load(std::memory_order_relaxed); });
        s.wachtwoord = s.backup.HeeftWachtwoord ? s.data.Wachtwoord : QString();
        s.setIdWeg = 0;
        s.bron->ZetTerug();
        if (Controle() && s.lijst)
            controleerLijst();
        else if (Controle())
            controleerTotaal();
        if (s.setIdWeg > 0)
            Meld(3, {QStringLiteral("- Van ") + QString::number(s.setIdWeg) +
                     QStringLiteral(" teruggezette bestanden is de setuid- of setgid-vlag weggelaten: hun "
                                    "eigenaar wordt niet teruggezet.")});
    }
    const bool gestopt = s.stop.load(std::memory_order_relaxed);
    if (gestopt)
        TelRestNietGedaan();
    if (DiskVol())
        Meld(20,
             {QStringLiteral(
                  "Er is niet voldoende ruimte op de plaats om de back-up terug te zetten beschikbaar."),
              QStringLiteral("Terugzetten back-up afgebroken."), QString(), QStringLiteral("WAARSCHUWING"),
              QStringLiteral("============"), QStringLiteral("Niet alle bestanden zijn teruggezet!")});
    if (gestopt)
        Meld(20, {s.data.Controle ? QStringLiteral("Controleren afgebroken door de gebruiker.")
                                  : QStringLiteral("Terugzetten afgebroken door de gebruiker.")});
    s.spoor.reset();
    QMutexLocker slot(&s.slot);
    s.stand.Klaar = true;
}

const TRestoreKnoop* TRestoreWerk::BepaalRootKnoop(const TRestoreKnoop* knoop)
{
    if (knoop->kinderen.empty() || knoop->tekst.isEmpty()) {
        if (knoop->soort == TCheckKnoop::Station || !knoop->ouder)
            return knoop;
        return knoop->ouder;
    }
    const TRestoreKnoop* enige = nullptr;
    int aantal = 0;
    for (const TRestoreKnoop& kind : knoop->kinderen) {
        if (kind.staat != CheckStaat::Uit) {
            enige = &kind;
            ++aantal;
        }
    }
    if (aantal != 1)
        return knoop;
    return BepaalRootKnoop(enige);
}

TRestoreWerk::Soort TRestoreWerk::SoortVan(const QString& pad)
{
    QString natief = Platform::NaarNatief(pad);
    while (natief.size() > 1 && natief.endsWith(QLatin1Char('/')))
        natief.chop(1);
    struct stat st
    {
    };
    if (natief.isEmpty() || ::lstat(QFile::encodeName(natief).constData(), &st) != 0)
        return Soort::Geen;
    if (S_ISLNK(st.st_mode))
        return Soort::Link;
    return S_ISDIR(st.st_mode) ? Soort::Map : Soort::Bestand;
}

bool TRestoreWerk::Controle() const
{
    return m_staat->data.Controle;
}

bool TRestoreWerk::MaakDoel(const QString& pad)
{
    return Controle() || Platform::MapBestaat(pad) || Platform::MaakMappen(pad);
}

void TRestoreWerk::ZetBezigBestand(const QString& naam)
{
    if (Controle())
        ZetBezig(QStringLiteral("Controleren ") + naam);
    else
        ZetBezig(
            (m_staat->backup.Gecomprimeerd ? QStringLiteral("Terugzetten ") : QStringLiteral("Restoren ")) +
            naam);
}

void TRestoreWerk::MeldControle(int niveau, bool map, const QString& pad, const QString& reden)
{
    Meld(niveau, {(map ? QStringLiteral("- De map ") : kBestand) + pad, reden});
}

void TRestoreWerk::Controleer(const QString& archief, const QString& naam, const QString& meldPad,
                              qint64 grootte, qint64 opgeslagen, const QString& inLijst)
{
    Staat& s = *m_staat;
    const QString pad = !s.lijst ? QString() : inLijst.isEmpty() ? lijstPad(archief) : inLijst;
    if (s.lijst)
        s.gezien.insert(pad);
    // A copy a killed backup run had on its way: never a stored file, and the next run removes it.
    if (Platform::SoortTijdelijk(naam) == Platform::TijdelijkeSoort::Tijdelijk) {
        MeldControle(3, false, meldPad,
                     QStringLiteral("  is een tijdelijk bestand van een back-up die niet is voltooid; de "
                                    "volgende back-up ruimt het op."));
        TelNietGedaan(grootte);
        return;
    }
    // What a store's entry points at elsewhere is never read.
    if (const Soort soort = SoortVan(archief); soort == Soort::Link || soort == Soort::Map) {
        MeldControle(5, false, meldPad,
                     soort == Soort::Link
                         ? QStringLiteral(
                               "  is in de back-up een koppeling (symbolische link), die niet wordt gevolgd.")
                         : QStringLiteral("  is in de back-up geen gewoon bestand."));
        TelNietGedaan(grootte);
        return;
    }
    // With a run list: the entry the content must match, which also bounds what is unpacked.
    const TLijstBestand* vermeld = nullptr;
    if (s.lijst) {
        const auto it = s.lijst->bestanden.constFind(pad);
        if (it != s.lijst->bestanden.cend())
            vermeld = &*it;
        else if (s.gespoord.contains(pad))
            MeldControle(3, false, meldPad, kOnvoltooid);
        else
            MeldControle(1, false, meldPad,
                         QStringLiteral("  staat niet in de lijst van bestanden van de back-up."));
    }
    qint64 bytes = -1;
    // A damaged archive whose directory still tells its entry's size is not missing: the total at
    // the end then points at what is gone.
    qint64 bekend = 0;
    QString reden;
    QByteArray hash;
    if (s.backup.Gecomprimeerd) {
        const bool goed = vermeld ? s.zip.ControleerInhoud(archief, naam, s.wachtwoord, vermeld->grootte)
                                  : s.zip.Controleer(archief, naam, s.wachtwoord);
        bekend = s.zip.EersteGrootte();
        if (goed) {
            bytes = bekend;
            hash = s.zip.InhoudHash();
        } else if (s.zip.FoutCode() == ZipFouten::kTeGroot) {
            reden =
                QStringLiteral("  pakt uit tot meer dan de ") + RestoreRapport::Aantal(vermeld->grootte) +
                QStringLiteral(" bytes die de lijst van bestanden vermeldt; het is beschadigd of vervangen.");
        } else {
            const int code = s.zip.FoutCode();
            reden = (ZipFouten::IsWachtwoordFout(code)
                         ? QStringLiteral("  past niet bij het wachtwoord van de back-up; foutcode: ")
                         : QStringLiteral("  is beschadigd; foutcode: ")) +
                    QString::number(code) + QLatin1Char(' ') + s.zip.FoutMelding() + QLatin1Char('.');
        }
    } else {
        QString fout;
        std::optional<TInhoudHash> inhoud;
        if (vermeld)
            inhoud.emplace();
        bytes = LeesDoor(archief, fout, inhoud ? &*inhoud : nullptr);
        if (bytes < 0)
            reden = QStringLiteral("  kan niet worden gelezen: ") + fout + QLatin1Char('.');
        else if (inhoud)
            hash = inhoud->Klaar();
    }
    if (bytes >= 0 && vermeld &&
        (bytes != vermeld->grootte || (!vermeld->hash.isEmpty() && hash != vermeld->hash))) {
        bytes = -1;
        reden = s.gespoord.contains(pad) ? kOnvoltooid : kAfwijkend;
    }
    const qint64 werkelijk = opgeslagen >= 0 ? Platform::BestandGrootte(archief) : -1;
    if (bytes >= 0 && werkelijk != opgeslagen) {
        bytes = -1;
        reden = QStringLiteral("  is beschadigd; het is ") + RestoreRapport::Aantal(werkelijk) +
                QStringLiteral(" bytes groot, het structuurbestand van de back-up vermeldt ") +
                RestoreRapport::Aantal(opgeslagen) + QStringLiteral(" bytes.");
    }
    if (bytes < 0) {
        {
            QMutexLocker slot(&s.slot);
            s.gecontroleerdeBytes += bekend;
        }
        MeldControle(5, false, meldPad, reden);
        TelNietGedaan(grootte);
        return;
    }
    QMutexLocker slot(&s.slot);
    s.gecontroleerdeBytes += bytes;
    ++s.stand.FGedaan;
    s.stand.GGedaan += grootte;
}

void TRestoreWerk::controleerTotaal()
{
    // The run index holds the bytes the run counted in its selection. A store that also keeps files
    // of earlier runs holds more; one that holds less lost files or data since.
    const qint64 vastgelegd = m_staat->backup.BackupGrootte;
    qint64 gevonden;
    {
        QMutexLocker slot(&m_staat->slot);
        gevonden = m_staat->gecontroleerdeBytes;
    }
    if (gevonden >= vastgelegd)
        return;
    Meld(5, {QStringLiteral("- De back-up als geheel"),
             QStringLiteral("  bevat ") + RestoreRapport::Aantal(vastgelegd - gevonden) +
                 QStringLiteral(" bytes minder dan de ") + RestoreRapport::Aantal(vastgelegd) +
                 QStringLiteral(" bytes die bij het maken zijn geteld; er ontbreken bestanden of bestanden "
                                "zijn beschadigd.")});
}

void TRestoreWerk::ZetBezig(const QString& tekst)
{
    {
        QMutexLocker slot(&m_staat->slot);
        m_staat->stand.Bezig = tekst;
    }
    toonBezig();
}

void TRestoreWerk::Meld(int niveau, const QStringList& regels)
{
    Staat& s = *m_staat;
    {
        QMutexLocker slot(&s.slot);
        if (s.data.FoutNiveau < niveau)
            s.data.FoutNiveau = niveau;
        s.data.LogEntries << RunTeksten::Zichtbaar(regels);
        s.stand.LogRegels = static_cast<int>(s.data.LogEntries.size());
    }
    toonLog();
}

void TRestoreWerk::TelTotaal(qint64 grootte)
{
    QMutexLocker slot(&m_staat->slot);
    ++m_staat->stand.FTotaal;
    m_staat->stand.GTotaal += grootte;
}

void TRestoreWerk::TelNietGedaan(qint64 grootte)
{
    QMutexLocker slot(&m_staat->slot);
    ++m_staat->stand.FNietGedaan;
    m_staat->stand.GGedaan += grootte;
}

void TRestoreWerk::TelRestNietGedaan()
{
    {
        QMutexLocker slot(&m_staat->slot);
        TRestoreStand& stand = m_staat->stand;
        // The bar keeps what was handled: a run broken off never shows as complete.
        stand.FNietGedaan = qMax(stand.FNietGedaan, stand.FTotaal - stand.FGedaan);
    }
    ToonVoortgang();
}

bool TRestoreWerk::MaakDoelMap(const QString& dst, const QString& naam, const QString& bronPad, bool* nieuw,
                               bool prive)
{
    if (Controle()) {
        if (nieuw)
            *nieuw = false;
        return true;
    }
    const QString doel = dst + naam;
    const Soort soort = SoortVan(doel);
    if (nieuw)
        *nieuw = soort == Soort::Geen;
    // A link is never entered: what is restored stays below the target.
    if (soort == Soort::Bestand || soort == Soort::Link) {
        Meld(10, {kMap + bronPad, QStringLiteral("  konden niet worden teruggezet; er komt op de bestemming "
                                                 "(inmiddels) een bestand voor met deze mapnaam.")});
        return false;
    }
    // Not every way to fail sets a cause: none is better than one of an earlier step.
    Platform::ZetLaatsteFout(0);
    if (soort == Soort::Map ? Platform::WisAttributen(doel)
        : prive             ? Platform::MaakMapPrive(doel)
                            : Platform::MaakMap(doel))
        return true;
    Meld(10, {kMap + bronPad, metReden(QStringLiteral("  konden niet worden teruggezet; op de bestemming kon "
                                                      "deze map niet worden gemaakt"),
                                       Platform::LaatsteFoutCode())});
    return false;
}

void TRestoreWerk::ZetBestandTerug(const QString& src, const Platform::MapItem& item, const QString& dst,
                                   bool doelNieuw)
{
    ZetBezigBestand(item.naam);
    const QString meldPad = src + item.naam;
    bool vervang = false;
    if (doelNieuw || MaakPlek(dst, item.naam, meldPad, item.grootte, vervang))
        Plaats(meldPad, dst, item.naam, meldPad, item.grootte, item.attributen, vervang);
}

namespace {

QString zelfdeNaamRegel(const QString& eerder)
{
    return QStringLiteral("  kon niet worden teruggezet; op de bestemming valt de naam samen met die van ") +
           eerder +
           QStringLiteral(", dat zojuist al is teruggezet (de bestemming maakt geen verschil tussen "
                          "de twee namen).");
}

} // namespace

bool TRestoreWerk::MaakPlek(const QString& dst, const QString& naam, const QString& meldPad, qint64 grootte,
                            bool& vervang)
{
    vervang = false;
    if (Controle())
        return true;
    const QString doel = dst + naam;
    QString reden;
    switch (SoortVan(doel)) {
    case Soort::Geen:
        return true;
    case Soort::Map:
        reden = QStringLiteral(
            "  kon niet worden teruggezet; er komt op de bestemming (inmiddels) een map voor met "
            "deze bestandsnaam.");
        break;
    case Soort::Bestand:
    case Soort::Link:
        if (const QString eerder = zelfdeAls(doel); !eerder.isEmpty()) {
            reden = zelfdeNaamRegel(eerder);
            break;
        }
        if (!m_staat->data.Overschrijf) {
            reden = QStringLiteral("  kon niet worden teruggezet; het oude bestand mocht op de bestemming "
                                   "niet worden verwijderd.");
            break;
        }
        // The user's file is replaced by a rename once the new copy is whole; a link as a link.
        vervang = true;
        return true;
    }
    Meld(5, {kBestand + meldPad, reden});
    TelNietGedaan(grootte);
    return false;
}

void TRestoreWerk::Plaats(const QString& archief, const QString& dst, const QString& naam,
                          const QString& meldPad, qint64 grootte, std::optional<quint32> attributen,
                          bool vervang, const QString& inLijst)
{
    Staat& s = *m_staat;
    if (s.data.Controle) {
        Controleer(archief, naam, meldPad, grootte, -1, inLijst);
        return;
    }
    const QString doel = dst + naam;
    if (s.spoor)
        s.spoor->Noteer(dst);
    bool gelukt;
    qint64 nodig;
    int fout = 0;
    QString reden;
    s.huidig = grootte;
    s.geschreven = 0;
    const Soort opgeslagen = s.backup.Gecomprimeerd ? SoortVan(archief) : Soort::Bestand;
    // The content must be what the run list has: anything else never replaces the user's file.
    // A path a killed backup was changing may hold its new content: the list cannot vouch for
    // it either way, the archive's own checks still do.
    const TLijstBestand* vermeld = nullptr;
    if (s.lijst) {
        const QString pad = inLijst.isEmpty() ? lijstPad(archief) : inLijst;
        const auto it = s.lijst->bestanden.constFind(pad);
        if (it != s.lijst->bestanden.cend() && !it->hash.isEmpty() && !s.gespoord.contains(pad))
            vermeld = &*it;
    }
    if (opgeslagen != Soort::Bestand) {
        // A link or anything but a file where an archive should be is never opened.
        gelukt = false;
        nodig = 0;
        reden = opgeslagen == Soort::Link ? kLinkInStore : kGeenBestandInStore;
    } else if (s.backup.Gecomprimeerd) {
        // The stored file's own name is used, whatever the entry inside calls itself.
        gelukt = s.zip.Extract(archief, dst, s.wachtwoord, vervang, vermeld ? vermeld->hash : QByteArray(),
                               vermeld ? vermeld->grootte : -1);
        if (gelukt && attributen)
            Platform::ZetAttributen(doel, *attributen);
        nodig = s.zip.EersteGrootte();
        fout = gelukt ? 0 : s.zip.FoutCode() == ZipFouten::kDoelBestaat ? EEXIST : 0;
        const int code = s.zip.FoutCode();
        reden = code == ZipFouten::kAfwijkend || code == ZipFouten::kTeGroot
                    ? kNietZoalsVermeld
                    : QStringLiteral("  kon niet worden teruggezet; foutcode: ") + QString::number(code) +
                          QLatin1Char(' ') + s.zip.FoutMelding() + QLatin1Char('.');
        if (code == ZipFouten::kAfwijkend || code == ZipFouten::kTeGroot)
            nodig = 0;
    } else {
        Platform::KopieOpties opties;
        opties.nietOverschrijven = !vervang;
        opties.vervang = vervang;
        // Without a name until it is whole, where the file system allows that.
        opties.doelNieuw = true;
        opties.doelAttributen = attributen;
        // The store is read as it is: a link in it is never followed.
        opties.bronNietVolgen = true;
        opties.setIdAlleenEigen = true;
        bool setIdWeg = false;
        opties.setIdWeg = &setIdWeg;
        opties.onderweg = [this](qint64 bytes) { onderweg(bytes); };
        opties.afbreken = [&s] { return s.stop.load(std::memory_order_relaxed); };
        if (vermeld)
            opties.verwacht = vermeld->hash;
        gelukt = Platform::KopieerBestand(archief, doel, opties);
        nodig = grootte;
        fout = gelukt ? 0 : Platform::LaatsteFoutCode();
        if (fout == EBADMSG && vermeld)
            nodig = 0;
        reden = fout == ELOOP                ? kLinkInStore
                : fout == EINVAL             ? kGeenBestandInStore
                : fout == EBADMSG && vermeld ? kNietZoalsVermeld
                : fout ? QStringLiteral("  kon niet worden teruggezet; foutcode: ") + QString::number(fout) +
                             QLatin1Char(' ') + Platform::FoutTekst(fout) + QLatin1Char('.')
                       : QStringLiteral("  kon niet worden teruggezet.");
        if (gelukt && setIdWeg)
            ++s.setIdWeg;
    }

    {
        QMutexLocker slot(&s.slot);
        s.stand.GBinnen = 0;
    }
    if (gelukt) {
        s.teruggezet.insert(Gevouwen(doel), {doel, meldPad});
        QMutexLocker slot(&s.slot);
        ++s.stand.FGedaan;
        s.stand.GGedaan += grootte;
        return;
    }
    // Nothing was renamed: the user's file stands as it was, and nothing partial is left.
    // An abandoned file is not restored; the stop is reported at the end.
    if (s.stop.load(std::memory_order_relaxed)) {
        TelNietGedaan(grootte);
        return;
    }
    // Taken since it was looked at, maybe by a name of this run that the target does not tell
    // apart from this one.
    if (fout == EEXIST) {
        const QString eerder = zelfdeAls(doel);
        reden = !eerder.isEmpty()
                    ? zelfdeNaamRegel(eerder)
                    : QStringLiteral("  kon niet worden teruggezet; er komt op de bestemming (inmiddels) een "
                                     "bestand voor met deze naam.");
    } else {
        // Only a known lack of room is a full target; unknown free space is an ordinary failure.
        const qint64 vrij = Platform::VrijeRuimte(dst);
        if (vrij >= 0 && nodig > vrij) {
            QMutexLocker slot(&s.slot);
            s.diskVol = true;
            s.stand.GGedaan += grootte;
            return;
        }
    }
    Meld(5, {kBestand + meldPad, reden});
    TelNietGedaan(grootte);
}

// A name's file cannot be told from another's by its inode where FUSE numbers nodes by path; a
// name the folder does not list exactly, while something answers to it, is another name's.
QString TRestoreWerk::zelfdeAls(const QString& doel) const
{
    const auto it = m_staat->teruggezet.constFind(Gevouwen(doel));
    if (it == m_staat->teruggezet.constEnd() || it->first == doel)
        return {};
    const QStringList delen = doel.split(QLatin1Char('\\'));
    const QStringList eerder = it->first.split(QLatin1Char('\\'));
    qsizetype i = 0;
    while (i < delen.size() && i < eerder.size() && delen.at(i) == eerder.at(i))
        ++i;
    for (; i < delen.size(); ++i) {
        const QString ouder = QStringList(delen.mid(0, i)).join(QLatin1Char('\\')) + QLatin1Char('\\');
        QStringList namen;
        if (!Platform::LeesNamen(ouder, delen.at(i), namen) || !namen.contains(delen.at(i)))
            return it->second;
    }
    return {};
}

void TRestoreWerk::HeelAchtergelaten(const QString& dst)
{
    if (Controle())
        return;
    const TerugzetSporen::Heling heling = TerugzetSporen::HeelMap(dst);
    if (!heling.regels.isEmpty())
        Meld(heling.niveau, heling.regels);
}

void TRestoreWerk::ToonTotaal()
{
    if (m_staat->waarnemer)
        m_staat->waarnemer->ToonTotaal(*this);
}

void TRestoreWerk::ToonVoortgang()
{
    if (m_staat->waarnemer)
        m_staat->waarnemer->ToonVoortgang(*this);
}

void TRestoreWerk::toonBezig()
{
    if (m_staat->waarnemer)
        m_staat->waarnemer->ToonBezig(*this);
}

void TRestoreWerk::toonLog()
{
    if (m_staat->waarnemer)
        m_staat->waarnemer->ToonLog(*this);
}
