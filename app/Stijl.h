#pragma once

#include <QColor>
#include <QFont>

class QWidget;
class QFrame;
class QPushButton;

// The one look that every window of the programs shares.
namespace Stijl {

inline const QColor kAchtergrond(241, 237, 237);
inline const QColor kNavy(0, 0, 128);
inline const QColor kUitgeschakeld(0xEE, 0xEE, 0xEE);
inline const QColor kCreme(255, 251, 240);
constexpr int kStatusHoogte = 25;

QFont Lettertype();
// Background of a form.
void ZetAchtergrond(QWidget* form);
// A navy bar along the bottom of a form that holds its closing buttons.
QFrame* MaakStatusBalk(QWidget* ouder, const QString& naam);
QPushButton* MaakKnop(QWidget* ouder, const QString& naam, const QString& tekst, int x, int y, int b, int h);

} // namespace Stijl
