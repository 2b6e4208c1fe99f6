/*
 * Shows a titled box of radio buttons whose id in the button group is their position in the list,
 * which is how the methods find a button by index.
 */
#include "TRadioGroep.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TRadioGroep::TRadioGroep(const QString& titel, const QStringList& items, QWidget* ouder, bool naastElkaar)
    : QGroupBox(titel, ouder), m_groep(new QButtonGroup(this))
{
    QBoxLayout* opmaak =
        naastElkaar ? static_cast<QBoxLayout*>(new QHBoxLayout(this)) : new QVBoxLayout(this);
    opmaak->setContentsMargins(8, titel.isEmpty() ? 4 : 14, 8, 4);
    opmaak->setSpacing(2);
    for (int i = 0; i < items.size(); ++i) {
        auto* knop = new QRadioButton(items[i], this);
        m_groep->addButton(knop, i);
        opmaak->addWidget(knop);
    }
    // With an empty list nothing is checked and ItemIndex gives -1.
    if (!items.isEmpty())
        m_groep->button(0)->setChecked(true);
}

void TRadioGroep::ZetItemIndex(int index)
{
    // An index outside the list gives a null button, and the selection stays as it was.
    if (QAbstractButton* knop = m_groep->button(index))
        knop->setChecked(true);
}

void TRadioGroep::ZetItemIngeschakeld(int index, bool aan)
{
    if (QAbstractButton* knop = m_groep->button(index))
        knop->setEnabled(aan);
}

bool TRadioGroep::ItemIngeschakeld(int index) const
{
    const QAbstractButton* knop = m_groep->button(index);
    return knop && knop->isEnabled();
}
