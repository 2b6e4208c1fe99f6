#pragma once

#include <QFileIconProvider>
#include <QHash>
#include <QIcon>

class TCheckKnoop;

// Icons of the selection tree from the platform: computer, drive, closed and open folder, and
// the file's own icon, looked up once per extension.
class SelectieBoomIconen
{
public:
    QIcon Icoon(const TCheckKnoop* knoop);

private:
    QFileIconProvider m_bron;
    QHash<QString, QIcon> m_perExtensie;
};
