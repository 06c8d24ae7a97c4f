/*
 * Loads and saves a whole tag stream. The header is the signature, the format version, the header
 * text and the writer version; the root tag and its tree follow, read and written by
 * TBelBinaryTag. Attribute types are resolved through m_Registry.
 */
#include "BelBinaryStreamData.h"
#include "AnsiText.h"
#include "BelBinaryError.h"
#include "BelBinaryReader.h"
#include "BelBinaryWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

const char *const TBelBinaryStreamData::Signature = "TBelBinaryStreamData";

TBelBinaryStreamData::TBelBinaryStreamData() = default;
TBelBinaryStreamData::~TBelBinaryStreamData() = default;

QString TBelBinaryStreamData::HeaderText() const { return TAnsiText::ToUnicode(m_HeaderText); }
void TBelBinaryStreamData::SetHeaderText(const QString &text) { m_HeaderText = TAnsiText::FromUnicode(text); }
QString TBelBinaryStreamData::WriterVersion() const { return TAnsiText::ToUnicode(m_WriterVersion); }
void TBelBinaryStreamData::SetWriterVersion(const QString &text) {
  m_WriterVersion = TAnsiText::FromUnicode(text);
}

QString TBelBinaryStreamData::ProgramVersionText() {
  const QStringList parts = QCoreApplication::applicationVersion().split(u'.');
  QStringList numbers;
  for (const QString &part : parts) {
    bool ok = false;
    const uint number = part.toUInt(&ok);
    if (!ok || numbers.size() == 4)
      break;
    numbers.append(QString::number(number));
  }
  if (numbers.isEmpty())
    return QStringLiteral("0.0.0.0");
  while (numbers.size() < 4)
    numbers.append(QStringLiteral("0"));
  return numbers.join(u'.');
}

TBelBinaryReadResult TBelBinaryStreamData::LoadFromFile(const QString &fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EBelBinaryError(QCoreApplication::translate("TBelBinaryStreamData", "Cannot open file \"%1\": %2")
                              .arg(fileName, file.errorString()));
  return LoadFromBytes(file.readAll());
}

TBelBinaryReadResult TBelBinaryStreamData::LoadFromBytes(const QByteArray &bytes) {
  TBelBinaryReader reader(bytes);
  QByteArray signature;
  // A missing or different signature means the bytes are not a tag stream at all, which is checked
  // before any version.
  if (!reader.ReadShortString(signature) || signature != Signature)
    return rrNoTagStream;
  std::uint16_t version = 0;
  if (!reader.ReadU16(version))
    return rrDamaged;
  if (version != FormatVersion)
    return rrWrongVersion;
  // Clear comes only after the signature and version passed, so for rrNoTagStream and
  // rrWrongVersion the current content stays.
  Clear();
  if (!reader.ReadShortString(m_HeaderText) || !reader.ReadShortString(m_WriterVersion))
    return rrDamaged;
  // Anything after the root tag is not part of the stream and is ignored.
  return Read(reader, m_Registry) ? rrRead : rrDamaged;
}

QByteArray TBelBinaryStreamData::SaveToBytes() const {
  TBelBinaryWriter writer;
  writer.WriteShortString(Signature);
  writer.WriteU16(FormatVersion);
  writer.WriteShortString(m_HeaderText);
  // An empty writer version is filled with the running program's version, but only in the output;
  // m_WriterVersion is not changed.
  writer.WriteShortString(m_WriterVersion.isEmpty() ? TAnsiText::FromUnicode(ProgramVersionText())
                                                    : m_WriterVersion);
  Write(writer, m_Registry);
  return writer.Data();
}

void TBelBinaryStreamData::SaveToFile(const QString &fileName) const {
  // The bytes are built first, so an error from Write is raised before the target file is touched.
  const QByteArray bytes = SaveToBytes();
  // The file is replaced by renaming a finished copy over it, which would
  // also replace a write-protected file; refuse that like a plain write would.
  const QFileInfo info(fileName);
  if (info.exists() && !info.isWritable())
    throw EBelBinaryError(QCoreApplication::translate("TBelBinaryStreamData", "Cannot write file \"%1\": %2")
                              .arg(fileName, QCoreApplication::translate("TBelBinaryStreamData", "the file is write-protected")));
  // QSaveFile writes a separate copy, and only commit puts it in place.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw EBelBinaryError(QCoreApplication::translate("TBelBinaryStreamData", "Cannot write file \"%1\": %2")
                              .arg(fileName, file.errorString()));
}

void TBelBinaryStreamData::Clear() {
  TBelBinaryTag::Clear();
  m_HeaderText.clear();
  m_WriterVersion.clear();
}
