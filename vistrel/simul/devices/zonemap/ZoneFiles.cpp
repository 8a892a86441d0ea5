#include "vistrel/simul/devices/zonemap/ZoneFiles.h"

#include "vistrel/model/CXmlStream.h"
#include "vistrel/simul/SimulDecimal.h"

namespace {

QString Joined(const uint8_t* bytes, int count)
{
  QStringList parts;
  for (int i = 0; i < count; ++i) parts << QString::number(bytes[i]);
  return parts.join(QLatin1Char(','));
}

void WriteGsm(CXmlStream& xs, const ZoneDeviceOptions& o)
{
  xs.TextElement(u"GMDefn", QStringLiteral("%1,%2,%3,%4")
                                .arg(o.gsmEnable[0]).arg(o.gsmEnable[1]).arg(o.gsmEnable[2]).arg(o.gsmEnable[3]));
}

void WriteOpt(CXmlStream& xs, const ZoneDeviceOptions& o)
{
  xs.StartTag(u"OptIO");
  xs.Attr(u"type", (o.optCard & 3) << 5);
  xs.EndEmptyTag();
}

// <element attr="first">n,n,...</element>: count bytes from first.
void WriteRun(CXmlStream& xs, const char16_t* element, const char16_t* attr, int first, const uint8_t* bytes, int count)
{
  xs.StartTag(element);
  xs.Attr(attr, first);
  xs.EndWithText(element, Joined(bytes + first, count));
}

// The attribute's value as C's atoi reads it ("10x" is 10); false when absent.
bool IntAttr(CXmlStream& xs, const char* wanted, int& value)
{
  QString a, v;
  bool found = false;
  while (xs.NextAttribute(a, v)) {
    if (a != QLatin1String(wanted)) continue;
    value = xs.Number(v);
    found = true;
  }
  return found;
}

void ReadGsm(CXmlStream& xs, ZoneDeviceOptions& o)
{
  QString text;
  xs.ReadText(text);
  const std::vector<int> n = ZoneFileNumbers(text, &xs);
  for (size_t g = 0; g < n.size() && g < o.gsmEnable.size(); ++g) o.gsmEnable[g] = n[g] != 0 ? 1 : 0;
}

// From first on, each number of the element's text cut to a byte, as far as count bytes go.
void ReadBytes(CXmlStream& xs, int first, uint8_t* bytes, int count, bool flags)
{
  QString text;
  xs.ReadText(text);
  if (first < 0) return;  // before the array: nothing is stored
  int at = first;
  for (int n : ZoneFileNumbers(text, &xs)) {
    if (at >= count) break;
    bytes[at++] = flags ? (n != 0 ? 1 : 0) : static_cast<uint8_t>(n);
  }
}

// Empty OptIO/AuxIO elements both files know.
bool ReadOption(const QString& name, CXmlStream& xs, ZoneDeviceOptions& o)
{
  int v = 0;
  if (name == QLatin1String("OptIO")) {
    if (IntAttr(xs, "type", v)) o.optCard = (v >> 5) & 3;
    return true;
  }
  return false;
}

}  // namespace

std::vector<int> ZoneFileNumbers(const QString& text, CXmlStream* xs)
{
  std::vector<int> out;
  if (text.trimmed().isEmpty()) return out;
  for (const QString& piece : text.split(QLatin1Char(',')))
    out.push_back(xs ? xs->Number(piece) : XmlDecimal(piece));
  return out;
}

CableZoneFile::CableZoneFile(int len, bool withGsm)
    : length(len), gsm(withGsm), zoneMap(static_cast<size_t>(2 * len), uint8_t{128})
{
}

void CableZoneFile::WriteElements(CXmlStream& xs) const
{
  for (int c = 0; c < 2; ++c) {
    xs.StartTag(u"Cable");
    xs.Attr(u"num", c);
    xs.EndStartTag();
    const uint8_t* cable = zoneMap.data() + static_cast<size_t>(c) * static_cast<size_t>(length);
    for (int m = 0; m < length; m += 10) WriteRun(xs, u"Zone", u"meter", m, cable, 10);
    xs.EndTag(u"Cable");
  }
  if (gsm) WriteGsm(xs, opt);
  WriteOpt(xs, opt);
  xs.StartTag(u"AuxIO");
  xs.Attr(u"remote", opt.auxRemote);
  xs.EndEmptyTag();
}

