/*
 * Asks the user for the FTP login name and password, saves them in coded form in the settings and
 * puts them into the shared credentials that the connection code reads. The fields start from
 * those shared values, so the settings file is not read for them here. OK tests both texts, writes
 * them, updates the TLS requirement and only then changes the shared values, so a refusal or a
 * failed write leaves these as they were. The check button lends the typed values to the shared
 * credentials for one trial connection and takes them back afterwards.
 */
#include "TFTPGegevens.h"

#include "AanmeldTekens.h"

#include "TFTPModule.h"
#include "common/Achtergrond.h"
#include "common/AlgemeneFuncties.h"
#include "common/Berichten.h"
#include "common/KVQVars.h"
#include "common/TInstellingen.h"
#include "common/Versleuteling.h"
#include "ui/Stijl.h"
#include "ui/ToetsFilter.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kBreedte = 321;
constexpr int kHoogte = 211;

// The label belongs to its parent widget, which deletes it, so callers may drop the returned
// pointer.
QLabel* maakLabel(QWidget* ouder, const QString& naam, const QString& tekst, int x, int y, int b)
{
    auto* label = new QLabel(tekst, ouder);
    label->setObjectName(naam);
    label->setGeometry(x, y, b, 14);
    return label;
}

} // namespace

TFTPGegevens::TFTPGegevens(QWidget* ouder, TFTPModule& ftp) : QDialog(ouder), m_ftp(ftp)
{
    setObjectName(QStringLiteral("FTPGegevens"));
    setWindowTitle(QStringLiteral("Gegevens FTP server KVQ Halvik B.V."));
    // CustomizeWindowHint drops the default title-bar controls and only the title is asked back,
    // so there is no close button beside OK and Annuleer.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(Stijl::Lettertype());
    Stijl::ZetAchtergrond(this);
    setFixedSize(kBreedte, kHoogte);

    auto* info = maakLabel(this, QStringLiteral("InfoTekst"),
                           QStringLiteral("Vul hier uw toegangsgegevens in, die u van ons heeft ontvangen"),
                           8, 8, kBreedte - 16);
    info->setWordWrap(true);
    // Room for two lines of 14 pixels instead of the one maakLabel gives; the text then ends at
    // 36, above the next label at 42.
    info->setFixedHeight(28);
    maakLabel(this, QStringLiteral("Label1"), QStringLiteral("Login naam FTP server"), 8, 42, 200);
    m_login = new QLineEdit(this);
    m_login->setObjectName(QStringLiteral("FTP_Login"));
    m_login->setGeometry(8, 58, 200, 21);
    maakLabel(this, QStringLiteral("Label2"), QStringLiteral("Wachtwoord FTP server"), 8, 86, 200);
    m_wachtwoord = new QLineEdit(this);
    m_wachtwoord->setObjectName(QStringLiteral("FTP_Wachtwoord"));
    m_wachtwoord->setGeometry(8, 102, 200, 21);
    m_wachtwoord->setEchoMode(QLineEdit::Password);
    m_versleuteld = new QCheckBox(QStringLiteral("Alleen versleuteld verbinden (TLS)"), this);
    m_versleuteld->setObjectName(QStringLiteral("FTPVersleuteld"));
    m_versleuteld->setGeometry(8, 130, kBreedte - 16, 17);
    m_versleuteld->setChecked(Versleuteling::Verplicht(Versleuteling::Verbinding::FTP));
    m_checkKnop = Stijl::MaakKnop(this, QStringLiteral("CheckKnop"), QStringLiteral("Controleer gegevens"), 8,
                                  155, 140, 23);

    auto* status = Stijl::MaakStatusBalk(this, QStringLiteral("StatusPanel"));
    status->setGeometry(0, kHoogte - Stijl::kStatusHoogte, kBreedte, Stijl::kStatusHoogte);
    // With a width of 321, OK spans x 158 to 237 and Annuleer 239 to 318, so a change to the width
    // or an offset must keep the two apart.
    m_okKnop =
        Stijl::MaakKnop(status, QStringLiteral("OKKnop"), QStringLiteral("OK"), kBreedte - 163, 2, 80, 21);
    m_annuleerKnop = Stijl::MaakKnop(status, QStringLiteral("AnnuleerKnop"), QStringLiteral("Annuleer"),
                                     kBreedte - 82, 2, 80, 21);
    // Push buttons in a QDialog are auto-default, so Enter would click one of them by itself; key
    // handling is left to the filter created below.
    for (QPushButton* knop : {m_checkKnop, m_okKnop, m_annuleerKnop})
        knop->setAutoDefault(false);
    connect(m_okKnop, &QPushButton::clicked, this, &TFTPGegevens::OKKnopClick);
    connect(m_annuleerKnop, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_checkKnop, &QPushButton::clicked, this, &TFTPGegevens::CheckKnopClick);
    // The key filter gets the same OKKnopClick as the button, so accepting by keyboard passes the
    // same tests and the same saving.
    new TToetsVoorvertoning(this, DialoogToetsen(this, [this] { OKKnopClick(); }));

    m_login->setText(FTPLoginNaam);
    m_wachtwoord->setText(FTPLoginWachtwoord);
}

