/*
 * Chooses an icon by the kind of node. For files the first icon found for an extension is kept in
 * m_perExtensie and given to later files with that extension, so the path is built only when the
 * extension is new.
 */
#include "SelectieBoomIconen.h"

#include "SelectieBoom.h"
#include "TCheckKnoop.h"

#include "platform/Stations.h"

#include <QApplication>
#include <QFileInfo>
#include <QStyle>

QIcon SelectieBoomIconen::Icoon(const TCheckKnoop* knoop)
{
    switch (knoop->soort()) {
    case TCheckKnoop::Wortel:
        return m_bron.icon(QFileIconProvider::Computer);
    case TCheckKnoop::Station:
        return m_bron.icon(QFileIconProvider::Drive);
    case TCheckKnoop::Map:
        return knoop->Open ? QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon)
                           : m_bron.icon(QFileIconProvider::Folder);
    case TCheckKnoop::Bestand: {
        const QString naam = knoop->Tekst();
        const qsizetype punt = naam.lastIndexOf(QLatin1Char('.'));
        // A dot in front does not count: ".profile" has no extension, while "Foto.JPG" gives
        // "jpg".
        const QString extensie = punt > 0 ? naam.mid(punt + 1).toLower() : QString();
        auto it = m_perExtensie.constFind(extensie);
        if (it != m_perExtensie.cend())
            return *it;
        QString pad = SelectieBoom::KnoopPad(knoop);
        // KnoopPad ends a file's path with a backslash too; it has to go before the path can name
        // the file.
        pad.chop(1);
        const QIcon icoon = extensie.isEmpty() ? m_bron.icon(QFileIconProvider::File)
                                               : m_bron.icon(QFileInfo(Platform::NaarNatief(pad)));
        m_perExtensie.insert(extensie, icoon);
        return icoon;
    }
    case TCheckKnoop::Plaatshouder:
        break;
    }
    return {};
}
