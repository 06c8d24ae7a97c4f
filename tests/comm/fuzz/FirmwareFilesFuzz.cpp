// Feeds arbitrary bytes to one of the two firmware readers (chosen when
// built): as a loader definition, or as a firmware image. Besides "no crash, no leak, no undefined
// behaviour" it checks what the upload relies on: a usable loader has exactly
// BlockSize bytes, an image that parses has one block per data row, each with
// a valid checksum, and stays valid after the upload stamp.

#include "comm/firmware/FirmwareFiles.h"

#include <QStringList>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  const QStringList lines = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size)).split(QLatin1Char('\n'));

#ifdef ZEMO_FUZZ_LOADER
  TBLoadH loader;
  loader.Assign(QStringLiteral("fuzz"), lines);
  if (loader.Bytes().size() > loader.BlockSize() && loader.BlockSize() >= 0)
    std::abort();
  if (loader.Usable() && loader.Bytes().size() != loader.BlockSize() && loader.BlockSize() <= TBLoadH::MaxBytes)
    std::abort();
#else
  TProgBsl image;
  image.SetLines(lines);
  try {
    image.Parse();
  } catch (const EFirmwareFileError &) {
    return 0;
  }
  if (image.Blocks().size() != image.Size())
    std::abort();
  for (const auto &block : image.Blocks())
    if (TProgBsl::Checksum(block) != block[TProgBsl::RowBytes])
      std::abort();
  image.StampUpload(QDateTime(QDate(2026, 12, 13), QTime(18, 0, 0)));
  if (!image.Blocks().isEmpty() && TProgBsl::Checksum(image.Blocks().last()) != image.Blocks().last()[TProgBsl::RowBytes])
    std::abort();
#endif
  return 0;
}
