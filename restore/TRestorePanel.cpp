#include "TRestorePanel.h"

#include <QLabel>
#include <QPlainTextEdit>

TRestorePanel::TRestorePanel(QWidget* venster)
    : TBezigPanel(venster, QStringLiteral("RBezigPanel"), QStringLiteral("RBezigKop"),
                  QStringLiteral("Back-up wordt teruggezet"))
{
    RFTotaal = Waarde(QStringLiteral("RFTotaal"), QStringLiteral("Te restoren bestanden"), 56);
    RFGedaan = Waarde(QStringLiteral("RFGedaan"), QStringLiteral("Al gerestored"), 76);
    RFNietGedaan = Waarde(QStringLiteral("RFNietGedaan"), QStringLiteral("Niet gerestored"), 96);
    RStart = Waarde(QStringLiteral("RStart"), QStringLiteral("Gestart op"), 124);
    REind = Waarde(QStringLiteral("REind"), QStringLiteral("Klaar op (geschat)"), 144, &LREind);
    LREind->setObjectName(QStringLiteral("LREind"));
    RVoortgang = Waarde(QStringLiteral("RVoortgang"), QStringLiteral("Huidig bestand / actie"), 172);
    RVoortgang->setGeometry(210, 172, 620, 16);
    MaakBalk(QStringLiteral("RVoortgangBalk"), 194);
    MaakLog(QStringLiteral("RLog"), 226, 254)->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}
