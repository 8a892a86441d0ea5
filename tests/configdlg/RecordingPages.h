#pragma once
// Pages that record what the configuration dialog asks of them, for the document and dialog tests. Each
// reads its section's attribute "v" and writes it back as <NAME v="..."> </NAME>.
#include <QIODevice>
#include <QString>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vistrel/model/CCfigNodeTab.h"
#include "vistrel/model/CCfigTab.h"
#include "vistrel/model/CNode.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/CfigPages.h"
#include "vistrel/model/ConfigReports.h"
#include "vistrel/model/NodeFactory.h"

struct CallLog {
    std::vector<std::string> calls;
    void Add(const QString& s) { calls.push_back(s.toStdString()); }
    void Clear() { calls.clear(); }
};

template <class Base>
class TRecordingTab : public Base, public ICfigSmsPage, public ICfigRedunPage, public ICfigXBarPage
{
public:
    template <class... A>
    TRecordingTab(CallLog* log, QString section, A&&... a)
        : Base(std::forward<A>(a)...), m_log(log), m_section(std::move(section))
    {
    }

    // ---- CCfigTab
    bool UpdateAll(bool save) override
    {
        Log(QStringLiteral("UpdateAll(%1)").arg(save));
        return !m_failValidation;
    }
    void SetDefaults() override
    {
        Log(QStringLiteral("SetDefaults"));
        m_value = QStringLiteral("d");
    }
    int ReadXml(CXmlStream& xml) override { return Read(xml, XMLTAG_START, QStringLiteral("ReadXml")); }
    void WriteXml(CXmlStream& xml) override
    {
        Log(QStringLiteral("WriteXml"));
        if (m_value == u"none")
            return;
        xml.StartTag(m_section);
        xml.Attr(u"v", m_value);
        xml.EndStartTag();
        xml.EndTag(m_section);
    }
    void ExportQVOutputs(QIODevice& f) override { Export(f, QStringLiteral("QV")); }
    void ExportBrannic(QIODevice& f) override { Export(f, QStringLiteral("Brannic")); }
    void ExportOnGuard(QIODevice& f) override { Export(f, QStringLiteral("OnGuard")); }
    void ExportText(QIODevice& f) override { Export(f, QStringLiteral("Text")); }

    // It writes a line of its own, not the section it read.
    bool WritesBackWhatItReads() const override { return false; }
    // ---- ICfigSmsPage
    void UpdateOnGuardPage() override { Log(QStringLiteral("UpdateOnGuardPage")); }
    void ClearQVOutputsTo(int s, int n) override { Log(QStringLiteral("ClearQVOutputsTo(%1,%2)").arg(s).arg(n)); }
    void RefreshQVOutputs() override { Log(QStringLiteral("RefreshQVOutputs")); }
    void UpdateControls() override { Log(QStringLiteral("UpdateControls")); }
    // ---- ICfigRedunPage
    int ReadXml(CXmlStream& xml, int kind) override { return Read(xml, kind, QStringLiteral("ReadXml")); }
    void ClearQVOutputsToNet(int s) override { Log(QStringLiteral("ClearQVOutputsToNet(%1)").arg(s)); }
    QVPnt QVOutputSelection() const override { return m_sel; }
    void SetQVOutputSelection(int net, int node) override
    {
        Log(QStringLiteral("SetQVOutputSelection(%1,%2)").arg(net).arg(node));
        m_sel.net = net;
        m_sel.node = node;
    }
    void RefillQVOutput() override { Log(QStringLiteral("RefillQVOutput")); }
    void ExportGenetec(QIODevice& f) override { Export(f, QStringLiteral("Genetec")); }
    // ---- ICfigXBarPage
    void RefreshList() override { Log(QStringLiteral("RefreshList")); }

