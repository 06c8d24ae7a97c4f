#pragma once
// What the tool knows about the attached controller as a whole: model,
// extension boards, firmware and configuration stamps, serial number, PLC
// program figures, and a few live values. The link engine owns the live
// instance and feeds it; every project keeps its own copy.

#include "UpdateElement.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class ILink;
class IDeviceValues;

enum TBaseDevice : std::uint8_t { bdUnknown, bdZEMO4, bdZEMO2, bdZEMO16, bdZEMO4_4, bdZEMO4_3 };
enum TExtension1 : std::uint8_t { e1Unknown, e1IPWM2, e1PWM1, e1PP_CODE1 };
enum TExtension2 : std::uint8_t { e2Unknown, e2PWM2, e2POW2 };
enum TExtension3 : std::uint8_t { e3Unknown, e3IPWM1, e3POW1 };
enum TCANBaudRates : std::uint8_t {
  can20kBaud, can50kBaud, can125kBaud, can250kBaud, can500kBaud, can800kBaud, can1MBaud
};

// Enumeration names ("bdZEMO4_4", "e1IPWM2", "can125kBaud"); an ordinal outside
// the enumeration reads as its Unknown value (for CAN rates: empty).
QString BaseDeviceName(int ordinal);
QString ExtensionName(int slot, int ordinal); // slot 1..3
QString CANBaudRateName(TCANBaudRates rate);

// Kinds whose received values belong to the device information rather than to
// a connection. Whoever routes received values sends these to ApplyUpdate.
bool IsDeviceInfoKind(TParamTypes kind);

// Queues the read of the firmware's day, month and year.
void RequestFirmwareDate(ILink &link);

class TPLCInfo {
public:
  QString Project() const { return FProject; }
  void SetProject(const QString &v) { FProject = v; }
  QString Resource() const { return FResource; }
  void SetResource(const QString &v) { FResource = v; }
  quint32 Version() const { return FVersion; }
  void SetVersion(quint32 v) { FVersion = v; }
  double CreationDate() const { return FCreationDate; }
  void SetCreationDate(double v) { FCreationDate = v; }
  double DownloadDate() const { return FDownloadDate; }
  void SetDownloadDate(double v) { FDownloadDate = v; }
  // PLC cycles per second.
  int Cycles() const { return FCycles; }
  void SetCycles(int v) { FCycles = v; }
  int OccupiedMemory() const { return FOccupiedMemory; }
  void SetOccupiedMemory(int v) { FOccupiedMemory = v; }
  int AvailableMemory() const { return FAvailableMemory; }
  void SetAvailableMemory(int v) { FAvailableMemory = v; }

private:
  QString FProject = QStringLiteral("--");
  QString FResource = QStringLiteral("--");
  quint32 FVersion = 0;
  double FCreationDate = 0;
  double FDownloadDate = 0;
  int FCycles = -1;
  int FOccupiedMemory = -1;
  int FAvailableMemory = -1;
};

// Computed from the parameter set each time it is read; without one the
// supplies read -1.0 and the emergency stop false.
class TBaseDeviceInfo {
public:
  void SetValues(const IDeviceValues *values) { FValues = values; }

  double UPoti() const;
  double UBat() const;
  bool EmergencyStop() const;
  QString LastReset() const;
  // Hours and minutes from the operating-hours counters, "1234:56"; empty
  // without a parameter set.
  QString OperatingHours() const;

  // Queues the multi-read of the values above (and the read-back of them).
  void RequestValues(ILink &link) const;

private:
  const IDeviceValues *FValues = nullptr;
};

class TCANInfo {
public:
  void SetValues(const IDeviceValues *values) { FValues = values; }

