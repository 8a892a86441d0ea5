#include "vistrel/simul/CSimulNodeDlg.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

#include "vistrel/common/WindowPos.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/framework/ResPixmaps.h"
#include "vistrel/simul/SimulMsg.h"
#include "vistrel/simul/SimulView.h"

namespace {

// The configure icon is a picture: a click on it is its command.
class CIconClick : public QObject {
 public:
  CIconClick(CDialog* dlg, int id) : QObject(dlg), m_dlg(dlg), m_id(id) {}
  bool eventFilter(QObject* o, QEvent* e) override
  {
    auto* w = qobject_cast<QWidget*>(o);
    if (e->type() == QEvent::MouseButtonRelease && w && w->isEnabled()) {
      m_dlg->SendCommand(m_id);
      return true;
    }
    return false;
  }

 private:
  CDialog* m_dlg;
  int m_id;
};

// The label's fill covers the control, its text background only the cells behind the text.
void SetLabelColours(QWidget* w, const SimulLabelColours& c)
{
  if (c.plain) {
    SetCtlColours(w, nullptr);
    return;
  }
  const CCtlColours colours{c.fill, c.textBk, c.whiteText ? QColor(Qt::white) : QColor(Qt::black)};
  SetCtlColours(w, &colours);
}

void SetHighlight(QWidget* w, bool on)
{
  const CCtlColours colours{SimulHighlightColour(), {}, {}};
  SetCtlColours(w, on ? &colours : nullptr);
}

}  // namespace

CSimulNodeDlg::CSimulNodeDlg(int pageIndex, SimulNode* node, ISimulOwner* page, unsigned dialogId, QWidget* parent)
    : CDialog2(dialogId, parent), m_pPage(page), m_pageIndex(pageIndex), m_pNode(node)
{
  Wire();
}

CSimulNodeDlg::CSimulNodeDlg(int pageIndex, SimulNode* node, ISimulOwner* page, const CDlgTemplate& tmpl,
                             QWidget* parent)
    : CDialog2(tmpl, parent), m_pPage(page), m_pageIndex(pageIndex), m_pNode(node)
{
  Wire();
}

void CSimulNodeDlg::Wire()
{
  for (int id = IDC_COMM_FAIL; id <= IDC_COMM_MISMATCH; ++id) OnCommand(id, [this] { OnCommClicked(); });
  for (int i = 0; i < kDiagBoxes; ++i) OnCommand(IDC_DIAG_FIRST + i, [this, i] { OnDiagClicked(IDC_DIAG_FIRST + i); });
  for (int base : kChoiceBase)
    for (int k = 0; k < kInputColumns; ++k) OnCommand(base + k, [this, k] { OnInputClicked(k); });
  // Outputs are read-only: a click only redraws what the service reported.
  for (int k = 0; k < kOutputColumns; ++k) OnCommand(IDC_OUTPUT_BUTTON + k, [this] { ShowOutputStatus(); });
  OnCommand(IDC_CONFIG_ICON, [this] { ShowConfig(); });
}

CSimulNodeDlg::~CSimulNodeDlg()
{
  if (m_pNode && m_pNode->window == this) m_pNode->window = nullptr;
}

bool CSimulNodeDlg::Open(QWidget* parent)
{
  if (!Create(parent)) return false;
  show();
  return true;
}

QString CSimulNodeDlg::PosSection() const
{
  return QStringLiteral("SimulNode_%1").arg(m_pNode ? m_pNode->address : 0);
}

void CSimulNodeDlg::Send(std::vector<uint8_t> body)
{
  if (m_pPage) m_pPage->SendToService(std::move(body));
}

void CSimulNodeDlg::InitGroupScroll(int barId, int count, int perRow)
{
  auto* bar = Item<CScrollBar>(barId);
  if (!bar) return;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = std::max(0, count - 1);
  si.nPage = static_cast<unsigned>(2 * perRow);
  si.nPos = 0;
  bar->SetScrollInfo(si);
}

