#pragma once
// The root of a tag stream file: a tag (its name normally empty) with the
// file's header text and writer version text. Loading never throws for the
// content of a file, it answers with a read result; saving builds the whole
// file in memory first and replaces the target only when all of it could be
// written.

#include "BelBinaryTag.h"
#include "BelBinaryTypeRegistry.h"

enum TBelBinaryReadResult {
  rrRead = 0,
  rrWrongVersion = 1,
  rrNoTagStream = 2,
  rrDamaged = 3,
};

class TBelBinaryStreamData : public TBelBinaryTag {
public:
  static constexpr std::uint16_t FormatVersion = 1;
  static const char *const Signature; // "TBelBinaryStreamData"

  TBelBinaryStreamData();
  ~TBelBinaryStreamData() override;

  // What kind of file this is; the catalogue and project files fix it.
  QString HeaderText() const;
  void SetHeaderText(const QString &text);
  // The version of the program that wrote the file. Left empty, saving
  // writes ProgramVersionText().
  QString WriterVersion() const;
  void SetWriterVersion(const QString &text);

  // The application's version as four dot-separated numbers, "0.0.0.0" when
  // it has none.
  static QString ProgramVersionText();

  // Derived attribute types this stream can read and write.
  TBelBinaryTypeRegistry &Registry() { return m_Registry; }
  const TBelBinaryTypeRegistry &Registry() const { return m_Registry; }

  // Raises EBelBinaryError when the file cannot be opened; any content gives
  // a read result. For rrWrongVersion and rrNoTagStream nothing changes; for
  // rrDamaged what was read before the damage stays.
  TBelBinaryReadResult LoadFromFile(const QString &fileName);
  TBelBinaryReadResult LoadFromBytes(const QByteArray &bytes);

  // Raise EBelBinaryError for unregistered derived types, trees nested
  // deeper than MaxDepth and files that cannot be written; the previous file
  // then stays as it was.
  void SaveToFile(const QString &fileName) const;
  QByteArray SaveToBytes() const;

  // Removes attributes and children and empties both header texts.
  void Clear() override;

private:
  QByteArray m_HeaderText;
  QByteArray m_WriterVersion;
  TBelBinaryTypeRegistry m_Registry;
};
