#include "app/MoFile.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr quint32 MagicSwapped = 0xde120495;
constexpr int HeaderSize = 28;
// The catalogue comes from a folder the user may change, so what it makes us
// build is bounded by its size: a catalogue of this program holds a few
// thousand short texts, far below these limits.
constexpr qint64 MaxFileSize = 16 * 1024 * 1024;
constexpr quint32 MaxEntries = 100000;
// No language has more plural forms than this (the most have two or three).
constexpr qsizetype MaxForms = 8;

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

  // Where the string described by the table entry at offset lies in the file.
  bool Span(quint64 tableEntry, quint64 &position, quint64 &length) const
  {
    quint32 l = 0;
    quint32 p = 0;
    if (!Word(tableEntry, l) || !Word(tableEntry + 4, p))
      return false;
    position = p;
    length = l;
    // The string must fit, with its terminating NUL that msgfmt writes but
    // that we don't rely on.
    return position + length <= static_cast<quint64>(FData.size());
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
    FError = QStringLiteral("file too large for a catalogue");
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
  if (data.size() > MaxFileSize)
    return fail("file too large for a catalogue");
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

  if (count > MaxEntries)
    return fail("more entries than a catalogue holds");

  // msgfmt writes every string once. Strings that share bytes can only come
  // from a damaged or crafted file, and they are what could make a small
  // file expand into more text than memory holds; without them, all the
  // text read is at most the size of the file.
  struct TSpan {
    quint64 Position = 0;
    quint64 Length = 0;
  };
  std::vector<TSpan> spans(static_cast<size_t>(count) * 2);
  for (quint32 i = 0; i < count; ++i) {
    TSpan &original = spans[size_t(i) * 2];
    TSpan &translation = spans[size_t(i) * 2 + 1];
    if (!reader.Span(originals + static_cast<quint64>(i) * 8, original.Position, original.Length) ||
        !reader.Span(translations + static_cast<quint64>(i) * 8, translation.Position, translation.Length))
      return fail("string beyond the file");
  }
  std::vector<TSpan> sorted;
  sorted.reserve(spans.size());
  for (const TSpan &span : spans)
    if (span.Length > 0)
      sorted.push_back(span);
  std::sort(sorted.begin(), sorted.end(), [](const TSpan &a, const TSpan &b) { return a.Position < b.Position; });
  for (size_t i = 1; i < sorted.size(); ++i)
    if (sorted[i - 1].Position + sorted[i - 1].Length > sorted[i].Position)
      return fail("strings overlap (a damaged catalogue)");

  FEntries.reserve(count);
  for (quint32 i = 0; i < count; ++i) {
    const TSpan &o = spans[size_t(i) * 2];
    const TSpan &t = spans[size_t(i) * 2 + 1];
    QByteArray original = data.mid(qsizetype(o.Position), qsizetype(o.Length));
    const QByteArray translation = data.mid(qsizetype(t.Position), qsizetype(t.Length));
    if (original.isEmpty()) {
      FHeader = QString::fromUtf8(translation);
      continue;
    }
    // "singular\0plural" -> the singular is the key.
    const qsizetype nul = original.indexOf('\0');
    if (nul >= 0)
      original.truncate(nul);
    if (translation.count('\0') >= MaxForms)
      return fail("more plural forms than any language has");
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
