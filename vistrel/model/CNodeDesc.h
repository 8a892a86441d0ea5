#pragma once
// One sensor node as every list of nodes sees it: address, type code, model name and the five point groups
// (summary under a mask, communication, diagnostic, inputs, outputs) with their name tables.
#include <QString>
#include <cstdint>
#include <vector>

#include "vistrel/model/PntNameDesc.h"

class CNodeDesc {
public:
  // A bare descriptor: name " " (126), mask 0x1F with the common summary names, no points.
  CNodeDesc(int addr, int type);
  // The same with the four counts; the tables stay absent until a model sets them.
  CNodeDesc(int addr, int type, int nComm, int nDiag, int nInpt, int nOutpt);
  virtual ~CNodeDesc();

  CNodeDesc(const CNodeDesc&) = delete;
  CNodeDesc& operator=(const CNodeDesc&) = delete;

  virtual void ReadNodeXml() {}
  // False when the node's own file could not be written.
  virtual bool WriteNodeXml() { return true; }
  // "%d : %s": address and model name (screen language / built-in table).
  virtual QString GetTitle() const;
  virtual QString GetTitleBuiltIn() const;
  virtual bool IsAudioSrcInpt(int /*n*/) const { return false; }
  virtual bool IsAudioSrc() const { return false; }

  // Names of point n; empty outside the group (summary: unless 1..5 with its mask bit set).
  QString GetSmryName(int n) const;
  QString GetSmryNameBuiltIn(int n) const;
  QString GetCommName(int n) const;
  QString GetCommNameBuiltIn(int n) const;
  QString GetDiagName(int n) const;
  QString GetDiagNameBuiltIn(int n) const;
  // A custom name wins on screen; files take the table name.
  QString GetInptName(int n) const;
  QString GetOutptName(int n) const;
  QString GetInptNameBuiltIn(int n) const;
  QString GetOutptNameBuiltIn(int n) const;

  QString GetTypeNameBuiltIn() const;
  QString GetTypeName() const;
  QString GetUserDesc() const { return m_userDesc; }
  void SetUserDesc(const QString& desc) { m_userDesc = desc; }

  // Custom names: the arrays exist only for models that carry them (one entry per point; an empty entry
  // has no custom name). Setting fails when the array is absent or n is outside 1..count.
  void AllocInptCustom();
  void AllocOutptCustom();
  bool HasInptCustom() const { return !m_ppInptCustom.empty(); }
  bool HasOutptCustom() const { return !m_ppOutptCustom.empty(); }
  bool SetInptCustom(int n, const QString& name);
  bool SetOutptCustom(int n, const QString& name);

  // The common summary table (five entries).
  static const PntNameDesc* CommonSmryNames();

  int m_nSvc = 0;
  int m_nAddr = 0;
  int m_nType = 0;
  int m_nNameId = 126;
  int m_bLogging = 0;
  int m_bImages = 0;
  int m_nZones = 0;
  QString m_userDesc;
  uint8_t m_smryMask = 0x1F;
  const PntNameDesc* m_pSmryNames = nullptr;
  int m_nComm = 0;
  const PntNameDesc* m_pCommNames = nullptr;
  int m_nDiag = 0;
  const PntNameDesc* m_pDiagNames = nullptr;
  int m_nInpt = 0;
  const PntNameDesc* m_pInptNames = nullptr;
  std::vector<QString> m_ppInptCustom;
  int m_nOutpt = 0;
  const PntNameDesc* m_pOutptNames = nullptr;
  std::vector<QString> m_ppOutptCustom;
  uint16_t m_dbVer = 0;

protected:
  QString TitleWith(const QString& modelName) const;
};
