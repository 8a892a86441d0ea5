#pragma once
// The modal loops that run inside their callers (message boxes, file dialogs, menus, modal dialogs), and
// the deletion of a window while one of them runs on it: link messages keep arriving under a loop, and a
// window deleted there would take the loop's box and the code still running on it along.
//
//   CModalLoop loop(&box, [&box] { box.done(0); });   // the UI services, around each loop
//   DestroyWindow(m_pWnd);                           // an owner that lets a window go
//
// A window that must go while a loop runs on it or on one of its children (a box owned by it, a modal
// dialog under it) ends those loops first and is deleted once the last of them has returned, with
// deleteLater, so that the handlers still running on it return first. Without such a loop it goes at once.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class CModalLoop {
 public:
  // on: the window the loop runs on (a box's owner, the modal dialog itself); may be null. end: ends
  // the loop (called at most once, while the loop runs).
  CModalLoop(QWidget* on, std::function<void()> end);
  ~CModalLoop();
  CModalLoop(const CModalLoop&) = delete;
  CModalLoop& operator=(const CModalLoop&) = delete;

  // True once a window's deletion or the program's end ended the loop; a loop that starts while the
  // program ends is ended from its start, and its service returns the close's answer without running it.
  bool Ended() const { return m_ended; }
  // The number of loops running now.
  static int Running();

 private:
  friend void DestroyWindow(QWidget* w);
  friend void EndModalLoopsAbove(QWidget* base);
  QPointer<QWidget> m_on;
  std::function<void()> m_end;
  bool m_ended = false;
};

// Deletes the window now, or, while a modal loop runs on it or on one of its children, ends those loops
// and deletes it once they have all returned. Null does nothing.
void DestroyWindow(QWidget* w);

// The program is told to end (by the desktop, not by the user): every loop that runs above base's own
// loop ends as its close does (a modal dialog as its Cancel, a box with its close answer), innermost
// first, and every loop that starts later ends at once, until base's own loop has returned or base is
// gone. Without a loop on base itself, every running loop ends.
void EndModalLoopsAbove(QWidget* base);
// True while EndModalLoopsAbove holds new loops ended.
bool ModalLoopsEnding();

// A unique_ptr deleter that lets the window go through DestroyWindow.
struct CWindowDeleter {
  void operator()(QWidget* w) const { DestroyWindow(w); }
};
template <class T>
using WindowPtr = std::unique_ptr<T, CWindowDeleter>;
