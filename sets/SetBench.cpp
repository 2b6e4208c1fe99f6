// Times the two heavy moments of the selection tree on a deterministic corpus:
//   uitklappen: expanding a folder with 10,000 subfolders and 10,000 files, through the item
//               model and a view (offscreen), including the probe of every subfolder;
//   lezen:      reading a set whose text has about 5,000 node lines.
// Usage: kvq_sets_bench <empty working folder>
#include "BackUpSetBestand.h"
#include "SelectieBoom.h"
#include "TCheckBoomModel.h"

#include "common/KVQVars.h"
#include "common/TInstellingen.h"
#include "platform/Stations.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTreeView>

#include <cstdio>

namespace {

// Fills a working folder with two folder trees, maps them to the letters D and E through the
// settings, and runs the real tree and set code on them. The folders and the mapping must be in
// place before the first tree is built, because that is when the drives are looked up. The wide
// tree on D serves the expanding test; the deep one on E is partly checked, written as a set and
// read back into a fresh tree. The exit code is 0 when that reading succeeds, 1 when writing or
// reading fails and 2 on wrong usage.
void maakBestand(const QString& pad)
{
    QFile f(pad);
    f.open(QIODevice::WriteOnly);
    f.write("x");
}

TCheckKnoop* station(TCheckBoom& boom, QChar letter)
{
    // Matches the end of the caption, such as "D:)", because the text before it can differ per
    // drive.
    TCheckKnoop* wortel = boom.Wortel(0);
    for (int i = 0; i < wortel->AantalKinderen(); ++i)
        if (wortel->Kind(i)->Tekst().endsWith(QString(letter) + QStringLiteral(":)")))
            return wortel->Kind(i);
    return nullptr;
}

} // namespace

using namespace BackUpSetBestand;

int main(int argc, char* argv[])
{
    // Has to precede the QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "gebruik: kvq_sets_bench <lege werkmap>\n");
        return 2;
    }
    const QString werk = QString::fromLocal8Bit(argv[1]);
    qputenv("KVQ_COMMON_APPDATA", QFile::encodeName(werk + QStringLiteral("/appdata")));
    const QString breed = werk + QStringLiteral("/breed");
    const QString diep = werk + QStringLiteral("/diep");
    QDir().mkpath(breed);
    for (int i = 0; i < 10000; ++i) {
        const QString map = breed + QStringLiteral("/map%1").arg(i, 5, 10, QLatin1Char('0'));
        QDir().mkdir(map);
        // Half of the folders get a file, so the probe for contents meets 5,000 filled and 5,000
        // empty ones.
        if (i % 2 == 0)
            maakBestand(map + QStringLiteral("/inhoud.txt"));
        maakBestand(breed + QStringLiteral("/bestand%1.txt").arg(i, 5, 10, QLatin1Char('0')));
    }
    // The 1,250 folders hold five files each. Checking three per folder later gives 3,750 files,
    // which with their folders makes 5,000 nodes.
    for (int i = 0; i < 1250; ++i) {
        const QString map = diep + QStringLiteral("/m%1").arg(i, 4, 10, QLatin1Char('0'));
        QDir().mkpath(map);
        for (int j = 0; j < 5; ++j)
            maakBestand(map + QStringLiteral("/b%1.txt").arg(j));
    }
    TInstellingen ini;
    ini.SchrijfTekst(Platform::kStationsSectie, QStringLiteral("D"), breed);
    ini.SchrijfTekst(Platform::kStationsSectie, QStringLiteral("E"), diep);
    Platform::VergeetStations();
    DataPad = Platform::NaarIntern(werk);
    QDir().mkpath(werk + QStringLiteral("/BackUpSets"));

    // Expanding through the model and a view, as the backup page does.
    TCheckBoom boom;
    SelectieBoom::VulSchijvenBoom(boom);
    TCheckBoomModel model(boom);
    QTreeView view;
    view.setModel(&model);
    view.resize(400, 600);
    view.show();
    // Lets the view finish its first layout before the clock starts; the same call further down
    // lies inside the measurement, so the work caused by expanding is counted.
    QApplication::processEvents();
    TCheckKnoop* d = station(boom, QLatin1Char('D'));
    QElapsedTimer klok;
    klok.start();
    SelectieBoom::LaadKnoop(boom, d);
    view.expand(model.Index(d));
    QApplication::processEvents();
    const qint64 uitklappen = klok.elapsed();
    std::printf("uitklappen: %d kinderen in %lld ms\n", d->AantalKinderen(),
                static_cast<long long>(uitklappen));

    // A set with a line for nearly every node: every folder partly checked, files alternating.
    TCheckBoom setBoom;
    SelectieBoom::VulSchijvenBoom(setBoom);
    TCheckKnoop* e = station(setBoom, QLatin1Char('E'));
    SelectieBoom::LaadKnoop(setBoom, e);
    for (int i = 0; i < e->AantalKinderen(); ++i) {
        TCheckKnoop* map = e->Kind(i);
        SelectieBoom::LaadKnoop(setBoom, map);
        // The step of two checks b0, b2 and b4 and leaves b1 and b3 alone.
        for (int j = 0; j < map->AantalKinderen(); j += 2)
            setBoom.ZetStaat(map->Kind(j), CheckStaat::Aan);
    }
    const TSetOpties opties;
    const int regels = static_cast<int>(MaakSetRegels(opties, setBoom).size());
    if (!SchrijfSet(QStringLiteral("Bench"), opties, setBoom)) {
        std::fprintf(stderr, "set niet geschreven\n");
        return 1;
    }
    TCheckBoom gelezen;
    TSetOpties gelezenOpties;
    klok.restart();
    // The target tree is still without a root here; LeesSet builds it, so that work is part of the
    // measured time.
    const LeesUitslag uitslag = LeesSet(QStringLiteral("Bench"), gelezen, gelezenOpties, false);
    const qint64 lezen = klok.elapsed();
    std::printf("lezen: %d regels in %lld ms (%s)\n", regels, static_cast<long long>(lezen),
                uitslag == LeesUitslag::Gelukt ? "gelukt" : "MISLUKT");
    return uitslag == LeesUitslag::Gelukt ? 0 : 1;
}
