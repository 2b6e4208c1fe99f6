/*
 * Puts the wait cursor on Qt's override stack in the constructor and takes it off in the
 * destructor, so every way out restores it.
 */
#pragma once

#include <QApplication>

// The hourglass for the length of a scope.
class Zandloper
{
public:
    explicit Zandloper(bool aan = true) : m_aan(aan)
    {
        if (m_aan)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Zandloper()
    {
        if (m_aan)
            QApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time for one override.
    Zandloper(const Zandloper&) = delete;
    Zandloper& operator=(const Zandloper&) = delete;

private:
    bool m_aan;
};
