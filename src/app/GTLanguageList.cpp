/*
 * Keeps the languages as two parallel lists, the name at an index pairing with the code at the
 * same index; Add and Clear change both so the pairing holds, and each lookup finds an index in
 * one list and reads the other.
 */
#include "app/GTLanguageList.h"

#include "app/Translation.h"

#include <QCoreApplication>

TGTLanguageList::TGTLanguageList(const TTranslation *translation)
  : FTranslation(translation)
{
}

void TGTLanguageList::Clear()
{
  FNames.clear();
  FCodes.clear();
}

void TGTLanguageList::Add(const QString &name, const QString &code)
{
  FNames << name;
  FCodes << code;
}

void TGTLanguageList::Rebuild()
{
  Clear();
  if (!FInstalledOnly) {
    Add(QCoreApplication::translate("TGTLanguageList", QT_TR_NOOP("German")), QStringLiteral("de"));
    Add(QCoreApplication::translate("TGTLanguageList", QT_TR_NOOP("English")), QStringLiteral("en"));
    return;
  }
  const QStringList codes = FTranslation != nullptr ? FTranslation->InstalledLanguages() : QStringList();
  for (const QString &code : codes)
    Add(FTranslation->LanguageName(code), code);
  // English is appended when no installed catalogue covers "en": installed "de" and "fr" give de,
  // fr, en; without a translation object the list holds English alone.
  if (!FCodes.contains(QStringLiteral("en")))
    Add(FTranslation != nullptr ? FTranslation->LanguageName(QStringLiteral("en")) : QStringLiteral("English"),
        QStringLiteral("en"));
}

QString TGTLanguageList::CodeOfName(const QString &name) const
{
  const qsizetype index = FNames.indexOf(name);
  return index >= 0 ? FCodes.at(index) : QString();
}

QString TGTLanguageList::NameOfCode(const QString &code) const
{
  qsizetype index = FCodes.indexOf(code);
  if (index < 0 && code.size() > 2)
    index = FCodes.indexOf(code.left(2));
  return index >= 0 ? FNames.at(index) : QString();
}
