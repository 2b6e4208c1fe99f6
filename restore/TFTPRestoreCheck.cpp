/*
 * Builds a fixed-size, frameless form from two labels at hard-coded positions: a logo painted in
 * memory and a waiting text. The constructor does all the layout, and Toon works out the position
 * anew on every call, so the form follows an owner that has moved.
 */
#include "TFTPRestoreCheck.h"

#include "ui/Stijl.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace {

// The logo: the program's name on its navy band.
QPixmap Logo()
{
    // Same size as the label that shows it, so nothing is scaled or cut off.
    QPixmap logo(241, 168);
    logo.fill(Stijl::kCreme);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Stijl::kNavy);
    p.drawRoundedRect(QRectF(8, 24, 225, 120), 14, 14);
    QFont groot = QApplication::font();
    groot.setBold(true);
    groot.setPixelSize(54);
    p.setFont(groot);
    p.setPen(Qt::white);
    p.drawText(QRect(8, 30, 225, 70), Qt::AlignCenter, QStringLiteral("KVQ"));
    QFont klein = groot;
    klein.setPixelSize(24);
    p.setFont(klein);
    p.drawText(QRect(8, 92, 225, 40), Qt::AlignCenter, QStringLiteral("Back-up"));
    return logo;
}

} // namespace

TFTPRestoreCheck::TFTPRestoreCheck(QWidget* eigenaar) : QFrame(eigenaar, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FTPRestoreCheck"));
    setWindowTitle(QStringLiteral("Bezig..."));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(2);
    // The width is 18 + 241 + 18, which centres the logo; the text ends at 184 + 62 = 246, 10
    // pixels above the lower edge.
    setFixedSize(277, 256);
    setAutoFillBackground(true);
    QPalette kleuren = palette();
    kleuren.setColor(QPalette::Window, Stijl::kCreme);
    kleuren.setColor(QPalette::WindowText, Qt::black);
    setPalette(kleuren);

    auto* logo = new QLabel(this);
    logo->setPixmap(Logo());
    logo->setGeometry(18, 10, 241, 168);
    auto* geduld =
        new QLabel(QStringLiteral("Ophalen gegevens van FTP server...\n\nEven geduld A.U.B."), this);
    geduld->setObjectName(QStringLiteral("GeduldLabel"));
    geduld->setAlignment(Qt::AlignCenter);
    geduld->setWordWrap(true);
    geduld->setGeometry(10, 184, 257, 62);
    QPalette blauw = geduld->palette();
    blauw.setColor(QPalette::WindowText, Qt::blue);
    geduld->setPalette(blauw);
}

void TFTPRestoreCheck::Toon()
{
    if (QWidget* eigenaar = parentWidget()) {
        // The form is a window of its own, so move() needs screen coordinates; the centre is that
        // of the owner's top-level window, also when the owner is a widget inside it.
        const QWidget* venster = eigenaar->window();
        move(venster->mapToGlobal(venster->rect().center()) - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    // show() only queues the painting. Handling the waiting events here gets it done before the
    // caller goes on.
    QApplication::processEvents();
}
