/*
 * Shows messages in a dialog that sizes itself to the text, and records what was shown. The four
 * public message methods pass through toon, which logs the text and then either answers at once,
 * when there is no display or a prepared answer, or runs the dialog modally. ZetKnop stores a
 * result on each button from a table, and the click handler passes it to done. Prepared answers,
 * the log and the no-display flag are shared by all instances. An application-wide event filter
 * lives on after closing to swallow keys that are still down.
 */
#include "TToonBericht.h"

#include "Stijl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QTextLayout>

#include <cstdio>

namespace {

// The index in the table is the kind that ZetKnop takes, and the result is that index plus 1. Zero
// is thus left free for QDialog::Rejected, which toon reads as closed without a button.
struct KnopSoort
{
    const char* tekst;
    QStyle::StandardPixmap glyph;
    int resultaat;
};

// Caption, glyph and modal result of the eleven button kinds.
const KnopSoort kKnopSoorten[] = {
    {"OK", QStyle::SP_DialogOkButton, 1},           {"Annuleer", QStyle::SP_DialogCancelButton, 2},
    {"Afbreken", QStyle::SP_BrowserStop, 3},        {"Opnieuw proberen", QStyle::SP_BrowserReload, 4},
    {"Negeren", QStyle::SP_DialogDiscardButton, 5}, {"Ja", QStyle::SP_DialogYesButton, 6},
    {"Nee", QStyle::SP_DialogNoButton, 7},          {"Alle", QStyle::SP_DialogYesButton, 8},
    {"Nee op alles", QStyle::SP_DialogNoButton, 9}, {"Ja op alles", QStyle::SP_DialogYesButton, 10},
    {"Sluit", QStyle::SP_DialogCloseButton, 11},
};

// Taken from the front, one per dialog, by toon.
QList<int> g_antwoorden;

// The dialog closes on a key's press, the forms act on a key's release: a key pressed in the dialog
// and still down when it closes would have its repeats and release read by the form below it, and
// Enter would run that form's OK. This keeps such keys until they are released, then deletes itself.
class OpenToetsen : public QObject
{
public:
    // Owned by the application and not by the dialog, because it has to outlive the dialog until
    // the last key is released.
    explicit OpenToetsen(QWidget* dialoog) : QObject(qApp), m_dialoog(dialoog)
    {
        // Qt calls the filter installed last first, so this one sees a key before the filters of
        // forms that were already there.
        qApp->installEventFilter(this);
    }

    void DialoogDicht()
    {
        // From here on eventFilter swallows the recorded keys instead of recording more. With no
        // key down there is nothing to wait for.
        m_dialoog = nullptr;
        if (m_ingedrukt.isEmpty())
            deleteLater();
    }

protected:
    // For Enter pressed in the dialog: the press is recorded and passed on, the dialog closes, the
    // repeats are swallowed, and the release is swallowed too and empties the set, which ends the
    // filter.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto* toets = static_cast<QKeyEvent*>(event);
        const bool los = event->type() == QEvent::KeyRelease;
        if (m_dialoog) {
            const auto* widget = qobject_cast<QWidget*>(object);
            // Repeats are not recorded, so a key that was already held when the dialog opened does
            // not count as pressed here.
            if (widget && widget->window() == m_dialoog && !toets->isAutoRepeat()) {
                if (los)
                    m_ingedrukt.remove(toets->key());
                else
                    m_ingedrukt.insert(toets->key());
            }
            return false;
        }
        if (!m_ingedrukt.contains(toets->key()))
            return false;
        // Swallowed without forgetting the key, since its release is still to come.
        if (toets->isAutoRepeat())
            return true;
        m_ingedrukt.remove(toets->key());
        if (m_ingedrukt.isEmpty())
            deleteLater();
        // A new press means the release went elsewhere (another program had the keyboard): the
        // press is the user's next key.
        return los;
    }

private:
    QWidget* m_dialoog;
    QSet<int> m_ingedrukt;
};

} // namespace

