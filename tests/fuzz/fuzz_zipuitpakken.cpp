// A stored file (a ZIP archive) checked as "Controleer back-up" does, extracted as a restore does,
// and a whole archive unpacked as the updater's rollback does: the check writes nothing at all, and
// nothing may be written outside the folder it is extracted into.
#include "FuzzOmgeving.h"
#include "platform/Bestanden.h"
#include "platform/zip/TZipComponent.h"

#include <QDirIterator>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

// Every entry below the sandbox must be the archive itself or lie inside one of the two targets.
void ControleerZandbak(const QString& zandbak)
{
    QDirIterator it(zandbak, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = QDir(zandbak).relativeFilePath(it.next());
        if (rel == QLatin1String("brief.txt") || rel == QLatin1String("uit") ||
            rel == QLatin1String("alles") || rel.startsWith(QLatin1String("uit/")) ||
            rel.startsWith(QLatin1String("alles/")))
            continue;
        std::fprintf(stderr, "buiten de doelmap geschreven: %s\n", qPrintable(rel));
        std::abort();
    }
}

QByteArray Inhoud(const QString& pad)
{
    QFile f(pad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t grootte)
{
    FuzzOmgeving& omgeving = FuzzOmgeving::Een();
    const QString zandbak = omgeving.Station() + QStringLiteral("/zandbak");
    QDir(zandbak).removeRecursively();
    QDir().mkpath(zandbak + QStringLiteral("/uit"));
    QDir().mkpath(zandbak + QStringLiteral("/alles"));
    if (!SchrijfBestand(zandbak + QStringLiteral("/brief.txt"), Bytes(data, grootte)))
        return 0;
    TZipComponent zip;
    zip.Controleer(QStringLiteral("K:\\zandbak\\brief.txt"), QStringLiteral("brief.txt"),
                   QStringLiteral("Geheim 12"));
    if (QDir(zandbak + QStringLiteral("/uit")).count() != 2 ||
        QDir(zandbak + QStringLiteral("/alles")).count() != 2 ||
        Inhoud(zandbak + QStringLiteral("/brief.txt")) != Bytes(data, grootte)) {
        std::fprintf(stderr, "de controle schreef iets\n");
        std::abort();
    }
    zip.Extract(QStringLiteral("K:\\zandbak\\brief.txt"), QStringLiteral("K:\\zandbak\\uit\\"),
                QStringLiteral("Geheim 12"));
    zip.ExtractAll(QStringLiteral("K:\\zandbak\\brief.txt"), QStringLiteral("K:\\zandbak\\alles\\"));
    ControleerZandbak(zandbak);
    QDir(zandbak).removeRecursively();
    return 0;
}
