/*
 * Keeps one function-local static screen reader, so even concurrent first calls construct it once.
 */
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"

#include "QuorvelDarireri/Platform/Linux/QtDesktopScreens.h"

namespace QuorvelDarireri {

const DesktopScreens &displayScreens()
{
    static const QtDesktopScreens screens;
    return screens;
}

} // namespace QuorvelDarireri
