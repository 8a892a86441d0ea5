#include "vistrel/simul/devices/vmdevices/SimulVmCfig.h"

#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/simul/SimulDecimal.h"

namespace {

constexpr SimulComboFill kGX200Combos[] = {{CSimulVmGX200Cfig::IDC_MODE, 20011}, {0, 0}};
constexpr SimulComboFill kOptCardCombos[] = {{CSimulVmOptCardCfig::IDC_OPT_CARD, 20000}, {0, 0}};
// The blank first item of string 20012 is a single blank, so the empty-piece rule keeps it.
constexpr SimulComboFill kBTIOCombos[] = {
    {2609, 20012}, {2610, 20012}, {2611, 20012}, {2612, 20012},
    {2613, 20012}, {2614, 20012}, {2615, 20012}, {2616, 20012}, {0, 0}};

// A combo that shows a stored value: a choice the list has no item for leaves the value as read.
void DDX_KeptIndex(CDataExchange* pDX, int id, int& value)
{
  int index = value;
  DDX_CBIndex(pDX, id, index);
  if (pDX->m_bSaveAndValidate && index >= 0) value = index;
}

// The remote flag: written 0 or 1, any other value read as 1.
void ReadRemote(CXmlStream& xs, int& remote)
{
  QString n, v;
  while (xs.NextAttribute(n, v))
    if (n == QLatin1String("remote")) remote = xs.Number(v) != 0 ? 1 : 0;
}

// <element attr="value"/>
void WriteNumberElem(CXmlStream& xs, const char16_t* element, const char16_t* attr, int value)
{
  xs.StartTag(element);
  xs.Attr(attr, value);
  xs.EndEmptyTag();
}

}  // namespace

// GX200

CSimulVmGX200Cfig::CSimulVmGX200Cfig(int pageIndex, int address, QWidget* parent)
    : CSimulCfigPage(IDD, pageIndex, address, TYPE, IDS_DESC, parent)
{
  m_comboTable = kGX200Combos;
}

void CSimulVmGX200Cfig::WriteElements(CXmlStream& xs) const
{
  WriteNumberElem(xs, u"Oper", u"mode", m_operMode);
  WriteNumberElem(xs, u"AuxIO", u"remote", m_auxRemote ? 1 : 0);
}

void CSimulVmGX200Cfig::ReadElement(const QString& name, CXmlStream& xs)
{
  QString n, v;
  if (name == QLatin1String("Oper")) {
    while (xs.NextAttribute(n, v))
      if (n == QLatin1String("mode")) m_operMode = xs.Number(v);
  } else if (name == QLatin1String("AuxIO")) {
    ReadRemote(xs, m_auxRemote);
  }
}

void CSimulVmGX200Cfig::DoDataExchange(CDataExchange* pDX)
{
  DDX_KeptIndex(pDX, IDC_MODE, m_operMode);
}

// W9000

CSimulVmW9000Cfig::CSimulVmW9000Cfig(int pageIndex, int address, QWidget* parent)
    : CSimulCfigPage(IDD, pageIndex, address, TYPE, IDS_DESC, parent)
{
}

void CSimulVmW9000Cfig::WriteElements(CXmlStream& xs) const
{
  unsigned bits = 0;
  for (int i = 0; i < 8; ++i)
    if (m_ioDir[size_t(i)]) bits |= 1u << i;
  xs.StartTag(u"AuxIO");
  xs.Attr(u"type", QString::number(bits, 16).toUpper().rightJustified(2, u'0'));
  xs.EndEmptyTag();
}

void CSimulVmW9000Cfig::ReadElement(const QString& name, CXmlStream& xs)
{
  if (name != QLatin1String("AuxIO")) return;
  QString n, v;
  while (xs.NextAttribute(n, v)) {
    if (n != QLatin1String("type")) continue;
    const unsigned bits = ScanHex16(v);
    for (int i = 0; i < 8; ++i) m_ioDir[size_t(i)] = (bits >> i) & 1;
  }
}

