/*
 * Lets the user pick a folder from a tree that reads the disk one level at a time, and create a
 * new folder inside the selected one. KiesMap builds the tree afresh, selects the start folder,
 * runs the dialog and returns the path held by the current item. Items carry their path and a
 * loaded flag in data roles; laadKinderen fills an item when it is expanded or when Selecteer
 * descends through it, and the flag prevents a second read. NieuwKnopClick asks for a name in the
 * second dialog, clears that flag and lets Selecteer walk down again.
 */
#include "TKiesDirectory.h"

#include "Stijl.h"
#include "ToetsFilter.h"

#include "common/AlgemeneFuncties.h"
#include "common/Berichten.h"
#include "platform/Bestanden.h"
#include "platform/Stations.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Stations and the home folder are stored with a closing backslash, the folders below them without
// one, so paths go through metSlot before they are compared or extended.
constexpr int kPadRol = Qt::UserRole;
constexpr int kGeladenRol = Qt::UserRole + 1;

// One-shot: KiesMap takes the value and resets it. An empty string inside the optional still
// counts as an answer.
std::optional<QString> g_volgendeKeuze;

// The closing backslash makes prefix tests stop at folder borders: "C:\Data" is a prefix of
// "C:\Database", but "C:\Data\" is not.
QString metSlot(QString pad)
{
    if (!pad.endsWith(QLatin1Char('\\')))
        pad += QLatin1Char('\\');
    return pad;
}

void centreer(QWidget* dialoog, QWidget* hoofdvenster)
{
    if (hoofdvenster && hoofdvenster->isVisible()) {
        // The dialog must have its final size by now. One of 289 wide over a window at left 100
        // and 889 wide lands at 100 + 600 / 2 = 400.
        const QRect h = hoofdvenster->window()->frameGeometry();
        dialoog->move(h.left() + (h.width() - dialoog->width()) / 2,
                      h.top() + (h.height() - dialoog->height()) / 2);
    }
}

} // namespace

