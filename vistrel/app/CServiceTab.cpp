#include "vistrel/app/CServiceTab.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

#include "vistrel/app/CQVSocket.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/common/core/Trace.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/framework/ResPixmaps.h"
#include "vistrel/framework/core/Cp1252.h"
#include "vistrel/model/DevModels.h"
#include "vistrel/simul/CSimulDlg.h"

namespace {

// String ids of the page.
enum : unsigned {
  IDS_MAIN_TITLE = 104,      // "Vistrel - %1!s!"
  IDS_NO_CONNECTION = 109,
  IDS_CONNECTION_LOST = 110,
  IDS_CONNECTION_BUSY = 111,
  IDS_OFFLINE = 112,
  IDS_ACTIVE = 113,
  IDS_STANDBY = 114,
  IDS_DISABLED = 115,
  IDS_UNKNOWN_MODEL = 128,
  IDS_DEVICE = 160,
  IDS_SIDE_A = 161,
  IDS_SIDE_B = 162,
  IDS_SIDE_X = 163,
  IDS_SIDE_Y = 164,
  IDS_NIU = 493,
  IDS_BN_CONTROLLER = 732,
  IDS_BN_DEVICE = 733,
};

constexpr int kRoleAddr = Qt::UserRole;        // item data: the node's address
constexpr int kRoleImage = Qt::UserRole + 1;   // image number of a cell
constexpr const char* kLedProperty = "ledBitmap";

int Get16(const uint8_t* p)
{
  return p[0] | (p[1] << 8);
}

// A text after its encoding byte: 1 is 8-bit, anything else UTF-16; it ends at a NUL or the body's end.
QString DecodeText(const uint8_t* p, int len, uint8_t enc)
{
  if (len <= 0) return QString();
  if (enc == 1) {
    int n = 0;
    while (n < len && p[n]) ++n;
    return FromCp1252(QByteArray(reinterpret_cast<const char*>(p), n));
  }
  QString s;
  for (int i = 0; i + 1 < len; i += 2) {
    const char16_t c = static_cast<char16_t>(p[i] | (p[i + 1] << 8));
    if (!c) break;
    s.append(QChar(c));
  }
  return s;
}

// Lets the queued messages go out for at most 500 ms; done early once the link has sent them.
void PumpUntilSent(CQVSocket* link)
{
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 500) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!link || link->State() != LINK_CONNECTED || link->QueuedFrames() == 0) break;
  }
}

QPixmap MakeNodeImage(int image)
{
  QPixmap pm(21, 11);
  pm.fill(Qt::transparent);
  static const QColor colours[] = {Qt::transparent, Qt::magenta, Qt::red, Qt::gray, Qt::green};
  if (image > 0) {
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(colours[image]);
    p.drawRoundedRect(QRect(5, 0, 10, 10), 3, 3);
  }
  return pm;
}

}  // namespace

int CServiceTab::PortBase()
{
  static const int base = [] {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue("VISTREL_SERVICE_PORT_BASE", &ok);
    return ok && v >= 0 && v < 65526 ? v : 819;
  }();
  return base;
}

CServiceTab::CServiceTab(IServiceTabHost* host, QWidget* parent) : CDialog(IDD, parent), m_pHost(host)
{
  m_smsState.fill(-1);
  m_drkState.fill(-1);
  m_nodeImages = LoadImageList(IDB_NODE_IMAGES, 21);
  if (m_nodeImages.size() < IMG_COUNT) {
    m_nodeImages.clear();
    for (int i = 0; i < IMG_COUNT; ++i) m_nodeImages.push_back(QIcon(MakeNodeImage(i)));
  }
  ClearNodeTable();
  OnMessage(WM_QV_LINK_STATE, [this](CPostedMsg& m) { OnLinkState(static_cast<int>(m.wParam)); });
  OnMessage(WM_QV_LINK_MSG, [this](CPostedMsg& m) { OnLinkMsg(m.body); });
}

CServiceTab::~CServiceTab()
{
  // The main window may be going away already; what arrives while the last frame leaves only fills
  // the page.
  m_pHost = nullptr;
  // Only the link: the pictures of a page going away are not shown again, and at the program's exit the
  // application that draws them may be gone already.
  EndLink();
  m_pNodeLayoutDlg.reset();
  FreeLoopLists();
}

