#pragma once
// CWaitCursor: the wait cursor for as long as the object lives, as a person sees it on work they wait for
// (a large document read or written, every row of a large tree opened). Through the UI service, so that a
// test can tell it was set; questions asked meanwhile get the arrow.
class IUiService;

class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;

 private:
  // The service that set it takes it away, even when another was installed meanwhile.
  IUiService* m_service;
};
