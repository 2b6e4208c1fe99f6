/*
 * A thread pool in which the owner of a task helps out instead of just waiting. Voeg queues a
 * task, and a pool thread or an owner inside Voltooi takes it; the state, guarded by m_slot,
 * changes from Wacht to Bezig under the lock, so a task is run by one thread only. A task taken by
 * its owner or cancelled leaves its entry in the queue, and later readers skip it by its state.
 */
#include "TTakenPool.h"

#include <algorithm>

TTakenPool::TTakenPool(int draden)
{
    for (int i = 0; i < std::max(1, draden); ++i)
        m_draden.emplace_back([this] { werk(); });
}

TTakenPool::~TTakenPool()
{
    {
        // Set under the lock, or a thread about to sleep could miss the signal and join would
        // hang. Tasks already running are finished first.
        std::lock_guard<std::mutex> slot(m_slot);
        m_stoppen = true;
        for (const auto& taak : m_wachtrij)
            taak->m_staat = TTaak::Staat::Vervallen;
        m_wachtrij.clear();
    }
    m_werkIs.notify_all();
    for (std::thread& draad : m_draden)
        draad.join();
}

int TTakenPool::DradenNaastEigen()
{
    // hardware_concurrency may answer 0, which still gives 1 thread; 8 cores give 7.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1);
}

void TTakenPool::Voeg(std::shared_ptr<TTaak> taak)
{
    {
        std::lock_guard<std::mutex> slot(m_slot);
        taak->m_staat = TTaak::Staat::Wacht;
        m_wachtrij.push_back(std::move(taak));
    }
    m_werkIs.notify_one();
}

bool TTakenPool::Voltooi(TTaak& taak, const std::function<void()>& tussendoor,
                         std::chrono::milliseconds interval)
{
    std::unique_lock<std::mutex> slot(m_slot);
    if (taak.m_staat == TTaak::Staat::Wacht) {
        voer(slot, taak);
        return !taak.m_fout;
    }
    // Meanwhile the owner runs the tasks after it that no thread took yet.
    while (taak.m_staat == TTaak::Staat::Bezig) {
        const auto volgende = std::find_if(m_wachtrij.begin(), m_wachtrij.end(),
                                           [](const auto& t) { return t->m_staat == TTaak::Staat::Wacht; });
        if (volgende != m_wachtrij.end()) {
            std::shared_ptr<TTaak> ander = std::move(*volgende);
            // Also drops the entries before it, which are no longer waiting. This must precede
            // voer, which releases the lock and lets others change the queue.
            m_wachtrij.erase(m_wachtrij.begin(), volgende + 1);
            voer(slot, *ander);
            continue;
        }
        if (!tussendoor) {
            m_klaarIs.wait(slot);
        } else if (!m_klaarIs.wait_for(slot, interval,
                                       [&taak] { return taak.m_staat != TTaak::Staat::Bezig; })) {
            // The callback runs without the lock, so that the pool can go on meanwhile.
            slot.unlock();
            tussendoor();
            slot.lock();
        }
    }
    return !taak.m_fout;
}

// Called with slot locked and returns with it locked; only the task itself runs unlocked.
void TTakenPool::voer(std::unique_lock<std::mutex>& slot, TTaak& taak)
{
    taak.m_staat = TTaak::Staat::Bezig;
    taak.m_fout = nullptr;
    slot.unlock();
    // A task that throws still ends: its owner would otherwise wait for it for ever, and on a pool
    // thread the exception would end the program.
    try {
        taak.Voer();
    } catch (...) {
        taak.m_fout = std::current_exception();
    }
    slot.lock();
    taak.m_staat = TTaak::Staat::Klaar;
    // Owners of different tasks wait on this one condition, so all are woken and each checks its
    // own task.
    m_klaarIs.notify_all();
}

bool TTakenPool::Annuleer(TTaak& taak)
{
    std::unique_lock<std::mutex> slot(m_slot);
    if (taak.m_staat == TTaak::Staat::Wacht) {
        taak.m_staat = TTaak::Staat::Vervallen;
        return true;
    }
    // A running task is not interrupted but waited for, so after the return no thread is working
    // on it; the answer is then false.
    m_klaarIs.wait(slot, [&taak] { return taak.m_staat != TTaak::Staat::Bezig; });
    return taak.m_staat == TTaak::Staat::Vervallen;
}

void TTakenPool::werk()
{
    std::unique_lock<std::mutex> slot(m_slot);
    for (;;) {
        m_werkIs.wait(slot, [this] { return m_stoppen || !m_wachtrij.empty(); });
        if (m_stoppen)
            return;
        std::shared_ptr<TTaak> taak = std::move(m_wachtrij.front());
        m_wachtrij.pop_front();
        // Taken over by its owner or given up meanwhile.
        if (taak->m_staat != TTaak::Staat::Wacht)
            continue;
        voer(slot, *taak);
    }
}
