/*
 * Owns the catalogue's devices in a vector of unique_ptr, so reordering by Sort moves pointers and
 * each device keeps its address. Lookups go by name after DeviceName's "/" to "_" step, or by
 * series prefix in FilterBySeries.
 */
#include "catalogue/ConfigDevices.h"

#include <algorithm>

TConfigDevices::~TConfigDevices() = default;

TConfigDevice *TConfigDevices::Items(qsizetype index) const
{
  return index >= 0 && index < Count() ? FDevices[std::size_t(index)].get() : nullptr;
}

qsizetype TConfigDevices::IndexOf(const TConfigDevice *device) const
{
  for (qsizetype i = 0; i < Count(); ++i) {
    if (FDevices[std::size_t(i)].get() == device)
      return i;
  }
  return -1;
}

TConfigDevice *TConfigDevices::AddDevice()
{
  FDevices.push_back(std::make_unique<TConfigDevice>());
  return FDevices.back().get();
}

bool TConfigDevices::Delete(qsizetype index)
{
  if (index < 0 || index >= Count())
    return false;
  FDevices.erase(FDevices.begin() + index);
  return true;
}

void TConfigDevices::Clear()
{
  FDevices.clear();
}

void TConfigDevices::Sort()
{
  std::stable_sort(FDevices.begin(), FDevices.end(), [](const auto &a, const auto &b) {
    // Ordinal comparison of UTF-16 code units: every upper-case ASCII letter sorts before any
    // lower-case one, so "Zx" comes before "ab".
    return QString::compare(a->Name(), b->Name(), Qt::CaseSensitive) < 0;
  });
}

QString TConfigDevices::DeviceName(const QString &model)
{
  QString name = model;
  // Every '/' is replaced, so "a/b/c" gives "a_b_c".
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  return name;
}

TConfigDevice *TConfigDevices::FindDevice(const QString &name) const
{
  const QString wanted = DeviceName(name);
  for (const auto &device : FDevices) {
    if (device->Name() == wanted)
      return device.get();
  }
  return nullptr;
}

QList<TConfigDevice *> TConfigDevices::FilterBySeries(const QString &model) const
{
  QList<TConfigDevice *> found;
  for (const auto &device : FDevices) {
    const QString series = device->Series();
    // startsWith is case-sensitive: the series "AB" fits the model "ABC" but not "abc".
    if (series.isEmpty() || model.startsWith(series, Qt::CaseSensitive))
      found << device.get();
  }
  return found;
}
