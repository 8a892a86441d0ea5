#pragma once
// The window's message boxes recorded as their texts; nothing modal runs.
#include <QStringList>

#include "vistrel/framework/UiService.h"

class CRecordingUi : public IUiService
{
public:
    int MessageBox(QWidget*, const QString& text, const QString&, unsigned type) override
    {
        texts << text;
        return DefaultMessageBoxButton(type);
    }
    int RunFileDialog(CFileDialog&) override { return IDCANCEL; }
    int RunModal(CDialog&) override { return IDCANCEL; }
    int TrackPopupMenu(QMenu&, const QPoint&) override { return 0; }
    QStringList texts;
};
