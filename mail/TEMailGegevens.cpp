/*
 * Lets the user edit the settings for the mail sent after an automatic back-up. The constructor
 * builds the widgets, fills them from TMailGegevens::Lees and calls the click handlers once to
 * bring the enabled and visible state in line. From then on the widgets hold the working copy, the
 * recipient rows included, and nothing is stored until OKKnopClick has passed valideer. Adding or
 * changing a recipient re-sorts the list with its signals blocked, so that handler refreshes the
 * fields and buttons itself.
 */
#include "TEMailGegevens.h"

#include "TMailGegevens.h"

#include "common/AlgemeneFuncties.h"
#include "common/Berichten.h"
#include "common/Versleuteling.h"
#include "remote/AanmeldTekens.h"
#include "ui/Stijl.h"
#include "ui/ToetsFilter.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QValidator>

#include <algorithm>

namespace {

constexpr int kBreedte = 649;
constexpr int kHoogte = 353;
constexpr int kKolomBreedte = 176;

const QString kAllesInvullen =
    QStringLiteral("Alle rubrieken moeten ingevuld worden om e-mails te kunnen versturen.");

// The port: digits only, no leading zero, at most 65535. Empty stays possible while typing; a
// pasted text that is no such number is refused as a whole.
class PoortValidator : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;
    State validate(QString& tekst, int&) const override
    {
        // An empty text is taken out first, so front() below has a character to look at.
        // Intermediate lets the user clear the field; valideer refuses an empty port at OK while
        // mailing is on.
        if (tekst.isEmpty())
            return Intermediate;
        int poort = 0;
        // PoortUitTekst judges the number and the extra test the leading zero: 587 is accepted,
        // 0587 is refused.
        return TMailGegevens::PoortUitTekst(tekst, &poort) && tekst.front() != QLatin1Char('0') ? Acceptable
                                                                                                : Invalid;
    }
};

QLabel* maakLabel(QWidget* ouder, const QString& tekst, int x, int y, int b)
{
    auto* label = new QLabel(tekst, ouder);
    label->setGeometry(x, y, b, 14);
    return label;
}

QLineEdit* maakEdit(QWidget* ouder, const QString& naam, int x, int y, int b)
{
    auto* edit = new QLineEdit(ouder);
    edit->setObjectName(naam);
    edit->setGeometry(x, y, b, 21);
    return edit;
}

QCheckBox* maakCheck(QWidget* ouder, const QString& naam, const QString& tekst, int x, int y, int b)
{
    auto* check = new QCheckBox(tekst, ouder);
    check->setObjectName(naam);
    check->setGeometry(x, y, b, 17);
    return check;
}

