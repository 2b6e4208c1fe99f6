/*
 * Gives windows their shared look in code: one font in pixels, background colours set through the
 * palette, and widgets placed at fixed coordinates. The widgets it makes belong to the parent
 * passed in, which deletes them.
 */
#include "Stijl.h"

#include <QFrame>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

namespace Stijl {

QFont Lettertype()
{
    QFont font;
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
    // A child widget does not paint its Window colour by itself; without this the parent would
    // show through.
    form->setAutoFillBackground(true);
}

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

} // namespace Stijl