bool CServiceTab::OnInitDialog()
{
  CDialog::OnInitDialog();
  m_pStatus = Item<QLabel>(IDC_STATUS);

  m_pNodeList = Item<QTreeWidget>(IDC_NODE_LIST);
  if (m_pNodeList) {
    m_pNodeList->setRootIsDecorated(false);
    m_pNodeList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pNodeList->setUniformRowHeights(true);
    m_pNodeList->setIconSize(QSize(21, 11));
    m_pNodeList->setColumnCount(4);
    m_pNodeList->setHeaderLabels({QString(), LoadString(IDS_DEVICE), LoadString(IDS_SIDE_A), LoadString(IDS_SIDE_B)});
    QTreeWidgetItem* h = m_pNodeList->headerItem();
    h->setTextAlignment(COL_IMAGE, Qt::AlignCenter);
    h->setTextAlignment(COL_DEVICE, Qt::AlignLeft | Qt::AlignVCenter);
    h->setTextAlignment(COL_SIDE_A, Qt::AlignCenter);
    h->setTextAlignment(COL_SIDE_B, Qt::AlignCenter);
    QHeaderView* hv = m_pNodeList->header();
    hv->setStretchLastSection(false);
    m_pNodeList->setColumnWidth(COL_IMAGE, 30);
    m_pNodeList->setColumnWidth(COL_DEVICE, hv->fontMetrics().horizontalAdvance(LoadString(IDS_DEVICE)) + 30);
    m_pNodeList->setColumnWidth(COL_SIDE_A, 20);
    m_pNodeList->setColumnWidth(COL_SIDE_B, 20);
  }
  ClearNodeTable();
  ShowStateUnknown();
  InitEventsPart();
  return true;
}

void CServiceTab::ShowStateUnknown()
{
  m_smsState.fill(-1);
  m_drkState.fill(-1);
  // Every LED grey and where the page first shows it; the partner unknown, so no Transfer to offer.
  for (int id : kSmsLedIds) ShowLedUnknown(id);
  for (int id : kDrkLedIds) ShowLedUnknown(id);
  ShowLedUnknown(IDC_MATE_LED);
  ShowControl(IDC_MATE_LABEL, true);
  ShowControl(IDC_TRANSFER, false);
  EnableDlgItem(IDC_TRANSFER, true);
  for (NodeRow& row : m_rowByAddr) {
    SetRowImage(row, COL_IMAGE, IMG_GREY);
    SetRowImage(row, COL_SIDE_A, IMG_BLANK);
    SetRowImage(row, COL_SIDE_B, IMG_BLANK);
  }
  // The simulation windows show the same service's state.
  if (m_pSimulDlg && m_pSimulDlg->IsOpen()) m_pSimulDlg->OnLinkLost();
}

void CServiceTab::ShowLedUnknown(int id)
{
  SetLedImage(Item<QLabel>(id), IDB_LED_GREY);
  const CDlgItemTemplate* t = ItemTemplate(id);
  ShowControl(id, !t || !t->Has("hidden"));
}

void CServiceTab::SetStatus(unsigned stringId)
{
  if (m_pStatus) m_pStatus->setText(LoadString(stringId));
}

void CServiceTab::ShowControl(int id, bool show)
{
  if (QWidget* w = GetDlgItem(id)) w->setVisible(show);
}

int CServiceTab::ServicePort() const
{
  return m_nServicePort ? m_nServicePort : PortBase() + 1 + m_nIndex;
}

void CServiceTab::ClearNodeTable()
{
  for (int i = 0; i < kMaxNodes; ++i) {
    m_nodeType[i] = 0;
    m_nodeAddr[i] = -1;
    m_nodeName[i].clear();
    m_commState[i] = 0;
  }
  m_nNodes = 0;
}

void CServiceTab::ClearNodeList()
{
  m_rowByAddr.clear();
  ++m_rowsGen;
  if (m_pNodeList) m_pNodeList->clear();
}