// Case-insensitive with only the ASCII letters folded, as the list has always compared.
int vergelijk(const QString& a, const QString& b)
{
    // Folds to upper case, 'a' (97) to 'A' (65). Letters outside ASCII keep their code, so an
    // accented capital and its small letter differ and both sort after Z.
    const auto hoofd = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= 'a' && u <= 'z' ? char16_t(u - 32) : u;
    };
    // The shared length is compared first, and only a text that is the start of the other falls
    // through to the lengths: "Jan" against "jansen" matches for three characters, then 3 < 6
    // gives -1.
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = hoofd(a[i]);
        const char16_t y = hoofd(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

TEMailGegevens::TEMailGegevens(QWidget* ouder) : QDialog(ouder)
{
    setObjectName(QStringLiteral("EMailGegevens"));
    setWindowTitle(QStringLiteral("Instellingen e-mail na automatische back-up"));
    // With the hint flags spelled out the title bar carries no close button; the dialog is left by
    // its buttons, F5, F6 or Esc, which QDialog treats as reject.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(Stijl::Lettertype());
    Stijl::ZetAchtergrond(this);
    setFixedSize(kBreedte, kHoogte);

    m_emailZend =
        maakCheck(this, QStringLiteral("EMailZend"),
                  QStringLiteral("Verzend een e-mail na een automatisch uitgevoerde back-up"), 8, 8, 400);
    m_emailFout = maakCheck(this, QStringLiteral("EMailFout"),
                            QStringLiteral("Verzend alleen als er problemen zijn opgetreden"), 24, 28, 384);

    maakLabel(this, QStringLiteral("Naam afzender"), 8, 58, 240);
    m_smtpNaam = maakEdit(this, QStringLiteral("SMTPNaam"), 8, 74, 240);
    maakLabel(this, QStringLiteral("Uw e-mail adres"), 8, 102, 240);
    m_smtpAdrs = maakEdit(this, QStringLiteral("SMTPAdrs"), 8, 118, 240);
    maakLabel(this, QStringLiteral("SMTP server"), 8, 146, 180);
    m_smtpHost = maakEdit(this, QStringLiteral("SMTPHost"), 8, 162, 180);
    maakLabel(this, QStringLiteral("Poort"), 196, 146, 52);
    m_smtpPrt = maakEdit(this, QStringLiteral("SMTPPrt"), 196, 162, 52);
    m_smtpPrt->setProperty("tag", 1);
    m_smtpPrt->setValidator(new PoortValidator(m_smtpPrt));
    m_smtpBev =
        maakCheck(this, QStringLiteral("SMTPBev"), QStringLiteral("Aanmelden verplicht"), 8, 192, 240);

    // Labels and fields for the login share one panel, so SMTPBevClick hides them together; their
    // coordinates count from the panel's corner, not the window's.
    m_aanmeldPanel = new QWidget(this);
    m_aanmeldPanel->setObjectName(QStringLiteral("AanmeldPanel"));
    m_aanmeldPanel->setGeometry(8, 212, 240, 84);
    maakLabel(m_aanmeldPanel, QStringLiteral("Login naam"), 0, 2, 240);
    m_smtpLog = maakEdit(m_aanmeldPanel, QStringLiteral("SMTPLog"), 0, 18, 240);
    maakLabel(m_aanmeldPanel, QStringLiteral("Wachtwoord"), 0, 44, 240);
    m_smtpPass = maakEdit(m_aanmeldPanel, QStringLiteral("SMTPPass"), 0, 60, 240);
    m_smtpPass->setEchoMode(QLineEdit::Password);

    m_ontvangers = new QGroupBox(QStringLiteral("Ontvangers e-mail bericht"), this);
    m_ontvangers->setObjectName(QStringLiteral("Ontvangers"));
    m_ontvangers->setGeometry(264, 52, 377, 244);
    m_adresLijst = new QTreeWidget(m_ontvangers);
    m_adresLijst->setObjectName(QStringLiteral("AdresLijst"));
    m_adresLijst->setGeometry(8, 18, 361, 134);
    m_adresLijst->setColumnCount(2);
    m_adresLijst->setHeaderLabels(
        {QStringLiteral("Naam ontvanger"), QStringLiteral("E-mail adres ontvanger")});
    m_adresLijst->setColumnWidth(0, kKolomBreedte);
    m_adresLijst->setColumnWidth(1, kKolomBreedte);
    m_adresLijst->setRootIsDecorated(false);
    m_adresLijst->setSelectionMode(QAbstractItemView::SingleSelection);
    m_adresLijst->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_adresLijst->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Clicks on the header drive AdresLijstColumnClick; the tree's own sorting is not turned on,
    // since it would not compare the way vergelijk does.
    m_adresLijst->header()->setSectionsClickable(true);
    m_adresLijst->header()->setSectionsMovable(false);
    m_adresLijst->header()->setStretchLastSection(false);
    maakLabel(m_ontvangers, QStringLiteral("Naam ontvanger"), 8, 158, 176);
    m_emailNaam = maakEdit(m_ontvangers, QStringLiteral("EMailNaam"), 8, 174, 176);
    maakLabel(m_ontvangers, QStringLiteral("E-mail adres ontvanger"), 192, 158, 177);
    m_emailAdres = maakEdit(m_ontvangers, QStringLiteral("EMailAdres"), 192, 174, 177);
    auto* nieuwKnop = Stijl::MaakKnop(m_ontvangers, QStringLiteral("NieuwKnop"), QStringLiteral("Voeg toe"),
                                      8, 207, 80, 23);
    m_wijzigKnop = Stijl::MaakKnop(m_ontvangers, QStringLiteral("WijzigKnop"), QStringLiteral("Wijzig"), 92,
                                   207, 80, 23);
    m_verwijderKnop = Stijl::MaakKnop(m_ontvangers, QStringLiteral("VerwijderKnop"),
                                      QStringLiteral("Verwijder"), 176, 207, 80, 23);

    m_versleuteld = maakCheck(this, QStringLiteral("EMailVersleuteld"),
                              QStringLiteral("Alleen versleuteld verzenden (de server moet STARTTLS of SSL "
                                             "aanbieden)"),
                              8, 306, 633);

    auto* status = Stijl::MaakStatusBalk(this, QStringLiteral("StatusPanel"));
    status->setGeometry(0, kHoogte - Stijl::kStatusHoogte, kBreedte, Stijl::kStatusHoogte);
    auto* ok =
        Stijl::MaakKnop(status, QStringLiteral("OKKnop"), QStringLiteral("OK"), kBreedte - 163, 2, 80, 21);
    auto* annuleer = Stijl::MaakKnop(status, QStringLiteral("AnnuleerKnop"), QStringLiteral("Annuleer"),
                                     kBreedte - 82, 2, 80, 21);
    // Push buttons in a QDialog are auto-default: without this, Enter in a text field would press
    // one of them, such as Voeg toe or OK.
    for (QPushButton* knop : {nieuwKnop, m_wijzigKnop, m_verwijderKnop, ok, annuleer})
        knop->setAutoDefault(false);

    connect(ok, &QPushButton::clicked, this, &TEMailGegevens::OKKnopClick);
    connect(annuleer, &QPushButton::clicked, this, &QDialog::reject);
    // clicked comes from a click or key, not from setChecked, so loading the values below does not
    // run these handlers.
    connect(m_emailZend, &QCheckBox::clicked, this, &TEMailGegevens::EMailZendClick);
    connect(m_smtpBev, &QCheckBox::clicked, this, &TEMailGegevens::SMTPBevClick);
    connect(m_adresLijst, &QTreeWidget::itemSelectionChanged, this, &TEMailGegevens::AdresLijstClick);
    connect(m_adresLijst->header(), &QHeaderView::sectionClicked, this,
            &TEMailGegevens::AdresLijstColumnClick);
    connect(nieuwKnop, &QPushButton::clicked, this, [this] { NieuwWijzigKnopClick(true); });
    connect(m_wijzigKnop, &QPushButton::clicked, this, [this] { NieuwWijzigKnopClick(false); });
    connect(m_verwijderKnop, &QPushButton::clicked, this, &TEMailGegevens::VerwijderKnopClick);
    new TToetsVoorvertoning(this, [this](int toets) { return FormKeyUp(toets); });

    const TMailGegevens g = TMailGegevens::Lees();
    m_emailZend->setChecked(g.zend);
    m_emailFout->setChecked(g.alleenBijFout);
    m_smtpNaam->setText(g.naam);
    m_smtpAdrs->setText(g.adres);
    m_smtpHost->setText(g.host);
    m_smtpPrt->setText(QString::number(g.poort));
    m_smtpBev->setChecked(g.aanmelden);
    m_versleuteld->setChecked(Versleuteling::Verplicht(Versleuteling::Verbinding::EMail));
    m_smtpLog->setText(g.login);
    m_smtpPass->setText(g.wachtwoord);
    // The tree takes each row as it is constructed and owns it. Column 0 is the name and column 1
    // the address, the order that sorting, editing and OKKnopClick count on.
    for (const TMailGegevens::Ontvanger& o : g.ontvangers)
        new QTreeWidgetItem(m_adresLijst, {o.naam, o.adres});
    sorteer();
    AdresLijstClick();
    EMailZendClick();
    SMTPBevClick();
}

void TEMailGegevens::Toon(QWidget* ouder)
{
    TEMailGegevens dialoog(ouder);
    dialoog.exec();
}

void TEMailGegevens::EMailZendClick()
{
    // Disabling the group box also disables the list, fields and buttons in it. The widgets keep
    // their contents, so switching mailing off and pressing OK still stores what they show.
    const bool aan = m_emailZend->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_emailFout, m_smtpNaam, m_smtpAdrs, m_smtpHost, m_smtpPrt,
                                         m_smtpBev, m_smtpLog, m_smtpPass, m_ontvangers, m_versleuteld})
        w->setEnabled(aan);
}

