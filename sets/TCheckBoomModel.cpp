/*
 * Presents the check tree to Qt's view classes and passes the tree's change calls on as model
 * signals. Each index carries a pointer to its node, and Index and Knoop translate between the
 * two. Edits travel from setData to the tree's ZetStaat, which calls back StaatGewijzigd, and that
 * emits the signals. The model registers itself as the tree's single observer for as long as it
 * lives, so the tree must outlive it.
 */
#include "TCheckBoomModel.h"

TCheckBoomModel::TCheckBoomModel(TCheckBoom& boom, QObject* ouder) : QAbstractItemModel(ouder), m_boom(boom)
{
    m_boom.ZetWaarnemer(this);
}

TCheckBoomModel::~TCheckBoomModel()
{
    m_boom.ZetWaarnemer(nullptr);
}

QModelIndex TCheckBoomModel::Index(const TCheckKnoop* knoop) const
{
    // The invalid index is Qt's name for the invisible root, so a null parent in the insert and
    // remove calls means the top level.
    if (!knoop)
        return {};
    // Takes the row from the node instead of searching its siblings, which relies on the stored
    // row matching the position in the parent's list.
    return createIndex(knoop->Rij(), 0, const_cast<TCheckKnoop*>(knoop));
}

TCheckKnoop* TCheckBoomModel::Knoop(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<TCheckKnoop*>(index.internalPointer()) : nullptr;
}

void TCheckBoomModel::IcoonGewijzigd(const TCheckKnoop* knoop)
{
    const QModelIndex i = Index(knoop);
    emit dataChanged(i, i, {Qt::DecorationRole});
}

QModelIndex TCheckBoomModel::index(int rij, int kolom, const QModelIndex& ouder) const
{
    if (kolom != 0 || rij < 0)
        return {};
    const TCheckKnoop* o = Knoop(ouder);
    // Kind and Wortel do not check their row, so the bounds must be tested before either is
    // called.
    if (o ? rij >= o->AantalKinderen() : rij >= m_boom.AantalWortels())
        return {};
    return createIndex(rij, 0, o ? o->Kind(rij) : m_boom.Wortel(rij));
}

QModelIndex TCheckBoomModel::parent(const QModelIndex& index) const
{
    const TCheckKnoop* k = Knoop(index);
    // A top-level node has no parent node, so Index receives null and yields the invalid index Qt
    // expects.
    return k ? Index(k->Ouder()) : QModelIndex();
}

int TCheckBoomModel::rowCount(const QModelIndex& ouder) const
{
    // By Qt's convention only column 0 has children.
    if (ouder.isValid() && ouder.column() != 0)
        return 0;
    const TCheckKnoop* o = Knoop(ouder);
    return o ? o->AantalKinderen() : m_boom.AantalWortels();
}

int TCheckBoomModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant TCheckBoomModel::data(const QModelIndex& index, int rol) const
{
    const TCheckKnoop* k = Knoop(index);
    if (!k)
        return {};
    switch (rol) {
    case Qt::DisplayRole:
        return k->Tekst();
    case Qt::CheckStateRole:
        // Without a value for this role the view draws no check box beside a placeholder.
        if (k->soort() == TCheckKnoop::Plaatshouder)
            return {};
        switch (k->Staat()) {
        case CheckStaat::Aan:
            return Qt::Checked;
        case CheckStaat::Deels:
            return Qt::PartiallyChecked;
        case CheckStaat::Uit:
            return Qt::Unchecked;
        }
        return {};
    case Qt::DecorationRole:
        // The icon source is optional; calling an empty function object would throw.
        if (m_icoonBron && k->soort() != TCheckKnoop::Plaatshouder)
            return m_icoonBron(k);
        return {};
    default:
        return {};
    }
}

// Emits nothing itself: ZetStaat reports through StaatGewijzigd, which also covers ancestors and
// descendants. It returns false when the tree's rule refuses, as for a top-level node without
// children.
bool TCheckBoomModel::setData(const QModelIndex& index, const QVariant& waarde, int rol)
{
    TCheckKnoop* k = Knoop(index);
    if (!k || rol != Qt::CheckStateRole || k->soort() == TCheckKnoop::Plaatshouder)
        return false;
    const auto staat = static_cast<Qt::CheckState>(waarde.toInt());
    // Any value other than checked or partially checked, including one that is not a number,
    // becomes Uit.
    return m_boom.ZetStaat(k, staat == Qt::Checked            ? CheckStaat::Aan
                              : staat == Qt::PartiallyChecked ? CheckStaat::Deels
                                                              : CheckStaat::Uit);
}

Qt::ItemFlags TCheckBoomModel::flags(const QModelIndex& index) const
{
    const TCheckKnoop* k = Knoop(index);
    if (!k)
        return Qt::NoItemFlags;
    // Enabled but neither selectable nor checkable; setData refuses placeholders as well.
    if (k->soort() == TCheckKnoop::Plaatshouder)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

void TCheckBoomModel::VoorInvoegen(TCheckKnoop* ouder, int eerste, int laatste)
{
    // Qt requires this call before the rows exist and endInsertRows after, which is why the tree's
    // observer has separate before and after calls.
    beginInsertRows(Index(ouder), eerste, laatste);
}

void TCheckBoomModel::NaInvoegen()
{
    endInsertRows();
}

void TCheckBoomModel::VoorVerwijderen(TCheckKnoop* ouder, int eerste, int laatste)
{
    beginRemoveRows(Index(ouder), eerste, laatste);
}

void TCheckBoomModel::NaVerwijderen()
{
    endRemoveRows();
}

void TCheckBoomModel::meldOnder(const TCheckKnoop* knoop)
{
    const int n = knoop->AantalKinderen();
    // A leaf has no first child to build a range from, and this also ends the recursion.
    if (n == 0)
        return;
    // One signal spans all children, for example rows 0 to 2 for three of them. The range may
    // cover only siblings, so every deeper level gets its own signal.
    emit dataChanged(Index(knoop->Kind(0)), Index(knoop->Kind(n - 1)), {Qt::CheckStateRole});
    for (int i = 0; i < n; ++i)
        meldOnder(knoop->Kind(i));
}

void TCheckBoomModel::StaatGewijzigd(TCheckKnoop* knoop)
{
    // The node and each ancestor have different parents and cannot share a range, so each gets its
    // own signal.
    for (const TCheckKnoop* k = knoop; k; k = k->Ouder())
        emit dataChanged(Index(k), Index(k), {Qt::CheckStateRole});
    meldOnder(knoop);
}
