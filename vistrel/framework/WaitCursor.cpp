#include "vistrel/framework/WaitCursor.h"

#include "vistrel/framework/UiService.h"

CWaitCursor::CWaitCursor() : m_service(&UiService()) { m_service->BeginWaitCursor(); }

CWaitCursor::~CWaitCursor() { m_service->EndWaitCursor(); }
