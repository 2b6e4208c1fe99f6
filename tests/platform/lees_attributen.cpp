/*
 * Prints the attributes of the path given as its argument, as a decimal number.
 */
#include "platform/Bestanden.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2)
        return 2;
    std::printf("%u\n", Platform::LeesAttributen(QString::fromLocal8Bit(argv[1])));
    return 0;
}
