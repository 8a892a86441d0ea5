#pragma once
// The Lumeda sensor unit (type 1792) with the definition of its 1440 zones, which it saves to and loads
// from its zone file LdNode<address>.xml in the service's folder.
#include <QString>
#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include "vistrel/model/CLdNode.h"

struct LdCoord {
    float lat = 0;
    float lon = 0;  // the attribute "long"
    float alt = 0;
};

// One zone of a unit; zone n is record n-1. A new zone is undefined.
struct LdZone {
    QString desc;
    int alarm = 0;  // the unit's alarm input the zone raises, 1..1440; 0 = not defined
    int strt = INT_MIN;
    int end = INT_MIN;
    std::vector<LdCoord> coords;  // the zone's path on a map, in order

    int NCoords() const { return int(coords.size()); }
    // 1 <= alarm <= 1440 and 0 <= strt < end.
    bool IsValid() const;
};

using LdZoneArray = std::array<LdZone, LD_MAX_ZONES>;

// The one writer of a unit's zone file, for the unit and for the sensor-unit simulator: the model name in
// desc is the built-in one of the type, so the file does not depend on the language on screen;
// zoneCount < 0 leaves the zones attribute out. False with the reason when the file could not be
// written (the old file then stays as it was), or when the last read of that file was refused (it is
// not written over).
bool WriteLdZoneFile(const QString& path, int type, int zoneCount, uint16_t dbVer, const LdZoneArray& zones,
                     QString* why = nullptr);
// The one reader: the zones a file defines replace those records, the others keep their contents. False
// (nothing changed) when the file is missing, foreign or of another unit type, or when it is there but
// could not be read whole: refused then gets why (empty otherwise), and its zones must not be written
// over it. zoneCount, when given, takes the zones attribute, clamped to 1..1440. damageLine, when given,
// gets the line of the file's first damage (a value not plainly a number, a slip in a tag), 0 for none.
bool ReadLdZoneFile(const QString& path, int type, LdZoneArray& zones, uint16_t& dbVer, int* zoneCount = nullptr,
                    int* damageLine = nullptr, QString* refused = nullptr);

class CLdSuNode : public CLdNode
{
public:
    CLdSuNode(int addr, int zones);

    // The zone file of the unit: <root>/Network <svc>/LdNode<addr>.xml.
    QString ZoneFilePath() const;
    // Writes every valid zone through a temporary file renamed over the old one; false when the file
    // could not be written (the old file then stays as it was), or when the last read of that file was
    // refused.
    bool WriteZoneFile(const QString& path, QString* why = nullptr) const;
    // Reads the zones a file defines; zones it does not mention keep their contents. A file that is
    // missing, foreign or of another unit type changes nothing. One that is there but could not be read
    // whole changes nothing and is not written over until a read takes it: why, empty when read.
    QString ReadZoneFile(const QString& path);

    void ReadNodeXml() override;
    bool WriteNodeXml() override;

    LdZoneArray m_zones;
};
