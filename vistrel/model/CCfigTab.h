#pragma once
// The base of every page of the configuration dialog: the operations the dialog drives all pages
// through (validate, reset, read and write the page's section, append to the CSV reports).
//
// This part holds no widget: a page reaches the dialog through ICfigOwner, never by casting its parent
// window. The widget side of a page (background brush, focus on a click) is a thin layer on top.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class CXmlStream;
class CNetDesc;
class CCfigNodeTab;
class QIODevice;

// One row of the local IPv4 address table: address and mask in network byte order.
struct IpAddrRow {
    uint32_t dwAddr = 0;
    uint32_t dwMask = 0;
};

// A combo box as the pages fill it; the widget layer adapts its combo box, tests use a fake.
class ICfigCombo
{
public:
    virtual ~ICfigCombo() = default;
    virtual void ResetContent() = 0;
    // Appends an entry; its index.
    virtual int AddString(const QString& text) = 0;
    virtual void SetItemData(int index, int data) = 0;
    // -1 selects none.
    virtual void SetCurSel(int index) = 0;
};

// What the pages read of the configuration dialog that holds them.
class ICfigOwner
{
public:
    virtual ~ICfigOwner() = default;
    // The service being configured, 1..10.
    virtual int ServiceNo() const = 0;
    // Its configuration network type (NETTYPE_NONE for none).
    virtual int NetType() const = 0;
    // The ten network descriptors, index = service number - 1.
    virtual const CNetDesc* NetDescs() const = 0;
    // The node page of the current network type; null when the type is none.
    virtual CCfigNodeTab* NodeTab() const = 0;

    // The rest has harmless defaults, so that a page's test double names only what it uses.

    // A node of the edited service goes: the fixed pages drop their output references to it and the
    // redundancy page's output page is refilled.
    virtual void ClearQVOutputsTo(int /*service*/, int /*node*/) {}
    // A node went: the SMS clients' output lists, the redundancy page's output page and the QVS Link
    // list are brought up to date.
    virtual void RefreshAfterNodeRemoved() {}
    // The interface type of the current network page (3: nodes at their own IP addresses); -1 when
    // the page has none.
    virtual int NetCommType() const { return -1; }
    // The cascading output choice: networks with a family ("%d : %s", service number as item data),
    // then the nodes of the chosen one and the outputs of the chosen node. Null combos are left alone.
    virtual void FillNetCombos(ICfigCombo* /*net*/, ICfigCombo* /*node*/, ICfigCombo* /*outpt*/, int /*service*/,
                               int /*node*/, int /*output*/)
    {
    }
    virtual void FillNodeCombos(ICfigCombo* /*node*/, ICfigCombo* /*outpt*/, int /*service*/, int /*node*/,
                                int /*output*/)
    {
    }
    // The report commands (CfigReport: 0 QV outputs, 1 Brannic, 2 texts, 3 OnGuard, 4 Genetec): ask for
    // the file and write the report.
    virtual void ExportCsvReport(int /*report*/) {}
    // The local IPv4 address table taken when the dialog started; null when there is none.
    virtual const std::vector<IpAddrRow>* IpAddrTable() const { return nullptr; }
};

// An address a page's section needs for what stands beside it (a port, a client's settings, a section
// that is written only with an address). Save, Save and Restart and Archive ask about each pair whose
// address stands empty before writing anything, unless it stands as noted (NoteAddressPairs); No brings
// its box back.
struct CfigAddressPair {
    // What Save does with an empty address: leaves the entry out with what stands beside it, or writes
    // the address as 0.0.0.0. An entry left out as the document gave it is told by the section's reader
    // and not asked about again; one whose reader tells nothing of it is asked about as read too
    // (LEAVES_OUT_UNTOLD).
    enum Save { LEAVES_OUT, LEAVES_OUT_UNTOLD, WRITES_ZERO };
    Save save = LEAVES_OUT;
    QString name;                         // as the page names the entry ("SMS 1")
    std::function<bool()> empty;          // the address, as the values stand after validation
    std::function<QStringList()> beside;  // LEAVES_OUT: what goes with it ("TCP port 4001"); none: no question
    std::function<void()> show;           // its box brought forward with the focus
};

class CCfigTab
{
public:
    explicit CCfigTab(ICfigOwner* owner = nullptr) : m_pOwner(owner) {}
    virtual ~CCfigTab() = default;

    CCfigTab(const CCfigTab&) = delete;
    CCfigTab& operator=(const CCfigTab&) = delete;

    // Validates and takes the controls' values (save true) or shows the values (false); false when a
    // field fails. Default: the page's own data exchange.
    virtual bool UpdateAll(bool saveAndValidate) { return DoDataExchange(saveAndValidate); }
    virtual void SetDefaults() {}
    // What SetDefaults keeps of the last document (a Load keeps it) goes back to the value the page is
    // built with, for a dialog that reads its next document as a new dialog reads it.
    virtual void ForgetKeptValues() {}
    // Reads the page's section; entered just behind the section's start tag, whose attributes are still
    // readable. 0, or the string-table id of a problem for the dialog to show.
    virtual int ReadXml(CXmlStream& /*stream*/) { return 0; }
    virtual void WriteXml(CXmlStream& /*stream*/) {}
    // WriteXml writes back all ReadXml took of the section, so that what else the file held is what
    // Save does not keep (a stand-in page of a test writes a line of its own): the open compares the
    // file with what the pages write only while every page does.
    virtual bool WritesBackWhatItReads() const { return true; }
    // The page's lines of the CSV reports, appended to the open report file.
    virtual void ExportQVOutputs(QIODevice& /*file*/) {}
    virtual void ExportBrannic(QIODevice& /*file*/) {}
    virtual void ExportOnGuard(QIODevice& /*file*/) {}
    virtual void ExportText(QIODevice& /*file*/) {}

    ICfigOwner* Owner() const { return m_pOwner; }
    void SetOwner(ICfigOwner* owner) { m_pOwner = owner; }

    // The page's pairs, its sub-pages' among them, in the order Save asks about them.
    void AddAddressPair(CfigAddressPair pair) { m_addressPairs.push_back(std::move(pair)); }
    const std::vector<CfigAddressPair>& AddressPairs() const { return m_addressPairs; }
    // What every pair holds now is noted, after the document was read or written: what the reader told,
    // an address written as 0.0.0.0 that stands so in the document, or anything Save has just written
    // with the user's Yes, is not asked about until it changes.
    void NoteAddressPairs(bool written)
    {
        m_noted.clear();
        for (const CfigAddressPair& pair : m_addressPairs) {
            const bool empty = pair.empty() && (written || pair.save != CfigAddressPair::LEAVES_OUT_UNTOLD);
            m_noted.push_back({empty, empty && pair.beside ? pair.beside() : QStringList()});
        }
    }
    // Whether pair i, its address empty with this beside it, stands as last noted.
    bool AddressPairAsNoted(size_t i, const QStringList& beside) const
    {
        return i < m_noted.size() && m_noted[i].empty && m_noted[i].beside == beside;
    }

protected:
    // The controls' data exchange of a page with widgets; a page without any has nothing to check.
    virtual bool DoDataExchange(bool /*saveAndValidate*/) { return true; }

    ICfigOwner* m_pOwner;

private:
    std::vector<CfigAddressPair> m_addressPairs;
    struct Noted {
        bool empty;
        QStringList beside;
    };
    std::vector<Noted> m_noted;
};
