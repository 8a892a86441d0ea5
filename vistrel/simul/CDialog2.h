#pragma once
// The common base of the simulation windows and the simulated-node editor pages: an open flag that the
// owners test before using the window, and combo boxes filled from ";"-separated string-table texts.
#include <QString>
#include <QStringList>

#include "vistrel/framework/Dialog.h"

struct SimulComboFill {
  int ctrlId;     // 0 ends the table
  unsigned stringId;
};

class CDialog2 : public CDialog {
  Q_OBJECT
 public:
  explicit CDialog2(unsigned templateId, QWidget* parent = nullptr) : CDialog(templateId, parent) {}
  explicit CDialog2(const CDlgTemplate& tmpl, QWidget* parent = nullptr) : CDialog(tmpl, parent) {}

  bool IsOpen() const { return m_bOpen; }

  bool m_bOpen = false;
  const SimulComboFill* m_comboTable = nullptr;

  // Centres the window over another (its simulator window) and shows it on top.
  void ShowOver(QWidget* window);

  // The items of a ";"-separated text; empty pieces are skipped.
  static QStringList ComboItems(const QString& text);

 protected:
  // The dialog's own initialisation, then every combo of m_comboTable that exists is refilled.
  bool OnInitDialog() override;
};

class CDataExchange;
// A double in an edit control: written with "%.4f", read with "%lf", both with the decimal point.
void DDX_TextDouble4(CDataExchange* pDX, int id, double& value);
