#pragma once
// Answers tr() and QCoreApplication::translate() from a gettext catalogue.
//
// Our texts reach the catalogue through xgettext, which records a context
// only where the source names one: translate("TContext", text) and the
// second argument of tr(text, "disambiguation"). A plain tr(text) in class
// TFoo is catalogued without context although Qt asks for it with context
// "TFoo". So a lookup tries, in this order: the disambiguation as context,
// Qt's context, no context.

#include "app/MoFile.h"

#include <QTranslator>

class TGetTextTranslator : public QTranslator {
  Q_OBJECT
public:
  explicit TGetTextTranslator(QObject *parent = nullptr);

  bool LoadCatalogue(const QString &fileName);
  bool LoadCatalogueData(const QByteArray &data);
  const TMoFile &Catalogue() const { return FCatalogue; }

  QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                    int n = -1) const override;
  bool isEmpty() const override;
  // The catalogue's "Language" header field and its file.
  QString CatalogueLanguage() const;
  QString CatalogueFilePath() const { return FFilePath; }

private:
  TMoFile FCatalogue;
  QString FFilePath;
};
