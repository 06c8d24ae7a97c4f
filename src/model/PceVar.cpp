#include "model/PceVar.h"

#include "model/Link.h"
#include "model/PceVarSlots.h"
#include "model/UpdateElement.h"

#include <QStringList>

namespace {

int FieldInt(const QString &field)
{
  bool ok = false;
  const int value = field.trimmed().toInt(&ok);
  return ok ? value : 0;
}

// Variable types that occupy more than one controller word.
constexpr int TypeTwoWordsApart = 4;
constexpr int TypeTwoBytesApart = 10;
constexpr int TypeWithTexts = 22;

// How far past its offset the second slot of a type reads; 0: no second slot.
int SecondSlotStep(int typeCode)
{
  if (typeCode == TypeTwoWordsApart)
    return 2;
  if (typeCode == TypeTwoBytesApart)
    return 1;
  return 0;
}

} // namespace

TPceVar::TPceVar(TConnectionContext &context, int index, const QString &line)
  : TConnection(context, index)
  , FHeader(std::make_unique<TOwnConnectionHeader>(ctPceWatch, index))
{
  QStringList fields = line.split(QLatin1Char('\t'));
  for (QString &field : fields)
    field = field.trimmed();
  if (fields.size() <= 9)
    return;
  // The list comes from a file. A variable outside the controller's memory
  // would be mapped to addresses that do not exist, and the offset of its
  // second slot computed past the largest integer.
  const int typeCode = FieldInt(fields.at(2));
  const int segment = FieldInt(fields.at(5));
  const int offset = FieldInt(fields.at(6));
  if (segment < 0 || segment > PceVarMaxSegment || offset < 0 || offset > PceVarMaxOffset - SecondSlotStep(typeCode))
    return;
  FName = fields.at(0);
  FProg = fields.at(1);
  FTypeCode = FieldInt(fields.at(2));
  FSizeOf = FieldInt(fields.at(3));
  FSof = FieldInt(fields.at(4));
  FSeg = FieldInt(fields.at(5));
  FOffs = FieldInt(fields.at(6));
  FExtra1 = FieldInt(fields.at(7));
  FExtra2 = FieldInt(fields.at(8));
  FAddress = fields.at(9);
  if (FTypeCode == TypeWithTexts && fields.size() == 13)
    FExtraTexts = fields.mid(10, 3);
}

void TPceVar::ReceiveValue(const TUpdateElement &element)
{
  if (element.ParamType() == ptPceWatch)
    SetValue(QVariant(qint32(element.IntValue())));
}

QList<int> PceVarSlotOffsets(const TPceVar &var)
{
  // The offset was checked against the memory: the sum stays small.
  const int step = SecondSlotStep(var.TypeCode());
  if (step == 0)
    return {var.Offs()};
  return {var.Offs(), var.Offs() + step};
}

void TPceVar::MapOnto(int &address)
{
  if (Link() == nullptr)
    return;
  const QList<int> offsets = PceVarSlotOffsets(*this);
  for (qsizetype i = 0; i < offsets.size(); ++i) {
    if (i > 0)
      ++address;
    Link()->WriteIdx(address, {FSeg, offsets[i], FSof});
  }
}