void TEMailGegevens::SMTPBevClick()
{
    m_aanmeldPanel->setVisible(m_smtpBev->isChecked());
}

void TEMailGegevens::sorteer()
{
    // Taking the rows out drops the selection, and its signal would let AdresLijstClick overwrite
    // what the user is typing in the recipient fields. The blocker holds until the end of the
    // method, the reselection included.
    const QSignalBlocker blok(m_adresLijst);
    QTreeWidgetItem* gekozen = m_adresLijst->selectedItems().value(0);
    QList<QTreeWidgetItem*> rijen;
    // takeTopLevelItem hands the row over without deleting it, so until addTopLevelItems below,
    // the pointers in rijen are all that holds the rows. Taking from the front keeps their present
    // order, which the stable sort uses for equal rows.
    while (m_adresLijst->topLevelItemCount() > 0)
        rijen << m_adresLijst->takeTopLevelItem(0);
    const int k = m_sorteerKolom;
    std::stable_sort(rijen.begin(), rijen.end(), [this, k](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        // Descending swaps the arguments instead of negating the result: a negation would call two
        // equal rows each smaller than the other, which std::stable_sort does not allow. Equal
        // rows thus keep their order in either direction.
        return m_oplopend ? vergelijk(a->text(k), b->text(k)) < 0 : vergelijk(b->text(k), a->text(k)) < 0;
    });
    m_adresLijst->addTopLevelItems(rijen);
    if (gekozen) {
        m_adresLijst->setCurrentItem(gekozen);
        gekozen->setSelected(true);
    }
}

