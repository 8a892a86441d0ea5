#pragma once
// The program's look: the dialog font its templates are laid out for and the face colour of its
// dialogs (the shared background brush, RGB(224,231,237)). main() applies it before the first window;
// tests and tools that show dialogs as the program does apply the same.
#include <QColor>
#include <QFont>

QFont ProgramDialogFont();
inline QColor ProgramFaceColour() { return QColor(224, 231, 237); }
void UseProgramLook();
