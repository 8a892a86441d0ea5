#pragma once
// The editor page of a zone device's simulated-node file: its range lists bound to a CRangeListModel,
// the Start/End/Zone fields of the selected range, Split and Delete, the GSM enables and the option card.
// Apply does nothing until something changed; then the lists go into the file's bytes, db_ver is
// lowered by one and the file is written (the service told as every editor page tells it).
#include <array>
#include <utility>

#include "vistrel/simul/CSimulCfigPage.h"
#include "vistrel/simul/devices/zonemap/RangeListModel.h"
#include "vistrel/simul/devices/zonemap/ZoneFiles.h"

class CSimulZoneCfigPage : public CSimulCfigPage {
 public:
  enum : int {
    IDC_LIST_A = 1279, IDC_LIST_B = 1280, IDC_HEAD_LIST = 1286,
    IDC_SIDE = 1285, IDC_START = 1282, IDC_END = 1283, IDC_ZONE = 1284, IDC_AUX = 1287,
    IDC_SPLIT = 1281, IDC_DELETE = 1215, IDC_GSM_FIRST = 3060, IDC_OPT_CARD = 2115,
  };
  CSimulZoneCfigPage(unsigned dialogId, int pageIndex, int address, int type, unsigned descId,
                     const RangeRules& rules, QWidget* parent);

  const CRangeListModel& Model() const { return m_model; }
  ZoneDeviceOptions& Options() { return *m_opt; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;
  void LoadXml() override;

  // The device's file: its start elements, the lists from its bytes and back.
  virtual void ReadStartElement(const QString& name, CXmlStream& xs) = 0;
  virtual void FillModel() = 0;
  virtual void BuildFile() = 0;
  // The device's own controls (aux box, direction radios) after the common ones.
  virtual void ExchangeMore(CDataExchange* pDX) { (void)pDX; }
  // The list columns past Range and Zone, and a row's texts in them.
  virtual QStringList MoreColumns() const { return {}; }
  virtual QStringList MoreTexts(const RangeRow& r) const { (void)r; return {}; }

  int ListId(int side) const;
  void RefreshList(int side);
  // The stored values into the fields, the buttons and read-only states as the model says; trace.
  void ShowSelection();
  void UpdateRange();

  CRangeListModel m_model;
  ZoneDeviceOptions* m_opt = nullptr;
  // The fields as typed: taken into the model only when every one passes.
  RangeValues m_typed;
  bool m_filling = false;

 private:
  void OnListClick(int side);
};

// A zone editor page over its device's file elements (CableZoneFile, HeadZoneFile).
template <typename FileT>
class CSimulZoneFileCfig : public CSimulZoneCfigPage {
 public:
  CSimulZoneFileCfig(FileT file, unsigned dialogId, int pageIndex, int address, int type, unsigned descId,
                     const RangeRules& rules, QWidget* parent)
      : CSimulZoneCfigPage(dialogId, pageIndex, address, type, descId, rules, parent), m_file(std::move(file))
  {
    m_opt = &m_file.opt;
  }
  const FileT& File() const { return m_file; }

 protected:
  void WriteElements(CXmlStream& xs) const override { m_file.WriteElements(xs); }
  void ReadElement(const QString& name, CXmlStream& xs) override { m_file.ReadEmpty(name, xs); }
  void ReadStartElement(const QString& name, CXmlStream& xs) override { m_file.ReadStart(name, xs); }

  FileT m_file;
};
