#include "vistrel/framework/ResPixmaps.h"

#include <QPixmapCache>

#include "vistrel/res/ResImages.h"

QPixmap LoadResBitmap(unsigned id) {
  // Decoded once: every dialog built asks again for the same few bitmaps.
  const QString key = QStringLiteral("vistrel-res-%1").arg(id);
  QPixmap pm;
  if (QPixmapCache::find(key, &pm)) return pm;
  QByteArray data = FindImageResource(id);
  if (!data.isEmpty() && pm.loadFromData(data)) QPixmapCache::insert(key, pm);
  return pm;
}

QIcon LoadResIcon(unsigned id) {
  QPixmap pm = LoadResBitmap(id);
  return pm.isNull() ? QIcon() : QIcon(pm);
}

std::vector<QIcon> LoadImageList(unsigned id, int cellWidth) {
  std::vector<QIcon> icons;
  QPixmap pm = LoadResBitmap(id);
  if (pm.isNull() || cellWidth <= 0) return icons;
  for (int x = 0; x + cellWidth <= pm.width(); x += cellWidth) icons.emplace_back(pm.copy(x, 0, cellWidth, pm.height()));
  return icons;
}
