#pragma once

namespace pelmora::app {
// The program's own icon on every window, and the desktop entry it belongs to.

// Called once at program start, before the first window opens.
void set_program_icon();

} // namespace pelmora::app
