#pragma once
// The language selector: a combo box with the languages of TGTLanguageList,
// optionally with their flags (locale/<code>/flag.png, or flag.bmp with red
// as the transparent colour).
//
// Choosing a language raises OnGTBeforeLanguageChange with the current code,
// switches the translation (every window translates itself again), refills
// the list with the names in the new language and raises
// OnGTLanguageChanged with the new code. Whoever owns the setting stores
// the code there.

#include <QFrame>
#include <QString>

class QComboBox;
class TGTLanguageList;
class TTranslation;

class TGTfraLanguage : public QFrame {
  Q_OBJECT
  Q_PROPERTY(bool InstalledOnly READ InstalledOnly WRITE SetInstalledOnly)
  Q_PROPERTY(bool ShowFlags READ ShowFlags WRITE SetShowFlags)
public:
  // Neither is owned; both outlive the frame.
  TGTfraLanguage(TTranslation *translation, TGTLanguageList *list, QWidget *parent = nullptr);

  QComboBox *cmbLanguage() const { return FCombo; }

  bool InstalledOnly() const { return FInstalledOnly; }
  void SetInstalledOnly(bool value);
  bool ShowFlags() const { return FShowFlags; }
  void SetShowFlags(bool value);

  QString SelectedName() const;
  QString SelectedCode() const;
  // Only select (no switch); unknown names and codes select nothing new.
  void SetSelectedName(const QString &name);
  void SetSelectedCode(const QString &code);

  // Rebuilds the list and fills the box; selects the current language.
  // Runs by itself after every language switch.
  void Refill();

signals:
  void OnGTBeforeLanguageChange(const QString &code);
  void OnGTLanguageChanged(const QString &code);

private:
  void LanguageChosen(int index);
  void Fill();
  int IndexOfSpokenLanguage() const;

  TTranslation *FTranslation;
  TGTLanguageList *FList;
  QComboBox *FCombo;
  bool FInstalledOnly = true;
  bool FShowFlags = true;
  bool FFilling = false;
};
