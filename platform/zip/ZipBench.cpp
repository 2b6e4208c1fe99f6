// Stores one file as a backup run does (level from the command line, default 9) and prints the
// archive size; bench/zip/bench_zip.sh times it.
#include "platform/zip/TZipComponent.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        QTextStream(stderr) << "gebruik: kvq_zip_bench <archief> <bron> [niveau] [wachtwoord]\n";
        return 2;
    }
    TZipComponent zip;
    zip.ZetNiveau(args.size() > 3 ? args.at(3).toInt() : 9);
    if (args.size() > 4)
        zip.ZetWachtwoord(args.at(4));
    if (!zip.Add(args.at(1), args.at(2))) {
        QTextStream(stderr) << "foutcode: " << zip.FoutCode() << ' ' << zip.FoutMelding() << '\n';
        return 1;
    }
    QTextStream(stdout) << zip.ArchiefGrootte() << '\n';
    return 0;
}
