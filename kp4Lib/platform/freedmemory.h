#pragma once

// Gives the memory the allocator holds free back to the system, once the work of the event loop
// turn that asked for it is done (several asks in a turn are one). On Linux with glibc freed
// memory stays with the process until then (a closed conversation of ten answers of a mebibyte
// held some 170 MiB); elsewhere the allocator gives it back on its own and this does nothing.
class FreedMemory
{
public:
    static void giveBackSoon();
    // At once; what `giveBackSoon` runs.
    static void giveBack();
};
