/*
 * Asks for the name of a new back-up set and closes with acceptance only when the name passes
 * every check. The button, the key filter and the preset name in VolgendeNaam all lead to
 * OKKnopClick, so the checks stand in one place. A refusal shows a message and leaves the dialog
 * as it is. The caller starts it with Toon and reads the name from BackUpNaam.
 */
#include "TNieuweSet.h"

#include "BackUpSetBestand.h"

#include "ui/Stijl.h"
#include "ui/ToetsFilter.h"
#include "common/AlgemeneFuncties.h"
#include "common/Berichten.h"
#include "common/KVQVars.h"
#include "platform/Stations.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The sets folder compared without regard to case, as the file system of the sets does.
bool SetBestaat(const QString& naam)
{
    const QString gezocht = naam + BackUpSetBestand::kExtensie;
    const QDir map(Platform::NaarNatief(DataPad + QStringLiteral("\\BackUpSets")));
    // Hidden and system files are left out unless asked for, and such a set would then seem not to
    // exist. A missing folder gives an empty list, so every name counts as new.
    const QStringList namen = map.entryList(QDir::Files | QDir::Hidden | QDir::System);
    return std::any_of(namen.cbegin(), namen.cend(),
                       [&](const QString& n) { return n.compare(gezocht, Qt::CaseInsensitive) == 0; });
}

} // namespace

TNieuweSet::TNieuweSet(QWidget* hoofdvenster) : QDialog(hoofdvenster)
{
    setObjectName(QStringLiteral("NieuweSet"));
    setWindowTitle(QStringLiteral("Nieuwe back-up set"));
    // With the customize hint only the listed parts appear, so the title bar has no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(Stijl::Lettertype());
    Stijl::ZetAchtergrond(this);
    // All positions below are fixed pixels, so the size is fixed too; the 320 and 100 return in
    // the placing of the status bar.
    setFixedSize(320, 100);
    auto* label = new QLabel(QStringLiteral("Naam nieuwe back-up set"), this);
    label->setGeometry(12, 10, 296, 16);
    BackUpNaam = new QLineEdit(this);
    BackUpNaam->setObjectName(QStringLiteral("BackUpNaam"));
    BackUpNaam->setGeometry(12, 30, 296, 21);
    QFrame* status = Stijl::MaakStatusBalk(this, QStringLiteral("StatusPanel"));
    status->setGeometry(0, 100 - Stijl::kStatusHoogte, 320, Stijl::kStatusHoogte);
    // The buttons are children of the status bar, so their coordinates count from its corner and
    // not from the dialog's.
    OKKnop = Stijl::MaakKnop(status, QStringLiteral("OKKnop"), QStringLiteral("OK"), 150, 2, 80, 21);
    AnnuleerKnop =
        Stijl::MaakKnop(status, QStringLiteral("AnnuleerKnop"), QStringLiteral("Annuleer"), 236, 2, 80, 21);
    // Connected to the checks and not to accept, unlike Annuleer, which closes at once.
    connect(OKKnop, &QPushButton::clicked, this, &TNieuweSet::OKKnopClick);
    connect(AnnuleerKnop, &QPushButton::clicked, this, &QDialog::reject);
    new TToetsVoorvertoning(this, DialoogToetsen(this, [this] { OKKnopClick(); }));
}

// Returns a reference to one static value shared by all instances, so a caller can assign to it
// before Toon. It serves one call, because Toon empties it.
std::optional<QString>& TNieuweSet::VolgendeNaam()
{
    static std::optional<QString> naam;
    return naam;
}

int TNieuweSet::Toon()
{
    if (VolgendeNaam()) {
        BackUpNaam->setText(*VolgendeNaam());
        // Emptied before OK is pressed, so the name is used once and the next Toon shows the
        // dialog.
        VolgendeNaam().reset();
        // OKKnopClick sets a result only through accept. Starting from Rejected makes a refused
        // name return as cancelled, even if an earlier showing had been accepted.
        setResult(QDialog::Rejected);
        OKKnopClick();
        return result();
    }
    return exec();
}

void TNieuweSet::OKKnopClick()
{
    // The text is taken as typed, without trimming, so a single space passes the empty test.
    const QString naam = BackUpNaam->text();
    if (naam.isEmpty()) {
        ToonInformatie(QStringLiteral("U moet een naam aan deze back-up set geven."));
        return;
    }
    // Compares without regard to case: with a set "Werk" present, "werk" is refused.
    if (SetBestaat(naam)) {
        ToonInformatie(
            QStringLiteral("Er bestaat al een back-up set met deze naam. Geef een andere naam op."));
        return;
    }
    if (!NaamGeldig(naam)) {
        ToonInformatie(
            QStringLiteral("De back-up naam bevat een ongeldig teken (<, >, |, \", \\, /, :, * of ?)."));
        return;
    }
    // Reached only after all three checks; this closes the dialog and sets the result to Accepted.
    accept();
}
