#include "common/TTakenPool.h"

#include <QtTest>

#include <atomic>
#include <latch>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Where each task ran and in which order; a task may hold its thread until it is let go, so a test
// knows which thread is busy without waiting on the clock.
struct Verloop
{
    std::mutex slot;
    std::vector<int> volgorde;

    void noteer(int nr)
    {
        std::lock_guard<std::mutex> s(slot);
        volgorde.push_back(nr);
    }
    std::vector<int> lees()
    {
        std::lock_guard<std::mutex> s(slot);
        return volgorde;
    }
};

struct TProef : TTaak
{
    Verloop& verloop;
    int nr;
    std::latch* begonnen = nullptr; // counted down as the task starts
    std::latch* los = nullptr;      // the task holds its thread until this opens
    bool gooi = false;
    std::thread::id draad;
    int uitkomst = 0;

    TProef(Verloop& v, int n) : verloop(v), nr(n) {}

    void Voer() override
    {
        draad = std::this_thread::get_id();
        if (begonnen)
            begonnen->count_down();
        if (los)
            los->wait();
        verloop.noteer(nr);
        if (gooi)
            throw std::runtime_error("taak mislukt");
        uitkomst = nr * nr;
    }
};

std::shared_ptr<TProef> Proef(Verloop& v, int nr, std::latch* begonnen = nullptr, std::latch* los = nullptr)
{
    auto t = std::make_shared<TProef>(v, nr);
    t->begonnen = begonnen;
    t->los = los;
    return t;
}

} // namespace

class TstTakenPool : public QObject
{
    Q_OBJECT

private slots:
    void verzamelen();
    void eigenaarNeemtOver();
    void annuleren();
    void mislukteTaak_data();
    void mislukteTaak();
};

// The owner collects in its own order whatever thread ran a task, and sees all the task wrote; a
// task no thread took yet runs on the owner's thread.
void TstTakenPool::verzamelen()
{
    Verloop v;
    TTakenPool pool(2);
    std::latch begonnen(1), los(1);
    const auto bezet = Proef(v, 0, &begonnen, &los);
    pool.Voeg(bezet);
    begonnen.wait();
    std::vector<std::shared_ptr<TProef>> taken;
    for (int nr = 1; nr <= 40; ++nr) {
        taken.push_back(Proef(v, nr));
        pool.Voeg(taken.back());
    }
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
        QVERIFY(pool.Voltooi(**it));
        QCOMPARE((*it)->uitkomst, (*it)->nr * (*it)->nr);
    }
    los.count_down();
    QVERIFY(pool.Voltooi(*bezet));
    QCOMPARE(v.lees().size(), size_t(41));
}

// While the task it wants runs elsewhere, the owner runs the tasks after it that no thread took,
// and only then waits (calling tussendoor).
void TstTakenPool::eigenaarNeemtOver()
{
    Verloop v;
    TTakenPool pool(1);
    std::latch begonnen(1), los(1);
    const auto a = Proef(v, 1, &begonnen, &los);
    pool.Voeg(a);
    begonnen.wait();
    const auto b = Proef(v, 2);
    const auto c = Proef(v, 3);
    pool.Voeg(b);
    pool.Voeg(c);
    int tussendoor = 0;
    QVERIFY(pool.Voltooi(
        *a,
        [&] {
            if (tussendoor++ == 0)
                los.count_down();
        },
        std::chrono::milliseconds(1)));
    QVERIFY(tussendoor >= 1);
    QCOMPARE(v.lees(), (std::vector<int>{2, 3, 1}));
    QVERIFY(b->draad == std::this_thread::get_id());
    QVERIFY(c->draad == std::this_thread::get_id());
    QVERIFY(a->draad != std::this_thread::get_id());
}

// A waiting task given up never runs, also not when a thread reaches it later; one that runs is
// waited for.
void TstTakenPool::annuleren()
{
    Verloop v;
    {
        TTakenPool pool(1);
        std::latch begonnen(1), los(1);
        const auto bezet = Proef(v, 1, &begonnen, &los);
        pool.Voeg(bezet);
        begonnen.wait();
        const auto weg = Proef(v, 2);
        pool.Voeg(weg);
        QVERIFY(pool.Annuleer(*weg));
        QVERIFY(pool.Voltooi(*weg)); // nothing to wait for

        bool geannuleerd = true;
        std::thread ander([&] { geannuleerd = pool.Annuleer(*bezet); });
        los.count_down();
        ander.join();
        QVERIFY(!geannuleerd);
        QCOMPARE(v.lees(), std::vector<int>{1});
    }
    QCOMPARE(v.lees(), std::vector<int>{1});
}

void TstTakenPool::mislukteTaak_data()
{
    QTest::addColumn<bool>("opDePool");
    QTest::newRow("op een thread van de pool") << true;
    QTest::newRow("door de eigenaar") << false;
}

// A task that throws ends all the same: its owner learns of it from Voltooi and the task's error,
// nothing escapes a thread, and the pool goes on.
void TstTakenPool::mislukteTaak()
{
    QFETCH(bool, opDePool);
    Verloop v;
    TTakenPool pool(1);
    std::latch begonnen(1), los(1);
    std::shared_ptr<TProef> bezet;
    if (!opDePool) {
        bezet = Proef(v, 0, &begonnen, &los);
        pool.Voeg(bezet);
        begonnen.wait();
    }
    std::latch gestart(1);
    const auto kapot = Proef(v, 1, opDePool ? &gestart : nullptr);
    kapot->gooi = true;
    pool.Voeg(kapot);
    if (opDePool)
        gestart.wait();
    QVERIFY(!pool.Voltooi(*kapot));
    QVERIFY(kapot->Fout());
    QCOMPARE(kapot->draad == std::this_thread::get_id(), !opDePool);
    try {
        std::rethrow_exception(kapot->Fout());
    } catch (const std::runtime_error& e) {
        QCOMPARE(QByteArray(e.what()), QByteArray("taak mislukt"));
    }
    QVERIFY(!pool.Annuleer(*kapot)); // done, not waited for again

    los.count_down();
    if (bezet)
        QVERIFY(pool.Voltooi(*bezet));
    const auto daarna = Proef(v, 2);
    pool.Voeg(daarna);
    QVERIFY(pool.Voltooi(*daarna));
    QCOMPARE(daarna->uitkomst, 4);
    QVERIFY(!daarna->Fout());
}

QTEST_GUILESS_MAIN(TstTakenPool)
#include "tst_takenpool.moc"
