#pragma once
// The catalogue's devices in order. The list owns them; lists handed out by
// FilterBySeries only point at them.

#include "catalogue/ConfigDevice.h"

#include <QList>

class TConfigDevices {
public:
  TConfigDevices() = default;
  TConfigDevices(const TConfigDevices &) = delete;
  TConfigDevices &operator=(const TConfigDevices &) = delete;
  ~TConfigDevices();

  qsizetype Count() const { return qsizetype(FDevices.size()); }
  // None for an index out of range.
  TConfigDevice *Items(qsizetype index) const;
  TConfigDevice *operator[](qsizetype index) const { return Items(index); }
  qsizetype IndexOf(const TConfigDevice *device) const;

  // Appends a new, empty device.
  TConfigDevice *AddDevice();
  // Removes and frees the device with its blocks and pins; false for an
  // index out of range.
  bool Delete(qsizetype index);
  void Clear();
  // Exchanges the devices of the two lists.
  void Swap(TConfigDevices &other) { FDevices.swap(other.FDevices); }

  // By device name, ascending, ordinal and case-sensitive; devices of the
  // same name keep their order.
  void Sort();
  // Every "/" of the name counts as "_"; the first device of exactly that
  // name, or none.
  TConfigDevice *FindDevice(const QString &name) const;
  // The devices whose series is the start of the model text (an empty series
  // fits every model), in list order. The list does not own them.
  QList<TConfigDevice *> FilterBySeries(const QString &model) const;

  // The device name under which a model is kept: "/" becomes "_".
  static QString DeviceName(const QString &model);

private:
  std::vector<std::unique_ptr<TConfigDevice>> FDevices;
};