bool CSimulNodeDlg::OnInitDialog()
{
  CDialog2::OnInitDialog();
  RestoreWindowPos(PosSection(), this, false);
  if (m_pNode)
    setWindowTitle(FormatMessage(QStringLiteral("%1!s! : QV %2!d! Node %3!d! Simulation"), m_pNode->name,
                                 m_pageIndex + 1, m_pNode->address));
  if (auto* icon = Item<QLabel>(IDC_CONFIG_ICON)) {
    const bool local = !m_pPage || m_pPage->TargetIsLocal();
    const QIcon ic = LoadResIcon(local ? IDI_SIM_CFIG_LOCAL : IDI_SIM_CFIG_REMOTE);
    icon->setPixmap(ic.pixmap(24, 24));
    icon->setProperty("iconId", local ? IDI_SIM_CFIG_LOCAL : IDI_SIM_CFIG_REMOTE);
    icon->installEventFilter(new CIconClick(this, IDC_CONFIG_ICON));
    icon->show();
    icon->setEnabled(local);
  }
  // Until the service reports the counts no input or output shows.
  for (int base : kChoiceBase)
    for (int k = 0; k < kInputColumns; ++k) ShowDlgItem(base + k, false);
  for (int k = 0; k < kOutputColumns; ++k) ShowDlgItem(IDC_OUTPUT_BUTTON + k, false);
  InitGroupScroll(IDC_INPUT_SCROLL, m_pNode ? m_pNode->inputCount : 0, m_inputsPerRow);
  RefreshInputLabels();
  InitGroupScroll(IDC_OUTPUT_SCROLL, m_pNode ? m_pNode->outputCount : 0, m_outputsPerRow);
  RefreshOutputLabels();
  RequestStates();
  ShowCommStatus();
  ShowDiagStatus();
  ShowInputStatus();
  ShowOutputStatus();
  m_bOpen = true;
  return true;
}

void CSimulNodeDlg::RequestStates()
{
  if (!m_pNode) return;
  for (uint8_t code : {QVMSG_SIMUL_COMM, QVMSG_SIMUL_DIAG, QVMSG_SIMUL_INPUTS, QVMSG_SIMUL_OUTPUTS})
    Send(SimulRequest(code, m_pNode->address));
}

void CSimulNodeDlg::DoDataExchange(CDataExchange* pDX)
{
  DDX_Check(pDX, IDC_COMM_FAIL, m_commFail);
  DDX_Check(pDX, IDC_COMM_SIDE_A, m_commSideA);
  DDX_Check(pDX, IDC_COMM_SIDE_B, m_commSideB);
  DDX_Check(pDX, IDC_COMM_MISMATCH, m_commMismatch);
}

void CSimulNodeDlg::ShowCommStatus()
{
  if (!m_pNode) return;
  // Without a link the node's state is unknown: grey, and nothing to click until the service reports.
  const uint8_t mask = m_pNode->commKnown ? m_pNode->commMask : 0;
  for (int i = 0; i < 4; ++i) EnableDlgItem(IDC_COMM_FAIL + i, (mask >> i) & 1);
  m_commShown = m_pNode->commStatus & mask;
  m_commFail = m_commShown & 1;
  m_commSideA = (m_commShown >> 1) & 1;
  m_commSideB = (m_commShown >> 2) & 1;
  m_commMismatch = (m_commShown >> 3) & 1;
  m_commPicture = m_pNode->commKnown ? SimulCommPicture(m_pNode->commStatus, mask) : IDB_SIM_GREY;
  if (auto* pic = Item<QLabel>(IDC_COMM_PICTURE)) pic->setPixmap(LoadResBitmap(m_commPicture));
  UpdateData(false);
}

