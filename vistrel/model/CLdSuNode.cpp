#include "vistrel/model/CLdSuNode.h"

#include <QBuffer>
#include <QDir>
#include <cerrno>

#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/framework/core/FileReader.h"
#include "vistrel/framework/core/FileWriter.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/DevModels.h"
#include "vistrel/model/DevTypes.h"

namespace {

float Fraction(const QString& text)
{
    // QString::toDouble reads the C locale's decimal point whatever the user's locale.
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? float(v) : 0.0f;
}

}  // namespace

bool LdZone::IsValid() const
{
    return alarm >= 1 && alarm <= LD_MAX_ZONES && strt >= 0 && strt < end;
}

CLdSuNode::CLdSuNode(int addr, int zones) : CLdNode(addr, DEVTYPE_LD_SU, zones)
{
    m_nTopology = LD_TOPOLOGY_LOOP;
}

QString CLdSuNode::ZoneFilePath() const
{
    return QDir(g_RootDir).filePath(QStringLiteral("Network %1/LdNode%2.xml").arg(m_nSvc).arg(m_nAddr));
}

void CLdSuNode::ReadNodeXml()
{
    ReadZoneFile(ZoneFilePath());
}

bool CLdSuNode::WriteNodeXml()
{
    return WriteZoneFile(ZoneFilePath());
}

bool CLdSuNode::WriteZoneFile(const QString& path, QString* why) const
{
    return WriteLdZoneFile(path, m_nType, -1, m_dbVer, m_zones, why);
}

QString CLdSuNode::ReadZoneFile(const QString& path)
{
    QString refused;
    ReadLdZoneFile(path, m_nType, m_zones, m_dbVer, nullptr, nullptr, &refused);
    return refused;
}

bool WriteLdZoneFile(const QString& path, int type, int zoneCount, uint16_t dbVer, const LdZoneArray& zones,
                     QString* why)
{
    // The zones held are not the file's: written over it they would replace what another program wrote.
    if (WriteRefusedAfterRead(path, why))
        return false;
    // A crash or a full disk never leaves a truncated zone file.
    CFileWriter file(path);
    bool written = file.Open();
    if (written) {
        CXmlStream s(&file, XMLSTREAM_WRITE);
        s.StartTag(u"LdNet");
        s.Attr(u"type", type);
        // The built-in name, so that the file does not depend on the language on screen.
        s.Attr(u"desc", LoadBuiltInString(unsigned(DevModelNameId(type, 0))));
        if (zoneCount >= 0)
            s.Attr(u"zones", zoneCount);
        s.Attr(u"db_ver", dbVer);
        s.EndStartTag();
        for (int n = 1; n <= LD_MAX_ZONES; ++n) {
            const LdZone& z = zones[size_t(n - 1)];
            if (!z.IsValid())
                continue;
            s.StartTag(u"ZnCfig");
            s.Attr(u"num", n);
            s.Attr(u"alarm", z.alarm);
            s.Attr(u"strt", z.strt);
            s.Attr(u"end", z.end);
            s.EndStartTag();
            s.TextElement(u"Desc", z.desc);
            for (const LdCoord& c : z.coords) {
                s.StartTag(u"Coord");
                s.AttrFixed(u"lat", c.lat, 4);
                s.AttrFixed(u"long", c.lon, 4);
                s.AttrFixed(u"alt", c.alt, 4);
                s.EndEmptyTag();
            }
            s.EndTag(u"ZnCfig");
        }
        s.EndTag(u"LdNet");
        written = s.Flush() && !s.HasWriteError();
    }
    if (written && file.Commit())
        return true;
    if (why)
        *why = file.Error() ? file.Reason() : CFileWriter::ErrorText(EIO);
    return false;
}

namespace {

// The zone file: the unit's zones with their description and coordinates.
constexpr XmlChildType kZoneFile[] = {{u"LdNet", 1}};
constexpr XmlChildType kZoneUnit[] = {{u"ZnCfig", 2}};
constexpr XmlChildType kZone[] = {{u"Desc", 4}, {u"Coord", 3}};
constexpr XmlElemType kZoneTypes[] = {{kZoneFile, 1}, {kZoneUnit, 1}, {kZone, 2}, {nullptr, 0}, {nullptr, 0, true}};
constexpr XmlStructure kZoneStructure{kZoneTypes, 5};

}  // namespace

bool ReadLdZoneFile(const QString& path, int type, LdZoneArray& zones, uint16_t& dbVerOut, int* zoneCount,
                    int* damageLine, QString* refused)
{
    if (damageLine)
        *damageLine = 0;
    if (refused)
        refused->clear();
    QBuffer file;
    if (!ReadFileToBuffer(path, file, refused))
        return false;
    CXmlStream s(&file, XMLSTREAM_READ, &kZoneStructure);
    // What stands after the last zone counts as well.
    auto tell = [&] {
        s.ReadToEnd();
        if (damageLine)
            *damageLine = s.DamageLine();
    };
    QString name, an, av;
    const int rootKind = s.NextTag(name);
    if (rootKind != XMLTAG_START || name != u"LdNet") {
        tell();  // nothing of it is read; a file that is not even XML is told all the same
        return false;
    }
    bool haveDbVer = false;
    int dbVer = 0;
    bool haveZones = false;
    int count = 0;
    while (s.NextAttribute(an, av)) {
        if (an == u"type") {
            if (s.Number(av) != type)
                return false;  // another unit's file: zones unchanged
        } else if (an == u"db_ver") {
            haveDbVer = true;
            dbVer = s.Number(av);
        } else if (an == u"zones") {
            haveZones = true;
            count = s.Number(av);
        }
    }
    if (haveDbVer)
        dbVerOut = uint16_t(dbVer);
    // The count bounds the zone numbers of the unit's records: never more than the records held.
    if (haveZones && zoneCount)
        *zoneCount = qBound(1, count, int(LD_MAX_ZONES));
    for (const XmlPlace net = s.Element(); s.NextChild(net, name);) {
        if (name != u"ZnCfig") {
            s.SkipElement();
            continue;
        }
        LdZone zone;
        int num = 0;
        while (s.NextAttribute(an, av)) {
            if (an == u"num")
                num = s.Number(av);
            else if (an == u"alarm")
                zone.alarm = s.Number(av);
            else if (an == u"strt")
                zone.strt = s.Number(av);
            else if (an == u"end")
                zone.end = s.Number(av);
        }
        for (const XmlPlace zn = s.Element(); s.NextChild(zn, name);) {
            if (name == u"Desc") {
                s.ReadText(zone.desc);
            } else if (name == u"Coord") {
                LdCoord c;
                while (s.NextAttribute(an, av)) {
                    if (an == u"lat")
                        c.lat = Fraction(av);
                    else if (an == u"long")
                        c.lon = Fraction(av);
                    else if (an == u"alt")
                        c.alt = Fraction(av);
                }
                zone.coords.push_back(c);
                s.SkipElement();
            } else {
                s.SkipElement();
            }
        }
        // A zone that lost its end tag (cut short by the end of the file, or ended by the next zone) is
        // dropped.
        const bool complete = !s.EndMadeUp();
        if (complete && num >= 1 && num <= LD_MAX_ZONES && zone.IsValid())
            zones[size_t(num - 1)] = std::move(zone);
    }
    tell();
    return true;
}