QTreeWidgetItem* CServiceTab::FindNodeRow(int address) const
{
  auto it = m_rowByAddr.constFind(address);
  return it == m_rowByAddr.constEnd() ? nullptr : it->item;
}

CServiceTab::NodeRow* CServiceTab::FindRow(int address)
{
  auto it = m_rowByAddr.find(address);
  return it == m_rowByAddr.end() ? nullptr : &*it;
}

int CServiceTab::RowImage(const QTreeWidgetItem* row, int column)
{
  const QVariant v = row ? row->data(column, kRoleImage) : QVariant();
  return v.isValid() ? v.toInt() : -1;
}

void CServiceTab::SetRowImage(NodeRow& row, int column, int image)
{
  // An image number the list does not hold shows as blank.
  if (image < 0 || image >= IMG_COUNT) image = IMG_BLANK;
  if (row.img[column] == image) return;
  row.img[column] = static_cast<int8_t>(image);
  row.item->setData(column, kRoleImage, image);
  row.item->setIcon(column, m_nodeImages[image]);
}

int CServiceTab::LedImageId(const QWidget* ctrl)
{
  return ctrl ? ctrl->property(kLedProperty).toInt() : 0;
}

void CServiceTab::SetLedImage(QLabel* ctrl, int bitmapId)
{
  // The pictures never change: a lamp that shows this one already is left as it is.
  if (!ctrl || (LedImageId(ctrl) == bitmapId && !ctrl->pixmap().isNull())) return;
  ctrl->setProperty(kLedProperty, bitmapId);
  QPixmap pm = m_pHost ? m_pHost->LedPicture(bitmapId) : QPixmap();
  if (pm.isNull()) pm = LoadResBitmap(static_cast<unsigned>(bitmapId));
  ctrl->setPixmap(pm);
}

void CServiceTab::SetSimulDlg(std::unique_ptr<CSimulDlg> dlg)
{
  m_pSimulDlg.reset(dlg.release());
}

void CServiceTab::SetNodeLayoutWnd(std::unique_ptr<INodeLayoutWnd> wnd)
{
  m_pNodeLayoutDlg = std::move(wnd);
}

void CServiceTab::Send(std::vector<uint8_t> body)
{
  if (m_pLink) m_pLink->SendMsg(std::move(body));
}

bool CServiceTab::SendToService(std::vector<uint8_t> body)
{
  // A failed or closed link drops what it is given: no reply is to be waited for.
  if (!m_pLink || m_pLink->State() == LINK_FAILED || m_pLink->State() == LINK_CLOSED) return false;
  m_pLink->SendMsg(std::move(body));
  return true;
}

void CServiceTab::CloseLink()
{
  if (!m_pLink) return;
  m_pLink->AsyncSelect(0);
  m_pLink->Close();
  m_pLink.reset();
}

void CServiceTab::FreeLoopLists()
{
  m_nLoopLists = 0;
  m_loopLen.fill(0);
}

bool CServiceTab::Connect()
{
  const int svc = ServiceNumber();
  if (m_pLink) {
    CloseLink();
    TracePrint("QVS %d: Connection closed", svc);
  }
  TracePrint("QVS %d: Connecting (%d)", svc, m_nRetries);
  if (m_nRunStatus != kRunBusy) {
    SetStatus(IDS_NO_CONNECTION);
    m_nRunStatus = kRunNone;
  }
  ShowStateUnknown();
  auto link = std::make_unique<CQVSocket>(this);
  bool ok = link->Create(0, FD_READ | FD_CONNECT | FD_CLOSE);
  if (!ok) {
    TracePrint("Failed to create socket (Error %d)", CAsyncSocket::GetLastError());
  } else {
    m_pLink = std::move(link);
    m_pLink->ConnectTo(m_dwTarget, ServicePort());
  }
  m_dwLastAttempt = GetTickCount();
  if (m_nRetries > 0) --m_nRetries;
  return ok;
}

void CServiceTab::Disconnect()
{
  EndLink();
  m_nRunStatus = kRunNone;
  ShowStateUnknown();
  // The page may be linked to another computer next: its nodes are not that computer's.
  ClearNodeList();
  ClearNodeTable();
}

