#pragma once
// The dialog base: a QDialog built from a dialog template (vistrel/res/DialogTemplate.h) that finds its
// controls by id and dispatches their commands and notifications by id.
//
//   class CConnectDlg : public CDialog {
//    public:
//     explicit CConnectDlg(QWidget* parent) : CDialog(140, parent) {
//       OnCommand(1009, [this] { OnRadio(); });
//       OnNotify(1007, CBN_SELCHANGE, [this] { ... });
//     }
//    protected:
//     bool OnInitDialog() override { CDialog::OnInitDialog(); ...; return true; }
//     void DoDataExchange(CDataExchange* pDX) override { DDX_Radio(pDX, 1009, m_choice); ... }
//     void OnOK() override { if (!UpdateData(true)) return; ...; EndDialog(IDOK); }
//   };
//   CConnectDlg dlg(this); if (dlg.DoModal() == IDOK) ...
//
// Lifecycle: the constructor only notes the template; DoModal (through the UI service) or Create
// (modeless) builds the controls and calls OnInitDialog. Enter and the default button send IDOK, Esc and
// the close box IDCANCEL; IDOK calls OnOK (UpdateData(true), then EndDialog(IDOK)), IDCANCEL calls
// OnCancel (EndDialog(IDCANCEL)). EndDialog of a modeless dialog hides it. A child dialog (a page,
// template style "child") takes Enter as its own IDOK, whose default OnOK does nothing, and leaves Esc
// to the window that holds it.
#include <QDialog>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "vistrel/framework/Controls.h"
#include "vistrel/framework/UiTypes.h"
#include "vistrel/framework/core/TimerSet.h"
#include "vistrel/framework/core/WndMessage.h"
#include "vistrel/res/DialogTemplate.h"

class CDataExchange;
struct CMenuTemplate;
class QAction;
class QMenu;
class QMenuBar;
class QButtonGroup;
class QAbstractButton;

class CDialog : public QDialog, public CMsgHandlerMap {
  Q_OBJECT
 public:
  explicit CDialog(unsigned templateId, QWidget* parent = nullptr);
  // With a template of its own (tests, generated dialogs).
  explicit CDialog(const CDlgTemplate& tmpl, QWidget* parent = nullptr);
  ~CDialog() override;

  unsigned TemplateId() const { return m_tmpl.id; }
  const CDlgTemplate& Template() const { return m_tmpl; }
  bool HasTemplate() const { return m_tmplOk; }

  // Runs the dialog modally through the UI service; IDOK, IDCANCEL or what EndDialog was given;
  // -1 when the template is missing.
  int DoModal();
  // Builds a modeless dialog (shown when its template has the style "visible"); false without template.
  bool Create(QWidget* parent = nullptr);
  bool IsCreated() const { return m_built; }
  void EndDialog(int result);
  bool IsEnded() const { return m_ended; }
  int ModalResult() const { return m_modalResult; }

  // For the UI services: builds the controls and runs OnInitDialog (once); false without template.
  bool BuildAndInit();

  // ---- controls by id
  QWidget* GetDlgItem(int id) const;
  template <class T>
  T* Item(int id) const { return dynamic_cast<T*>(GetDlgItem(id)); }
  int GetDlgCtrlID(const QWidget* w) const;
  // Puts a widget of the caller's (e.g. an owner-drawn tab control) in the place of control id: same
  // geometry, id, state and Tab position; the old control is deleted. The dialog takes ownership.
  // Returns the widget, or null when there is no such control. Wire its notifications with SendCommand.
  QWidget* SubclassDlgItem(int id, QWidget* replacement);
  CDlgItemTemplate const* ItemTemplate(int id) const { return m_tmpl.Item(id); }
  void SetDlgItemText(int id, const QString& text);
  QString GetDlgItemText(int id) const;
  void SetDlgItemInt(int id, int value, bool isSigned = true);
  // The number in a control's text ("%d"/"%u" rules of data exchange); translated false when it is none.
  unsigned GetDlgItemInt(int id, bool* translated = nullptr, bool isSigned = true) const;
  void CheckDlgButton(int id, int state);
  int IsDlgButtonChecked(int id) const;
  void CheckRadioButton(int firstId, int lastId, int checkId);
  int GetCheckedRadioButton(int firstId, int lastId) const;  // 0 when none
  void EnableDlgItem(int id, bool enable = true);
  bool IsDlgItemEnabled(int id) const;
  void ShowDlgItem(int id, bool show = true);
  bool IsDlgItemVisible(int id) const;
  void GotoDlgCtrl(int id);
  // The id of the control that has (or will have, when the window is activated) the focus, 0 when none.
  int GetFocusId() const;
  // The radio buttons of the group that holds id, in template order.
  std::vector<int> RadioGroup(int id) const;

