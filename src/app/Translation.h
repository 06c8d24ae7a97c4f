#pragma once
// The current language of the program and its catalogues.
//
// Catalogues lie in the data folders as locale/<code>/LC_MESSAGES/<domain>.mo
// (the user's folder first, so a user may bring a language of his own). The
// domain "zemovt" holds the program's texts, the domain "languages" the
// names of languages. A code such as "de_DE" uses the "de" catalogue when
// there is no "de_DE" one. English is the language of the source texts and
// needs no catalogue.
//
// Switching installs a TGetTextTranslator on the application; Qt then sends
// every widget a LanguageChange event, which TGTForm windows answer by
// translating their texts again. SwitchTo delivers those events before it
// returns, so that after it every window shows the new language.
//
// Qt's own texts (standard buttons, file dialogs, wizard buttons) come from
// Qt's catalogue for the language, looked for in the data folders'
// translations/ and where Qt keeps its own. Dates and numbers follow the
// program's language too, not the system's: the default locale is switched.

#include <QObject>
#include <QString>
#include <QStringList>

#include "app/MoFile.h"

class TGetTextTranslator;
class QTranslator;

class TTranslation : public QObject {
  Q_OBJECT
public:
  static inline const QString TextDomain = QStringLiteral("zemovt");
  static inline const QString LanguagesDomain = QStringLiteral("languages");

  explicit TTranslation(const QStringList &dataDirs, QObject *parent = nullptr);
  ~TTranslation() override;

  // The user's language as language_COUNTRY, e.g. "de_DE".
  static QString SystemLanguage();

  // As last asked for (e.g. "de_DE"), not the catalogue found for it.
  QString CurrentLanguage() const { return FCurrent; }
  // The catalogue in use; empty while English.
  QString CurrentCatalogue() const { return FCatalogueFile; }
  // Qt's catalogue in use beside ours; empty while English or when missing.
  QString CurrentQtCatalogue() const;

  // False when no catalogue exists for the code (or it is damaged); the
  // program then shows the English texts, and the code is still current.
  bool SwitchTo(const QString &code);
  // Why the catalogue found for the current language was refused ("file:
  // reason"); empty when it is in use or there is none.
  QString CatalogueError() const { return FCatalogueError; }

  // The first locale/<code>/LC_MESSAGES/<domain>.mo in the data folders,
  // exact code only; empty when none.
  QString CatalogueFile(const QString &code, const QString &domain = TextDomain) const;
  // Same, falling back from "pt_BR" to "pt".
  QString FindCatalogue(const QString &code, const QString &domain = TextDomain) const;
  // Codes with a "zemovt" catalogue in any data folder, sorted.
  QStringList InstalledLanguages() const;

  // The name of the language of a code ("German", "Portuguese (Brazil)")
  // translated in the domain "languages" of the current language.
  QString LanguageName(const QString &code) const;
  // The English name the system gives the code's locale.
  static QString SystemLanguageName(const QString &code);

  // locale/<code>/flag.png or flag.bmp; empty when there is none.
  QString FlagFile(const QString &code) const;

  QStringList DataDirs() const { return FDataDirs; }

signals:
  void LanguageChanged(const QString &code);

private:
  QTranslator *LoadQtCatalogue(const QString &code) const;

  QStringList FDataDirs;
  QString FCurrent;
  QString FCatalogueFile;
  QString FCatalogueError;
  TGetTextTranslator *FTranslator = nullptr;
  QTranslator *FQtTranslator = nullptr;
  TMoFile FLanguageNames;
};
