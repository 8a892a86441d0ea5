#pragma once
// Elements that several sections write, one each, through the stream's element writer: the children of
// an assignment (the node points, the redundancy's mate alarm, the QVS links) and the peers of a TCP
// link (the Brannic network's interface, the SMS section's links).
#include <array>
#include <cstdint>

#include <QStringView>

class CNetDesc;
class CNodeDesc;
class CXmlStream;
struct QVPnt;

// ---- the references of the sections to the outputs of the networks

// The node of a reference that names one of its outputs (1 to its output count), through the ten
// descriptors; null when the reference has no output, names no network, or the node or the output is
// not there. Only such a reference can be written: its type is taken from that node.
const CNodeDesc* QVOutputNode(const CNetDesc* descs, const QVPnt& ref);

// How a reference read from a document, with the type it names (-1 when it names none, which is no
// node's), fits what the descriptors hold.
enum QvRefFit : int {
    QVREF_FITS,
    QVREF_NO_NODE,     // no node at that address of that network
    QVREF_OTHER_TYPE,  // the node there has another type
    QVREF_NO_OUTPUT,   // the node has no such output
};
QvRefFit QvRefFits(const CNetDesc* descs, const QVPnt& ref, int type);

// A reference to another service, as the sections read it: kept (true) when it fits. One whose node
// is missing or of another type is dropped for the section's problem message (*problem set); one whose
// node lacks the output is dropped and told at its line.
bool TakeOtherNetRef(CXmlStream& xml, const CNetDesc* descs, const QVPnt& ref, int type, bool* problem);
// A reference to the own service, whose nodes come later in the document: told at its line, once they
// are read, when it does not fit (Save leaves out a reference to a missing node or output, and writes
// the node's own type). anyOutput: the section writes back an output its node lacks as read (the link
// holds a reference by its numbers alone). Nothing is checked without descriptors.
void DeferOwnNetRef(CXmlStream& xml, const CNetDesc* descs, const QVPnt& ref, int type, bool anyOutput = false);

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
// The writers above leave a port out with its address where no address is set (0.0.0.0): a port read
// beside none is told at its attribute (portName of the current tag), unless it is the one a document
// without it reads (asNone). Written back, it would be a peer or a listener the service does not have now.
void TellPortWithoutAddress(CXmlStream& xml, bool addressSet, int port, int asNone, QStringView portName);
