/*
 * Finds, loads and switches the program's translation catalogues and Qt's own, and names languages
 * and their flags. Every lookup walks the data folders in the order given, and the first file
 * found wins. SwitchTo installs the new translators before removing the old ones. It also points
 * the form source lookup first at the old catalogue and then at the new one, and it frees the old
 * translators only after nothing refers to them any more.
 */
#include "app/Translation.h"

#include "app/GTForm.h"
#include "app/GetTextTranslator.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// The language part of a code, e.g. "de" for "de_DE"; shorter codes come back whole.
QString ShortCode(const QString &code)
{
  return code.left(2);
}

// Codes come from settings files and folder names: never let one be a path.
bool ValidCode(const QString &code)
{
  // Allows 1 to 32 letters, digits, "_", "-" or "@". So "sr@latin" passes, while "../x" and "" are
  // refused.
  if (code.isEmpty() || code.size() > 32)
    return false;
  for (const QChar c : code) {
    if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('@')))
      return false;
  }
  return true;
}

} // namespace

TTranslation::TTranslation(const QStringList &dataDirs, QObject *parent)
  : QObject(parent)
  , FDataDirs(dataDirs)
{
}

TTranslation::~TTranslation()
{
  // The lookup function holds a pointer into FTranslator's catalogue, so it is dropped before the
  // translator is deleted below.
  TGTFormCore::ClearSourceLookup(this); // it looks into the catalogue deleted here
  // Translators are removed from the application only while one still exists; deleting them is
  // needed either way.
  if (QCoreApplication::instance() != nullptr) {
    if (FTranslator != nullptr)
      QCoreApplication::removeTranslator(FTranslator);
    if (FQtTranslator != nullptr)
      QCoreApplication::removeTranslator(FQtTranslator);
  }
  delete FTranslator;
  delete FQtTranslator;
}

QString TTranslation::CurrentQtCatalogue() const
{
  return FQtTranslator != nullptr ? FQtTranslator->filePath() : QString();
}

// English is the source language, so it gets no Qt catalogue. Otherwise the data folders'
// translations/ are searched before Qt's own folder, and QTranslator tries the locale's forms,
// e.g. qtbase_de_DE, then qtbase_de. The caller owns the returned translator; nullptr means none
// was found.
QTranslator *TTranslation::LoadQtCatalogue(const QString &code) const
{
  if (!ValidCode(code) || ShortCode(code) == QLatin1String("en"))
    return nullptr;
  QStringList dirs;
  for (const QString &dir : FDataDirs)
    dirs << QDir(dir).filePath(QStringLiteral("translations"));
  dirs << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto *translator = new QTranslator;
  for (const QString &dir : dirs) {
    if (translator->load(QLocale(code), QStringLiteral("qtbase"), QStringLiteral("_"), dir))
      return translator;
  }
  delete translator;
  return nullptr;
}

QString TTranslation::SystemLanguage()
{
  return QLocale::system().name();
}

QString TTranslation::CatalogueFile(const QString &code, const QString &domain) const
{
  if (!ValidCode(code))
    return QString();
  // The code is checked above before it becomes part of a path.
  const QString relative = QStringLiteral("locale/%1/LC_MESSAGES/%2.mo").arg(code, domain);
  for (const QString &dir : FDataDirs) {
    const QString candidate = QDir(dir).filePath(relative);
    if (QFileInfo(candidate).isFile())
      return candidate;
  }
  return QString();
}

QString TTranslation::FindCatalogue(const QString &code, const QString &domain) const
{
  QString file = CatalogueFile(code, domain);
  // Only a code longer than two characters falls back: "pt_BR" tries "pt", but "pt" has nothing to
  // fall back to.
  if (file.isEmpty() && code.size() > 2)
    file = CatalogueFile(ShortCode(code), domain);
  return file;
}

QStringList TTranslation::InstalledLanguages() const
{
  QStringList codes;
  for (const QString &dir : FDataDirs) {
    const QDir locale(QDir(dir).filePath(QStringLiteral("locale")));
    for (const QString &code : locale.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      // A folder counts only with a program catalogue inside. A code present in several data
      // folders is listed once.
      if (!codes.contains(code) && !CatalogueFile(code).isEmpty())
        codes << code;
    }
  }
  codes.sort();
  return codes;
}