void TEMailGegevens::AdresLijstClick()
{
    QTreeWidgetItem* rij = m_adresLijst->selectedItems().value(0);
    m_emailNaam->setText(rij ? rij->text(0) : QString());
    m_emailAdres->setText(rij ? rij->text(1) : QString());
    m_wijzigKnop->setEnabled(rij != nullptr);
    m_verwijderKnop->setEnabled(rij != nullptr);
}

void TEMailGegevens::AdresLijstColumnClick(int kolom)
{
    // With the list ascending by name, a click on the address header sorts ascending by address,
    // and a second click there turns it descending.
    if (kolom == m_sorteerKolom) {
        m_oplopend = !m_oplopend;
    } else {
        m_sorteerKolom = kolom;
        m_oplopend = true;
    }
    sorteer();
}

void TEMailGegevens::NieuwWijzigKnopClick(bool nieuw)
{
    const QString naam = m_emailNaam->text();
    const QString adres = m_emailAdres->text();
    if (naam.isEmpty() || adres.isEmpty()) {
        ToonInformatie(
            QStringLiteral("Zowel de naam als het e-mail adres van de ontvanger moeten ingevuld worden."));
        m_emailNaam->setFocus();
        return;
    }
    if (!EMailAdresGeldig(adres, true)) {
        m_emailAdres->setFocus();
        return;
    }
    // Adding leaves the selection alone, so a row chosen before stays chosen. Changing writes into
    // the selected row; without one nothing is changed.
    if (nieuw) {
        new QTreeWidgetItem(m_adresLijst, {naam, adres});
    } else if (QTreeWidgetItem* rij = m_adresLijst->selectedItems().value(0)) {
        rij->setText(0, naam);
        rij->setText(1, adres);
    }
    // The new text may belong elsewhere in the order. As sorteer keeps the signals quiet,
    // AdresLijstClick is called by hand to show the selected row, or empty fields when there is
    // none.
    sorteer();
    m_adresLijst->setFocus();
    AdresLijstClick();
}

