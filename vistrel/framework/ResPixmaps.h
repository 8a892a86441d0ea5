#pragma once
// Bitmaps and icons of the resource folder as Qt images.
#include <QIcon>
#include <QPixmap>
#include <vector>

// The image of a resource id; a null pixmap when there is none or it does not decode.
QPixmap LoadResBitmap(unsigned id);
QIcon LoadResIcon(unsigned id);
// An image list: the bitmap cut into cells of cellWidth pixels from the left (the rest of a last,
// narrower cell is dropped). Empty when there is no such bitmap.
std::vector<QIcon> LoadImageList(unsigned id, int cellWidth);
