// Feeds arbitrary bytes to the reader of the message a second start sends the
// first over the local socket; any program of the same user can send one.
// Besides "no crash, no leak, no undefined behaviour" (and no more memory
// than libFuzzer's limit) it checks that a refused message leaves the
// arguments alone and that whatever is read is exactly what the sender wrote:
// written again, it gives the same bytes.

#include "platform/SingleInstance.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
  QStringList args{QStringLiteral("untouched")};
  QString dir = QStringLiteral("untouched");
  if (!TSingleInstance::DecodeMessage(bytes, args, dir)) {
    if (args != QStringList{QStringLiteral("untouched")} || dir != QStringLiteral("untouched"))
      std::abort();
    return 0;
  }
  if (args.size() > TSingleInstance::MaxArguments || TSingleInstance::EncodeMessage(args, dir) != bytes)
    std::abort();
  return 0;
}
