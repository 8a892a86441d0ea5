#include "vistrel/common/ProgramLook.h"

#include "vistrel/framework/Dialog.h"

QFont ProgramDialogFont()
{
    // The templates are laid out for an 8-point sans-serif dialog font; the desktop's own font (often
    // larger, of any family) would not fit their texts. Fontconfig finds the family's nearest match.
    QFont f(QStringLiteral("DejaVu Sans"), 8);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

void UseProgramLook()
{
    SetDialogLook(ProgramDialogFont(), ProgramFaceColour());
}
