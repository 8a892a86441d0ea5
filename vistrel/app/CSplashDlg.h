#pragma once
#include <QDialog>
#include <QImage>
#include <QString>

// Reads a picture file whole into memory and decodes it. Any picture held before is cleared first.
// True when the file was read and decoding was attempted; the picture stays null when it did not decode.
bool LoadPictureFile(const QString& path, QImage& picture);

// The start-up splash: a pop-up with a thin border and no caption, the picture's size, centred on the
// screen, painted once while it initialises.
class CSplashDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CSplashDlg(const QString& picturePath);

    // False (and nothing shown) when the picture did not decode: such a file is no splash.
    bool HasPicture() const { return !m_picture.isNull(); }
    // Shows the splash, sized and centred for its picture, and paints it at once: the start delay that
    // follows handles no window messages.
    bool Create();
    const QImage& Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};
