#pragma once

namespace app {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed. A program started with
// one of them closed would otherwise hand that number to the next file it opens (a save, the
// display's connection), and what it prints would land there. Runs before anything else opens
// a file. False when /dev/null cannot be opened for a closed descriptor.
bool OpenClosedStandardStreams();

}  // namespace app
