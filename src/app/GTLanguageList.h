#pragma once
// The languages the user can choose: names and codes side by side.
//
// With the installed-only flag off the list offers German and English. With
// it on, it offers every language with an installed "zemovt" catalogue,
// named in the current language, and English last when no catalogue for
// "en" exists (English needs none). The names follow the current language,
// so the list is rebuilt after every switch.

#include <QString>
#include <QStringList>

class TTranslation;

class TGTLanguageList {
public:
  explicit TGTLanguageList(const TTranslation *translation);

  void Rebuild();
  void Add(const QString &name, const QString &code);
  void Clear();

  // Empty when unknown.
  QString CodeOfName(const QString &name) const;
  // The exact code, else (for codes like "pt_BR") its first two characters;
  // empty when neither is listed.
  QString NameOfCode(const QString &code) const;

  bool InstalledOnly() const { return FInstalledOnly; }
  void SetInstalledOnly(bool value) { FInstalledOnly = value; }

  QStringList Names() const { return FNames; }
  QStringList Codes() const { return FCodes; }
  int Count() const { return static_cast<int>(FNames.size()); }

private:
  const TTranslation *FTranslation;
  QStringList FNames;
  QStringList FCodes;
  bool FInstalledOnly = false;
};
