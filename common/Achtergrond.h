#pragma once

#include <QEventLoop>
#include <QThread>

#include <memory>
#include <type_traits>
#include <utility>

// Runs a blocking step (a server connection, a mail) on a thread of its own while the calling
// thread's event loop keeps turning, so the window repaints; answers the step's result. The
// caller keeps everything that could start a second run disabled meanwhile.
template <class F> auto OpAchtergrond(F&& stap) -> std::invoke_result_t<F>
{
    using Uitkomst = std::invoke_result_t<F>;
    QEventLoop lus;
    if constexpr (std::is_void_v<Uitkomst>) {
        std::unique_ptr<QThread> draad(QThread::create(std::forward<F>(stap)));
        QObject::connect(draad.get(), &QThread::finished, &lus, &QEventLoop::quit, Qt::QueuedConnection);
        draad->start();
        lus.exec(QEventLoop::ExcludeUserInputEvents);
        draad->wait();
    } else {
        Uitkomst uitkomst{};
        std::unique_ptr<QThread> draad(QThread::create([&uitkomst, &stap] { uitkomst = stap(); }));
        QObject::connect(draad.get(), &QThread::finished, &lus, &QEventLoop::quit, Qt::QueuedConnection);
        draad->start();
        lus.exec(QEventLoop::ExcludeUserInputEvents);
        draad->wait();
        return uitkomst;
    }
}
