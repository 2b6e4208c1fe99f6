/*
 * Tells whether a node's children have been filled in, by checking for a lone placeholder.
 */
#include "TCheckKnoop.h"

bool TCheckKnoop::Geladen() const
{
    // The size test must come first, because front() is undefined on an empty list.
    return m_kinderen.size() != 1 || m_kinderen.front()->soort() != Plaatshouder;
}
