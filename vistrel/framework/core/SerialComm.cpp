#include "vistrel/framework/core/SerialComm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <set>

#include "vistrel/framework/core/RegKey.h"

namespace {

struct TtyFamily {
  QStringView prefix;
  int firstCom;
};
constexpr TtyFamily kFamilies[] = {{u"ttyUSB", 101}, {u"ttyACM", 201}, {u"ttyS", 1}};
constexpr int kPerFamily = 100;

ISerialCommProvider* g_provider = nullptr;

}  // namespace

int ComNumberOfTty(QStringView ttyName) {
  for (const auto& f : kFamilies) {
    if (!ttyName.startsWith(f.prefix)) continue;
    const QStringView digits = ttyName.mid(f.prefix.size());
    // The kernel names its ttys in plain decimal: "ttyS05" is no device, and must not shadow ttyS5.
    if (digits.isEmpty() || digits.size() > 2 || (digits.size() > 1 && digits.front() == u'0')) return 0;
    for (QChar c : digits)
      if (!c.isDigit()) return 0;
    return f.firstCom + digits.toInt();
  }
  return 0;
}

QString TtyDeviceOfComNumber(int comNo) {
  for (const auto& f : kFamilies)
    if (comNo >= f.firstCom && comNo < f.firstCom + kPerFamily)
      return QStringLiteral("/dev/") + f.prefix.toString() + QString::number(comNo - f.firstCom);
  return {};
}

ISerialCommProvider* SerialCommProvider() { return g_provider; }
void SetSerialCommProvider(ISerialCommProvider* provider) { g_provider = provider; }

CSysfsSerialCommProvider::CSysfsSerialCommProvider(QString sysClassTty) : m_root(std::move(sysClassTty)) {}

std::vector<SerialDevice> CSysfsSerialCommProvider::Scan() const {
  std::vector<SerialDevice> found;
  const QDir dir(m_root);
  for (const QString& name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
    const int com = ComNumberOfTty(name);
    if (com == 0) continue;
    const QString entry = dir.filePath(name);
    if (!QFileInfo::exists(entry + QStringLiteral("/device"))) continue;
    if (com < 101) {
      QFile type(entry + QStringLiteral("/type"));
      if (type.open(QIODevice::ReadOnly) && type.readAll().trimmed() == "0") continue;
    }
    found.push_back({QStringLiteral("/dev/") + name, com});
  }
  std::sort(found.begin(), found.end(), [](const SerialDevice& a, const SerialDevice& b) { return a.comNo < b.comNo; });
  return found;
}

QStringList CSysfsSerialCommProvider::PortNames() const {
  QStringList names;
  for (const auto& d : Scan()) names << QStringLiteral("COM%1").arg(d.comNo);
  return names;
}

bool CSysfsSerialCommProvider::Refresh() {
  const std::vector<SerialDevice> devices = Scan();
  CRegKey key;
  if (key.Create(HKEY_LOCAL_MACHINE, QString::fromUtf16(kSerialCommKey)) != ERROR_SUCCESS) return false;
  std::set<QString> present;
  bool ok = true;
  for (const auto& d : devices) {
    present.insert(d.device);
    const QString com = QStringLiteral("COM%1").arg(d.comNo);
    QString old;
    if (key.QueryString(d.device, old) == ERROR_SUCCESS && old == com) continue;
    ok = key.SetString(d.device, com) == ERROR_SUCCESS && ok;
  }
  for (const QString& name : key.ValueNames())
    if (!present.count(name)) ok = key.DeleteValue(name) == ERROR_SUCCESS && ok;
  return ok;
}