void CServiceTab::EndLink()
{
  if (m_pLink) {
    Send({QVMSG_EVENT_PORT, 0, 0});
    PumpUntilSent(m_pLink.get());
    CloseLink();
    m_nRetries = 0;
  }
}

void CServiceTab::Poll()
{
  const bool down = !m_pLink || m_pLink->State() == LINK_FAILED || m_pLink->State() == LINK_CLOSED;
  if (m_nRetries != 0 && down && GetTickCount() - m_dwLastAttempt > kReconnectMs - 1) Connect();
  if (m_pLink && m_pLink->State() == LINK_CONNECTED && m_nKeepAlivePhase == 1) Send({QVMSG_KEEPALIVE});
  m_nKeepAlivePhase = m_nKeepAlivePhase ? 0 : 1;
}

void CServiceTab::OnLinkState(int state)
{
  const int svc = ServiceNumber();
  if (state == LINK_CONNECTED) {
    if (m_pHost) m_pHost->ClearTabHighlight(m_nIndex);
    m_nRetries = -1;
    m_nKeepAlivePhase = 0;
    ClearNodeList();
    const int port = m_pHost ? m_pHost->EventPort() : 0;
    Send({QVMSG_SERVICE_NAME});
    Send({QVMSG_VERSION});
    Send({QVMSG_RUN_STATUS});
    Send({QVMSG_EVENT_PORT, static_cast<uint8_t>(port & 0xFF), static_cast<uint8_t>((port >> 8) & 0xFF)});
    Send({QVMSG_SMS_STATUS});
    Send({QVMSG_DRK_STATUS});
    Send({QVMSG_NET_TYPE});
    Send({QVMSG_NODE_LIST});
    Send({QVMSG_COMM_STATUS});
    Send({QVMSG_EVAD_FOLDER});
    TracePrint("QVS %d: Connection established, status requested", svc);
    if (m_pSimulDlg && m_pSimulDlg->IsOpen()) m_pSimulDlg->OnLinkUp();
    return;
  }
  // Without a link nothing the page shows of the service is known any more, whether or not a run status
  // had come.
  ShowStateUnknown();
  if (m_nRunStatus < 0) return;
  TracePrint("QVS %d: Connection lost", svc);
  m_nRunStatus = kRunNone;
  SetStatus(IDS_CONNECTION_LOST);
}

void CServiceTab::TraceIgnored(int code, int len)
{
  TracePrint("QVS %d: Msg %d ignored, Len=%d", ServiceNumber(), code, len);
}