void CSimulNodeDlg::ShowDiagStatus()
{
  if (!m_pNode) return;
  const int n = std::min(m_pNode->diagCount, static_cast<int>(m_pNode->diagBits.size()) * 8);
  // The loop stops at the boxes that exist, whatever count the service gave.
  for (int i = 0; i < n && i < kDiagBoxes; ++i) {
    const int on = SimulDiagBit(m_pNode->diagBits.data(), i) ? BST_CHECKED : BST_UNCHECKED;
    if (GetDlgItem(IDC_DIAG_FIRST + i) && IsDlgButtonChecked(IDC_DIAG_FIRST + i) != on)
      CheckDlgButton(IDC_DIAG_FIRST + i, on);
  }
}

void CSimulNodeDlg::ColourInput(int k, uint8_t s)
{
  const bool exists = SimulInputExists(s);
  SetLabelColours(GetDlgItem(IDC_INPUT_LABEL + k), exists ? SimulInputColours(s) : SimulInputColours(0));
  SetHighlight(GetDlgItem(IDC_IN_ALARM + k), exists && (s & SIMIN_HILITE_ALARM));
  SetHighlight(GetDlgItem(IDC_IN_SUPERV + k), exists && (s & SIMIN_HILITE_SUPERV));
}

QColor CSimulNodeDlg::InputLabelBk(int k) const
{
  const CCtlColours* c = GetCtlColours(GetDlgItem(IDC_INPUT_LABEL + k));
  return c ? c->textBk : QColor();
}

void CSimulNodeDlg::ShowInputStatus()
{
  if (!m_pNode) return;
  if (m_inputCount == -1 && m_pNode->inputCount >= 0) {
    m_inputCount = m_pNode->inputCount;
    m_inputPos = 0;
    InitGroupScroll(IDC_INPUT_SCROLL, m_inputCount, m_inputsPerRow);
    RefreshInputLabels();
  }
  const int stored = static_cast<int>(m_pNode->inputStates.size());
  for (int k = 0; k < kInputColumns; ++k) {
    const int i = m_inputPos + k;
    const bool column = m_inputCount >= 0 && k < m_inputCount && i < m_inputCount;
    const uint8_t s = column && i < stored ? m_pNode->inputStates[static_cast<size_t>(i)] : 0;
    const bool exists = column && SimulInputExists(s);
    for (int c = 0; c < SIMCH_COUNT; ++c) {
      const int id = kChoiceBase[c] + k;
      if (!GetDlgItem(id)) continue;
      ShowDlgItem(id, exists);
      CheckDlgButton(id, exists && SimulInputChecked(s, c) ? BST_CHECKED : BST_UNCHECKED);
    }
    if (k < kInputLabels) ColourInput(k, exists ? s : 0);
  }
}

unsigned CSimulNodeDlg::OutputPictureId(int k) const
{
  return k >= 0 && k < kOutputColumns ? m_outputPicture[static_cast<size_t>(k)] : 0;
}

void CSimulNodeDlg::ShowOutputStatus()
{
  if (!m_pNode) return;
  if (m_outputCount == -1 && m_pNode->outputCount >= 0) {
    m_outputCount = m_pNode->outputCount;
    m_outputPos = 0;
    InitGroupScroll(IDC_OUTPUT_SCROLL, m_outputCount, m_outputsPerRow);
    RefreshOutputLabels();
  }
  const int stored = static_cast<int>(m_pNode->outputStates.size()) * 4;
  for (int k = 0; k < kOutputColumns; ++k) {
    const int i = m_outputPos + k;
    const bool column = m_outputCount >= 0 && k < m_outputCount && i < m_outputCount && i < stored;
    const int f = column ? SimulOutputBits(m_pNode->outputStates.data(), i) : 0;
    const unsigned on = IDB_SIM_GREEN, off = IDB_SIM_GREY;
    m_outputPicture[static_cast<size_t>(k)] = (f & 2) ? ((f & 1) ? on : off) : 0;
    auto* b = Item<QAbstractButton>(IDC_OUTPUT_BUTTON + k);
    if (!b) continue;
    b->setVisible(f & 2);
    CheckDlgButton(IDC_OUTPUT_BUTTON + k, f == 3 ? BST_CHECKED : BST_UNCHECKED);
    if (f & 2) SetButtonBitmap(b, LoadResBitmap(m_outputPicture[static_cast<size_t>(k)]));
  }
}

