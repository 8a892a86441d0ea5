#pragma once
// Bitmaps and icons by resource id: the file images/<id>_<name>.<ext> (or <id>.<ext>) of the resource folder.
#include <QByteArray>

// The file's bytes (PNG, BMP, ICO or JPEG as stored), empty when no image has that id.
QByteArray FindImageResource(unsigned id);
