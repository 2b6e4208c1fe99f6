#include "TBackUpPanel.h"

#include "TBackUpWerk.h"
#include "ui/Stijl.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>

TBackUpPanel::TBackUpPanel(QWidget* venster)
    : TBezigPanel(venster, QStringLiteral("BBezigPanel"), QStringLiteral("BezigKop"),
                  QStringLiteral("Back-up wordt gemaakt"))
{
    BTotGrt = Waarde(QStringLiteral("BTotGrt"), QStringLiteral("Totale grootte origineel"), 56);
    BAlGedaan = Waarde(QStringLiteral("BAlGedaan"), QStringLiteral("Al gedaan"), 76);
    BNietGedaan = Waarde(QStringLiteral("BNietGedaan"), QStringLiteral("Niet gedaan"), 96);
    BNietGedaan->setGeometry(210, 96, 100, 16);
    BFNietGedaan = Stijl::MaakLabel(this, QString(), 312, 96, 300, 16, QStringLiteral("BFNietGedaan"));
    BBackGrt = Waarde(QStringLiteral("BBackGrt"), QStringLiteral("Grootte back-up"), 116);
    BCompressie = Waarde(QStringLiteral("BCompressie"), QStringLiteral("Compressie"), 136);
    BStart = Waarde(QStringLiteral("BStart"), QStringLiteral("Gestart op"), 164);
    BEind = Waarde(QStringLiteral("BEind"), QStringLiteral("Klaar op (geschat)"), 184, &LEind);
    LEind->setObjectName(QStringLiteral("LEind"));
    BVoortgang = Waarde(QStringLiteral("BVoortgang"), QStringLiteral("Huidig bestand / actie"), 212);
    BVoortgang->setGeometry(210, 212, 620, 16);
    MaakBalk(QStringLiteral("BVoortgangBalk"), 234);
    MaakLog(QStringLiteral("BLog"), 266, 214)->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

void TBackUpPanel::Begin(const QString& kop, const QDateTime& start, bool compressieOnbekend,
                         bool comprimeren)
{
    Kop()->setText(kop);
    for (QLabel* l : {BTotGrt, BAlGedaan, BNietGedaan, BBackGrt, BEind, BVoortgang})
        l->setText(kOnbekend);
    BStart->setText(BackUpRapport::PanelTijd(start));
    BFNietGedaan->clear();
    LEind->setText(QStringLiteral("Klaar op (geschat)"));
    m_start = start;
    ZetVoortgang(0, BackUpRapport::VoortgangTekst(0));
    if (compressieOnbekend)
        BCompressie->setText(comprimeren ? kOnbekend : QStringLiteral("n.v.t."));
    TBezigPanel::ZetLog({});
}

void TBackUpPanel::Klaar(const QDateTime& eind)
{
    BVoortgang->setText(QStringLiteral("Klaar!"));
    Kop()->setText(QStringLiteral("Back-up is gemaakt"));
    LEind->setText(QStringLiteral("Voltooid op"));
    BEind->setText(BackUpRapport::PanelTijd(eind));
}

void TBackUpPanel::ZetLog(const QStringList& regels)
{
    TBezigPanel::ZetLog(regels);
}

BackUpRapport::TPanelTeksten TBackUpPanel::Teksten() const
{
    BackUpRapport::TPanelTeksten p;
    p.start = BStart->text();
    p.eind = BEind->text();
    p.totaal = BTotGrt->text();
    p.gedaan = BAlGedaan->text();
    p.nietGedaan = BNietGedaan->text();
    p.fNietGedaan = BFNietGedaan->text();
    p.backUpGrootte = BBackGrt->text();
    p.compressie = BCompressie->text();
    return p;
}

void TBackUpPanel::Toon(const TBackUpStand& stand, const QStringList& nieuweRegels)
{
    const auto zet = [](QLabel* label, const TBackUpGetal& getal) {
        if (getal.gezet)
            label->setText(BackUpRapport::GrootteTekst(getal.waarde, getal.deel));
    };
    if (!stand.Bezig.isEmpty())
        BVoortgang->setText(stand.Bezig);
    zet(BTotGrt, stand.Totaal);
    zet(BAlGedaan, stand.Gedaan);
    zet(BNietGedaan, stand.NietGedaan);
    zet(BBackGrt, stand.BackUpGrootte);
    if (stand.FNietGedaan > 0)
        BFNietGedaan->setText(BackUpRapport::BestandenTekst(stand.FNietGedaan));
    if (stand.Compressie)
        BCompressie->setText(BackUpRapport::CompressieTekst(stand.ComprGrootte, stand.ComprVan));
    if (stand.Voortgang) {
        ZetVoortgang(static_cast<int>(stand.VoortgangWaarde),
                     BackUpRapport::VoortgangTekst(stand.VoortgangWaarde));
        const QDateTime eind =
            BackUpRapport::GeschatEinde(m_start, QDateTime::currentDateTime(), stand.VoortgangWaarde);
        if (eind.isValid())
            BEind->setText(BackUpRapport::PanelTijd(eind));
    }
    // Lines only ever come after the ones shown.
    VoegToe(nieuweRegels);
}
