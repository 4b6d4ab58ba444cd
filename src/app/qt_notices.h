#pragma once

// Shows notices as modal message boxes over the active window.
void install_message_boxes();
