#pragma once
// The model elements of the zone devices' simulated-node files, as text: the cable zone map of the
// Horvik and Ranvex (Cable/Zone, GMDefn, OptIO, AuxIO) and the KD300 heads (Heads with Zone and ZnAux,
// GMDefn, AuxIO, OptIO). Every number read from a file is bounded before it indexes an array.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

class CXmlStream;

// The GSM enables, the option card and the remote flag every zone device file holds.
struct ZoneDeviceOptions {
  std::array<int, 4> gsmEnable{};  // GSM 1 to 4, 0 or 1
  int optCard = 0;                 // 0 none, 1 input, 2 output
  uint8_t auxRemote = 1;
};

struct CableZoneFile {
  CableZoneFile(int length, bool gsm);
  int length;                      // metres of a cable
  bool gsm;                        // the Horvik writes its GSM enables
  std::vector<uint8_t> zoneMap;    // 2 x length bytes, cable 0 first; 128 reads as zone 0
  ZoneDeviceOptions opt;

  uint8_t* Cable(int c) { return zoneMap.data() + static_cast<size_t>(c) * static_cast<size_t>(length); }
  void WriteElements(CXmlStream& xs) const;
  void ReadEmpty(const QString& name, CXmlStream& xs);
  // A start tag inside the root: read up to its end tag.
  void ReadStart(const QString& name, CXmlStream& xs);
};

struct HeadZoneFile {
  static constexpr int kHeads = 100;
  static constexpr int kZones = 50;
  HeadZoneFile();
  std::array<uint8_t, kHeads> headMap;        // byte h: zone of head h + 1
  std::array<uint8_t, kZones + 1> zoneAux{};  // by zone; entry 0 never written
  uint16_t auxDir = 0x3FF;                    // bit k: aux point k + 1 is an output
  ZoneDeviceOptions opt;

  void WriteElements(CXmlStream& xs) const;
  void ReadEmpty(const QString& name, CXmlStream& xs);
  void ReadStart(const QString& name, CXmlStream& xs);
};

// The numbers of a comma-separated text, each as C's atoi reads it ("5x" is 5, "x" is 0); read from a
// file's stream, a piece that is not plainly a number is damage there.
std::vector<int> ZoneFileNumbers(const QString& text, CXmlStream* xs = nullptr);
