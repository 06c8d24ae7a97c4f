// Feeds arbitrary bytes to the reader of translation catalogues, which come
// from a folder the user may change. Besides "no crash, no leak, no undefined
// behaviour" (and no more memory than libFuzzer's limit) it checks what the
// program relies on: a refused file leaves an empty catalogue and says why;
// a read one holds no more entries than its tables have room for, and every
// lookup answers.

#include "app/MoFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
  TMoFile mo;
  if (!mo.Load(bytes)) {
    if (mo.Error().isEmpty() || !mo.IsEmpty())
      std::abort();
    return 0;
  }
  if (!mo.Error().isEmpty())
    std::abort();
  // A head of 28 bytes, then 16 bytes of tables for each entry.
  if (mo.Count() > int((size - 28) / 16))
    std::abort();
  mo.HeaderField(QStringLiteral("Language"));
  mo.Find(QString(), QStringLiteral("Open"));
  mo.Find(QStringLiteral("menu"), QStringLiteral("Save"), 3);
  return 0;
}