TKiesDirectory::TKiesDirectory(QWidget* hoofdvenster) : QDialog(hoofdvenster), m_hoofdvenster(hoofdvenster)
{
    setObjectName(QStringLiteral("KiesDirectory"));
    setWindowTitle(QStringLiteral("Kies een map"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(Stijl::Lettertype());
    Stijl::ZetAchtergrond(this);
    setFixedSize(289, 363);

    auto* label2 = new QLabel(QStringLiteral("Gekozen map"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setGeometry(8, 6, 273, 14);
    m_gekozenDir = new QLabel(this);
    m_gekozenDir->setObjectName(QStringLiteral("GekozenDir"));
    m_gekozenDir->setGeometry(8, 22, 273, 14);
    auto* label1 = new QLabel(QStringLiteral("Mappen"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setGeometry(8, 44, 150, 14);
    m_nieuwKnop =
        Stijl::MaakKnop(this, QStringLiteral("NieuwKnop"), QStringLiteral("Nieuwe map"), 196, 38, 85, 23);
    m_directoryBox = new QTreeWidget(this);
    m_directoryBox->setObjectName(QStringLiteral("DirectoryBox"));
    m_directoryBox->setGeometry(8, 64, 273, 266);
    m_directoryBox->setHeaderHidden(true);
    m_directoryBox->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* status = Stijl::MaakStatusBalk(this, QStringLiteral("StatusPanel"));
    status->setGeometry(0, 363 - Stijl::kStatusHoogte, 289, Stijl::kStatusHoogte);
    auto* ok = Stijl::MaakKnop(status, QStringLiteral("OKKnop"), QStringLiteral("OK"), 126, 2, 80, 21);
    auto* annuleer =
        Stijl::MaakKnop(status, QStringLiteral("AnnuleerKnop"), QStringLiteral("Annuleer"), 207, 2, 80, 21);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(annuleer, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_nieuwKnop, &QPushButton::clicked, this, &TKiesDirectory::NieuwKnopClick);
    connect(m_directoryBox, &QTreeWidget::currentItemChanged, this, &TKiesDirectory::DirectoryBoxChange);
    // Expanding from code raises this signal too, which is how KiesMap gets the first level below
    // the start folder loaded.
    connect(m_directoryBox, &QTreeWidget::itemExpanded, this, &TKiesDirectory::laadKinderen);
    new TToetsVoorvertoning(this, DialoogToetsen(this, [this] { accept(); }));
}

void TKiesDirectory::ZetVolgendeKeuze(const std::optional<QString>& keuze)
{
    g_volgendeKeuze = keuze;
}

// The new item starts unread; a null parent puts it at the top level of the tree.
QTreeWidgetItem* TKiesDirectory::maakMapItem(QTreeWidgetItem* ouder, const QString& tekst, const QString& pad)
{
    static QFileIconProvider iconen;
    auto* item = ouder ? new QTreeWidgetItem(ouder) : new QTreeWidgetItem(m_directoryBox);
    item->setText(0, tekst);
    item->setData(0, kPadRol, pad);
    item->setData(0, kGeladenRol, false);
    // "C:\" has 3 characters and gets the drive icon, "C:\A" has 4 and gets the folder icon.
    item->setIcon(0, iconen.icon(pad.size() <= 3 ? QFileIconProvider::Drive : QFileIconProvider::Folder));
    // Shows the expand arrow although there are no children yet. Without it the user could not
    // open the item and laadKinderen would not run.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

void TKiesDirectory::vulBoom()
{
    m_directoryBox->clear();
    static QFileIconProvider iconen;
    auto* computer = new QTreeWidgetItem(m_directoryBox, {QStringLiteral("Deze computer")});
    // The empty path marks this item as virtual: GeselecteerdPad then gives an empty string and
    // the new-folder button is disabled.
    computer->setData(0, kPadRol, QString());
    // Its children are the stations added below. Left unloaded, expanding it would make
    // laadKinderen read the path "\".
    computer->setData(0, kGeladenRol, true);
    computer->setIcon(0, iconen.icon(QFileIconProvider::Computer));
    const auto stations = Platform::Stations();
    for (const Platform::Station& st : stations)
        maakMapItem(computer, Platform::StationWeergaveNaam(st.letter),
                    QString(st.letter) + QStringLiteral(":\\"));
    const QString thuis = Platform::NaarIntern(QDir::homePath());
    if (!thuis.isEmpty())
        maakMapItem(nullptr, QDir::home().dirName(), metSlot(thuis));
    computer->setExpanded(true);
}

void TKiesDirectory::laadKinderen(QTreeWidgetItem* item)
{
    if (!item || item->data(0, kGeladenRol).toBool())
        return;
    // Set before reading, so a folder that yields no items is not read again at the next
    // expansion.
    item->setData(0, kGeladenRol, true);
    const QString pad = metSlot(item->data(0, kPadRol).toString());
    QList<Platform::MapItem> items;
    Platform::LeesMap(pad, items);
    std::sort(items.begin(), items.end(), [](const Platform::MapItem& a, const Platform::MapItem& b) {
        return a.naam.compare(b.naam, Qt::CaseInsensitive) < 0;
    });
    for (const Platform::MapItem& it : std::as_const(items))
        if (it.isMap() && !it.ongeldigeNaam)
            maakMapItem(item, it.naam, pad + it.naam);
    // Nothing to open after all: files and folders with an invalid name were left out above.
    if (item->childCount() == 0)
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

QString TKiesDirectory::GeselecteerdPad() const
{
    const QTreeWidgetItem* item = m_directoryBox->currentItem();
    return item ? item->data(0, kPadRol).toString() : QString();
}

bool TKiesDirectory::Selecteer(const QString& pad)
{
    QString doel = metSlot(pad.trimmed());
    QTreeWidgetItem* best = nullptr;
    // Descend from the station or home folder whose path is the longest prefix of the target.
    std::function<void(QTreeWidgetItem*)> zoek = [&](QTreeWidgetItem* item) {
        const QString hier = item->data(0, kPadRol).toString();
        if (!hier.isEmpty() && !doel.startsWith(metSlot(hier), Qt::CaseSensitive))
            return;
        if (!hier.isEmpty())
            best = item;
        // The target is reached; stopping here avoids reading its own contents.
        if (!hier.isEmpty() && metSlot(hier) == doel)
            return;
        laadKinderen(item);
        for (int i = 0; i < item->childCount(); ++i) {
            QTreeWidgetItem* kind = item->child(i);
            const QString kindPad = kind->data(0, kPadRol).toString();
            if (doel.startsWith(metSlot(kindPad))) {
                zoek(kind);
                return;
            }
        }
    };
    for (int i = 0; i < m_directoryBox->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = m_directoryBox->topLevelItem(i);
        if (top->data(0, kPadRol).toString().isEmpty()) {
            for (int j = 0; j < top->childCount(); ++j)
                if (doel.startsWith(metSlot(top->child(j)->data(0, kPadRol).toString()), Qt::CaseInsensitive))
                    zoek(top->child(j));
        } else {
            // The home folder comes after "Deze computer", so for a target inside it this match
            // replaces the one found under a station.
            zoek(top);
        }
    }
    // When a deeper folder is missing, best is merely an ancestor of the target and does not count
    // as found.
    if (!best || metSlot(best->data(0, kPadRol).toString()) != doel)
        return false;
    m_directoryBox->setCurrentItem(best);
    m_directoryBox->scrollToItem(best);
    return true;
}

void TKiesDirectory::DirectoryBoxChange()
{
    const QString pad = GeselecteerdPad();
    m_gekozenDir->setText(pad);
    m_nieuwKnop->setEnabled(!pad.isEmpty());
}

QString TKiesDirectory::KiesMap(const QString& startMap)
{
    // A prepared answer returns before the tree is built or anything is shown.
    if (g_volgendeKeuze) {
        const QString keuze = *g_volgendeKeuze;
        g_volgendeKeuze.reset();
        return keuze;
    }
    vulBoom();
    // Selecteer runs last, for an existing folder. If any test fails the choice falls on "Deze
    // computer", whose empty path is returned if the user presses OK there.
    if (startMap.isEmpty() || !Platform::MapBestaat(startMap) || !Selecteer(startMap))
        m_directoryBox->setCurrentItem(m_directoryBox->topLevelItem(0));
    // Called directly so that label and button match the selection whether or not a change signal
    // came.
    DirectoryBoxChange();
    centreer(this, m_hoofdvenster);
    if (QTreeWidgetItem* item = m_directoryBox->currentItem())
        item->setExpanded(true);
    if (exec() != QDialog::Accepted)
        return {};
    return GeselecteerdPad();
}

void TKiesDirectory::NieuwKnopClick()
{
    TNieuweMapNaam dialoog(this);
    // Must be set before exec, because OKKnopClick checks the typed name against this path.
    dialoog.Pad = metSlot(GeselecteerdPad());
    if (dialoog.exec() != QDialog::Accepted)
        return;
    const QString nieuw = dialoog.Pad + dialoog.MapNaam->text();
    // Creating counts as successful when the folder can also be found afterwards.
    if (!Platform::MaakMap(nieuw) || !Platform::MapBestaat(nieuw)) {
        ToonWaarschuwing(QStringLiteral("De map kon niet aangemaakt worden."));
        return;
    }
    if (QTreeWidgetItem* item = m_directoryBox->currentItem()) {
        // Makes the item unread again so that Selecteer reads the folder from disk. takeChildren
        // hands over ownership, hence the delete, and the arrow must return because an empty
        // folder had lost it.
        item->setData(0, kGeladenRol, false);
        qDeleteAll(item->takeChildren());
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    Selecteer(nieuw);
}

TNieuweMapNaam::TNieuweMapNaam(QWidget* ouder) : QDialog(ouder)
{
    setObjectName(QStringLiteral("NieuweMapNaam"));
    setWindowTitle(QStringLiteral("Nieuwe map"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(Stijl::Lettertype());
    Stijl::ZetAchtergrond(this);
    setFixedSize(257, 86);
    auto* label = new QLabel(QStringLiteral("Naam nieuwe map"), this);
    label->setGeometry(8, 8, 241, 14);
    MapNaam = new QLineEdit(this);
    MapNaam->setObjectName(QStringLiteral("MapNaam"));
    MapNaam->setGeometry(8, 26, 241, 21);
    auto* status = Stijl::MaakStatusBalk(this, QStringLiteral("StatusPanel"));
    status->setGeometry(0, 86 - Stijl::kStatusHoogte, 257, Stijl::kStatusHoogte);
    auto* ok = Stijl::MaakKnop(status, QStringLiteral("OKKnop"), QStringLiteral("OK"), 94, 2, 80, 21);
    auto* annuleer =
        Stijl::MaakKnop(status, QStringLiteral("AnnuleerKnop"), QStringLiteral("Annuleer"), 175, 2, 80, 21);
    connect(ok, &QPushButton::clicked, this, &TNieuweMapNaam::OKKnopClick);
    connect(annuleer, &QPushButton::clicked, this, &QDialog::reject);
    // The keys run OKKnopClick rather than accept, so a name confirmed by keyboard passes the same
    // checks as one confirmed by the button.
    new TToetsVoorvertoning(this, DialoogToetsen(this, [this] { OKKnopClick(); }));
    centreer(this, ouder);
}

// Each refusal returns before accept, so the dialog stays open with the typed text and the user
// can correct it.
void TNieuweMapNaam::OKKnopClick()
{
    const QString naam = MapNaam->text();
    const QString bestaand =
        QStringLiteral("Er bestaat al een bestand of map met deze naam. Geef een andere naam op.");
    if (naam.isEmpty()) {
        ToonInformatie(QStringLiteral("U moet een naam voor deze map op geven."));
        return;
    }
    // Validity is tested first, so the disk is not asked about a name with forbidden characters.
    if (NaamGeldig(naam) && (Platform::BestandBestaat(Pad + naam) || Platform::MapBestaat(Pad + naam))) {
        ToonInformatie(bestaand);
        return;
    }
    // "." and ".." stand for the folder itself and its parent, so they cannot name a new one.
    if (!NaamGeldig(naam) || naam == QStringLiteral(".") || naam == QStringLiteral("..")) {
        ToonInformatie(
            QStringLiteral("De map naam bevat een ongeldig teken (<, >, |, \", \\, /, :, * of ?)."));
        return;
    }
    accept();
}
