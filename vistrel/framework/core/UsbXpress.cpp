#include "vistrel/framework/core/UsbXpress.h"

#include <QDir>
#include <QFile>

#include "vistrel/framework/core/Cp1252.h"

namespace {

constexpr int kFail = 1;
constexpr int kMaxSerial = 255;  // the library's buffer is 256 bytes with the terminator

IUsbXpress* g_library = nullptr;

QByteArray ReadSysfsLine(const QString& path, bool* ok) {
  QFile f(path);
  *ok = f.open(QIODevice::ReadOnly);
  return *ok ? f.readLine().trimmed() : QByteArray();
}

// sysfs gives the serial number as UTF-8; the library call gives it in the system's 8-bit code page and
// ends it at the first NUL.
bool ReadSerial(const QString& device, QByteArray* serial) {
  bool ok = false;
  QByteArray utf8 = ReadSysfsLine(device + QStringLiteral("/serial"), &ok);
  if (!ok) return false;
  const qsizetype nul = utf8.indexOf('\0');
  if (nul >= 0) utf8.truncate(nul);
  *serial = ToCp1252(QString::fromUtf8(utf8)).left(kMaxSerial);
  return true;
}

}  // namespace

IUsbXpress& UsbXpress() {
  static CSysfsUsbXpress sysfs;
  return g_library ? *g_library : sysfs;
}

void SetUsbXpress(IUsbXpress* library) { g_library = library; }

CSysfsUsbXpress::CSysfsUsbXpress(QString sysBusUsbDevices, uint16_t vendor)
    : m_root(std::move(sysBusUsbDevices)), m_vendor(vendor) {}

QStringList CSysfsUsbXpress::Devices() const {
  QStringList out;
  const QDir dir(m_root);
  for (const QString& name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
    if (name.contains(u':')) continue;  // an interface of a device, not a device
    bool ok = false;
    const QByteArray vendor = ReadSysfsLine(dir.filePath(name) + QStringLiteral("/idVendor"), &ok);
    bool isHex = false;
    if (!ok || vendor.toUInt(&isHex, 16) != m_vendor || !isHex) continue;
    // A unit whose serial number cannot be read is not counted, so the devices after it still are.
    QByteArray serial;
    if (ReadSerial(dir.filePath(name), &serial)) out << dir.filePath(name);
  }
  return out;
}

int CSysfsUsbXpress::GetNumDevices(uint32_t& count) {
  if (!QDir(m_root).exists()) return kFail;
  count = uint32_t(Devices().size());
  return 0;
}

int CSysfsUsbXpress::GetSerialNumber(uint32_t index, QByteArray& serial) {
  const QStringList devices = Devices();
  if (index >= uint32_t(devices.size())) return kFail;
  return ReadSerial(devices[int(index)], &serial) ? 0 : kFail;
}

int CFakeUsbXpress::GetNumDevices(uint32_t& count) {
  if (failCount) return kFail;
  count = uint32_t(serials.size());
  return 0;
}

int CFakeUsbXpress::GetSerialNumber(uint32_t index, QByteArray& serial) {
  asked.push_back(index);
  if (int(index) == failAt || index >= serials.size()) return kFail;
  serial = serials[index];
  return 0;
}
