#pragma once
// The serial ports of the machine as the registry key HKLM "Hardware\DeviceMap\SerialComm" lists them:
// one value per port, its data the port's name "COMn". The document stores only the number n, so a
// name must stay with its device: on Linux ttyS<k> is COM<k+1>, ttyUSB<k> COM<k+101> and ttyACM<k>
// COM<k+201> (the value's name is the device path).
//
// A provider fills the key from the machine before each listing; the program installs the sysfs one at
// start, tests install none and seed the key directly.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

inline constexpr const char16_t* kSerialCommKey = u"Hardware\\DeviceMap\\SerialComm";

struct SerialDevice {
  QString device;  // "/dev/ttyUSB0"
  int comNo = 0;   // 101
};

// COMn number of a tty name ("ttyS0" 1, "ttyUSB0" 101, "ttyACM0" 201); 0 for any other name, a number
// beyond 99 or one written with a leading zero.
int ComNumberOfTty(QStringView ttyName);
// The device path of a COMn number ("/dev/ttyS0" for 1), empty when no tty maps to it.
QString TtyDeviceOfComNumber(int comNo);

class ISerialCommProvider {
 public:
  virtual ~ISerialCommProvider() = default;
  // Brings the key up to date with the machine; false when the key could not be written.
  virtual bool Refresh() = 0;
  // The machine's port names now ("COMn"), for a store this user cannot write.
  virtual QStringList PortNames() const = 0;
};

// The provider in use, or null (the key is left as it is).
ISerialCommProvider* SerialCommProvider();
void SetSerialCommProvider(ISerialCommProvider* provider);  // not owned

// Linux: the ttyS, ttyUSB and ttyACM entries of a sysfs class folder that have a device behind them (a
// "device" link; a ttyS whose "type" is 0 is a placeholder of the 8250 driver with no port behind it).
class CSysfsSerialCommProvider : public ISerialCommProvider {
 public:
  explicit CSysfsSerialCommProvider(QString sysClassTty = QStringLiteral("/sys/class/tty"));
  // The devices found now, by COMn number.
  std::vector<SerialDevice> Scan() const;
  // Rewrites the key: a value per device found, the values of devices gone removed.
  bool Refresh() override;
  QStringList PortNames() const override;

 private:
  QString m_root;
};
