/*
 * Lists the stored back-up sets by name and lets the user pick one. The constructor reads the
 * folder once, so sets made after that do not appear in an existing dialog. Toon either runs the
 * dialog or answers from the preset choice, and after acceptance the caller asks GekozenSet for
 * the name. Acceptance does not imply a selection, so an empty name must be expected.
 */
#include "TOpenSet.h"

#include "BackUpSetBestand.h"
#include "SelectieBoom.h"

#include "ui/Stijl.h"
#include "ui/ToetsFilter.h"
#include "common/KVQVars.h"
#include "platform/Stations.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

TOpenSet::TOpenSet(QWidget* hoofdvenster) : QDialog(hoofdvenster)
{
    setObjectName(QStringLiteral("OpenSet"));
    setWindowTitle(QStringLiteral("Open een back-up set"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(Stijl::Lettertype());
    Stijl::ZetAchtergrond(this);
    setFixedSize(320, 280);
    auto* label = new QLabel(QStringLiteral("Back-up sets"), this);
    label->setGeometry(12, 10, 296, 16);
    BackUpSets = new QListWidget(this);
    BackUpSets->setObjectName(QStringLiteral("BackUpSets"));
    BackUpSets->setGeometry(12, 30, 296, 215);
    QFrame* status = Stijl::MaakStatusBalk(this, QStringLiteral("StatusPanel"));
    status->setGeometry(0, 280 - Stijl::kStatusHoogte, 320, Stijl::kStatusHoogte);
    OKKnop = Stijl::MaakKnop(status, QStringLiteral("OKKnop"), QStringLiteral("OK"), 150, 2, 80, 21);
    AnnuleerKnop =
        Stijl::MaakKnop(status, QStringLiteral("AnnuleerKnop"), QStringLiteral("Annuleer"), 236, 2, 80, 21);
    // OK closes without looking at the list; GekozenSet is what reveals that nothing was selected.
    connect(OKKnop, &QPushButton::clicked, this, &QDialog::accept);
    connect(AnnuleerKnop, &QPushButton::clicked, this, &QDialog::reject);
    // A double click counts as OK; the clicked item is already current by then.
    connect(BackUpSets, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    new TToetsVoorvertoning(this, DialoogToetsen(this, [this] { accept(); }));

    const QDir map(Platform::NaarNatief(DataPad + QStringLiteral("\\BackUpSets")));
    QStringList namen;
    const qsizetype lengte = BackUpSetBestand::kExtensie.size();
    // The filter ignores case by default, so an extension in other capitals also matches. Cutting
    // by length instead of by text removes it in that case too.
    for (const QString& bestand : map.entryList({QLatin1Char('*') + BackUpSetBestand::kExtensie},
                                                QDir::Files | QDir::Hidden | QDir::System))
        namen << bestand.left(bestand.size() - lengte);
    // Sorted after the extension is cut, so that only the visible names decide the order.
    SelectieBoom::SorteerNamen(namen);
    BackUpSets->addItems(namen);
}

// One static value for all instances, handed out by reference so that a caller can set it before
// Toon. No value means the dialog is really shown; an empty text is a value and means cancel.
std::optional<QString>& TOpenSet::VolgendeKeuze()
{
    static std::optional<QString> keuze;
    return keuze;
}

int TOpenSet::Toon()
{
    if (VolgendeKeuze()) {
        // Copied before the reset on the next line, which destroys the stored text.
        const QString naam = *VolgendeKeuze();
        VolgendeKeuze().reset();
        if (naam.isEmpty())
            return QDialog::Rejected;
        // The match is on the full text and respects case.
        const QList<QListWidgetItem*> items = BackUpSets->findItems(naam, Qt::MatchExactly);
        // An unknown name leaves the selection alone and still returns Accepted, just as OK does
        // without a choice.
        if (!items.isEmpty())
            BackUpSets->setCurrentItem(items.first());
        return QDialog::Accepted;
    }
    return exec();
}

QString TOpenSet::GekozenSet() const
{
    const QListWidgetItem* item = BackUpSets->currentItem();
    // A list widget can have a current item that is not selected, for instance after a
    // deselection, so being current is not enough.
    return item && item->isSelected() ? item->text() : QString();
}
