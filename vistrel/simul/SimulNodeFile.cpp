#include "vistrel/simul/SimulNodeFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <cerrno>

#include "vistrel/framework/core/FileReader.h"
#include "vistrel/framework/core/FileWriter.h"
#include "vistrel/model/CConfigDoc.h"
#include "vistrel/model/CXmlStream.h"

QString SimulServiceFolder(int pageIndex)
{
  return CConfigDoc::ServiceFolder(pageIndex + 1);
}

QString SimulNodeFilePath(int pageIndex, int address)
{
  return QDir(SimulServiceFolder(pageIndex)).filePath(QStringLiteral("VmNode%1.xml").arg(address));
}

SimulFileResult WriteSimulNodeFile(const QString& path, int type, const QString& desc, uint16_t dbVer,
                                   const std::function<void(CXmlStream& xs)>& writeElements, QString* why)
{
  if (!QFileInfo(path).absoluteDir().exists()) return SimulFileResult::NoFolder;
  // Members that were not read from the file would replace what another program wrote.
  if (WriteRefusedAfterRead(path, why)) return SimulFileResult::Failed;
  // Written aside and put in place whole, so a failed write leaves the old file as it was.
  CFileWriter file(path);
  bool written = file.Open();
  if (written) {
    CXmlStream xs(&file, XMLSTREAM_WRITE);
    xs.StartTag(u"VmNet");
    xs.Attr(u"type", type);
    xs.Attr(u"desc", desc);  // the model's name in the language on screen
    xs.Attr(u"db_ver", dbVer);
    xs.EndStartTag();
    if (writeElements) writeElements(xs);
    xs.EndTag(u"VmNet");
    written = xs.Flush() && !xs.HasWriteError();
  }
  if (written && file.Commit()) return SimulFileResult::Written;
  if (why) *why = file.Error() ? file.Reason() : CFileWriter::ErrorText(EIO);
  return SimulFileResult::Failed;
}

bool ReadSimulNodeFile(const QString& path, int type, uint16_t& dbVer,
                       const std::function<void(const QString& name, CXmlStream& xs)>& onElement,
                       const std::function<void(const QString& name, CXmlStream& xs)>& onStartElement,
                       int* damageLine, QString* refused)
{
  if (damageLine) *damageLine = 0;
  if (refused) refused->clear();
  QBuffer file;
  if (!ReadFileToBuffer(path, file, refused)) return false;
  CXmlStream xs(&file, XMLSTREAM_READ);
  // What stands after the last element counts as well.
  auto tell = [&] {
    xs.ReadToEnd();
    if (damageLine) *damageLine = xs.DamageLine();
  };
  QString name;
  const int kind = xs.NextTag(name);
  if (kind != XMLTAG_START || name != QLatin1String("VmNet")) {
    tell();  // nothing of it is read; a file that is not even XML is told all the same
    return false;
  }
  QString attr, value;
  while (xs.NextAttribute(attr, value)) {
    if (attr == QLatin1String("type")) {
      if (xs.Number(value) != type) return false;
    } else if (attr == QLatin1String("db_ver")) {
      dbVer = static_cast<uint16_t>(xs.Number(value));
    }
  }
  for (const XmlPlace net = xs.Element(); xs.NextChild(net, name);) {
    if (onStartElement) {
      onStartElement(name, xs);
    } else {
      if (onElement) onElement(name, xs);
      xs.SkipElement();
    }
  }
  tell();
  return true;
}
