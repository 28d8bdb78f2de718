#pragma once

namespace vellicor {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so that the
// next file or connection opened (the X server's, for one) cannot land on one of
// them and receive what a library writes to standard error. Call it first in main(),
// before anything opens a descriptor. Does nothing on Windows.
void openClosedStandardDescriptors();

} // namespace vellicor