  // ---- doing what the user does (and what tests drive)
  // A click on a button, check box or radio button: toggles/checks as the control does, then BN_CLICKED.
  void ClickButton(int id);
  // Sends a command or notification to the dialog's handlers (as the control would).
  void SendCommand(int id, int code = BN_CLICKED, intptr_t param = 0);

  // ---- handlers
  void OnCommand(int id, std::function<void()> handler) { OnNotify(id, BN_CLICKED, std::move(handler)); }
  void OnNotify(int id, int code, std::function<void()> handler);
  // The parameter of the notification being handled (row, column, scroll position... per kind).
  intptr_t NotifyParam() const { return m_notifyParam; }

  bool UpdateData(bool saveAndValidate = true);
  // The control the last UpdateData failed on (0 when it passed). A host that brings a hidden page to
  // the front after its check failed puts the focus back into that control with FocusFailedCtrl.
  int FailedCtrlId() const { return m_failedId; }
  void FocusFailedCtrl();

  // MessageBox with this dialog as owner; no caption given means the program's name.
  int MessageBox(const QString& text, std::optional<QString> caption = std::nullopt, unsigned type = MB_OK);

  // Timers by id on the dialog (OnTimer).
  void SetTimer(uint32_t id, uint32_t ms) { m_timers.SetTimer(id, ms); }
  void KillTimer(uint32_t id) { m_timers.KillTimer(id); }
  CTimerSet& Timers() { return m_timers; }

  // The window's own scroll bars (template styles "vscroll", "hscroll"; SB_VERT / SB_HORZ). Their use
  // reaches OnVScroll / OnHScroll with a null bar. Without such a bar these do nothing and return false.
  bool SetScrollInfo(int bar, const SCROLLINFO& si, bool redraw = true);
  bool GetScrollInfo(int bar, SCROLLINFO& si, unsigned mask = SIF_ALL) const;
  int GetScrollPos(int bar) const;
  int SetScrollPos(int bar, int pos, bool redraw = true);
  // Moves every control by (dx, dy) pixels, as scrolling the window's content does.
  void ScrollWindow(int dx, int dy);
  // The client area without the window's own scroll bars.
  QSize ClientSize() const;

  // ---- menus (vistrel/res/MenuTemplate.h)
  // Puts menu menuId as the menu bar at the top: the dialog grows by the bar's height and every control
  // moves down by it (ClientOrigin). A chosen item sends its id as a command (OnCommand handlers).
  bool SetMenu(unsigned menuId);
  bool SetMenu(const CMenuTemplate& menu);
  QMenuBar* GetMenu() const { return m_menuBar; }
  QAction* GetMenuItem(int id) const;
  void EnableMenuItem(int id, bool enable);
  void CheckMenuItem(int id, bool check);
  void SetMenuItemText(int id, const QString& text);
  // Update handler of a menu item, run each time its pop-up opens (OnInitMenuPopup); items without one
  // keep the state they have.
  struct CCmdUI {
    int m_nID = 0;
    QAction* action = nullptr;
    void Enable(bool enable = true);
    void SetCheck(int check = 1);
    void SetText(const QString& text);
  };
  void OnUpdateCommand(int id, std::function<void(CCmdUI&)> handler) { m_updateHandlers[id] = std::move(handler); }
  // Runs the update handlers of a pop-up's items (a sub-pop-up is updated as its first item).
  void UpdateMenuItems(QMenu* popup);
  // Shows pop-up popupIndex of menu menuId at a screen point (through the UI service) and sends the
  // chosen command; returns its id, 0 when dismissed or the menu is missing.
  int TrackPopupMenu(unsigned menuId, int popupIndex, const QPoint& globalPos);
  int TrackPopupMenu(const CMenuTemplate& menu, int popupIndex, const QPoint& globalPos);
  // Where the client area begins below the menu bar (controls are placed from it).
  QPoint ClientOrigin() const { return QPoint(0, m_menuOffset); }

