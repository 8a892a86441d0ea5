#include "vistrel/common/CPathTreeCtrl.h"

#include "vistrel/res/ResImages.h"

#include <QBitmap>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QStorageInfo>
#include <algorithm>

namespace {

std::function<std::vector<FsDrive>()>& DriveLister() {
  static std::function<std::vector<FsDrive>()> lister;
  return lister;
}

constexpr int kImageWidth = 16;
constexpr int kImageHeight = 15;
constexpr int kImageCount = 6;

std::vector<QIcon> FolderImages() {
  std::vector<QIcon> icons;
  QPixmap strip;
  strip.loadFromData(FindImageResource(154));
  if (!strip.isNull()) strip.setMask(strip.createMaskFromColor(QColor(255, 0, 255)));
  for (int i = 0; i < kImageCount; ++i)
    icons.push_back(strip.isNull() ? QIcon() : QIcon(strip.copy(i * kImageWidth, 0, kImageWidth, kImageHeight)));
  return icons;
}

int DriveImage(const QStorageInfo& s) {
  const QByteArray fs = s.fileSystemType();
  if (fs.startsWith("nfs") || fs == "cifs" || fs.startsWith("smb") || fs.contains("sshfs")) return 3;
  if (fs == "iso9660" || fs == "udf") return 2;
  // /dev/sdb1 -> /sys/block/sdb/removable
  QString dev = QString::fromLocal8Bit(s.device()).section(QLatin1Char('/'), -1);
  while (!dev.isEmpty() && dev.back().isDigit()) dev.chop(1);
  QFile removable(QStringLiteral("/sys/block/%1/removable").arg(dev));
  if (!dev.isEmpty() && removable.open(QIODevice::ReadOnly) && removable.readAll().trimmed() == "1") return 1;
  return 0;
}

}  // namespace

std::vector<FsDrive> CPathTreeCtrl::MountedDrives() {
  std::vector<FsDrive> drives{{QStringLiteral("/"), 0}};
  QStringList seen{QStringLiteral("/")};
  std::vector<FsDrive> others;
  for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
    if (!s.isValid() || !s.isReady() || seen.contains(s.rootPath())) continue;
    seen << s.rootPath();
    others.push_back({s.rootPath(), DriveImage(s)});
  }
  std::sort(others.begin(), others.end(), [](const FsDrive& a, const FsDrive& b) { return a.root < b.root; });
  drives.insert(drives.end(), others.begin(), others.end());
  return drives;
}

void CPathTreeCtrl::SetDriveLister(std::function<std::vector<FsDrive>()> lister) {
  DriveLister() = std::move(lister);
}

void CPathTreeCtrl::Attach(CTreeCtrl* tree) { m_tree = tree; }

HTREEITEM CPathTreeCtrl::AddFolder(HTREEITEM parent, const QString& name, HTREEITEM after) {
  HTREEITEM it = m_tree->InsertItem(name, IMG_FOLDER, IMG_OPEN, parent, after);
  it->setFlags(it->flags() & ~Qt::ItemIsEditable);
  return it;
}

HTREEITEM CPathTreeCtrl::FindDrive(const QString& path, QString* rest) const {
  // The drive is the mount point that holds the path, the deepest one when mounts nest.
  HTREEITEM best = nullptr;
  int bestLen = -1;
  for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
    HTREEITEM it = m_tree->topLevelItem(i);
    const QString root = it->text(0);
    const bool holds = root == QLatin1String("/") ? path.startsWith(QLatin1Char('/'))
                                                  : path == root || path.startsWith(root + QLatin1Char('/'));
    if (holds && root.size() > bestLen) {
      best = it;
      bestLen = static_cast<int>(root.size());
    }
  }
  if (best) *rest = path.mid(bestLen);
  return best;
}

bool CPathTreeCtrl::ShowPath(const QString& path) {
  if (!m_tree) return false;
  m_tree->clearSelection();
  if (m_firstFill) {
    m_tree->SetImageList(FolderImages());
    const std::vector<FsDrive> drives = DriveLister() ? DriveLister()() : MountedDrives();
    for (const FsDrive& d : drives) {
      HTREEITEM it = m_tree->InsertItem(d.root, d.image, d.image);
      it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    }
    m_firstFill = false;
  }
  QString rest;
  HTREEITEM drive = FindDrive(path, &rest);
  if (!drive) return false;
  if (m_drive) qDeleteAll(m_drive->takeChildren());
  m_newItem = nullptr;
  m_drive = drive;

  QString search = path;
  m_current = m_drive;
  if (rest.isEmpty()) {
    // Just the drive: its top-level folders.
    if (!search.endsWith(QLatin1Char('/'))) search += QLatin1Char('/');
  } else {
    if (rest.startsWith(QLatin1Char('/'))) rest.remove(0, 1);
    for (const QString& part : rest.split(QLatin1Char('/'))) {
      if (part.isEmpty()) break;
      m_current = AddFolder(m_current, part, TVI_LAST);
    }
  }
  m_tree->SelectItem(m_current);

  // As the "<path>*" search: a path without a final separator lists the folders beside it whose names
  // begin with its last part.
  const int cut = static_cast<int>(search.lastIndexOf(QLatin1Char('/')));
  const QString folder = search.left(cut + 1);
  const QString prefix = search.mid(cut + 1);
  QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  names.erase(std::remove_if(names.begin(), names.end(), [&](const QString& n) { return !n.startsWith(prefix); }),
              names.end());
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  for (const QString& n : names) AddFolder(m_current, n, TVI_LAST);
  m_tree->Expand(m_current);
  return true;
}

QString CPathTreeCtrl::GetItemPath(HTREEITEM item) const {
  if (!item && m_tree) item = m_tree->GetSelectedItem();
  if (!item) return {};
  QStringList parts;
  for (HTREEITEM it = item; it; it = it->parent()) parts.prepend(it->text(0));
  QString path = parts.takeFirst();
  for (const QString& p : parts) {
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    path += p;
  }
  return path;
}

bool CPathTreeCtrl::NewFolder() {
  if (!m_tree || !m_current) return false;
  if (m_newItem) return true;  // already being named
  m_newItem = m_tree->InsertItem(QString(), IMG_FOLDER, IMG_OPEN, m_current, TVI_FIRST);
  m_newItem->setFlags(m_newItem->flags() | Qt::ItemIsEditable);
  m_tree->Expand(m_current);
  m_tree->scrollToItem(m_newItem);
  m_tree->editItem(m_newItem, 0);
  return true;
}