void CSimulNodeDlg::RefreshPointLabels(CDialog* dlg, int base, int count, int perRow, int pos,
                                       const std::function<QString(int point)>& text)
{
  if (count < 0) return;
  const int n = std::min(count, 32);
  bool keep = count == perRow;
  for (int k = 0; keep && k < n; ++k) keep = dlg->GetDlgItem(base + k) != nullptr;
  if (keep) return;
  for (int k = n - 1; k >= 0; --k)
    if (dlg->GetDlgItem(base + k))
      dlg->SetDlgItemText(base + k, text ? text(pos + k + 1) : QString::number(pos + k + 1));
}

void CSimulNodeDlg::RefreshInputLabels()
{
  RefreshPointLabels(this, IDC_INPUT_LABEL, m_inputCount, m_inputsPerRow, m_inputPos);
}

void CSimulNodeDlg::RefreshOutputLabels()
{
  RefreshPointLabels(this, IDC_OUTPUT_LABEL, m_outputCount, m_outputsPerRow, m_outputPos);
}

void CSimulNodeDlg::OnCommClicked()
{
  UpdateData(true);
  if (m_pNode) {
    const uint8_t bits = static_cast<uint8_t>(m_commFail | m_commSideA << 1 | m_commSideB << 2 | m_commMismatch << 3);
    Send(SimulSetComm(m_pNode->address, bits));
  }
  // The boxes show the service's state until its reply.
  ShowCommStatus();
}

void CSimulNodeDlg::OnDiagClicked(int id)
{
  const bool on = IsDlgButtonChecked(id) == BST_CHECKED;
  if (m_pNode) Send(SimulSetDiag(m_pNode->address, id - IDC_CONFIG_ICON, on));
  ShowDiagStatus();
  // A box whose point the service has not reported goes back as well.
  const int i = id - IDC_DIAG_FIRST;
  if (m_pNode && i >= m_pNode->diagCount) CheckDlgButton(id, on ? BST_UNCHECKED : BST_CHECKED);
}

void CSimulNodeDlg::OnInputClicked(int column)
{
  int choice = SIMCH_SECURE;
  for (int c = 0; c < SIMCH_COUNT; ++c)
    if (IsDlgButtonChecked(kChoiceBase[c] + column) == BST_CHECKED) choice = c;
  if (m_pNode) Send(SimulSetInput(m_pNode->address, m_inputPos + column + 1, SimulInputSetState(choice)));
  ShowInputStatus();
}

void CSimulNodeDlg::OnScroll(int code, int pos, CScrollBar* bar)
{
  if (!bar) return;
  const int id = GetDlgCtrlID(bar);
  if (id == IDC_INPUT_SCROLL) {
    m_inputPos = SimulGroupScroll(code, m_inputPos, pos, m_inputsPerRow, m_inputCount);
    bar->SetScrollPos(m_inputPos);
    m_inputPos = bar->GetScrollPos();
    RefreshInputLabels();
    ShowInputStatus();
  } else if (id == IDC_OUTPUT_SCROLL) {
    m_outputPos = SimulGroupScroll(code, m_outputPos, pos, m_outputsPerRow, m_outputCount);
    bar->SetScrollPos(m_outputPos);
    m_outputPos = bar->GetScrollPos();
    RefreshOutputLabels();
    ShowOutputStatus();
  }
}

void CSimulNodeDlg::OnHScroll(int code, int pos, CScrollBar* bar) { OnScroll(code, pos, bar); }
void CSimulNodeDlg::OnVScroll(int code, int pos, CScrollBar* bar) { OnScroll(code, pos, bar); }

void CSimulNodeDlg::OnCancel()
{
  if (m_pNode && m_pNode->window == this) m_pNode->window = nullptr;
  m_bOpen = false;
  CDialog2::OnCancel();
}

void CSimulNodeDlg::OnMove(int, int)
{
  if (m_bOpen) SaveWindowPos(PosSection(), this);
}
