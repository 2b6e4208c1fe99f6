#pragma once

#include "TCheckBoom.h"
#include "TCheckBoomWaarnemer.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <functional>

// The item model of a check tree for a tree view: one column, the caption, the check state and
// the icon the owner supplies. A click on a check box goes through the tree's rule and cascade.
class TCheckBoomModel : public QAbstractItemModel, public TCheckBoomWaarnemer
{
    Q_OBJECT

public:
    using IcoonBron = std::function<QIcon(const TCheckKnoop*)>;

    TCheckBoomModel(TCheckBoom& boom, QObject* ouder = nullptr);
    ~TCheckBoomModel() override;

    void ZetIcoonBron(IcoonBron bron) { m_icoonBron = std::move(bron); }
    QModelIndex Index(const TCheckKnoop* knoop) const;
    TCheckKnoop* Knoop(const QModelIndex& index) const;
    // The icon of a node changed (opened or closed).
    void IcoonGewijzigd(const TCheckKnoop* knoop);

    QModelIndex index(int rij, int kolom, const QModelIndex& ouder = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& ouder = QModelIndex()) const override;
    int columnCount(const QModelIndex& ouder = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int rol = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& waarde, int rol = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void VoorInvoegen(TCheckKnoop* ouder, int eerste, int laatste) override;
    void NaInvoegen() override;
    void VoorVerwijderen(TCheckKnoop* ouder, int eerste, int laatste) override;
    void NaVerwijderen() override;
    void StaatGewijzigd(TCheckKnoop* knoop) override;

private:
    void meldOnder(const TCheckKnoop* knoop);

    TCheckBoom& m_boom;
    IcoonBron m_icoonBron;
};