void CServiceTab::OnLinkMsg(const std::vector<uint8_t>& msg)
{
  const int len = static_cast<int>(msg.size());
  if (len < 1) return;
  const uint8_t* body = msg.data();
  const int svc = ServiceNumber();
  const uint8_t code = body[0];
  if (g_TraceLevel >= 2 && len > 1) {
    TracePrint("QVS %d: Msg %d Rcvd, Len=%d", svc, static_cast<int>(code), len);
    TraceHexDump(QStringLiteral("  QVS:"), body + 1, len - 1);
  }
  // Every code's fixed part must be there before a field is read.
  static const struct { uint8_t code; int minLen; } kMinLen[] = {
      {QVMSG_SERVICE_NAME, 2}, {QVMSG_VERSION, 2}, {QVMSG_RUN_STATUS, 2}, {QVMSG_SMS_STATUS, 5},
      {QVMSG_DRK_STATUS, 9},   {QVMSG_NET_TYPE, 2}, {QVMSG_EVAD_FOLDER, 2}, {QVMSG_USER_DESC, 2},
      {QVMSG_NODE_LAYOUT, 3},
  };
  for (const auto& m : kMinLen)
    if (m.code == code && len < m.minLen) {
      TraceIgnored(code, len);
      return;
    }

  switch (code) {
  case QVMSG_SERVICE_NAME:
    if (m_pHost) m_pHost->SetMainTitle(LoadFormatMessage(IDS_MAIN_TITLE, DecodeText(body + 2, len - 2, body[1])));
    break;
  case QVMSG_VERSION:
    TracePrint("QVS %d: QV Ver. %s", svc, DecodeText(body + 2, len - 2, body[1]));
    break;
  case QVMSG_RUN_STATUS:
    OnRunStatus(body[1]);
    break;
  case QVMSG_SMS_STATUS:
    TracePrint("QVS %d: SMS Stat %02xh %02xh %02xh %02xh", svc, body[1], body[2], body[3], body[4]);
    OnLedStatus(body + 1, 4, m_smsState.data(), kSmsLedIds);
    break;
  case QVMSG_DRK_STATUS:
    TracePrint("QVS %d: DRK Stat %02xh %02xh %02xh %02xh %02xh %02xh %02xh %02xh", svc, body[1], body[2], body[3],
               body[4], body[5], body[6], body[7], body[8]);
    OnLedStatus(body + 1, 8, m_drkState.data(), kDrkLedIds);
    break;
  case QVMSG_NET_TYPE:
    OnNetType(body, len);
    break;
  case QVMSG_NODE_LIST:
    OnNodeList(body, len);
    break;
  case QVMSG_COMM_STATUS:
    OnCommStatus(body, len);
    break;
  case QVMSG_EVAD_FOLDER:
    m_evadFolder = DecodeText(body + 2, len - 2, body[1]);
    break;
  case QVMSG_USER_DESC:
    OnUserDesc(body, len);
    break;
  case QVMSG_NODE_LAYOUT:
    OnNodeLayout(body, len);
    break;
  case QVMSG_SIMUL_RUN:
  case QVMSG_SIMUL_COMM:
  case QVMSG_SIMUL_DIAG:
  case QVMSG_SIMUL_INPUTS:
  case QVMSG_SIMUL_OUTPUTS:
    if (m_pSimulDlg && m_pSimulDlg->IsOpen()) m_pSimulDlg->OnServiceMsg(body, len);
    break;
  case QVMSG_BUSY:
    SetStatus(IDS_CONNECTION_BUSY);
    if (m_nRunStatus != kRunBusy) TracePrint("QVS %d: Connection busy", svc);
    m_nRunStatus = kRunBusy;
    break;
  default:
    break;
  }
}

void CServiceTab::OnRunStatus(uint8_t st)
{
  if (st != m_nRunStatus) {
    switch (st & 7) {
    case 1:
      SetStatus(IDS_ACTIVE);
      break;
    case 2:
      SetStatus(IDS_STANDBY);
      Send({QVMSG_COMM_STATUS});
      break;
    case 3:
      SetStatus(IDS_ACTIVE);
      EnableDlgItem(IDC_TRANSFER, (st & 0x20) != 0);
      break;
    default:
      if (st & 4) {
        SetStatus(IDS_DISABLED);
      } else {
        SetStatus(IDS_OFFLINE);
        ClearNodeList();
      }
      break;
    }
    const bool mate = (st & 2) != 0;
    ShowControl(IDC_MATE_LABEL, mate);
    ShowControl(IDC_MATE_LED, mate);
    ShowControl(IDC_TRANSFER, mate);
    if (mate) {
      const int bits = st & 0x30;
      SetLedImage(Item<QLabel>(IDC_MATE_LED), bits == 0x20 ? IDB_LED_YELLOW : bits == 0x30 ? IDB_LED_GREEN : IDB_LED_GREY);
    }
    if (m_pStatus) m_pStatus->show();
    update();
    m_nRunStatus = st;
    if (m_pSimulDlg && m_pSimulDlg->IsOpen()) m_pSimulDlg->ResendAll();
  }
  TracePrint("QVS %d: Run Stat %d Mate Stat %d", ServiceNumber(), st & 3, (st >> 4) & 3);
}

void CServiceTab::OnLedStatus(const uint8_t* bytes, int count, int* states, const int* ids)
{
  for (int i = 0; i < count; ++i) {
    if (bytes[i] == states[i]) continue;
    states[i] = bytes[i];
    auto* led = Item<QLabel>(ids[i]);
    if (bytes[i] == 0x80) SetLedImage(led, IDB_LED_GREY);
    else if (bytes[i] == 0x81) SetLedImage(led, IDB_LED_GREEN);
    ShowControl(ids[i], (bytes[i] & 0x80) != 0);
  }
}

