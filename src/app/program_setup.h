#pragma once

#include "records.h"

namespace pelmora::app {

// What the program sets up once, after the QApplication exists and before its first
// window: signals, style, icon, message boxes and chart font.
void prepare_program();

// Where the program keeps its records: the data folder in the working directory,
// and the word list that ships with the program.
records::RecordPaths record_paths();

} // namespace pelmora::app
