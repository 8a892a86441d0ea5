#include "vistrel/model/CNodeDesc.h"

#include "vistrel/common/core/Strings.h"
#include "vistrel/model/PntNameTables.h"

namespace {
// Entry n of a table of count entries, or none.
const PntNameDesc* Entry(const PntNameDesc* table, int count, int n) {
  if (!table || n < 1 || n > count) return nullptr;
  return &table[n - 1];
}

QString Name(const PntNameDesc* d) {
  QString s;
  FormatPntName(s, d);
  return s;
}

QString NameBuiltIn(const PntNameDesc* d) {
  QString s;
  FormatPntNameBuiltIn(s, d);
  return s;
}

const QString* Custom(const std::vector<QString>& names, int n) {
  if (n < 1 || size_t(n) > names.size() || names[size_t(n - 1)].isEmpty()) return nullptr;
  return &names[size_t(n - 1)];
}
}  // namespace

const PntNameDesc* CNodeDesc::CommonSmryNames() { return PntNameTable(PNT_TBL_SMRY).data; }

CNodeDesc::CNodeDesc(int addr, int type) : m_nAddr(addr), m_nType(type), m_pSmryNames(CommonSmryNames()) {}

CNodeDesc::CNodeDesc(int addr, int type, int nComm, int nDiag, int nInpt, int nOutpt)
    : m_nAddr(addr),
      m_nType(type),
      m_pSmryNames(CommonSmryNames()),
      m_nComm(nComm),
      m_nDiag(nDiag),
      m_nInpt(nInpt),
      m_nOutpt(nOutpt) {}

CNodeDesc::~CNodeDesc() = default;

QString CNodeDesc::TitleWith(const QString& modelName) const {
  return QString::number(m_nAddr) + QStringLiteral(" : ") + modelName;
}

QString CNodeDesc::GetTitle() const { return TitleWith(GetTypeName()); }
QString CNodeDesc::GetTitleBuiltIn() const { return TitleWith(GetTypeNameBuiltIn()); }
QString CNodeDesc::GetTypeName() const { return LoadString(unsigned(m_nNameId)); }
QString CNodeDesc::GetTypeNameBuiltIn() const { return LoadBuiltInString(unsigned(m_nNameId)); }

QString CNodeDesc::GetSmryName(int n) const {
  if (n < 1 || n > 5 || !(m_smryMask & (1u << (n - 1)))) return QString();
  return Name(Entry(m_pSmryNames, 5, n));
}
QString CNodeDesc::GetSmryNameBuiltIn(int n) const {
  if (n < 1 || n > 5 || !(m_smryMask & (1u << (n - 1)))) return QString();
  return NameBuiltIn(Entry(m_pSmryNames, 5, n));
}
QString CNodeDesc::GetCommName(int n) const { return Name(Entry(m_pCommNames, m_nComm, n)); }
QString CNodeDesc::GetCommNameBuiltIn(int n) const { return NameBuiltIn(Entry(m_pCommNames, m_nComm, n)); }
QString CNodeDesc::GetDiagName(int n) const { return Name(Entry(m_pDiagNames, m_nDiag, n)); }
QString CNodeDesc::GetDiagNameBuiltIn(int n) const { return NameBuiltIn(Entry(m_pDiagNames, m_nDiag, n)); }

QString CNodeDesc::GetInptName(int n) const {
  if (n < 1 || n > m_nInpt) return QString();
  if (const QString* c = Custom(m_ppInptCustom, n)) return *c;
  return Name(Entry(m_pInptNames, m_nInpt, n));
}
QString CNodeDesc::GetOutptName(int n) const {
  if (n < 1 || n > m_nOutpt) return QString();
  if (const QString* c = Custom(m_ppOutptCustom, n)) return *c;
  return Name(Entry(m_pOutptNames, m_nOutpt, n));
}
QString CNodeDesc::GetInptNameBuiltIn(int n) const { return NameBuiltIn(Entry(m_pInptNames, m_nInpt, n)); }
QString CNodeDesc::GetOutptNameBuiltIn(int n) const {
  return NameBuiltIn(Entry(m_pOutptNames, m_nOutpt, n));
}

void CNodeDesc::AllocInptCustom() { m_ppInptCustom.assign(size_t(m_nInpt > 0 ? m_nInpt : 0), QString()); }
void CNodeDesc::AllocOutptCustom() {
  m_ppOutptCustom.assign(size_t(m_nOutpt > 0 ? m_nOutpt : 0), QString());
}

bool CNodeDesc::SetInptCustom(int n, const QString& name) {
  if (n < 1 || size_t(n) > m_ppInptCustom.size()) return false;
  m_ppInptCustom[size_t(n - 1)] = name;
  return true;
}
bool CNodeDesc::SetOutptCustom(int n, const QString& name) {
  if (n < 1 || size_t(n) > m_ppOutptCustom.size()) return false;
  m_ppOutptCustom[size_t(n - 1)] = name;
  return true;
}
