#pragma once

namespace pelmora::app {

// Shows notices as modal message boxes over the active window, or over the window
// that owns the active dialog.
void install_message_boxes();

} // namespace pelmora::app
