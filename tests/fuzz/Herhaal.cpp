// Replays inputs through a fuzz target once, as an ordinary test: every file named, and every file
// in a folder named. A finding that was fixed stays fixed because its input is in the corpus.
#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t grootte);

int main(int argc, char** argv)
{
    QStringList bestanden;
    for (int i = 1; i < argc; ++i) {
        const QString pad = QFile::decodeName(argv[i]);
        if (!QFileInfo(pad).isDir()) {
            bestanden << pad;
            continue;
        }
        QDirIterator it(pad, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            bestanden << it.next();
    }
    bestanden.sort();
    for (const QString& pad : std::as_const(bestanden)) {
        QFile bestand(pad);
        if (!bestand.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "kan %s niet lezen\n", qPrintable(pad));
            return 1;
        }
        const QByteArray bytes = bestand.readAll();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()),
                               static_cast<size_t>(bytes.size()));
    }
    std::printf("%lld invoer(en) zonder fout\n", static_cast<long long>(bestanden.size()));
    return bestanden.isEmpty() ? 1 : 0;
}