void CableZoneFile::ReadEmpty(const QString& name, CXmlStream& xs)
{
  if (ReadOption(name, xs, opt)) return;
  int v = 0;
  if (name == QLatin1String("AuxIO") && IntAttr(xs, "remote", v)) opt.auxRemote = v != 0 ? 1 : 0;
}

void CableZoneFile::ReadStart(const QString& name, CXmlStream& xs)
{
  if (name == QLatin1String("GMDefn") && gsm) {
    ReadGsm(xs, opt);
    return;
  }
  if (name != QLatin1String("Cable")) {
    ReadEmpty(name, xs);
    xs.SkipElement();
    return;
  }
  int num = 0;
  IntAttr(xs, "num", num);
  if (num != 0 && num != 1) {
    xs.SkipElement();
    return;
  }
  QString tag;
  for (const XmlPlace cable = xs.Element(); xs.NextChild(cable, tag);) {
    if (tag == QLatin1String("Zone")) {
      int meter = -1;
      const bool has = IntAttr(xs, "meter", meter);
      // A Zone without meter, or one before the cable's first metre, stores nothing.
      ReadBytes(xs, has ? meter : -1, Cable(num), length, false);
    } else {
      xs.SkipElement();
    }
  }
}

HeadZoneFile::HeadZoneFile() { headMap.fill(128); }

void HeadZoneFile::WriteElements(CXmlStream& xs) const
{
  xs.StartTag(u"Heads");
  xs.EndStartTag();
  for (int h = 0; h < kHeads; h += 10) WriteRun(xs, u"Zone", u"head", h, headMap.data(), 10);
  for (int z = 1; z <= kZones; z += 10) WriteRun(xs, u"ZnAux", u"zone", z, zoneAux.data(), 10);
  xs.EndTag(u"Heads");
  WriteGsm(xs, opt);
  xs.StartTag(u"AuxIO");
  xs.Attr(u"remote", opt.auxRemote);
  xs.Attr(u"type", QStringLiteral("%1").arg(auxDir & 0x3FF, 3, 16, QLatin1Char('0')).toUpper());
  xs.EndEmptyTag();
  WriteOpt(xs, opt);
}

void HeadZoneFile::ReadEmpty(const QString& name, CXmlStream& xs)
{
  if (ReadOption(name, xs, opt)) return;
  if (name != QLatin1String("AuxIO")) return;
  QString a, v;
  while (xs.NextAttribute(a, v)) {
    if (a == QLatin1String("remote")) opt.auxRemote = xs.Number(v) != 0 ? 1 : 0;
    else if (a == QLatin1String("type")) auxDir = static_cast<uint16_t>(ScanHex16(v) & 0x3FF);
  }
}

void HeadZoneFile::ReadStart(const QString& name, CXmlStream& xs)
{
  if (name == QLatin1String("GMDefn")) {
    ReadGsm(xs, opt);
    return;
  }
  if (name != QLatin1String("Heads")) {
    ReadEmpty(name, xs);
    xs.SkipElement();
    return;
  }
  QString tag;
  for (const XmlPlace heads = xs.Element(); xs.NextChild(heads, tag);) {
    int first = -1;
    if (tag == QLatin1String("Zone")) {
      const bool has = IntAttr(xs, "head", first);
      ReadBytes(xs, has ? first : -1, headMap.data(), kHeads, false);
    } else if (tag == QLatin1String("ZnAux")) {
      // Zones 1 to 50 only: zone 0 has no flag in the file, nothing lies past 50.
      const bool has = IntAttr(xs, "zone", first) && first >= 1;
      ReadBytes(xs, has ? first : -1, zoneAux.data(), kZones + 1, true);
    } else {
      xs.SkipElement();
    }
  }
}
