#pragma once
// The editor page of a simulated node's file, inside the node's simulator window: loads the file when
// the window is created and, on Apply, rewrites it whole and tells the service [DA addr16]. A device
// derives, gives its type code and desc string, and writes/reads its elements.
#include <QString>
#include <cstdint>

#include "vistrel/simul/CDialog2.h"
#include "vistrel/simul/ISimulOwner.h"
#include "vistrel/simul/SimulNodeFile.h"

class CSimulCfigPage : public CDialog2 {
  Q_OBJECT
 public:
  // type: the code written and required; descId: the string of the model's name.
  CSimulCfigPage(unsigned dialogId, int pageIndex, int address, int type, unsigned descId, QWidget* parent = nullptr);
  CSimulCfigPage(const CDlgTemplate& tmpl, int pageIndex, int address, int type, unsigned descId,
                 QWidget* parent = nullptr);

  void SetPage(ISimulOwner* page) { m_pPage = page; }
  // Builds the page hidden over its simulator window and loads the file.
  bool CreatePage(QWidget* parent);

  // Reads the file into the members (nothing changes when it cannot be read), the line of its first
  // damage into m_loadDamageLine, and why a file that is there could not be read whole into
  // m_loadRefused.
  virtual void LoadXml();
  // What the last LoadXml found, once, as the configuration document's is told: the file and the line
  // of its damage, and that Apply writes what could be read; or the file and why it could not be read,
  // and that Apply does not write over it.
  void TellLoadDamage();
  // Writes the file from the members; Failed with the reason in why.
  virtual SimulFileResult SaveXml(QString& why);

  QString FilePath() const { return SimulNodeFilePath(m_pageIndex, m_address); }
  // The file SaveXml writes (a page may keep its settings in another file of the service's folder).
  virtual QString SavedPath() const { return FilePath(); }
  uint16_t m_dbVer = 0;
  int m_loadDamageLine = 0;
  QString m_loadRefused;

 protected:
  // The device's elements inside the root, through the stream's element writer.
  virtual void WriteElements(CXmlStream& xs) const = 0;
  // One empty element of the file; the stream is at its attributes.
  virtual void ReadElement(const QString& name, CXmlStream& xs) = 0;

  // Apply (button 1): validation, file, [DA addr16]. A missing folder, or a write that fails (the file
  // and why), is reported; the service is told all the same.
  void OnOK() override;
  // True, and told, when the file's read was refused: the members are not the file's, so Apply writes
  // nothing over it and sends nothing.
  bool TellIfRefused();
  void OnCancel() override;

  ISimulOwner* m_pPage = nullptr;
  int m_pageIndex;
  int m_address;
  int m_type;
  unsigned m_descId;
};
