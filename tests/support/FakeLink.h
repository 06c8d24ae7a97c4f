#pragma once
// A link that records what the model asks of it; online/offline is set by the test.
#include "model/Link.h"

#include <QStringList>

#include <ostream>

class TFakeLink : public ILink {
public:
  struct TRequest {
    char Kind; // 'W' write, 'R' read, 'D' data read
    int Address;
    QList<int> Values; // written values; for reads {count}
    bool operator==(const TRequest &o) const { return Kind == o.Kind && Address == o.Address && Values == o.Values; }
    // "W 1067 [51262]" in failure messages instead of the object's bytes.
    friend void PrintTo(const TRequest &r, std::ostream *os)
    {
      *os << r.Kind << ' ' << r.Address << " [";
      for (qsizetype i = 0; i < r.Values.size(); ++i)
        *os << (i > 0 ? "," : "") << r.Values[i];
      *os << ']';
    }
  };
  QList<TRequest> Requests;
  QList<int> Multi;
  QStringList Debug;
  bool Offline = false;
  bool Busy = false;
  bool Blocked = false;

  void WriteIdx(int address, const QList<int> &values) override
  {
    if (!Busy)
      Requests.append({'W', address, values});
  }
  void ReadIdx(int address, int count) override
  {
    if (!Busy)
      Requests.append({'R', address, {count}});
  }
  void ReadDataIdx(std::uint8_t, int offset, int count) override
  {
    if (!Busy)
      Requests.append({'D', offset, {count}});
  }
  void MultiReadAdd(const QList<int> &addresses) override
  {
    for (int a : addresses)
      if (!Multi.contains(a))
        Multi.append(a);
  }
  void MultiReadRemove(const QList<int> &addresses) override
  {
    for (int a : addresses)
      Multi.removeOne(a);
  }
  bool MultiReadContains(int address) const override { return Multi.contains(address); }
  bool IsOffline() const override { return Offline; }
  bool IsBusy() const override { return Busy; }
  bool OnlineBlocked() const override { return Blocked; }
  void DebugLog(const QString &text) override { Debug << text; }
};
