// Feeds arbitrary bytes to the tag stream reader. Besides "no crash, no leak,
// no undefined behaviour" it checks two properties: every loaded tree can be
// walked, shown as text and searched; and a tree that loaded completely saves
// to bytes that load again and save to the very same bytes.

#include "tagstream/BelBinaryError.h"
#include "tagstream/BelBinaryStreamData.h"

#include <cstdint>
#include <cstdlib>

static void Walk(const TBelBinaryTag &tag) {
  const TBelBinaryAttributes &attributes = tag.Attributes();
  for (qsizetype i = 0; i < attributes.Count(); ++i) {
    const TBelBinaryAttribute *attribute = attributes.At(i);
    const QString text = TBelBinaryTag::GetText(attribute);
    if (tag.FindAttribute(attribute->Name()) != attribute)
      std::abort(); // names must stay unique and findable
    tag.GetInteger(attribute->Name(), 0);
    tag.GetString(attribute->Name(), QString());
    tag.GetBoolean(attribute->Name(), false);
    tag.GetDateTime(attribute->Name(), QDateTime());
    // The text parsers see what the text forms produce.
    auto copy = TBelBinaryTypeRegistry::CreateStandard(attribute->TypeCode());
    if (!copy)
      std::abort();
    copy->SetAsText(text);
    copy->Assign(*attribute);
  }
  for (qsizetype i = 0; i < tag.ChildCount(); ++i)
    Walk(*tag.Child(i));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
  TBelBinaryStreamData stream;
  const TBelBinaryReadResult result = stream.LoadFromBytes(bytes);
  if (result < rrRead || result > rrDamaged)
    std::abort();
  Walk(stream);
  stream.FindAll(QStringLiteral("Pin"), true);
  if (result != rrRead)
    return 0;
  try {
    const QByteArray saved = stream.SaveToBytes();
    TBelBinaryStreamData again;
    if (again.LoadFromBytes(saved) != rrRead || again.SaveToBytes() != saved)
      std::abort();
  } catch (const EBelBinaryError &) {
    std::abort(); // whatever was read must be writable
  }
  return 0;
}