void CServiceTab::SetSideHeadings()
{
  if (!m_pNodeList) return;
  const bool xy = m_netFamily == 1;
  QTreeWidgetItem* h = m_pNodeList->headerItem();
  h->setText(COL_SIDE_A, LoadString(xy ? IDS_SIDE_X : IDS_SIDE_A));
  h->setText(COL_SIDE_B, LoadString(xy ? IDS_SIDE_Y : IDS_SIDE_B));
}

void CServiceTab::OnNetType(const uint8_t* body, int len)
{
  const int oldFamily = m_netFamily;
  m_netFamily = body[1];
  SetSideHeadings();
  if (len > 2) m_nNetSubType = body[2];
  if (m_netFamily != oldFamily && m_nLoopLists) FreeLoopLists();
  if (m_netFamily == 2 && m_nNetSubType >= 0 && m_nNetSubType <= 2) {
    if (!m_nLoopLists) {
      m_nLoopLists = kLoopLists;
      for (auto& l : m_loopAddr) l.fill(0);
      m_loopLen.fill(0);
    }
    for (int i = 0; i < kLoopLists; ++i) Send({QVMSG_NODE_LAYOUT, static_cast<uint8_t>(i)});
  }
}

QString CServiceTab::ModelName(int type, int entry) const
{
  if (type == 0x200) return LoadString(IDS_NIU);
  if (type == 0x900) return LoadString(entry == 0 ? IDS_BN_CONTROLLER : IDS_BN_DEVICE);
  const int id = type == 0x400 ? 0 : DevModelNameId(type, 1);
  if (id <= 0 || id == 126) return LoadString(IDS_UNKNOWN_MODEL);
  return LoadString(static_cast<unsigned>(id));
}

void CServiceTab::OnNodeList(const uint8_t* body, int len)
{
  const int svc = ServiceNumber();
  int count = (len - 1) / 4;
  if (count > kMaxNodes) {
    // Entries beyond the node table cannot be kept.
    TracePrint("QVS %d: Node list of %d entries, %d kept", svc, count, kMaxNodes);
    count = kMaxNodes;
  }
  m_nNodes = count;
  bool sized = true;
  for (int i = 0; i < count; ++i) {
    const int addr = Get16(body + 1 + 4 * i);
    const int type = Get16(body + 3 + 4 * i);
    if (type == 0xFFFF) {
      // An unused entry: a node that stood there earlier is gone (the simulation must not list it).
      m_nodeType[i] = 0;
      m_nodeAddr[i] = -1;
      m_nodeName[i].clear();
      continue;
    }
    NodeRow* row = FindRow(addr);
    if (!row) {
      TracePrint("QVS %d: Add N%d: %03x", svc, addr, type);
      if (m_pNodeList) {
        NodeRow r;
        r.item = new QTreeWidgetItem(m_pNodeList);
        r.item->setData(COL_IMAGE, kRoleAddr, addr);
        r.item->setTextAlignment(COL_SIDE_A, Qt::AlignCenter);
        r.item->setTextAlignment(COL_SIDE_B, Qt::AlignCenter);
        row = &*m_rowByAddr.insert(addr, r);
        ++m_rowsGen;
      }
    } else {
      TracePrint("QVS %d: Update N%d: %03x", svc, addr, type);
    }
    m_nodeType[i] = type;
    m_nodeAddr[i] = addr;
    m_nodeName[i] = ModelName(type, i);
    if (row) {
      SetRowImage(*row, COL_IMAGE, IMG_GREY);
      row->item->setText(COL_DEVICE, QStringLiteral("%1: ").arg(addr) + m_nodeName[i]);
      sized = false;
      row->item->setText(COL_SIDE_A, QString());
      row->item->setText(COL_SIDE_B, QString());
      SetRowImage(*row, COL_SIDE_A, IMG_BLANK);
      SetRowImage(*row, COL_SIDE_B, IMG_BLANK);
    }
    Send({QVMSG_USER_DESC, static_cast<uint8_t>(i)});
  }
  if (!sized) m_pNodeList->resizeColumnToContents(COL_DEVICE);
}

