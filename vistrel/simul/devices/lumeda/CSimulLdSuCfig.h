#pragma once
// The sensor unit's editor page (dialog 283): how the cable is cut into ranges and which alarm zone
// each range raises; Apply writes the unit's zone file LdNode<addr>.xml (in place of a node file, through
// the model's zone-file writer) and tells the service as every editor page does.
#include "vistrel/model/CLdSuNode.h"
#include "vistrel/simul/CSimulCfigPage.h"
#include "vistrel/simul/devices/lumeda/LdSuRanges.h"

class CListCtrl;

class CSimulLdSuCfig : public CSimulCfigPage {
  Q_OBJECT
 public:
  enum : int {
    IDD = 283, IDC_RANGES = 1286, IDC_SPLIT = 1281, IDC_DELETE = 1215, IDC_START = 1282, IDC_END = 1283,
    IDC_ZONE = 1284, IDC_START_LAT = 1285, IDC_END_LAT = 1287, IDC_START_LON = 1288, IDC_END_LON = 1289,
  };
  CSimulLdSuCfig(int pageIndex, int address, int type, QWidget* parent = nullptr);

  // Stores the service page and fills the list from the file CreatePage read.
  void Init(ISimulOwner* page);

  void LoadXml() override;
  SimulFileResult SaveXml(QString& why) override;
  QString SavedPath() const override { return ZoneFilePath(); }
  QString ZoneFilePath() const;

  // The handlers, also driven by tests.
  void OnClickRanges(int row);
  void OnSplit();
  void OnDelete();
  void OnRangeEdited();
  void UpdateRange();
  void Apply();
  void OnCancel() override;

  const LdSuRanges& Ranges() const { return m_ranges; }

  int m_zoneCount = LD_MAX_ZONES;
  LdZoneArray m_zones;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // Only when something changed and the edits validate: the rows into the records, the version lowered
  // by one, then the file written and the service told.
  void OnOK() override;
  // The zone file has no node-file elements.
  void WriteElements(CXmlStream&) const override {}
  void ReadElement(const QString&, CXmlStream&) override {}

 private:
  void FillList();
  void ShowRows();
  void ShowSelection();
  void TraceLast();

  LdSuRanges m_ranges;
  LdSuRanges::Edit m_edit;   // the edits' values
  bool m_filling = false;    // controls being filled: no edit notices
};
