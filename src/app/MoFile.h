#pragma once
// A compiled GNU gettext catalogue (.mo) in memory.
//
// The file comes from the data folder, which a user may change, so every
// offset and length is checked against the file before it is used; a
// damaged file loads as "not a catalogue" and the program goes on in
// English. Entries with a context are stored as "context\x04msgid", as
// msgfmt writes them; plural entries keep their forms apart.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

class TMoFile {
public:
  bool Load(const QByteArray &data);
  bool LoadFile(const QString &fileName);

  // Why the last load failed; empty after a good load.
  QString Error() const { return FError; }
  bool IsEmpty() const { return FEntries.isEmpty(); }
  int Count() const { return static_cast<int>(FEntries.size()); }

  // The translation of msgid in context (empty context: none). For a plural
  // entry, n picks the form: n == 1 the first, otherwise the second (the
  // rule of the languages we ship; the catalogue's own formula is not
  // evaluated). An entry whose translation is empty counts as untranslated.
  std::optional<QString> Find(const QString &context, const QString &msgid, int n = -1) const;

  // The value of a header field ("Language", "Content-Type", ...).
  QString HeaderField(const QString &name) const;

  // The English text of a translation, where exactly one entry translates
  // to it; empty otherwise. For texts a window set in the current language
  // and must set again in another.
  QString SourceOf(const QString &translation) const;

  static constexpr quint32 MagicLE = 0x950412de;

private:
  void Clear();

  QHash<QByteArray, QStringList> FEntries;  // key: [context \x04] msgid; value: forms
  // Made on the first SourceOf: translation -> msgid; null where ambiguous.
  mutable QHash<QString, QString> FSources;
  mutable bool FSourcesMade = false;
  QString FHeader;
  QString FError;
};
