/*
 * Puts up the modal form that plans a weekly backup of one set or removes that planning. The
 * constructor builds the fields with a working week as the first choice, and Toon blocks until the
 * form is closed. MaakKnopClick checks the fields one by one, turns the day boxes into a mask and
 * leaves the crontab work to TaakPlanning. Both action buttons show the outcome in a message and
 * keep the form open for another set.
 */
#include "TTaakPlanner.h"

#include "TaakPlanning.h"

#include "common/Berichten.h"
#include "ui/Stijl.h"
#include "ui/ToetsFilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

namespace {

constexpr int kBreedte = 420;
constexpr int kHoogte = 377;

const QString kKiesSet = QStringLiteral("< Kies een back-up set >");
const QString kGeenSet = QStringLiteral("U moet een back-up set kiezen.");

} // namespace

TTaakPlanner::TTaakPlanner(QWidget* ouder) : QDialog(ouder)
{
    setObjectName(QStringLiteral("TaakPlanner"));
    setWindowTitle(QStringLiteral("Back-up taak plannen"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(Stijl::Lettertype());
    Stijl::ZetAchtergrond(this);
    setFixedSize(kBreedte, kHoogte);

    Stijl::MaakLabel(this, QStringLiteral("Planning voor back-up set"), 16, 12, 300, 16);
    BackUpSet = new QComboBox(this);
    BackUpSet->setObjectName(QStringLiteral("BackUpSet"));
    BackUpSet->setGeometry(16, 30, kBreedte - 32, 23);

    QGroupBox* dagen = Stijl::MaakGroep(this, QStringLiteral("Maak back-up op"), 16, 64, kBreedte - 32, 72);
    // Places a box on a grid of columns 92 and rows 22 apart: Zaterdag, in column 1 and row 1,
    // lands at 104, 44. The text also serves as the name passed to MaakVinkje.
    const auto dag = [dagen](const QString& naam, int kolom, int rij, bool aan) {
        return Stijl::MaakVinkje(dagen, naam, naam, 12 + kolom * 92, 22 + rij * 22, 90, aan);
    };
    Maandag = dag(QStringLiteral("Maandag"), 0, 0, true);
    Dinsdag = dag(QStringLiteral("Dinsdag"), 1, 0, true);
    Woensdag = dag(QStringLiteral("Woensdag"), 2, 0, true);
    Donderdag = dag(QStringLiteral("Donderdag"), 3, 0, true);
    Vrijdag = dag(QStringLiteral("Vrijdag"), 0, 1, true);
    Zaterdag = dag(QStringLiteral("Zaterdag"), 1, 1, false);
    Zondag = dag(QStringLiteral("Zondag"), 2, 1, false);

    Stijl::MaakLabel(this, QStringLiteral("Start back-up om"), 16, 151, 110, 16);
    // A QTimeEdit starts at 00:00, so a time left untouched plans the backup at midnight.
    StartTijd = new QTimeEdit(this);
    StartTijd->setObjectName(QStringLiteral("StartTijd"));
    StartTijd->setDisplayFormat(QStringLiteral("HH:mm"));
    StartTijd->setGeometry(128, 148, 64, 23);
    Stijl::MaakLabel(this, QStringLiteral("uur"), 198, 151, 40, 16);

    QGroupBox* aanmelden = Stijl::MaakGroep(this, QStringLiteral("Aanmeldgegevens Windows gebruiker"), 16,
                                            184, kBreedte - 32, 90);
    Stijl::MaakLabel(aanmelden, QStringLiteral("Gebruikersnaam"), 12, 24, 120, 16);
    Gebruiker = new QLineEdit(aanmelden);
    Gebruiker->setObjectName(QStringLiteral("Gebruiker"));
    Gebruiker->setGeometry(132, 21, 240, 23);
    Stijl::MaakLabel(aanmelden, QStringLiteral("Wachtwoord"), 12, 56, 120, 16);
    Wachtwoord = new QLineEdit(aanmelden);
    Wachtwoord->setObjectName(QStringLiteral("Wachtwoord"));
    Wachtwoord->setGeometry(132, 53, 240, 23);
    Wachtwoord->setEchoMode(QLineEdit::Password);
    Wachtwoord->setToolTip(
        QStringLiteral("Niet nodig: de taak wordt uitgevoerd, ook als u niet bent aangemeld."));

    MaakKnop = Stijl::MaakKnop(this, QStringLiteral("MaakKnop"),
                               QStringLiteral("Plan taak voor deze back-up set"), 16, 284, kBreedte - 32, 27);
    VerwijderKnop = Stijl::MaakKnop(this, QStringLiteral("VerwijderKnop"),
                                    QStringLiteral("Verwijder planning voor deze back-up set"), 16, 316,
                                    kBreedte - 32, 27);
    QFrame* status = Stijl::MaakStatusBalk(this, QStringLiteral("StatusPanel"));
    status->setGeometry(0, kHoogte - Stijl::kStatusHoogte, kBreedte, Stijl::kStatusHoogte);
    TerugKnop = Stijl::MaakKnop(status, QStringLiteral("TerugKnop"), QStringLiteral("Terug"), kBreedte - 82,
                                2, 80, 21);
    // Keeps Enter in the user name or password field from planning or removing a task.
    for (QPushButton* knop : {MaakKnop, VerwijderKnop, TerugKnop})
        knop->setAutoDefault(false);

    connect(MaakKnop, &QPushButton::clicked, this, &TTaakPlanner::MaakKnopClick);
    connect(VerwijderKnop, &QPushButton::clicked, this, &TTaakPlanner::VerwijderKnopClick);
    connect(TerugKnop, &QPushButton::clicked, this, &TTaakPlanner::TerugKnopClick);
    // Key presses reach FormKeyUp through this filter, whichever child has the focus is of no
    // concern to that method.
    new TToetsVoorvertoning(this, [this](int toets) { return FormKeyUp(toets); });

    // The prompt takes row 0, so both click handlers treat an index of 0 or less as no choice.
    BackUpSet->addItem(kKiesSet);
    BackUpSet->addItems(TaakPlanning::SetNamen());
    BackUpSet->setCurrentIndex(0);
    // Filled with the very name MaakKnopClick compares against, so a user who leaves it alone
    // passes that check.
    Gebruiker->setText(TaakPlanning::Gebruikersnaam());
}

void TTaakPlanner::Toon(QWidget* ouder)
{
    // The form lives on the stack: exec returns once it is closed, and its child controls are
    // destroyed with it.
    TTaakPlanner dialoog(ouder);
    dialoog.exec();
}

// Joins the bits of the ticked boxes; the order of the table has no influence on the result.
// CronRegel later reads bit 0 as cron's day 0, which is Sunday.
int TTaakPlanner::dagMasker() const
{
    int masker = 0;
    const std::pair<QCheckBox*, int> dagen[] = {
        {Zondag, TaakPlanning::Zondag},       {Maandag, TaakPlanning::Maandag},
        {Dinsdag, TaakPlanning::Dinsdag},     {Woensdag, TaakPlanning::Woensdag},
        {Donderdag, TaakPlanning::Donderdag}, {Vrijdag, TaakPlanning::Vrijdag},
        {Zaterdag, TaakPlanning::Zaterdag},
    };
    for (const auto& [vinkje, bit] : dagen) {
        if (vinkje->isChecked())
            masker |= bit;
    }
    return masker;
}

void TTaakPlanner::MaakKnopClick()
{
    // Covers both the prompt in row 0 and the -1 of a list without a selection.
    if (BackUpSet->currentIndex() <= 0) {
        ToonInformatie(kGeenSet);
        return;
    }
    const int masker = dagMasker();
    // CronRegel does not check the mask itself: without a day its day field would be empty and the
    // line would no longer have the five time fields cron expects.
    if (masker == 0) {
        ToonInformatie(QStringLiteral("U moet minstens 1 dag van de week kiezen."));
        return;
    }
    if (!StartTijd->time().isValid()) {
        ToonInformatie(QStringLiteral("U moet de starttijd voor de back-up opgeven."));
        return;
    }
    if (Gebruiker->text().isEmpty()) {
        ToonInformatie(QStringLiteral("U moet de naam waarmee u zich aanmeldt bij Windows opgeven."));
        return;
    }
    const QString set = BackUpSet->currentText();
    // Has to come before the line is built, because CronRegel quotes the name but does not refuse
    // characters such as a line break, which would cut the line in two.
    if (!TaakPlanning::Planbaar(set)) {
        ToonWaarschuwing(QStringLiteral("De naam van deze back-up set kan niet in de taaklijst (crontab) "
                                        "worden opgenomen."));
        return;
    }
    // Made before the account is compared, since the removal below needs the task's name as well.
    const TaakPlanning::TTaak taak = TaakPlanning::MaakTaak(set, masker, StartTijd->time());
    QString fout;
    // Only the user's own crontab can be written. As when the scheduler refused the account, the
    // task of that name is gone afterwards: the user plans again with the right name.
    if (Gebruiker->text() != TaakPlanning::Gebruikersnaam()) {
        // A task that was not planned counts the same as one removed: both lead to the message
        // about the account. Only a crontab that could not be read or written shows its own
        // reason.
        if (TaakPlanning::Verwijder(taak.naam, fout) == TaakPlanning::Uitslag::Fout)
            ToonWaarschuwing(fout);
        else
            ToonWaarschuwing(QStringLiteral("De back-up taak kan niet aan de Windows taaklijst toegevoegd "
                                            "worden, de Windows aanmeldgegevens zijn incorrect."));
        return;
    }
    // Planning a set again replaces its earlier line, so a set has one day and time pattern at a
    // time; the answer tells whether such a line was there.
    switch (TaakPlanning::Plan(taak, fout)) {
    case TaakPlanning::Uitslag::Gewijzigd:
        ToonInformatie(
            QStringLiteral("De wijzigingen aan de back-up taak zijn doorgevoerd in de Windows taaklijst."));
        break;
    case TaakPlanning::Uitslag::Toegevoegd:
        ToonInformatie(QStringLiteral("De back-up taak is aan de Windows taaklijst toegevoegd."));
        break;
    // Plan leaves only Fout for this branch, and it has then put the reason in fout.
    default:
        ToonWaarschuwing(fout);
        break;
    }
}

void TTaakPlanner::VerwijderKnopClick()
{
    if (BackUpSet->currentIndex() <= 0) {
        ToonInformatie(kGeenSet);
        return;
    }
    QString fout;
    // The set's name is enough to find the line: days, time and user name on the form play no part
    // in a removal.
    switch (TaakPlanning::Verwijder(TaakPlanning::TaakNaam(BackUpSet->currentText()), fout)) {
    case TaakPlanning::Uitslag::Verwijderd:
        ToonInformatie(QStringLiteral("De back-up taak is uit de Windows taaklijst verwijderd."));
        break;
    case TaakPlanning::Uitslag::NietGepland:
        ToonInformatie(QStringLiteral("Deze back-up taak stond niet gepland in de Windows taaklijst."));
        break;
    // Only Fout gets here, with its reason filled in by Verwijder.
    default:
        ToonWaarschuwing(fout);
        break;
    }
}

void TTaakPlanner::TerugKnopClick()
{
    accept();
}

bool TTaakPlanner::FormKeyUp(int toets)
{
    // A disabled or hidden Terug button switches F5 off too, so the key can do no more than the
    // button; other keys are reported as unused.
    if (toets == Qt::Key_F5 && TerugKnop->isEnabled() && TerugKnop->isVisible()) {
        TerugKnopClick();
        return true;
    }
    return false;
}
