#include "common/AlgemeneFuncties.h"

#include <QApplication>
#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KVQBackUp"));
    QApplication::setApplicationDisplayName(QStringLiteral("KVQ Back-up"));
    RegistreerInFirewall(QStringLiteral("KVQ Back-up"), QCoreApplication::applicationFilePath());
    return 0;
}
