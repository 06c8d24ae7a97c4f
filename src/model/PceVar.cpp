#include "model/PceVar.h"

#include "model/Link.h"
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

void TPceVar::MapOnto(int &address)
{
  if (Link() == nullptr)
    return;
  Link()->WriteIdx(address, {FSeg, FOffs, FSof});
  if (FTypeCode == TypeTwoWordsApart) {
    ++address;
    Link()->WriteIdx(address, {FSeg, FOffs + 2, FSof});
  } else if (FTypeCode == TypeTwoBytesApart) {
    ++address;
    Link()->WriteIdx(address, {FSeg, FOffs + 1, FSof});
  }
}
