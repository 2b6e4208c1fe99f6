#pragma once

#include <QColor>
#include <QFont>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QString;
class QWidget;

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
// The pieces the pages are laid out with, at the positions the layouts were drawn with.
QLabel* MaakLabel(QWidget* ouder, const QString& tekst, int x, int y, int b, int h,
                  const QString& naam = QString());
QCheckBox* MaakVinkje(QWidget* ouder, const QString& naam, const QString& tekst, int x, int y, int b,
                      bool aan);
QGroupBox* MaakGroep(QWidget* ouder, const QString& titel, int x, int y, int b, int h);
// An edit with a folder button inside at its right end; the button's object name is the edit's
// name followed by "Button".
QLineEdit* MaakMapEdit(QWidget* ouder, const QString& naam, int x, int y, int b);

} // namespace Stijl
