#pragma once

#include <QString>
#include <QStringList>

enum class TShortcutDest
{
    sdDeskTop,
    sdStartMenu,
    sdFolder,
    sdAll,
};

// Linux has no shared desktop that a user may write to: both end up in the user's own folders.
enum class TShortcutUsers
{
    sdAllUsers,
    sdCurrUsers,
};

// A shortcut as a freedesktop desktop entry ("<caption>.desktop") that starts a program with its
// arguments: on the desktop (the XDG desktop folder), in the menu's applications folder, or in a
// group folder below it.
class TmShortcut
{
public:
    QString FullExePath; // native
    // The arguments one by one; the entry quotes them by its own rules.
    QStringList ExeParameters;
    QString ShortcutCaption;
    QString ShortcutFolder;
    TShortcutUsers Users = TShortcutUsers::sdAllUsers;

    TShortcutDest Destination() const { return m_destination; }
    // sdFolder and sdAll need ShortcutFolder first: without it the warning, and sdDeskTop.
    void ZetDestination(TShortcutDest destination);
    QString About() const { return QStringLiteral("TmShortcut 2.0"); }

    // Writes the entry into every folder of the destination (a file of that name is replaced);
    // a failure is shown with the system's reason and makes the answer false.
    bool Execute();

    // Where the entries went by the last Execute.
    QStringList Geschreven;

    // The folders, native: the desktop ("xdg-user-dir DESKTOP"), the menu's applications folder.
    static QString BureaubladMap();
    static QString StartMenuMap();
    // The text of the entry.
    QString Inhoud(const QString& pictogram) const;

private:
    QString pictogram() const;

    TShortcutDest m_destination = TShortcutDest::sdDeskTop;
};