TToonBericht::TToonBericht(QWidget* hoofdvenster) : QDialog(hoofdvenster), m_hoofdvenster(hoofdvenster)
{
    setObjectName(QStringLiteral("ToonBericht"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(Stijl::Lettertype());
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);

    const QStyle::StandardPixmap plaatjes[4] = {QStyle::SP_MessageBoxInformation,
                                                QStyle::SP_MessageBoxQuestion, QStyle::SP_MessageBoxWarning,
                                                QStyle::SP_MessageBoxCritical};
    const char* namen[4] = {"PicInfo", "PicVraag", "PicAlarm", "PicFout"};
    // The four pictures share one spot and ZetPlaatje shows one of them. Their order is the
    // picture number the message methods pass: 0 information, 1 question, 2 warning, 3 error.
    for (int i = 0; i < 4; ++i) {
        m_plaatjes[i] = new QLabel(this);
        m_plaatjes[i]->setObjectName(QLatin1String(namen[i]));
        m_plaatjes[i]->setGeometry(16, 16, 38, 38);
        m_plaatjes[i]->setPixmap(style()->standardIcon(plaatjes[i]).pixmap(38, 38));
    }
    m_meldTekst = new QPlainTextEdit(this);
    m_meldTekst->setObjectName(QStringLiteral("MeldTekst"));
    m_meldTekst->setReadOnly(true);
    m_meldTekst->setFrameShape(QFrame::NoFrame);
    m_meldTekst->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_meldTekst->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_meldTekst->document()->setDocumentMargin(0);
    // Keeps the keyboard focus on the buttons.
    m_meldTekst->setFocusPolicy(Qt::NoFocus);
    m_meldTekst->setGeometry(72, 16, 313, 41);

    m_statusPanel = Stijl::MaakStatusBalk(this, QStringLiteral("StatusPanel"));
    for (int i = 0; i < 5; ++i) {
        auto* knop = Stijl::MaakKnop(m_statusPanel, QStringLiteral("Knop%1").arg(i + 1), QString(),
                                     2 + 80 * i, 2, 80, 21);
        // The result is read at the click and not here, because ZetKnop gives the same button
        // another meaning per message.
        connect(knop, &QPushButton::clicked, this,
                [this, knop] { done(knop->property("resultaat").toInt()); });
        m_knoppen.append(knop);
    }
    resize(410, 95);
}

TToonBericht::~TToonBericht()
{
    // The core must not keep pointing at a destroyed dialog; a different target is left in place.
    if (&Berichten() == this)
        ZetBerichtDoel(nullptr);
}

void TToonBericht::ZetVolgendeAntwoorden(const QList<int>& antwoorden)
{
    g_antwoorden = antwoorden;
}

QStringList& TToonBericht::Getoond()
{
    static QStringList getoond;
    return getoond;
}

// Gives a reference, so callers switch the mode by assigning to the call.
bool& TToonBericht::ZonderScherm()
{
    static bool zonder = false;
    return zonder;
}

void TToonBericht::ZetPlaatje(int soort)
{
    for (int i = 0; i < 4; ++i)
        m_plaatjes[i]->setVisible(i == soort);
}

void TToonBericht::VerbergKnoppen(const QList<QPushButton*>& knoppen)
{
    for (QPushButton* knop : knoppen)
        knop->setVisible(false);
}

// Kind 5 gives the caption "Ja" and result 6. A kind outside 0 to 10 keeps the old caption and
// result, but the button is still shown.
void TToonBericht::ZetKnop(QPushButton* knop, int soort)
{
    if (soort >= 0 && soort <= 10) {
        const KnopSoort& s = kKnopSoorten[soort];
        knop->setText(QString::fromUtf8(s.tekst));
        knop->setIcon(style()->standardIcon(s.glyph));
        knop->setProperty("resultaat", s.resultaat);
    }
    knop->setVisible(true);
}

int TToonBericht::tekstBreedte(const QString& tekst) const
{
    const QFontMetrics fm(font());
    int breedst = 0;
    const auto regels = tekst.split(QLatin1Char('\n'));
    for (const QString& regel : regels)
        breedst = std::max(breedst, fm.horizontalAdvance(regel));
    return breedst;
}

// Lines the memo needs at a width, wrapped at word boundaries as the memo wraps.
int TToonBericht::regelsBij(int breedte) const
{
    // Takes off the 6 pixels that PasGrootteAan adds to the text width; at least 1 keeps the line
    // width positive.
    const int ruimte = std::max(1, breedte - 6);
    int regels = 0;
    const auto alineas = m_tekst.split(QLatin1Char('\n'));
    for (const QString& alinea : alineas) {
        QTextLayout opmaak(alinea, font());
        QTextOption optie;
        optie.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        opmaak.setTextOption(optie);
        opmaak.beginLayout();
        int hier = 0;
        for (QTextLine regel = opmaak.createLine(); regel.isValid(); regel = opmaak.createLine()) {
            regel.setLineWidth(ruimte);
            ++hier;
        }
        opmaak.endLayout();
        // An empty paragraph still takes up a line.
        regels += std::max(1, hier);
    }
    return regels;
}

// Starts from the unwrapped text width and narrows it in steps of 10, recounting the lines at 13
// pixels each. The buttons must be set beforehand, because the visible ones determine the smallest
// width.
void TToonBericht::PasGrootteAan(const QString& tekst, const QRect& hoofdvenster, const QSize& scherm)
{
    m_tekst = tekst;
    int b = m_knoppen[0]->width() + 4;
    for (int i = 1; i < 5; ++i)
        if (m_knoppen[i]->isVisibleTo(this))
            b += m_knoppen[i]->width();
    b = std::max(b, 249);
    // Widest text allowed: a main window of 800 gives 662. One of 200 would give 62, but with b at
    // 249 the limit becomes 161.
    int l = hoofdvenster.width() - 138;
    if (b - 88 > l)
        l = b - 88;

    int breedte = tekstBreedte(tekst) + 6;
    int hoogte = regelsBij(breedte) * 13;
    auto smaller = [&] {
        breedte -= 10;
        hoogte = regelsBij(breedte) * 13;
    };
    if (breedte > l) {
        // First try to fit the limit in at most two lines (26 pixels).
        while (breedte > l && hoogte <= 26)
            smaller();
        if (breedte > l) {
            // Too long for that, so aim for a block no wider than four times its height: 5 lines
            // of 13 allow 260. If that is still over half the screen, twice the height is the
            // goal. The test against 10 ends the loops for text that cannot meet the ratio.
            while (breedte > 4 * hoogte && breedte > 10)
                smaller();
            if (breedte > scherm.width() / 2)
                while (breedte > 2 * hoogte && breedte > 10)
                    smaller();
        }
    }
    m_meldTekst->setPlainText(tekst);
    m_meldTekst->setGeometry(72, 16, breedte, hoogte);

    // 80 is the 72 to the left of the text plus 8 to the right. A text of 300 gives 380, while a
    // short one leaves the width to the buttons.
    const int clientBreedte = breedte > b - 80 ? breedte + 80 : b;
    // Three lines (39) keep the minimum of 95; four lines (52) give 108.
    const int clientHoogte = hoogte > 39 ? hoogte + 56 : 95;
    setFixedSize(clientBreedte, clientHoogte);
    m_statusPanel->setGeometry(0, clientHoogte - Stijl::kStatusHoogte, clientBreedte, Stijl::kStatusHoogte);

    int links = hoofdvenster.left() + (hoofdvenster.width() - clientBreedte) / 2;
    int boven = hoofdvenster.top() + (hoofdvenster.height() - clientHoogte) / 2;
    if (links + clientBreedte >= scherm.width())
        links = scherm.width() - clientBreedte;
    if (boven + clientHoogte >= scherm.height())
        boven = scherm.height() - clientHoogte;
    // A dialog larger than the screen keeps its top-left corner (caption, text start) visible.
    if (links < 0)
        links = 0;
    if (boven < 0)
        boven = 0;
    move(links, boven);
}

// The order matters: buttons are shown or hidden before PasGrootteAan measures them, and the list
// may hold at most five kinds.
int TToonBericht::toon(const QString& soortTekst, const QString& kop, int plaatje, const QList<int>& knoppen,
                       const QString& tekst)
{
    // Logged before any early return, so answers given without a screen are recorded as well.
    Getoond().append(soortTekst.left(1) + QLatin1Char(':') + tekst);
    // Prepared answers take precedence over the missing display. Otherwise a question gets the
    // cancel result and a message with one button gets 1, the result of OK.
    if (ZonderScherm() && g_antwoorden.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", kop.toUtf8().constData(), tekst.toUtf8().constData());
        std::fflush(stderr);
        return knoppen.size() > 1 ? kAntwoordAnnuleer : 1;
    }
    setWindowTitle(kop);
    ZetPlaatje(plaatje);
    VerbergKnoppen(m_knoppen.mid(knoppen.size()));
    for (int i = 0; i < knoppen.size(); ++i)
        ZetKnop(m_knoppen[i], knoppen[i]);
    const QWidget* venster = m_hoofdvenster ? m_hoofdvenster->window() : nullptr;
    const QScreen* scherm =
        venster && venster->screen() ? venster->screen() : QGuiApplication::primaryScreen();
    const QRect schermVlak = scherm ? scherm->geometry() : QRect(0, 0, 1024, 768);
    PasGrootteAan(tekst, venster ? venster->frameGeometry() : schermVlak, schermVlak.size());
    // Comes after the layout, so the size and text of an unshown dialog can still be examined.
    if (!g_antwoorden.isEmpty())
        return g_antwoorden.takeFirst();
    QApplication::beep();
    // Created before exec, so that it sees the first key pressed in the dialog.
    auto* toetsen = new OpenToetsen(this);
    const int resultaat = exec();
    toetsen->DialoogDicht();
    // Closed by the window's close command: no button's result.
    return resultaat == QDialog::Rejected ? kAntwoordAnnuleer : resultaat;
}

void TToonBericht::ToonInformatie(const QString& tekst)
{
    toon(QStringLiteral("I"), QStringLiteral("Informatie"), 0, {0}, tekst);
}

int TToonBericht::ToonBevestiging(const QString& tekst)
{
    // Kinds 5 and 6 are "Ja" and "Nee", so the answer is 6 or 7, or the cancel result when the
    // window is closed.
    return toon(QStringLiteral("B"), QStringLiteral("Bevestiging"), 1, {5, 6}, tekst);
}

void TToonBericht::ToonWaarschuwing(const QString& tekst)
{
    toon(QStringLiteral("W"), QStringLiteral("Waarschuwing"), 2, {0}, tekst);
}

void TToonBericht::ToonFout(const QString& tekst)
{
    toon(QStringLiteral("F"), QStringLiteral("Fout"), 3, {0}, tekst);
}
