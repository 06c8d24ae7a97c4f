/*
 * Builds the link's requests as TCommRecord objects, each stamped with the next sequence character
 * when constructed, and TCommQueue hands them out first in, first out. The static factories set
 * kind, address, count and up to CommRecordCapacity values; Repeat copies kind, address, count,
 * station, segment, offset, text and values but draws a fresh sequence character. TCommMulti is a
 * read record at MultiReadAddress whose values are addresses; Add refuses ones already present and
 * both Add and Remove set ListChanged whenever the list changes.
 */
#include "CommRecord.h"

#include "model/ParamTypes.h"

namespace {
// One counter shared by every record in the program, so sequence characters follow construction
// order across all kinds.
std::uint8_t gSeqChar = 0;
}

// The counter is pulled into range before the increment, so results run 0x21 to 0x7F and then
// start again at 0x21; the first call, with the counter at 0, returns 0x21. After ResetSeqChar(v)
// the next call returns v + 1 when v is from 0x20 to 0x7E.
std::uint8_t NextSeqChar()
{
  if (gSeqChar < 0x20 || gSeqChar >= 0x7F)
    gSeqChar = 0x20;
  return ++gSeqChar;
}

void ResetSeqChar(std::uint8_t value) { gSeqChar = value; }

TCommRecord::TCommRecord(TCommKind kind) : Kind(kind), SeqChar(NextSeqChar()) {}

std::unique_ptr<TCommRecord> TCommRecord::Write(int address, const QList<int> &values)
{
  std::unique_ptr<TCommRecord> r(new TCommRecord(ckWrite));
  r->Address = address;
  for (int v : values)
    r->SetValue(r->Count, v);
  return r;
}

std::unique_ptr<TCommRecord> TCommRecord::Read(int address, int count)
{
  std::unique_ptr<TCommRecord> r(new TCommRecord(ckRead));
  r->Address = address;
  // Count is set directly without values, so Value reads whatever the slots hold for these
  // indexes.
  r->Count = count;
  return r;
}

std::unique_ptr<TCommRecord> TCommRecord::Periodic(const QList<int> &addresses)
{
  std::unique_ptr<TCommRecord> r(new TCommRecord(ckPeriodic));
  r->Address = MultiReadAddress;
  for (int a : addresses)
    r->SetValue(r->Count, a);
  return r;
}

std::unique_ptr<TCommRecord> TCommRecord::ReadData(std::uint8_t segment, int offset, int count)
{
  std::unique_ptr<TCommRecord> r(new TCommRecord(ckReadData));
  r->Segment = segment;
  r->Address = offset;
  r->Count = count;
  return r;
}

std::unique_ptr<TCommRecord> TCommRecord::ReadEnhanced(std::uint8_t segment, std::uint8_t offset, int address)
{
  std::unique_ptr<TCommRecord> r(new TCommRecord(ckReadEnhanced));
  r->Segment = segment;
  r->Offset = offset;
  r->Address = address;
  return r;
}

std::unique_ptr<TCommRecord> TCommRecord::String(const QByteArray &text)
{
  std::unique_ptr<TCommRecord> r(new TCommRecord(ckString));
  r->Text = text;
  return r;
}

// The copy gets its own sequence character from the constructor, so the controller can tell the
// repeated request from the first one.
std::unique_ptr<TCommRecord> TCommRecord::Repeat() const
{
  std::unique_ptr<TCommRecord> r(new TCommRecord(Kind));
  r->Address = Address;
  r->Count = Count;
  r->Station = Station;
  r->Segment = Segment;
  r->Offset = Offset;
  r->Text = Text;
  r->FValues = FValues;
  return r;
}

int TCommRecord::Value(int index) const
{
  if (index < 0 || index >= Count || index >= CommRecordCapacity)
    return 0;
  return FValues[size_t(index)];
}

// Overwrites inside Count or appends exactly at Count; any other index is ignored, e.g. with Count
// 2, SetValue(5, x) changes nothing. Write and Periodic append this way, so values past
// CommRecordCapacity are dropped.
void TCommRecord::SetValue(int index, int value)
{
  if (index < 0 || index >= CommRecordCapacity)
    return;
  if (index < Count) {
    FValues[size_t(index)] = value;
  } else if (index == Count) {
    FValues[size_t(index)] = value;
    ++Count;
  }
}

QList<int> TCommRecord::Values() const
{
  QList<int> out;
  for (int i = 0; i < Count && i < CommRecordCapacity; ++i)
    out.append(FValues[size_t(i)]);
  return out;
}

void TCommQueue::Push(std::unique_ptr<TCommRecord> record)
{
  if (record)
    FItems.push_back(std::move(record));
}

std::unique_ptr<TCommRecord> TCommQueue::Pop()
{
  if (FItems.empty())
    return nullptr;
  auto r = std::move(FItems.front());
  FItems.pop_front();
  return r;
}

TCommMulti::TCommMulti(TLogFn log) : TCommRecord(ckRead), FLog(std::move(log))
{
  Address = MultiReadAddress;
}

void TCommMulti::Add(const QList<int> &addresses)
{
  for (int a : addresses) {
    if (Contains(a)) {
      if (FLog)
        FLog(QStringLiteral("CommMulti.Add %1 found %2").arg(a).arg(ParamAddressText(a)));
      continue;
    }
    // A full list drops further addresses without a log line.
    if (Count >= CommRecordCapacity)
      continue;
    SetValue(Count, a);
    ListChanged = true;
    if (FLog)
      FLog(QStringLiteral("CommMulti.Add %1 new  %2").arg(a).arg(ParamAddressText(a)));
  }
}

// The list is rebuilt without the found entry by resetting Count to 0 and appending the rest, so
// later addresses move down one place; slots past the new Count keep old values but Value and
// Values never read them.
void TCommMulti::Remove(const QList<int> &addresses)
{
  for (int a : addresses) {
    QList<int> values = Values();
    const int index = values.indexOf(a);
    if (index < 0)
      continue;
    values.removeAt(index);
    Count = 0;
    for (int v : values)
      SetValue(Count, v);
    ListChanged = true;
    if (FLog)
      FLog(QStringLiteral("CommMulti.Remove %1: %2 %3").arg(index).arg(a).arg(ParamAddressText(a)));
  }
}

bool TCommMulti::Contains(int address) const { return Values().contains(address); }
