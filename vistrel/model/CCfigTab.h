#pragma once
// The base of every page of the configuration dialog: the operations the dialog drives all pages
// through (validate, reset, read and write the page's section, append to the CSV reports).
//
// This part holds no widget: a page reaches the dialog through ICfigOwner, never by casting its parent
// window. The widget side of a page (background brush, focus on a click) is a thin layer on top.
class CXmlStream;
class CNetDesc;
class CCfigNodeTab;
class QIODevice;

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
    // Reads the page's section; entered just behind the section's start tag, whose attributes are still
    // readable. 0, or the string-table id of a problem for the dialog to show.
    virtual int ReadXml(CXmlStream& /*stream*/) { return 0; }
    virtual void WriteXml(CXmlStream& /*stream*/) {}
    // The page's lines of the CSV reports, appended to the open report file.
    virtual void ExportQVOutputs(QIODevice& /*file*/) {}
    virtual void ExportBrannic(QIODevice& /*file*/) {}
    virtual void ExportOnGuard(QIODevice& /*file*/) {}
    virtual void ExportText(QIODevice& /*file*/) {}

    ICfigOwner* Owner() const { return m_pOwner; }
    void SetOwner(ICfigOwner* owner) { m_pOwner = owner; }

protected:
    // The controls' data exchange of a page with widgets; a page without any has nothing to check.
    virtual bool DoDataExchange(bool /*saveAndValidate*/) { return true; }

    ICfigOwner* m_pOwner;
};
