#pragma once
// One framed request, the send queue, and the multi-read list.

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

enum TCommKind : std::uint8_t { ckWrite, ckRead, ckPeriodic, ckReadData, ckReadEnhanced, ckString };

constexpr int CommRecordCapacity = 50;
constexpr int MultiReadAddress = 3300;

// The process shares one rolling sequence character so that a late answer to an
// abandoned request can never match the request that replaced it.
std::uint8_t NextSeqChar();
// Tests start from a known point; the tool itself never calls this.
void ResetSeqChar(std::uint8_t value = 0);

class TCommRecord {
public:
  static std::unique_ptr<TCommRecord> Write(int address, const QList<int> &values);
  static std::unique_ptr<TCommRecord> Read(int address, int count);
  static std::unique_ptr<TCommRecord> Periodic(const QList<int> &addresses);
  static std::unique_ptr<TCommRecord> ReadData(std::uint8_t segment, int offset, int count);
  static std::unique_ptr<TCommRecord> ReadEnhanced(std::uint8_t segment, std::uint8_t offset, int address);
  static std::unique_ptr<TCommRecord> String(const QByteArray &text);

  virtual ~TCommRecord() = default;

  // The same request sent once more, under a sequence character of its own:
  // a late answer to the first attempt cannot pass for the repeat's.
  std::unique_ptr<TCommRecord> Repeat() const;

  TCommKind Kind = ckRead;
  int Address = 0;
  int Count = 0;
  std::uint8_t Station = 0;
  std::uint8_t SeqChar = 0;
  std::uint8_t Segment = 0;
  std::uint8_t Offset = 0;
  QByteArray Text;

  // 0 outside 0..Count-1.
  int Value(int index) const;
  // Replaces below Count, appends at Count while not full, ignores anything else.
  void SetValue(int index, int value);
  QList<int> Values() const;

protected:
  explicit TCommRecord(TCommKind kind);

private:
  std::array<int, CommRecordCapacity> FValues{};
};

class TCommQueue {
public:
  void Push(std::unique_ptr<TCommRecord> record);
  std::unique_ptr<TCommRecord> Pop();
  int Count() const { return int(FItems.size()); }
  void Clear() { FItems.clear(); }

private:
  std::deque<std::unique_ptr<TCommRecord>> FItems;
};

class TCommMulti : public TCommRecord {
public:
  using TLogFn = std::function<void(const QString &)>;
  explicit TCommMulti(TLogFn log = {});

  void Add(const QList<int> &addresses);
  void Remove(const QList<int> &addresses);
  bool Contains(int address) const;

  bool ListChanged = false;

private:
  TLogFn FLog;
};