void TEMailGegevens::VerwijderKnopClick()
{
    if (ToonBevestiging(QStringLiteral("Wilt u deze ontvanger inderdaad verwijderen?")) == kAntwoordJa) {
        delete m_adresLijst->selectedItems().value(0);
        // The view would select the next row; after a removal no row is chosen.
        m_adresLijst->clearSelection();
    }
    m_adresLijst->setFocus();
    AdresLijstClick();
}

bool TEMailGegevens::valideer()
{
    // The checks run from missing fields to missing recipients to the sender's address; the first
    // that fails sets the focus and ends the round, so later ones wait for the next OK. With
    // mailing off they are skipped, and half-filled settings can be stored.
    if (m_emailZend->isChecked()) {
        if (m_smtpNaam->text().isEmpty() || m_smtpAdrs->text().isEmpty() || m_smtpHost->text().isEmpty() ||
            m_smtpPrt->text().isEmpty()) {
            ToonInformatie(kAllesInvullen);
            m_smtpNaam->setFocus();
            return false;
        }
        if (m_smtpBev->isChecked() && (m_smtpLog->text().isEmpty() || m_smtpPass->text().isEmpty())) {
            ToonInformatie(kAllesInvullen);
            m_smtpLog->setFocus();
            return false;
        }
        if (m_adresLijst->topLevelItemCount() == 0) {
            ToonInformatie(
                QStringLiteral("U moet minstens 1 ontvanger opgeven om e-mails te kunnen versturen."));
            m_adresLijst->setFocus();
            return false;
        }
        if (!EMailAdresGeldig(m_smtpAdrs->text(), true)) {
            m_smtpAdrs->setFocus();
            return false;
        }
    }
    // Stored scrambled, login and password must survive the file even while mailing is off.
    for (QLineEdit* edit : {m_smtpLog, m_smtpPass}) {
        if (!AanmeldTekstBewaarbaar(edit->text())) {
            edit->setFocus();
            return false;
        }
    }
    return true;
}

void TEMailGegevens::OKKnopClick()
{
    if (!valideer())
        return;
    TMailGegevens g;
    // A port from a hand-edited file escapes the field's validator. While mailing is off the field
    // cannot be edited, so an unusable port is kept as the standard one, as an empty one is.
    if (!TMailGegevens::PoortUitTekst(m_smtpPrt->text(), &g.poort)) {
        if (m_emailZend->isChecked()) {
            ToonInformatie(QStringLiteral("De poort moet een getal van 1 tot en met 65535 zijn."));
            m_smtpPrt->setFocus();
            return;
        }
        g.poort = TMailGegevens::kStandaardPoort;
    }
    g.zend = m_emailZend->isChecked();
    g.alleenBijFout = m_emailFout->isChecked();
    g.naam = m_smtpNaam->text();
    g.adres = m_smtpAdrs->text();
    g.host = m_smtpHost->text();
    g.aanmelden = m_smtpBev->isChecked();
    g.login = m_smtpLog->text();
    g.wachtwoord = m_smtpPass->text();
    // Recipients go in as the list shows them, so the sorting chosen in the window decides their
    // order.
    for (int i = 0; i < m_adresLijst->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* rij = m_adresLijst->topLevelItem(i);
        g.ontvangers.append({rij->text(0), rij->text(1)});
    }
    // The mail settings go first: when they cannot be written the dialog stays open with its
    // contents and the encryption setting is untouched.
    if (!g.Schrijf()) {
        ToonWaarschuwing(QStringLiteral("De instellingen konden niet opgeslagen worden."));
        return;
    }
    // Only a change forgets the servers that offered TLS before.
    if (m_versleuteld->isChecked() != Versleuteling::Verplicht(Versleuteling::Verbinding::EMail))
        Versleuteling::ZetVerplicht(Versleuteling::Verbinding::EMail, m_versleuteld->isChecked());
    accept();
}

bool TEMailGegevens::FormKeyUp(int toets)
{
    // F5 takes the same path as the OK button, checks included, and F6 that of Annuleer. The
    // result tells the caller whether the key was used here.
    if (toets == Qt::Key_F5) {
        OKKnopClick();
        return true;
    }
    if (toets == Qt::Key_F6) {
        reject();
        return true;
    }
    return false;
}

#include "TEMailGegevens.moc"
