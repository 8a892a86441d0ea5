#include "vistrel/app/CSplashDlg.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "vistrel/framework/core/FileReader.h"

namespace {
constexpr int kThinBorder = 1;
}

bool LoadPictureFile(const QString& path, QImage& picture)
{
    picture = QImage();
    // The checked open: a FIFO or a device put at its name is refused, never opened.
    QFile file;
    if (!OpenFileForReading(file, path, nullptr))
        return false;
    const QByteArray bytes = file.readAll();
    picture.loadFromData(bytes);  // an undecodable file leaves the picture null
    return true;
}

CSplashDlg::CSplashDlg(const QString& picturePath)
    : QDialog(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    LoadPictureFile(picturePath, m_picture);
}

bool CSplashDlg::Create()
{
    if (!HasPicture())
        return false;
    const QSize size = m_picture.size() + QSize(2 * kThinBorder, 2 * kThinBorder);
    QRect rect(QPoint(0, 0), size);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        rect.moveCenter(screen->geometry().center());
    setGeometry(rect);
    setFixedSize(size);
    show();
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}

void CSplashDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);  // the thin border
    p.drawImage(rect().adjusted(kThinBorder, kThinBorder, -kThinBorder, -kThinBorder), m_picture);
}
