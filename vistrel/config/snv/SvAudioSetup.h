#pragma once
// The audio setup of an Snv network: five audio channels, the channel used for public address and the
// public-address relay units. It is stored at the end of the network's NODES section.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "vistrel/framework/core/ValueMeaning.h"
#include "vistrel/model/BoundedText.h"

class CXmlStream;
class CXmlIdOnce;

inline constexpr int kSvAudioChans = 5;

// The values of the audio setup: a channel's, the public-address channel and a relay's. The push-to-talk
// input, the public-address channel and a relay's unit are kept as a document writes them (the dialog
// checks them when it saves); a tone is on or off, a label and a folder have their limits, an address
// is four numbers 0 to 255.
inline constexpr ValueMeaning kSvAudioValues[] = {
    ValueText(u"label", 40),
    ValueRange(u"ptt", 0, 4),
    ValueYesNo(u"tone").OnUnlessZero(),  // neither 0 nor 1: on when not 0, as ever
    ValueText(u"folder", 259),
    ValueRange(u"channel", 0, kSvAudioChans),  // PA's: 0 none
    ValueAddress(u"prim_ip"),
    ValueAddress(u"secd_ip"),
    ValueRange(u"id", 0, 9),  // a relay's unit minus 1
};
// The two texts, whose limits the channel's record, the reader and the page's exchange share.
inline constexpr const ValueMeaning& kSvAudioLabel = ValueNamed(kSvAudioValues, u"label");
inline constexpr const ValueMeaning& kSvAudioFolder = ValueNamed(kSvAudioValues, u"folder");

struct SvAudioChan {
    BoundedText<int(kSvAudioLabel.hi)> label;
    int ptt = 1;       // push-to-talk input
    uint8_t tone = 1;  // microphone-active tone
    BoundedText<int(kSvAudioFolder.hi)> folder;  // where the channel's recordings go

    friend bool operator==(const SvAudioChan&, const SvAudioChan&) = default;
};

struct SvPaRelay {
    uint32_t primIp = 0;  // first octet in the high byte
    uint32_t secdIp = 0;
    int id = 0;  // the unit id minus 1

    friend bool operator==(const SvPaRelay&, const SvPaRelay&) = default;
};

struct SvAudioSetup {
    std::array<SvAudioChan, kSvAudioChans> m_audioChans;
    int m_paChannel = 0;  // 1..5, 0 none
    std::vector<SvPaRelay> m_paRelays;  // in list order

    // Back to a new page's setup (five fresh channels, no public address, no relays).
    void Reset() { *this = SvAudioSetup(); }

    // The five AUDIO lines and the PA element, as they stand after the nodes.
    void WriteXml(CXmlStream& xml) const;
    // The reader at an AUDIO start of the section, up to its end: one whose channel is 1..5 replaces
    // that channel whole (a channel read before in the section is told as a duplicate); another
    // channel is told as damage.
    void ReadAudio(CXmlStream& xml, CXmlIdOnce& channelsRead);
    // The reader at a PA start: channel, then every RELAY up to its end appended.
    void ReadPa(CXmlStream& xml);

    friend bool operator==(const SvAudioSetup&, const SvAudioSetup&) = default;
};