bool TFTPGegevens::Toon(QWidget* ouder, TFTPModule& ftp)
{
    TFTPGegevens dialoog(ouder, ftp);
    return dialoog.exec() == QDialog::Accepted;
}

void TFTPGegevens::OKKnopClick()
{
    const QString login = m_login->text();
    const QString wachtwoord = m_wachtwoord->text();
    // Refused before anything is written: the file would give back another text than typed.
    if (!AanmeldTekstBewaarbaar(login)) {
        // The dialog stays open with the refused field focused. The login is tested first, so it
        // gets the focus when both texts are refused.
        m_login->setFocus();
        return;
    }
    if (!AanmeldTekstBewaarbaar(wachtwoord)) {
        m_wachtwoord->setFocus();
        return;
    }
    TInstellingen ini;
    // The && skips the password when the login could not be written; either failure keeps the
    // dialog open for another try.
    const bool geschreven =
        ini.SchrijfTekst(kSectieBackUp, QStringLiteral("FTPLogin"), CodeerTekst(login)) &&
        ini.SchrijfTekst(kSectieBackUp, QStringLiteral("FTPPass"), CodeerTekst(wachtwoord));
    if (!geschreven) {
        ToonWaarschuwing(QStringLiteral("De gegevens konden niet opgeslagen worden."));
        return;
    }
    // Only a change forgets the servers that did TLS before.
    if (m_versleuteld->isChecked() != Versleuteling::Verplicht(Versleuteling::Verbinding::FTP))
        Versleuteling::ZetVerplicht(Versleuteling::Verbinding::FTP, m_versleuteld->isChecked());
    // Half a login counts as none: with "jan" typed and no password, the file gets "jan" but both
    // shared values become empty.
    const bool beide = !login.isEmpty() && !wachtwoord.isEmpty();
    FTPLoginNaam = beide ? login : QString();
    FTPLoginWachtwoord = beide ? wachtwoord : QString();
    accept();
}

void TFTPGegevens::zetKnoppen(bool aan)
{
    for (QPushButton* knop : {m_okKnop, m_annuleerKnop, m_checkKnop})
        knop->setEnabled(aan);
}

// The typed values travel through the shared credentials because MaakFTPVerbinding takes no login
// arguments. After the swap there is no early return, so success and both kinds of failure reach
// the restore at the end.
void TFTPGegevens::CheckKnopClick()
{
    if (m_login->text().isEmpty() || m_wachtwoord->text().isEmpty()) {
        ToonInformatie(QStringLiteral("U moet eerst uw login naam en wachtwoord opgeven."));
        return;
    }
    const QString oudeNaam = FTPLoginNaam;
    const QString oudWachtwoord = FTPLoginWachtwoord;
    FTPLoginNaam = m_login->text();
    FTPLoginWachtwoord = m_wachtwoord->text();
    zetKnoppen(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The buttons are off meanwhile; the dialog keeps painting while the server is slow.
    const bool verbonden = OpAchtergrond([this] {
        // A successful trial is closed at once. It can still leave traces: MaakFTPVerbinding
        // stores an address newly learned from the lookup page, and a plain-text login sets
        // Onversleuteld.
        const bool gelukt = m_ftp.MaakFTPVerbinding();
        if (gelukt)
            m_ftp.VerbreekFTPVerbinding();
        return gelukt;
    });
    // Qt stacks override cursors, so this must pair with the one set above; it comes first so the
    // messages appear with the normal pointer.
    QApplication::restoreOverrideCursor();
    if (verbonden) {
        ToonInformatie(
            QStringLiteral("De gegevens zijn correct, er kan verbinding met de FTP server worden gemaakt."));
    } else if (!m_ftp.TlsFout.isEmpty()) {
        // Not the login's fault: the server offers TLS and the secure connection failed.
        ToonWaarschuwing(QStringLiteral("Er kan GEEN verbinding met de FTP server worden gemaakt, de "
                                        "beveiligde verbinding is mislukt: ") +
                         m_ftp.TlsFout + QLatin1Char('.'));
    } else {
        ToonWaarschuwing(
            QStringLiteral("Er kan GEEN verbinding met de FTP server worden gemaakt, vermoedelijk "
                           "zijn de gegevens niet correct ingevoerd."));
    }
    FTPLoginNaam = oudeNaam;
    FTPLoginWachtwoord = oudWachtwoord;
    zetKnoppen(true);
}
