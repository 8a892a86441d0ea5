#include "vistrel/simul/CDialog2.h"

#include <QLineEdit>

#include "vistrel/common/core/Strings.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/simul/SimulDecimal.h"

QStringList CDialog2::ComboItems(const QString& text)
{
  QStringList items;
  for (const QString& piece : text.split(QLatin1Char(';')))
    if (!piece.isEmpty()) items << piece;
  return items;
}

void CDialog2::ShowOver(QWidget* window)
{
  if (window) move(window->geometry().center() - rect().center());
  show();
  raise();
}

bool CDialog2::OnInitDialog()
{
  CDialog::OnInitDialog();
  for (const SimulComboFill* p = m_comboTable; p && p->ctrlId != 0; ++p) {
    auto* combo = Item<CComboBox>(p->ctrlId);
    if (!combo) continue;
    combo->clear();
    combo->addItems(ComboItems(LoadString(p->stringId)));
  }
  return true;
}

void DDX_TextDouble4(CDataExchange* pDX, int id, double& value)
{
  auto* edit = dynamic_cast<QLineEdit*>(pDX->PrepareEditCtrl(id));
  if (!edit) return;
  if (!pDX->m_bSaveAndValidate) {
    edit->setText(QString::asprintf("%.4f", value));
    return;
  }
  // "%lf" with the decimal point: leading blanks, the longest number at the start; nothing readable
  // keeps the value.
  qsizetype pos = 0;
  double v = 0;
  if (ScanDouble(edit->text(), pos, v)) value = v;
}
