#pragma once
// The simulator window of one node: communication boxes and picture, diagnostic boxes, input columns
// with their state choices, output buttons. It shows what the service last reported for the node and
// turns every click into the set message, changing nothing until the service's reply. The base of
// every device simulator window: a device derives, overrides the hooks it needs and registers itself
// in the factory table (SimulFactory.h).
#include <QPixmap>
#include <array>
#include <functional>
#include <cstdint>

#include "vistrel/simul/CDialog2.h"
#include "vistrel/simul/ISimulOwner.h"
#include "vistrel/simul/SimulNode.h"

class CSimulNodeDlg : public CDialog2 {
  Q_OBJECT
 public:
  // Controls the class knows; a dialog holds the subset that fits its device.
  enum : int {
    IDC_COMM_PICTURE = 1002,
    IDC_COMM_FAIL = 1050, IDC_COMM_SIDE_A = 1051, IDC_COMM_SIDE_B = 1052, IDC_COMM_MISMATCH = 1053,
    IDC_CONFIG_ICON = 1060,
    IDC_DIAG_FIRST = 1061,          // 1061 + i, i = 0 to 31
    IDC_INPUT_LABEL = 1151,         // 1151 + k, k = 0 to 31
    IDC_IN_SECURE = 1101, IDC_IN_ALARM = 1201, IDC_IN_THIRD = 1251, IDC_IN_SUPERV = 1301,
    IDC_IN_ALARM_SUPERV = 1351,     // each + k, k = 0 to 39
    IDC_OUTPUT_BUTTON = 1401,       // 1401 + k, k = 0 to 31
    IDC_OUTPUT_LABEL = 1451,        // 1451 + k
    IDC_INPUT_SCROLL = 1088, IDC_OUTPUT_SCROLL = 1089,
  };
  static constexpr int kDiagBoxes = 32;
  static constexpr int kInputColumns = 40;
  static constexpr int kInputLabels = 32;
  static constexpr int kOutputColumns = 32;
  // First control of each input choice, in SimulInputChoice order.
  static constexpr int kChoiceBase[5] = {IDC_IN_SECURE, IDC_IN_ALARM, IDC_IN_THIRD, IDC_IN_SUPERV, IDC_IN_ALARM_SUPERV};
  enum { IDD_PLAIN = 238 };

  CSimulNodeDlg(int pageIndex, SimulNode* node, ISimulOwner* page, unsigned dialogId = IDD_PLAIN,
                QWidget* parent = nullptr);
  // On a template of the caller's (tests, generated layouts).
  CSimulNodeDlg(int pageIndex, SimulNode* node, ISimulOwner* page, const CDlgTemplate& tmpl, QWidget* parent = nullptr);
  ~CSimulNodeDlg() override;

  // Builds the window from its dialog (parent: the simulation window) and shows it.
  bool Open(QWidget* parent);

  // Asks the service for the node's communication, diagnostic, input and output states.
  void RequestStates();
  // Called by the simulation window after a reply of this node.
  virtual void ShowCommStatus();
  virtual void ShowDiagStatus();
  virtual void ShowInputStatus();
  virtual void ShowOutputStatus();
  // The close box and Esc: hidden, open flag clear, the node no longer refers to the window.
  void OnCancel() override;

  SimulNode* Node() const { return m_pNode; }
  int InputPos() const { return m_inputPos; }
  int OutputPos() const { return m_outputPos; }
  uint8_t CommShown() const { return m_commShown; }
  // The picture id the communication picture shows, the bitmap id of output button k (0: none).
  unsigned CommPictureId() const { return m_commPicture; }
  unsigned OutputPictureId(int k) const;
  // The colours input label k is drawn with (tests read them).
  QColor InputLabelBk(int k) const;

  // Points per row of the dialog; the factory sets them before Open.
  int m_inputsPerRow = 8;
  int m_outputsPerRow = 8;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnHScroll(int code, int pos, CScrollBar* bar) override;
  void OnVScroll(int code, int pos, CScrollBar* bar) override;
  void OnMove(int x, int y) override;

  // Hooks of the device windows.
  virtual void RefreshInputLabels();
  virtual void RefreshOutputLabels();
  virtual void OnDiagClicked(int id);
  virtual void OnInputClicked(int column);
  virtual void OnCommClicked();
  // The configure icon (windows with an editor page); nothing in the base.
  virtual void ShowConfig() {}
  // Zone devices: their zone labels after a scroll; nothing in the base.
  virtual void RefreshZoneLabels() {}

  // Labels base + n (n below min(count, 32)) show text(pos + n + 1), numbers by default; the dialog's
  // own texts stay when the count is one row and every label of it exists.
  static void RefreshPointLabels(CDialog* dlg, int base, int count, int perRow, int pos,
                                 const std::function<QString(int point)>& text = nullptr);
  // Sends a body through the page's link (dropped when the page has none).
  void Send(std::vector<uint8_t> body);
  // The profile section of this node's window position.
  QString PosSection() const;
  // Paints label/choice k with the colours of its state byte.
  void ColourInput(int k, uint8_t s);

  ISimulOwner* m_pPage;
  int m_pageIndex;
  SimulNode* m_pNode;
  uint8_t m_commShown = 0;
  int m_commFail = 0, m_commSideA = 0, m_commSideB = 0, m_commMismatch = 0;
  int m_inputCount = -1;
  int m_inputPos = 0;
  int m_outputCount = -1;
  int m_outputPos = 0;

 private:
  void Wire();
  void InitGroupScroll(int barId, int count, int perRow);
  void OnScroll(int code, int pos, CScrollBar* bar);
  unsigned m_commPicture = 0;
  std::array<unsigned, kOutputColumns> m_outputPicture{};
};
