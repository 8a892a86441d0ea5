#pragma once
// Elements that several sections write, one each, through the stream's element writer: the children of
// an assignment (the node points, the redundancy's mate alarm, the QVS links) and the peers of a TCP
// link (the Brannic network's interface, the SMS section's links).
#include <array>
#include <cstdint>

class CXmlStream;
struct QVPnt;

// <QV_PNT net node type pnt/>: the reference, with the type its target has as written.
void WriteQvPntElem(CXmlStream& xml, const QVPnt& ref, int type);
// <BRANNIC pnt type/>
void WriteBrannicElem(CXmlStream& xml, int pnt, int type);
// <OnG pnl pnt type/>; without its type where the point has none (an output's).
void WriteOnGElem(CXmlStream& xml, int pnl, int pnt, const int* type);
// <GENETEC pnt/>
void WriteGenetecElem(CXmlStream& xml, int pnt);

// A Brannic link's own port: <SERIAL com baud/> when com is not 0, <TCP ip tcp/> when ip is not 0.
void WriteBnPortElems(CXmlStream& xml, int com, int baud, uint32_t ip, int tcp);
// <element id ip portName/> for each of the two addresses that is set (ids 1 and 2).
void WritePeerElems(CXmlStream& xml, const char16_t* element, const std::array<uint32_t, 2>& ip,
                    const std::array<int, 2>& port, const char16_t* portName);
// <SERVER tcp ip1 ip2/>, each address only when set; nothing when neither is.
void WriteServerElem(CXmlStream& xml, int port, const std::array<uint32_t, 2>& ip);
