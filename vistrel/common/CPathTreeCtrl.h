#pragma once
// The tree of the folder chooser: the file systems ("drives": the root and the mounted file systems)
// and the folder chain of one path with the subfolders of its last folder. It works on the dialog's
// tree control, which it is attached to.
#include "vistrel/framework/Controls.h"

#include <QString>
#include <functional>
#include <vector>

// One top-level entry: the mount point and its picture.
struct FsDrive {
  QString root;  // "/" or a mount point without a final separator
  int image = 0;  // 0 fixed, 1 removable, 2 CD-ROM, 3 network
};

class CPathTreeCtrl {
 public:
  enum : int { IMG_FIXED = 0, IMG_REMOVABLE = 1, IMG_CDROM = 2, IMG_NETWORK = 3, IMG_FOLDER = 4, IMG_OPEN = 5 };

  void Attach(CTreeCtrl* tree);
  CTreeCtrl* Tree() const { return m_tree; }

  // Lists the drives on first use and shows the folder chain of path with the subfolders of its last
  // folder; false (and nothing changed) when no drive holds the path.
  bool ShowPath(const QString& path);
  // The path of an item (the selected one by default): the drive's root and the texts below it joined
  // with "/", without a final separator.
  QString GetItemPath(HTREEITEM item = nullptr) const;
  // Adds an empty item as the first child of the current folder and starts editing its label.
  bool NewFolder();

  HTREEITEM CurrentFolder() const { return m_current; }
  HTREEITEM NewItem() const { return m_newItem; }
  HTREEITEM DriveItem() const { return m_drive; }

  // The mounted file systems, the root first.
  static std::vector<FsDrive> MountedDrives();
  // Replaces the drive list (tests); null restores the mounted file systems.
  static void SetDriveLister(std::function<std::vector<FsDrive>()> lister);

 private:
  HTREEITEM FindDrive(const QString& path, QString* rest) const;
  HTREEITEM AddFolder(HTREEITEM parent, const QString& name, HTREEITEM after);

  CTreeCtrl* m_tree = nullptr;
  HTREEITEM m_drive = nullptr;
  HTREEITEM m_current = nullptr;
  HTREEITEM m_newItem = nullptr;
  bool m_firstFill = true;
};
