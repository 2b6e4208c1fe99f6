/*
 * Copies the first top node of a check tree, with everything below it, into nodes that hold their
 * children by value and keep no pointer into the source tree.
 */
#include "TRestoreKnoop.h"

#include "sets/TCheckBoom.h"

namespace {

void Kopieer(const TCheckKnoop& bron, TRestoreKnoop& doel, const TRestoreKnoop* ouder)
{
    doel.soort = bron.soort();
    doel.tekst = bron.Tekst();
    doel.staat = bron.Staat();
    doel.ouder = ouder;
    // Sized before the children are filled: their parent pointers must stay valid.
    doel.kinderen.resize(static_cast<size_t>(bron.AantalKinderen()));
    for (int i = 0; i < bron.AantalKinderen(); ++i)
        Kopieer(*bron.Kind(i), doel.kinderen[static_cast<size_t>(i)], &doel);
}

} // namespace

std::unique_ptr<TRestoreKnoop> TRestoreKnoop::Kopie(const TCheckBoom& boom)
{
    if (boom.AantalWortels() == 0)
        return nullptr;
    // On the heap, so handing over the pointer leaves the node's address, and with it the ouder of
    // its children, unchanged.
    auto wortel = std::make_unique<TRestoreKnoop>();
    Kopieer(*boom.Wortel(0), *wortel, nullptr);
    return wortel;
}
