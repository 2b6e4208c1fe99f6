#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QStringList>

// A group of radio buttons addressed by item index, as the option groups of the windows use.
class TRadioGroep : public QGroupBox
{
    Q_OBJECT

public:
    TRadioGroep(const QString& titel, const QStringList& items, QWidget* ouder, bool naastElkaar = false);

    int ItemIndex() const { return m_groep->checkedId(); }
    void ZetItemIndex(int index);
    void ZetItemIngeschakeld(int index, bool aan);
    bool ItemIngeschakeld(int index) const;
    QRadioButton* Item(int index) const { return static_cast<QRadioButton*>(m_groep->button(index)); }
    QButtonGroup* Groep() const { return m_groep; }

private:
    QButtonGroup* m_groep;
};