bool TTranslation::SwitchTo(const QString &code)
{
  // The code is remembered even when no catalogue loads, so CurrentLanguage reports what was asked
  // for.
  FCurrent = code;
  const QString file = FindCatalogue(code);
  auto *translator = new TGetTextTranslator;
  const bool loaded = !file.isEmpty() && translator->LoadCatalogue(file);
  FCatalogueError.clear();
  // An error is kept only for a catalogue that exists but fails to load. A missing catalogue
  // leaves the error empty.
  if (!file.isEmpty() && !loaded) {
    // The program goes on in English; the log says why.
    FCatalogueError = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), translator->Catalogue().Error());
    qWarning("The catalogue %s is not used: %s", qPrintable(QDir::toNativeSeparators(file)),
             qPrintable(translator->Catalogue().Error()));
  }
  if (!loaded) {
    delete translator;
    translator = nullptr;
  }
  FCatalogueFile = loaded ? file : QString();

  // The language-name catalogue is reset first, so an old language's names never outlive the
  // switch.
  FLanguageNames = TMoFile();
  const QString namesFile = FindCatalogue(code, LanguagesDomain);
  if (!namesFile.isEmpty())
    FLanguageNames.LoadFile(namesFile);

  QTranslator *qtTranslator = LoadQtCatalogue(code);
  // An invalid code leaves the default locale as it was.
  if (ValidCode(code))
    QLocale::setDefault(QLocale(code));

  // Texts that windows set in the language spoken until now find their
  // English source in the catalogue of that language.
  if (FTranslator != nullptr) {
    const TGetTextTranslator *previous = FTranslator;
    TGTFormCore::SetSourceLookup(this, [previous](const QString &shown) { return previous->Catalogue().SourceOf(shown); });
  } else {
    TGTFormCore::ClearSourceLookup(this);
  }

  if (QCoreApplication::instance() != nullptr) {
    // The new ones first: one LanguageChange round instead of two.
    if (qtTranslator != nullptr)
      QCoreApplication::installTranslator(qtTranslator);
    if (translator != nullptr)
      QCoreApplication::installTranslator(translator);
    if (FTranslator != nullptr)
      QCoreApplication::removeTranslator(FTranslator);
    if (FQtTranslator != nullptr)
      QCoreApplication::removeTranslator(FQtTranslator);
    // Qt posts the event to the top-level windows; deliver it now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
  }
  // From now on a text seen for the first time is in the new language.
  if (translator != nullptr)
    TGTFormCore::SetSourceLookup(this, [translator](const QString &shown) { return translator->Catalogue().SourceOf(shown); });
  else
    TGTFormCore::ClearSourceLookup(this);
  delete FTranslator;
  FTranslator = translator;
  delete FQtTranslator;
  FQtTranslator = qtTranslator;
  emit LanguageChanged(code);
  // English with no catalogue still counts as success. For example, "en_GB" returns true, while a
  // code with no catalogue such as "xx" returns false.
  return loaded || ShortCode(code) == QLatin1String("en");
}

// A code QLocale cannot place (C or any-language) is returned unchanged. The country is added only
// for codes longer than two characters: "pt_BR" gives "Portuguese (Brazil)", "pt" gives
// "Portuguese".
QString TTranslation::SystemLanguageName(const QString &code)
{
  const QLocale locale(code);
  if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
    return code;
  QString name = QLocale::languageToString(locale.language());
  if (code.size() > 2 && locale.territory() != QLocale::AnyTerritory)
    name += QStringLiteral(" (") + QLocale::territoryToString(locale.territory()) + QLatin1Char(')');
  return name;
}

QString TTranslation::LanguageName(const QString &code) const
{
  const QString name = SystemLanguageName(code);
  // The English name is the message key, looked up with an empty context. Without a translation
  // the English name is used.
  if (auto translated = FLanguageNames.Find(QString(), name))
    return *translated;
  return name;
}

// Within each data folder the png is tried before the bmp, and the folders are searched in order.
QString TTranslation::FlagFile(const QString &code) const
{
  if (!ValidCode(code))
    return QString();
  for (const QString &dir : FDataDirs) {
    for (const QString &name : {QStringLiteral("flag.png"), QStringLiteral("flag.bmp")}) {
      const QString candidate = QDir(dir).filePath(QStringLiteral("locale/%1/%2").arg(code, name));
      if (QFileInfo(candidate).isFile())
        return candidate;
    }
  }
  return QString();
}