  // Dialog units to pixels for this dialog's font.
  QRect MapDialogRect(const QRect& dlu) const;
  QSize MapDialogSize(int cx, int cy) const;

 protected:
  virtual bool OnInitDialog();
  virtual void DoDataExchange(CDataExchange* pDX);
  virtual void OnOK();
  virtual void OnCancel();
  // Looks the handler up; IDOK and IDCANCEL fall back to OnOK and OnCancel. True when handled.
  virtual bool OnCmdMsg(int id, int code);
  virtual void OnTimer(uint32_t id) { (void)id; }
  // The close box: sends IDCANCEL, as the platform does.
  virtual void OnClose() { SendCommand(IDCANCEL); }
  // The client area's new size (without the menu bar and the window's own scroll bars).
  virtual void OnSize(int cx, int cy) { (void)cx; (void)cy; }
  // A pop-up of the menu bar is about to open; the default runs the update handlers of its items.
  virtual void OnInitMenuPopup(QMenu* popup) { UpdateMenuItems(popup); }
  // A scroll bar control was used: its code (SB_LINEUP...), the thumb position for SB_THUMBPOSITION and
  // SB_THUMBTRACK, and the bar. The bar moves only when the handler calls bar->SetScrollPos.
  virtual void OnHScroll(int code, int pos, CScrollBar* bar) { (void)code; (void)pos; (void)bar; }
  virtual void OnVScroll(int code, int pos, CScrollBar* bar) { (void)code; (void)pos; (void)bar; }
  virtual void OnMove(int x, int y) { (void)x; (void)y; }

  void accept() override { SendCommand(IDOK); }
  void reject() override { SendCommand(IDCANCEL); }
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void ApplyWindowStyle(QWidget* parent);
  void BuildControls();
  QWidget* CreateControl(const CDlgItemTemplate& t, QWidget* previous);
  void SetRadioChecked(QAbstractButton* b, bool checked);

  CDlgTemplate m_tmpl;
  bool m_tmplOk = false;
  bool m_built = false;
  bool m_inited = false;
  bool m_ended = false;
  int m_modalResult = IDCANCEL;
  int m_failedId = 0;
  intptr_t m_notifyParam = 0;
  std::map<int, QWidget*> m_items;                 // by id
  std::vector<std::pair<int, QWidget*>> m_order;   // template order
  std::map<int, QButtonGroup*> m_radioGroups;      // by group number
  std::map<int, int> m_groupOf;                    // id -> group number
  std::map<std::pair<int, int>, std::function<void()>> m_handlers;
  CTimerSet m_timers;
  std::map<int, std::function<void(CCmdUI&)>> m_updateHandlers;
  QMenuBar* m_menuBar = nullptr;
  int m_menuOffset = 0;
  CScrollBar* m_vbar = nullptr;
  CScrollBar* m_hbar = nullptr;
  void PlaceWindowBars();
};

// The program's look, set once before its first window and by tests that show dialogs as the program
// does: the font that every dialog is measured and drawn with (the application's font) and the face
// colour that every dialog paints. Until it is set, dialogs keep the platform's font and palette.
void SetDialogLook(const QFont& font, const QColor& face);
// The face colour that dialogs paint; invalid while no look is set.
QColor DialogFaceColour();

// A page hosted in a frame of its dialog (a hidden frame control, a tab control's display area) takes
// exactly the frame's rectangle, so that it neither spills over the frame's edges nor leaves a strip.
void PlacePage(QWidget* page, const QRect& frame);

// How the host of a page that is shown only while chosen (a tab's page, an SMS sub-page) brings it
// forward: selects its tab and shows it. Null takes it away.
void SetPageRevealer(QWidget* page, std::function<void()> reveal);
// Brings forward every hidden page that holds w, the outermost first, so that w can be seen and focused.
void RevealControl(QWidget* w);

// Creates the QApplication for widget tests (offscreen) once.
void EnsureTestApp();