  // From the CAN rate setting; a setting never made (or none known) reads 125 kBaud.
  TCANBaudRates Baud() const;
  int Address() const { return FAddress; }
  void SetAddress(int v) { FAddress = v; }
  bool Node() const { return FNode; }
  void SetNode(bool v) { FNode = v; }
  bool Error() const { return FError; }
  void SetError(bool v) { FError = v; }
  bool IIst() const { return FIIst; }
  void SetIIst(bool v) { FIIst = v; }
  bool PRM() const { return FPRM; }
  void SetPRM(bool v) { FPRM = v; }
  bool FRQ() const { return FFRQ; }
  void SetFRQ(bool v) { FFRQ = v; }
  bool RS3() const { return FRS3; }
  void SetRS3(bool v) { FRS3 = v; }

private:
  const IDeviceValues *FValues = nullptr;
  int FAddress = 0;
  bool FNode = false, FError = false, FIIst = false, FPRM = false, FFRQ = false, FRS3 = false;
};

class TZEMOInfo : public QObject {
  Q_OBJECT
public:
  TZEMOInfo();
  ~TZEMOInfo() override;

  // Raises OnChange.
  void Changed();

  // "ZEMO4/4"; writing looks the model up by name (unknown names give Unknown)
  // and raises OnChange unless the text is the current one.
  QString Series() const;
  void SetSeries(const QString &text);
  // The boards of the used slots, "IPWM2 POW2"; writing takes the words in
  // order, each for the first free slot that knows it.
  QString Extensions() const;
  void SetExtensions(const QString &text);

  // The stored bytes as they are (project files); no event.
  std::uint8_t SeriesCode() const { return FSeries; }
  void SetSeriesCode(std::uint8_t code) { FSeries = code; }
  std::uint8_t ExtensionCode(int slot) const; // slot 1..3, 0 otherwise
  void SetExtensionCode(int slot, std::uint8_t code);

  double GeneratedDate() const { return FGeneratedDate; }
  void SetGeneratedDate(double v) { FGeneratedDate = v; }
  double DownloadDate() const { return FDownloadDate; }
  void SetDownloadDate(double v) { FDownloadDate = v; }
  double ManufactDate() const { return FManufactDate; }
  void SetManufactDate(double v) { FManufactDate = v; }
  // -2 while not known.
  int SerialNo() const { return FSerialNo; }
  void SetSerialNo(int v);

  TPLCInfo *PLCInfo() const { return FPLCInfo.get(); }
  TBaseDeviceInfo *BaseDeviceInfo() const { return FBaseDeviceInfo.get(); }
  TCANInfo *CANInfo() const { return FCANInfo.get(); }
  // The live values of the sub-objects come from here (may be null).
  void SetDeviceValues(const IDeviceValues *values);

  // The document name of reports and window titles, "ZEMO4/4-X-IPWM-POW".
  QString DokuManName() const;
  // Index 0 the series, 1..3 the extension slots, without enumeration prefix;
  // "Unknown" for any other index.
  QString GetPartName(int index) const;
  // The ordinals of the same; -1 for any other index.
  int GetPartCode(int index) const;

  // Model, boards, serial number and dates to their unknown values; no event.
  void Clear();
  // Copies model, boards, serial number and the three dates (not the
  // sub-objects), then raises OnChange whether or not anything differed.
  void Assign(const TZEMOInfo &source);
  void ApplyUpdate(const TUpdateElement &element);
  // Forgets firmware date and model, then queues every read that fills this object.
  void RequestInfo(ILink &link);

  // The stamp the controller keeps as "hh:nn:ss?dd/mm/yy"; 1970-01-03 when unreadable.
  static double ParseStamp(const QString &text);

private:
  void ApplyFirmwareDatePart(TParamTypes kind, int value);

  std::uint8_t FSeries = 0;
  std::uint8_t FExtensions[3] = {0, 0, 0};
  double FGeneratedDate = 0;
  double FDownloadDate = 0;
  double FManufactDate = 0;
  int FSerialNo = -2;
  std::unique_ptr<TPLCInfo> FPLCInfo;
  std::unique_ptr<TBaseDeviceInfo> FBaseDeviceInfo;
  std::unique_ptr<TCANInfo> FCANInfo;

signals:
  // What is known about the controller changed; any number of windows listen.
  void OnChange(TZEMOInfo *sender);
};
