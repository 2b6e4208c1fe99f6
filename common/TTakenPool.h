#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A piece of work a TTakenPool runs once, on one of its threads or on the thread that needs it.
class TTaak
{
public:
    virtual ~TTaak() = default;
    virtual void Voer() = 0;

    // What Voer threw, once the task is done: its results are then incomplete. Null when it ended
    // normally.
    std::exception_ptr Fout() const { return m_fout; }

private:
    friend class TTakenPool;
    enum class Staat
    {
        Wacht,
        Bezig,
        Klaar,
        Vervallen,
    };
    Staat m_staat = Staat::Wacht;
    std::exception_ptr m_fout;
};

// A fixed number of threads that run tasks in the order they were added. The owner collects each
// task in its own order: one still waiting is run on the owner's thread instead, so the owner never
// idles behind a queue and one thread more works. Bounding how many tasks are out is the owner's.
class TTakenPool
{
public:
    explicit TTakenPool(int draden);
    ~TTakenPool();
    TTakenPool(const TTakenPool&) = delete;
    TTakenPool& operator=(const TTakenPool&) = delete;

    // As many threads beside the owner's as the machine has cores more, at least one.
    static int DradenNaastEigen();

    void Voeg(std::shared_ptr<TTaak> taak);
    // Returns once the task has run: here when no thread took it yet. While another thread runs
    // it, the tasks after it that no thread took run here, and when there are none tussendoor is
    // called every interval. False when the task threw (TTaak::Fout): no exception leaves a pool
    // thread, and the owner decides what an incomplete result means.
    [[nodiscard]] bool Voltooi(TTaak& taak, const std::function<void()>& tussendoor = {},
                               std::chrono::milliseconds interval = std::chrono::milliseconds(100));
    // A task that has not started never runs (true); one that has is waited for (false).
    bool Annuleer(TTaak& taak);

private:
    void werk();
    void voer(std::unique_lock<std::mutex>& slot, TTaak& taak);

    std::mutex m_slot;
    std::condition_variable m_werkIs;
    std::condition_variable m_klaarIs;
    std::deque<std::shared_ptr<TTaak>> m_wachtrij;
    bool m_stoppen = false;
    std::vector<std::thread> m_draden;
};