void CSimulVmW9000Cfig::DoDataExchange(CDataExchange* pDX)
{
  // The output button leads each pair's group: 0 output, 1 input.
  for (int i = 0; i < 8; ++i) DDX_Radio(pDX, IDC_OUTPUT + i + 1, m_ioDir[size_t(i)]);
}

// RV800, Zendra

CSimulVmOptCardCfig::CSimulVmOptCardCfig(unsigned dialogId, int pageIndex, int address, int type, unsigned descId,
                                         QWidget* parent)
    : CSimulCfigPage(dialogId, pageIndex, address, type, descId, parent)
{
  m_comboTable = kOptCardCombos;
}

void CSimulVmOptCardCfig::WriteElements(CXmlStream& xs) const
{
  WriteNumberElem(xs, u"OptIO", u"type", m_optCard * 32);
  WriteNumberElem(xs, u"AuxIO", u"remote", m_auxRemote ? 1 : 0);
}

void CSimulVmOptCardCfig::ReadElement(const QString& name, CXmlStream& xs)
{
  QString n, v;
  if (name == QLatin1String("OptIO")) {
    while (xs.NextAttribute(n, v))
      if (n == QLatin1String("type")) m_optCard = (xs.Number(v) >> 5) & 3;
  } else if (name == QLatin1String("AuxIO")) {
    ReadRemote(xs, m_auxRemote);
  }
}

void CSimulVmOptCardCfig::DoDataExchange(CDataExchange* pDX)
{
  DDX_KeptIndex(pDX, IDC_OPT_CARD, m_optCard);
}

// Brontel I/O

CSimulVmBTIOCfig::CSimulVmBTIOCfig(int pageIndex, int address, QWidget* parent)
    : CSimulCfigPage(IDD, pageIndex, address, TYPE, IDS_DESC, parent)
{
  m_comboTable = kBTIOCombos;
}

int CSimulVmBTIOCfig::CodeToChoice(int code)
{
  switch (code) {
    case 16: return 1;
    case 17: return 2;
    case 18: return 3;
    case 27: return 4;
    default: return 0;
  }
}

int CSimulVmBTIOCfig::ChoiceToCode(int choice)
{
  static constexpr int kCodes[] = {0, 16, 17, 18, 27};
  return choice >= 0 && choice < 5 ? kCodes[choice] : 0;
}

void CSimulVmBTIOCfig::LoadXml()
{
  CSimulCfigPage::LoadXml();
  for (int i = 0; i < kCards; ++i) m_cardChoice[size_t(i)] = CodeToChoice(m_cardCode[size_t(i)]);
}

void CSimulVmBTIOCfig::OnOK()
{
  if (!UpdateData(true)) return;
  for (int i = 0; i < kCards; ++i) m_cardCode[size_t(i)] = uint8_t(ChoiceToCode(m_cardChoice[size_t(i)]));
  // The base exchanges again: the combos still show what was just read from them.
  CSimulCfigPage::OnOK();
}

void CSimulVmBTIOCfig::WriteElements(CXmlStream& xs) const
{
  for (int i = 0; i < kCards; ++i) {
    xs.StartTag(u"Card");
    xs.Attr(u"id", i + 1);
    xs.Attr(u"type", m_cardCode[size_t(i)]);
    xs.EndEmptyTag();
  }
}

void CSimulVmBTIOCfig::ReadElement(const QString& name, CXmlStream& xs)
{
  if (name != QLatin1String("Card")) return;
  QString n, v;
  int id = 0, type = 0;
  while (xs.NextAttribute(n, v)) {
    if (n == QLatin1String("id")) id = xs.Number(v);
    else if (n == QLatin1String("type")) type = xs.Number(v);
  }
  if (id >= 1 && id <= kCards) m_cardCode[size_t(id - 1)] = uint8_t(type);
}

void CSimulVmBTIOCfig::DoDataExchange(CDataExchange* pDX)
{
  for (int i = 0; i < kCards; ++i) DDX_CBIndex(pDX, IDC_CARD_TYPE + i, m_cardChoice[size_t(i)]);
}
