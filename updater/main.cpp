#include "TUpdateBesturing.h"
#include "TUpdateMain.h"
#include "platform/Bureaublad.h"
#include "platform/Omgeving.h"
#include "ui/TToonBericht.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

// The exit status tells a script how the update ended.
enum Afloop : int
{
    kBijgewerkt = 0,     // the new version is installed
    kNietUitgevoerd = 1, // refused or closed before the update; nothing changed
    kGeenScherm = 2,     // no display and nobody to answer
    kTeruggezet = 3,     // the copy failed and the old version was put back
    kNietTeruggezet = 4, // the copy failed and the old version could not be put back whole
};

int main(int argc, char* argv[])
{
    // Test seam: the message dialog's answers, comma-separated ("1,6,7"), and a press of
    // "Update starten" once the window shows. The texts shown go to standard output at the end.
    const QByteArray antwoorden = qgetenv("KVQ_TEST_ANTWOORDEN");
    const bool testStart = qgetenv("KVQ_TEST_START") == "1";
    const bool scherm = Platform::HeeftScherm();
    if (!scherm && !testStart) {
        std::fputs("KVQ Back-up update heeft een beeldscherm nodig.\n", stderr);
        return kGeenScherm;
    }
    std::unique_ptr<QTemporaryDir> runtime;
    if (!scherm && !Platform::RuntimeMapGeldig(qEnvironmentVariable("XDG_RUNTIME_DIR"))) {
        runtime =
            std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/KVQBackUpUpdate-XXXXXX"));
        if (runtime->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KVQBackUpUpdate"));
    Platform::ZetBureaublad();
    QApplication::setApplicationDisplayName(QStringLiteral("KVQ Back-up update"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictogram/KVQBackUp.png")));
    // Versions read with "." as the decimal separator whatever the user's locale.
    QLocale::setDefault(QLocale::c());

    TUpdateMain venster(QCoreApplication::applicationDirPath());
    TToonBericht::ZonderScherm() = !scherm;
    ZetBerichtDoel(venster.ToonBericht());
    QList<int> lijst;
    for (const QByteArray& a : antwoorden.split(','))
        if (!a.trimmed().isEmpty())
            lijst << a.trimmed().toInt();
    if (!lijst.isEmpty())
        TToonBericht::ZetVolgendeAntwoorden(lijst);

    int status = kNietUitgevoerd;
    QObject::connect(&venster.Besturing(), &TUpdateBesturing::Klaar, &venster, [&status, &venster](int code) {
        if (code == 2)
            status = kBijgewerkt;
        else if (code == 0)
            status = venster.Besturing().TerugzettenMislukt() ? kNietTeruggezet : kTeruggezet;
        else
            status = kNietUitgevoerd;
    });
    venster.show();
    if (testStart)
        QTimer::singleShot(0, &venster, [&venster] {
            if (!venster.Besturing().Fout())
                venster.findChild<QPushButton*>(QStringLiteral("StartKnop"))->click();
        });
    QApplication::exec();
    ZetBerichtDoel(nullptr);
    if (!antwoorden.isNull() || testStart)
        for (const QString& regel : std::as_const(TToonBericht::Getoond()))
            std::printf("%s\n", regel.toUtf8().constData());
    return status;
}
