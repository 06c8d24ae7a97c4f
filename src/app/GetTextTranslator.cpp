/*
 * Wraps a TMoFile in a QTranslator: loading fills the catalogue and translate answers Qt's lookups
 * from it.
 */
#include "app/GetTextTranslator.h"

TGetTextTranslator::TGetTextTranslator(QObject *parent)
  : QTranslator(parent)
{
}

bool TGetTextTranslator::LoadCatalogue(const QString &fileName)
{
  FFilePath = fileName;
  return FCatalogue.LoadFile(fileName);
}

bool TGetTextTranslator::LoadCatalogueData(const QByteArray &data)
{
  // Data from memory has no file, so an earlier file's path must not linger.
  FFilePath.clear();
  return FCatalogue.Load(data);
}

QString TGetTextTranslator::translate(const char *context, const char *sourceText, const char *disambiguation,
                                      int n) const
{
  if (sourceText == nullptr || *sourceText == '\0')
    return QString();
  const QString source = QString::fromUtf8(sourceText);
  // The first hit wins, so for tr("Open") in TFoo an entry under context TFoo shadows the one
  // without context.
  if (disambiguation != nullptr && *disambiguation != '\0') {
    if (auto hit = FCatalogue.Find(QString::fromUtf8(disambiguation), source, n))
      return *hit;
  }
  if (context != nullptr && *context != '\0') {
    if (auto hit = FCatalogue.Find(QString::fromUtf8(context), source, n))
      return *hit;
  }
  if (auto hit = FCatalogue.Find(QString(), source, n))
    return *hit;
  // A null string tells Qt to ask the next translator or keep the source.
  return QString();
}

bool TGetTextTranslator::isEmpty() const
{
  return FCatalogue.IsEmpty();
}

QString TGetTextTranslator::CatalogueLanguage() const
{
  return FCatalogue.HeaderField(QStringLiteral("Language"));
}
