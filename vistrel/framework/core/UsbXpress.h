#pragma once
// The USB interface library of the network interfaces attached over USB (the units of one USB vendor):
// how many are attached, and the serial number of each by index. Status 0 is success.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

class IUsbXpress {
 public:
  virtual ~IUsbXpress() = default;
  virtual int GetNumDevices(uint32_t& count) = 0;
  // The serial number of device index (from 0) as 8-bit text, at most 255 bytes.
  virtual int GetSerialNumber(uint32_t index, QByteArray& serial) = 0;
};

// The library in use: the sysfs one unless another was installed.
IUsbXpress& UsbXpress();
void SetUsbXpress(IUsbXpress* library);  // null restores the sysfs one; not owned

// Linux: the USB devices under a sysfs folder whose idVendor is the interface's vendor (Silicon Labs,
// 10c4) that have a readable serial number, in the order of their sysfs names.
class CSysfsUsbXpress : public IUsbXpress {
 public:
  explicit CSysfsUsbXpress(QString sysBusUsbDevices = QStringLiteral("/sys/bus/usb/devices"), uint16_t vendor = 0x10C4);
  int GetNumDevices(uint32_t& count) override;
  int GetSerialNumber(uint32_t index, QByteArray& serial) override;

 private:
  QStringList Devices() const;
  QString m_root;
  uint16_t m_vendor;
};

// Test double: the serial numbers given; the count call fails when failCount is set, the serial-number
// call fails at index failAt (and past the list).
class CFakeUsbXpress : public IUsbXpress {
 public:
  std::vector<QByteArray> serials;
  bool failCount = false;
  int failAt = -1;
  std::vector<uint32_t> asked;  // indexes asked, in order
  int GetNumDevices(uint32_t& count) override;
  int GetSerialNumber(uint32_t index, QByteArray& serial) override;
};
