#pragma once

// What the program sets up once, after the QApplication exists and before its first
// window: signals, style, icon, message boxes, chart font and where the word list is.
void prepare_program();
