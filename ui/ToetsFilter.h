#pragma once

#include <QChar>
#include <QObject>

#include <functional>

class QWidget;

// The key filter of every form: looks at the form's active control and its "tag" property.
//  tag 1 on an edit or combo box: whole numbers only (Backspace on a combo box clears its choice);
//  tag 2 on an edit: decimals, with "," and "." becoming the locale's separator once.
// A refused character becomes 0 (with a beep). Enter, outside a multi-line text, moves the focus
// on as Tab does; the character itself stays for the form's key-up handler.
void ToetsFilter(QWidget* form, QChar& teken);

// Gives a form key preview: every key typed in one of its controls first passes ToetsFilter,
// and released keys reach the form's toetsLos() before the controls see them.
class QDialog;

class TToetsVoorvertoning : public QObject
{
    Q_OBJECT

public:
    using LosHandler = std::function<bool(int toets)>;
    TToetsVoorvertoning(QWidget* form, LosHandler los);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QWidget* m_form;
    LosHandler m_los;
};

// The keys of the small dialogs, for their key preview: Enter and F5 run OK, F6 cancels.
TToetsVoorvertoning::LosHandler DialoogToetsen(QDialog* dialoog, std::function<void()> ok);
