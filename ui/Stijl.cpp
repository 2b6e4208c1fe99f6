/*
 * Builds the basic widgets that forms are made of and applies the shared font and colours. The
 * Maak functions create a child of the given parent, which owns and deletes it, and return the
 * pointer for further setup. Positions are fixed pixels relative to that parent, with no layout
 * manager, so children do not move when it is resized. Object names are set where callers give
 * them, so that code and tests can find a widget by name.
 */
#include "Stijl.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QWidget>

namespace Stijl {

QFont Lettertype()
{
    QFont font;
    // Qt tries the families in this order and takes the first one installed.
    font.setFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    font.setPixelSize(11); // 8 points at 96 dpi, as the layouts were drawn
    return font;
}

void ZetAchtergrond(QWidget* form)
{
    QPalette p = form->palette();
    p.setColor(QPalette::Window, kAchtergrond);
    form->setPalette(p);
    // A child widget does not paint its own background by default; without this the palette colour
    // would not show.
    form->setAutoFillBackground(true);
}

// Sets no geometry, so the caller has to place the bar.
QFrame* MaakStatusBalk(QWidget* ouder, const QString& naam)
{
    auto* balk = new QFrame(ouder);
    balk->setObjectName(naam);
    QPalette p = balk->palette();
    p.setColor(QPalette::Window, kNavy);
    balk->setPalette(p);
    balk->setAutoFillBackground(true);
    return balk;
}

QPushButton* MaakKnop(QWidget* ouder, const QString& naam, const QString& tekst, int x, int y, int b, int h)
{
    auto* knop = new QPushButton(tekst, ouder);
    knop->setObjectName(naam);
    knop->setGeometry(x, y, b, h);
    return knop;
}

QLabel* MaakLabel(QWidget* ouder, const QString& tekst, int x, int y, int b, int h, const QString& naam)
{
    auto* l = new QLabel(tekst, ouder);
    // An empty name leaves the label anonymous, which suits fixed captions.
    if (!naam.isEmpty())
        l->setObjectName(naam);
    l->setGeometry(x, y, b, h);
    return l;
}

QCheckBox* MaakVinkje(QWidget* ouder, const QString& naam, const QString& tekst, int x, int y, int b,
                      bool aan)
{
    auto* c = new QCheckBox(tekst, ouder);
    c->setObjectName(naam);
    c->setGeometry(x, y, b, 19);
    // Done before the caller can connect to the box, so the initial state triggers no handler.
    c->setChecked(aan);
    return c;
}

QGroupBox* MaakGroep(QWidget* ouder, const QString& titel, int x, int y, int b, int h)
{
    auto* g = new QGroupBox(titel, ouder);
    g->setGeometry(x, y, b, h);
    return g;
}

QLineEdit* MaakMapEdit(QWidget* ouder, const QString& naam, int x, int y, int b)
{
    auto* e = new QLineEdit(ouder);
    e->setObjectName(naam);
    e->setGeometry(x, y, b, 21);
    QAction* knop =
        e->addAction(ouder->style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    knop->setObjectName(naam + QStringLiteral("Button"));
    knop->setToolTip(QStringLiteral("Kies een map"));
    return e;
}

} // namespace Stijl
