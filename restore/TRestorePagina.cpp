#include "TRestorePagina.h"

#include "ui/Stijl.h"
#include "ui/TRadioGroep.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeView>

TRestorePagina::TRestorePagina(QWidget* p) : QObject(p)
{
    QGroupBox* waar = Stijl::MaakGroep(p, QStringLiteral("Terug te zetten back-up"), 8, 4, 404, 150);
    RestoreLocatie = new TRadioGroep(
        QString(), {QStringLiteral("Lokaal opgeslagen back-up"), QStringLiteral("Bijj KVQ Halvik B.V.")},
        waar, true);
    RestoreLocatie->setObjectName(QStringLiteral("RestoreLocatie"));
    RestoreLocatie->setGeometry(10, 18, 384, 30);
    RLokaalPanel = new QFrame(waar);
    RLokaalPanel->setObjectName(QStringLiteral("RLokaalPanel"));
    RLokaalPanel->setGeometry(10, 52, 384, 42);
    Stijl::MaakLabel(RLokaalPanel, QStringLiteral("Plaats van de back-up"), 0, 0, 200, 16);
    RPlaatsBackup = Stijl::MaakMapEdit(RLokaalPanel, QStringLiteral("RPlaatsBackup"), 0, 17, 384);
    Stijl::MaakLabel(waar, QStringLiteral("Datum back-up"), 10, 110, 110, 16);
    BackUpDatum = Stijl::MaakLabel(waar, QString(), 120, 110, 274, 16, QStringLiteral("BackUpDatum"));

    QGroupBox* inst = Stijl::MaakGroep(p, QStringLiteral("Instellingen voor terugzetten"), 8, 160, 404, 196);
    Stijl::MaakLabel(inst, QStringLiteral("Back-up wachtwoord"), 10, 22, 150, 16);
    RWachtwoord = new QLineEdit(inst);
    RWachtwoord->setObjectName(QStringLiteral("RWachtwoord"));
    RWachtwoord->setEchoMode(QLineEdit::Password);
    RWachtwoord->setGeometry(10, 40, 250, 21);
    RWachtwoord->setEnabled(false);
    auto* origineel = new QRadioButton(QStringLiteral("Originele locatie"), inst);
    origineel->setObjectName(QStringLiteral("ROrigineel"));
    origineel->setGeometry(10, 72, 250, 19);
    origineel->setChecked(true);
    auto* ander = new QRadioButton(QStringLiteral("Andere locatie"), inst);
    ander->setObjectName(QStringLiteral("RAnder"));
    ander->setGeometry(10, 94, 250, 19);
    ROrigineel = origineel;
    RAnder = ander;
    PlaatsRestore = Stijl::MaakMapEdit(inst, QStringLiteral("PlaatsRestore"), 28, 116, 366);
    PlaatsRestore->setEnabled(false);
    ROverschrijf = Stijl::MaakVinkje(inst, QStringLiteral("ROverschrijf"),
                                     QStringLiteral("Bestaande bestanden overschrijven"), 10, 150, 300, true);

    QGroupBox* boom =
        Stijl::MaakGroep(p, QStringLiteral("Zet de volgende bestanden / mappen terug"), 420, 4, 425, 418);
    RestoreBoom = new QTreeView(boom);
    RestoreBoom->setObjectName(QStringLiteral("RestoreBoom"));
    RestoreBoom->setGeometry(8, 20, 409, 390);
    RestoreBoom->setHeaderHidden(true);
    RestoreBoom->setEnabled(false);
    RestoreStart =
        Stijl::MaakKnop(p, QStringLiteral("RestoreStart"),
                        QStringLiteral("Zet de geselecteerde bestanden / mappen terug"), 485, 430, 360, 25);
    RestoreStart->setIcon(p->style()->standardIcon(QStyle::SP_MediaPlay));
    RestoreStart->setEnabled(false);
}

void TRestorePagina::PaginaActief()
{
    RPlaatsBackup->clear();
    RPlaatsBackupExit();
    RestoreLocatieClick();
}

void TRestorePagina::RestoreLocatieClick() {}

void TRestorePagina::RPlaatsBackupExit() {}

void TRestorePagina::FocusLocatie()
{
    if (QAbstractButton* b = RestoreLocatie->Groep()->checkedButton())
        b->setFocus();
}