void CServiceTab::OnCommStatus(const uint8_t* body, int len)
{
  const int count = CommEntryCount(len);
  const int cached = std::min(count, kMaxNodes);
  if (m_commRows.size() < static_cast<size_t>(cached)) m_commRows.resize(static_cast<size_t>(cached));
  const bool trace = TraceActive();
  for (int k = 0; k < count; ++k) {
    const CommEntry c = DecodeCommEntry(body, k);
    // A stream of replies mostly repeats what the rows show: found by position, nothing to change.
    if (k < cached && !trace) {
      const CommRowCache& cache = m_commRows[static_cast<size_t>(k)];
      if (cache.gen == m_rowsGen && cache.addr == c.addr) {
        const NodeRow* row = cache.row;
        if (!row) continue;
        m_commState[k] = c.comm;
        if (row->img[COL_IMAGE] == c.img && row->img[COL_SIDE_A] == c.imgA && row->img[COL_SIDE_B] == c.imgB)
          continue;
      }
    }
    OnCommEntry(k, c);
  }
  if (count > kMaxNodes) TracePrint("QVS %d: Comm status of %d entries, %d kept", ServiceNumber(), count, kMaxNodes);
}

void CServiceTab::OnCommEntry(int k, const CommEntry& c)
{
  NodeRow* row = nullptr;
  if (k < kMaxNodes) {
    CommRowCache& cache = m_commRows[static_cast<size_t>(k)];
    if (cache.gen != m_rowsGen || cache.addr != c.addr) cache = {m_rowsGen, c.addr, FindRow(c.addr)};
    row = cache.row;
  } else {
    row = FindRow(c.addr);
  }
  if (!row) return;
  TracePrint("QVS %d: Comm Status N%d: %d (%d, %d)", ServiceNumber(), c.addr, c.comm, c.sideA, c.sideB);
  if (k < kMaxNodes) m_commState[k] = c.comm;
  if (row->img[COL_IMAGE] == c.img && row->img[COL_SIDE_A] == c.imgA && row->img[COL_SIDE_B] == c.imgB) return;
  SetRowImage(*row, COL_IMAGE, c.img);
  SetRowImage(*row, COL_SIDE_A, c.imgA);
  SetRowImage(*row, COL_SIDE_B, c.imgB);
}

void CServiceTab::OnUserDesc(const uint8_t* body, int len)
{
  const int i = body[1];
  // Past the first NUL character the text is not used.
  const QString text = DecodeText(body + 2, len - 2, 0);
  TracePrint("QVS %d N%d User Desc: \"%s\"", ServiceNumber(), i, text);
  if (text.isEmpty() || i >= kMaxNodes) return;
  QTreeWidgetItem* row = m_nodeAddr[i] >= 0 ? FindNodeRow(m_nodeAddr[i]) : nullptr;
  if (!row) return;
  const QString suffix = QStringLiteral(" (%1)").arg(text);
  row->setText(COL_DEVICE, row->text(COL_DEVICE) + suffix);
  m_nodeName[i] += suffix;
}

void CServiceTab::OnNodeLayout(const uint8_t* body, int len)
{
  const int list = body[1];
  if (list >= m_nLoopLists) return;
  int count = body[2];
  if (len > 3) {
    const int n = len - 3;
    if (count > kLoopListMax || n > kLoopListMax)
      TracePrint("QVS %d: Layout list %d of %d nodes, %d kept", ServiceNumber(), list, std::max(count, n), kLoopListMax);
    // The addresses arrive from the far end of the loop: the last one of the body comes first.
    const int keep = std::min(n, kLoopListMax);
    for (int j = 0; j < keep; ++j) m_loopAddr[list][j] = body[len - 1 - j];
  } else if (count > kLoopListMax) {
    TracePrint("QVS %d: Layout list %d of %d nodes, %d kept", ServiceNumber(), list, count, kLoopListMax);
  }
  m_loopLen[list] = std::min(count, kLoopListMax);
  if (m_pNodeLayoutDlg) m_pNodeLayoutDlg->Rebuild();
}