    QString m_value = QStringLiteral("d");
    int m_problem = 0;             // what the reader returns
    bool m_failValidation = false;
    QVPnt m_sel;
    // Report lines by report name ("QV" ...): the fields of each line.
    std::vector<std::pair<QString, QStringList>> m_lines;

private:
    void Log(const QString& what) { m_log->Add(m_section + u'.' + what); }
    int Read(CXmlStream& xml, int kind, const QString& what)
    {
        QString name, value;
        while (xml.NextAttribute(name, value))
            if (name == u"v") {
                m_value = value;
                xml.AcceptAttribute(name);  // written back as read
            }
        Log(QStringLiteral("%1(%2)%3").arg(what).arg(kind).arg(m_value));
        if (kind == XMLTAG_START)
            xml.SkipElement();
        return m_problem;
    }
    void Export(QIODevice& f, const QString& report)
    {
        for (const auto& [r, fields] : m_lines)
            if (r == report)
                WriteReportLine(f, fields);
    }

    CallLog* m_log;
    QString m_section;
};

// A node page of one family: its nodes by address, read from NODE elements (id, type) and written back.
template <class Base>
class TRecordingNodeTab : public Base, public ICfigKvNodePage
{
public:
    template <class... A>
    TRecordingNodeTab(CallLog* log, QString tag, int netType, int capacity, int firstAddr, A&&... a)
        : Base(std::forward<A>(a)...), m_log(log), m_tag(std::move(tag)), m_netType(netType),
          m_firstAddr(firstAddr), m_slots(size_t(capacity))
    {
        m_array.assign(size_t(capacity), nullptr);
    }

    bool WritesBackWhatItReads() const override { return false; }
    CNode** GetNodeArray() override { return m_array.data(); }
    CNode* GetNode(int slot) override
    {
        return slot >= 0 && slot < int(m_array.size()) ? m_array[size_t(slot)] : nullptr;
    }
    bool UpdateAll(bool save) override
    {
        Log(QStringLiteral("UpdateAll(%1)").arg(save));
        return !m_failValidation;
    }
    void SetDefaults() override
    {
        Log(QStringLiteral("SetDefaults"));
        Clear();
    }
    int ReadXml(CXmlStream& xml) override
    {
        Log(QStringLiteral("ReadXml"));
        Clear();
        QString name, attr, value;
        for (;;) {
            const int kind = xml.NextTag(name);
            if (kind == XMLTAG_EOF || (kind == XMLTAG_END && name == u"NODES"))
                break;
            if ((kind == XMLTAG_START || kind == XMLTAG_EMPTY) && name == u"NODE") {
                int id = -1, type = -1;
                while (xml.NextAttribute(attr, value)) {
                    if (attr == u"id")
                        id = value.toInt();
                    else if (attr == u"type")
                        type = value.toInt();
                }
                AddNode(id, type);
                xml.SkipElement();
            }
        }
        return m_problem;
    }
    void WriteXml(CXmlStream& xml) override
    {
        Log(QStringLiteral("WriteXml"));
        xml.StartTag(u"NODES");
        xml.EndStartTag();
        for (CNode* n : m_array) {
            if (!n)
                continue;
            xml.StartTag(u"NODE");
            xml.Attr(u"id", n->m_nAddr);
            xml.Attr(u"type", n->m_nType);
            xml.EndEmptyTag();
        }
        xml.EndTag(u"NODES");
    }
    void SetServiceNo(int s) override { Log(QStringLiteral("SetServiceNo(%1)").arg(s)); }

    CNode* AddNode(int addr, int type)
    {
        const int slot = addr - m_firstAddr;
        if (slot < 0 || slot >= int(m_array.size()))
            return nullptr;
        m_slots[size_t(slot)] = CreateNode(type, addr, m_netType);
        m_array[size_t(slot)] = m_slots[size_t(slot)].get();
        return m_array[size_t(slot)];
    }
    void Clear()
    {
        for (size_t i = 0; i < m_array.size(); ++i) {
            m_array[i] = nullptr;
            m_slots[i].reset();
        }
    }

    int m_problem = 0;
    bool m_failValidation = false;

private:
    void Log(const QString& what) { m_log->Add(m_tag + u'.' + what); }

    CallLog* m_log;
    QString m_tag;
    int m_netType;
    int m_firstAddr;
    std::vector<std::unique_ptr<CNode>> m_slots;
    std::vector<CNode*> m_array;
};
