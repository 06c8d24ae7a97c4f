#include "app/MoFile.h"

#include <QFile>

#include <cstring>

namespace {

constexpr quint32 MagicSwapped = 0xde120495;
constexpr int HeaderSize = 28;
// Larger catalogues than this are not ours.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

quint32 Swap(quint32 v)
{
  return ((v & 0xffu) << 24) | ((v & 0xff00u) << 8) | ((v >> 8) & 0xff00u) | (v >> 24);
}

class TReader {
public:
  TReader(const QByteArray &data, bool swapped) : FData(data), FSwapped(swapped) {}

  bool Word(quint64 offset, quint32 &value) const
  {
    if (offset + 4 > static_cast<quint64>(FData.size()))
      return false;
    quint32 v;
    std::memcpy(&v, FData.constData() + offset, 4);
    value = FSwapped ? Swap(v) : v;
    return true;
  }

  // A string described by the table entry at offset (length, position).
  bool String(quint64 tableEntry, QByteArray &text) const
  {
    quint32 length = 0;
    quint32 position = 0;
    if (!Word(tableEntry, length) || !Word(tableEntry + 4, position))
      return false;
    // The string must fit, with its terminating NUL that msgfmt writes but
    // that we don't rely on.
    if (static_cast<quint64>(position) + length > static_cast<quint64>(FData.size()))
      return false;
    text = FData.mid(position, length);
    return true;
  }

private:
  const QByteArray &FData;
  bool FSwapped;
};

} // namespace

void TMoFile::Clear()
{
  FEntries.clear();
  FHeader.clear();
  FSources.clear();
  FSourcesMade = false;
}

bool TMoFile::LoadFile(const QString &fileName)
{
  Clear();
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    FError = file.errorString();
    return false;
  }
  if (file.size() > MaxFileSize) {
    FError = QStringLiteral("file too large");
    return false;
  }
  return Load(file.readAll());
}

bool TMoFile::Load(const QByteArray &data)
{
  Clear();
  FError.clear();
  auto fail = [this](const char *why) {
    Clear();
    FError = QString::fromLatin1(why);
    return false;
  };
  if (data.size() < HeaderSize)
    return fail("too short for a catalogue");
  quint32 magic;
  std::memcpy(&magic, data.constData(), 4);
  bool swapped;
  if (magic == MagicLE)
    swapped = false;
  else if (magic == MagicSwapped)
    swapped = true;
  else
    return fail("not a catalogue (magic number)");

  const TReader reader(data, swapped);
  quint32 revision = 0, count = 0, originals = 0, translations = 0;
  reader.Word(4, revision);
  reader.Word(8, count);
  reader.Word(12, originals);
  reader.Word(16, translations);
  // Major revisions other than 0 and 1 may change the layout.
  if ((revision >> 16) > 1)
    return fail("unknown catalogue revision");
  // Every entry takes 8 bytes in each table; a count the file cannot hold
  // is a damaged header, whatever the offsets say.
  if (static_cast<quint64>(count) * 8 > static_cast<quint64>(data.size()))
    return fail("entry count beyond the file");
  if (static_cast<quint64>(originals) + static_cast<quint64>(count) * 8 > static_cast<quint64>(data.size()) ||
      static_cast<quint64>(translations) + static_cast<quint64>(count) * 8 > static_cast<quint64>(data.size()))
    return fail("string table beyond the file");

  FEntries.reserve(count);
  for (quint32 i = 0; i < count; ++i) {
    QByteArray original;
    QByteArray translation;
    if (!reader.String(originals + static_cast<quint64>(i) * 8, original) ||
        !reader.String(translations + static_cast<quint64>(i) * 8, translation))
      return fail("string beyond the file");
    if (original.isEmpty()) {
      FHeader = QString::fromUtf8(translation);
      continue;
    }
    // "singular\0plural" -> the singular is the key.
    const qsizetype nul = original.indexOf('\0');
    if (nul >= 0)
      original.truncate(nul);
    QStringList forms;
    for (const QByteArray &form : translation.split('\0'))
      forms << QString::fromUtf8(form);
    FEntries.insert(original, forms);
  }
  return true;
}

std::optional<QString> TMoFile::Find(const QString &context, const QString &msgid, int n) const
{
  QByteArray key = msgid.toUtf8();
  if (!context.isEmpty())
    key = context.toUtf8() + '\x04' + key;
  const auto it = FEntries.constFind(key);
  if (it == FEntries.constEnd() || it->isEmpty())
    return std::nullopt;
  qsizetype form = 0;
  if (n >= 0 && it->size() > 1)
    form = n == 1 ? 0 : 1;
  const QString &text = it->at(form);
  if (text.isEmpty())
    return std::nullopt;
  return text;
}

QString TMoFile::HeaderField(const QString &name) const
{
  const QString prefix = name + QLatin1Char(':');
  for (const QString &line : FHeader.split(QLatin1Char('\n'))) {
    if (line.startsWith(prefix, Qt::CaseInsensitive))
      return line.mid(prefix.size()).trimmed();
  }
  return QString();
}

QString TMoFile::SourceOf(const QString &translation) const
{
  if (!FSourcesMade) {
    FSourcesMade = true;
    for (auto it = FEntries.cbegin(); it != FEntries.cend(); ++it) {
      if (it.key().isEmpty() || it.value().isEmpty() || it.value().constFirst().isEmpty())
        continue;
      const qsizetype contextEnd = it.key().indexOf('\x04');
      const QString msgid = QString::fromUtf8(contextEnd >= 0 ? it.key().mid(contextEnd + 1) : it.key());
      const QString &text = it.value().constFirst();
      const auto known = FSources.constFind(text);
      if (known == FSources.cend())
        FSources.insert(text, msgid);
      else if (*known != msgid)
        FSources[text] = QString(); // two texts read alike here: which one is meant is unknown
    }
  }
  return FSources.value(translation);
}
