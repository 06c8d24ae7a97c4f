#pragma once
// What parameter objects need of the link to the controller. The link engine
// implements it; model tests use a fake that records the requests.

#include <QList>
#include <QString>
#include <cstdint>

class ILink {
public:
  virtual ~ILink() = default;

  virtual void WriteIdx(int address, const QList<int> &values) = 0;
  virtual void ReadIdx(int address, int count) = 0;
  virtual void ReadDataIdx(std::uint8_t segment, int offset, int count) = 0;

  // The multi-read list: addresses read together on every repeat tick.
  virtual void MultiReadAdd(const QList<int> &addresses) = 0;
  virtual void MultiReadRemove(const QList<int> &addresses) = 0;
  virtual bool MultiReadContains(int address) const = 0;

  virtual bool IsOffline() const = 0;
  virtual bool IsBusy() const = 0;
  virtual bool OnlineBlocked() const = 0;

  virtual void DebugLog(const QString &text) = 0;
};
