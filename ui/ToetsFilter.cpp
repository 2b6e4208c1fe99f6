/*
 * Checks typed characters before the focused field gets them and turns Enter into a step to the
 * next field. An event filter on the application reduces a key press in its own form to one
 * character and hands it to ToetsFilter, which may blank or replace it according to the field's
 * "tag" property: 1 for whole numbers, 2 for decimals. Key releases go to the form's handler
 * instead, such as the one DialoogToetsen makes for OK and cancel.
 */
#include "ToetsFilter.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

constexpr char16_t kBackspace = 8;
constexpr char16_t kEnter = 13;
constexpr char16_t kEscape = 27;

bool geheelGetal(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || u == kBackspace || u == kEnter || u == kEscape;
}

bool decimaal(QChar c)
{
    return geheelGetal(c) || c == QLatin1Char(',') || c == QLatin1Char('-') || c == QLatin1Char('.');
}

// A widget without the property counts as 0, which means no filtering.
int tagVan(const QWidget* w)
{
    return w ? w->property("tag").toInt() : 0;
}

// The control Tab would go to. The focus chain also holds labels, panels and hidden or disabled
// controls; a label takes setFocus all the same, and what is typed next is lost.
QWidget* volgendVeld(QWidget* vanaf)
{
    QWidget* venster = vanaf->window();
    // The focus chain is a ring, so the walk ends when it is back at the start; null then means
    // there is no other field.
    for (QWidget* w = vanaf->nextInFocusChain(); w && w != vanaf; w = w->nextInFocusChain()) {
        if (w->window() == venster && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() &&
            w->isVisibleTo(venster) && !w->focusProxy())
            return w;
    }
    return nullptr;
}

} // namespace

// The character is changed in place, and a null character tells the caller to drop the key.
void ToetsFilter(QWidget* form, QChar& teken)
{
    QWidget* actief = form ? form->focusWidget() : nullptr;
    if (auto* combo = qobject_cast<QComboBox*>(actief); combo && tagVan(combo) == 1) {
        if (!geheelGetal(teken))
            teken = QChar(0);
        else if (teken.unicode() == kBackspace)
            combo->setCurrentIndex(-1);
    } else if (auto* edit = qobject_cast<QLineEdit*>(actief)) {
        const int tag = tagVan(edit);
        if (tag == 1 && !geheelGetal(teken)) {
            teken = QChar(0);
        } else if (tag == 2) {
            const QString scheiding = QLocale().decimalPoint();
            if (!decimaal(teken)) {
                teken = QChar(0);
            } else if (teken == QLatin1Char(',') || teken == QLatin1Char('.')) {
                // Comma and point both become the locale's decimal sign. A second one is refused
                // unless text is selected, since typing may then replace the first.
                teken = (!edit->text().contains(scheiding) || edit->hasSelectedText()) ? scheiding.at(0)
                                                                                       : QChar(0);
            } else if (teken == QLatin1Char('-')) {
                // Without a selection a minus is accepted just once and at the very start.
                if ((edit->cursorPosition() != 0 && !edit->hasSelectedText()) ||
                    (edit->text().contains(QLatin1Char('-')) && !edit->hasSelectedText()))
                    teken = QChar(0);
            }
        }
    }
    if (teken.isNull()) {
        QApplication::beep();
        return;
    }
    if (teken.unicode() == kEnter && !qobject_cast<QPlainTextEdit*>(actief) &&
        !qobject_cast<QTextEdit*>(actief) && form) {
        // Queued, so the focus moves after the current key event is finished; Qt drops the call if
        // the form is destroyed first.
        QMetaObject::invokeMethod(
            form,
            [form] {
                if (QWidget* w = form->focusWidget())
                    if (QWidget* volgend = volgendVeld(w))
                        volgend->setFocus(Qt::TabFocusReason);
            },
            Qt::QueuedConnection);
    }
}

TToetsVoorvertoning::TToetsVoorvertoning(QWidget* form, LosHandler los)
    : QObject(form), m_form(form), m_los(std::move(los))
{
    qApp->installEventFilter(this);
}

bool TToetsVoorvertoning::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || widget->window() != m_form)
        return false;
    // A key travels up to the parents when ignored; handle it once, where it first arrives.
    QWidget* doel = QApplication::focusWidget() ? QApplication::focusWidget() : m_form;
    if (widget != doel)
        return false;
    auto* toets = static_cast<QKeyEvent*>(event);
    // The handler's answer decides whether the release is swallowed. Repeats are skipped, so
    // holding a key down acts once.
    if (event->type() == QEvent::KeyRelease)
        return !toets->isAutoRepeat() && m_los && m_los(toets->key());

    QChar teken;
    if (toets->key() == Qt::Key_Return || toets->key() == Qt::Key_Enter)
        teken = QChar(kEnter);
    else if (toets->key() == Qt::Key_Backspace)
        teken = QChar(kBackspace);
    else if (toets->key() == Qt::Key_Escape)
        teken = QChar(kEscape);
    else if (toets->text().size() == 1 && toets->text().at(0).isPrint())
        teken = toets->text().at(0);
    else
        return false;
    const QChar voor = teken;
    ToetsFilter(m_form, teken);
    if (teken.isNull())
        return true;
    // For "." typed where the locale uses a comma, the original key is swallowed and "," inserted,
    // which also replaces a selection.
    if (teken != voor) {
        // The character was replaced: type the replacement instead.
        if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            edit->insert(QString(teken));
        return true;
    }
    // Enter moves the focus on; its key-up still reaches the form.
    return teken.unicode() == kEnter && !qobject_cast<QPlainTextEdit*>(doel) &&
           !qobject_cast<QTextEdit*>(doel);
}

// Acts on release, since the filter swallows the Enter press outside multi-line editors. The
// handler keeps a bare pointer, so the dialog must outlive it.
TToetsVoorvertoning::LosHandler DialoogToetsen(QDialog* dialoog, std::function<void()> ok)
{
    return [dialoog, ok = std::move(ok)](int toets) {
        if (toets == Qt::Key_Return || toets == Qt::Key_Enter || toets == Qt::Key_F5) {
            ok();
            return true;
        }
        if (toets == Qt::Key_F6) {
            dialoog->reject();
            return true;
        }
        return false;
    };
}
