/*
 * Merges requests through one flag into a single zero-delay timer shot that trims glibc's heap.
 */
#include "platform/freedmemory.h"

#include <QCoreApplication>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

bool g_asked = false;

} // namespace

void FreedMemory::giveBackSoon()
{
    // Without an application object the request is simply dropped.
    if (g_asked || !QCoreApplication::instance())
        return;
    g_asked = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        g_asked = false;
        giveBack();
    });
}

void FreedMemory::giveBack()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
